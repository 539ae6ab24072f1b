/*
 * Serves the Win32 clipboard calls from one shared state record, which OpenClipboard and
 * IsClipboardFormatAvailable make when it is missing and without which setting, getting and
 * emptying are refused. Text crosses as UTF-8 in a global memory block and is a QString on the
 * clipboard side; an image crosses as a QPixmap address carried in the handle.
 */
#include "WinApi/WinApiClipboard.h"

#include "MacClipboardState.h"
#include "WinApi/WinApiMemory.h"

#include <QByteArray>
#include <QPixmap>
#include <QString>

#include <cstring>
#include <memory>

namespace jx {

namespace {

HANDLE SetClipboardText(MacClipboardState& state, HANDLE block)
{
    const char* text = static_cast<const char*>(GlobalLock(block));
    if (text == nullptr)
        return nullptr;
    // The zero should end the block; never read past it when it does not.
    const QString copy = QString::fromUtf8(text, qsizetype(strnlen(text, GlobalSize(block))));
    // The QString holds its own copy by now, so the block can be unlocked and stays with the
    // caller.
    GlobalUnlock(block);
    return MacClipboardSetText(state, &copy) ? block : nullptr;
}

HANDLE GetClipboardText(MacClipboardState& state)
{
    const std::unique_ptr<QString> text(MacClipboardGetText(state));
    if (!text)
        return nullptr;
    const QByteArray utf8 = text->toUtf8();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(utf8.size()) + 1);
    if (block == nullptr)
        return nullptr;
    // QByteArray keeps a zero behind its last byte, so copying one byte more than size() brings
    // the terminator along. Empty text gives a block of one byte, the zero alone.
    std::memcpy(GlobalLock(block), utf8.constData(), SIZE_T(utf8.size()) + 1);
    GlobalUnlock(block);
    return block;
}

} // namespace

BOOL OpenClipboard(HWND)
{
    if (MacClipboardCurrentState() == nullptr)
        MacClipboardOpen();
    return MacClipboardCurrentState() != nullptr;
}

BOOL CloseClipboard()
{
    return TRUE;
}

BOOL EmptyClipboard()
{
    if (MacClipboardCurrentState() == nullptr)
        return FALSE;
    return MacClipboardClear();
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    MacClipboardState* state = MacClipboardCurrentState();
    if (state == nullptr || data == nullptr)
        return nullptr;
    switch (format) {
    case CF_TEXT:
        return SetClipboardText(*state, data);
    case CF_DIB:
        // The handle is the address of a live QPixmap here, not a memory block, so it must not
        // come from GlobalAlloc.
        return MacClipboardSetPixmap(*state, *static_cast<const QPixmap*>(data)) ? data : nullptr;
    default:
        return nullptr;
    }
}

HANDLE GetClipboardData(UINT format)
{
    MacClipboardState* state = MacClipboardCurrentState();
    if (state == nullptr)
        return nullptr;
    switch (format) {
    case CF_TEXT:
        return GetClipboardText(*state);
    case CF_DIB:
        return MacClipboardGetPixmap(*state);
    default:
        return nullptr;
    }
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (MacClipboardCurrentState() == nullptr)
        MacClipboardOpen();
    MacClipboardState* state = MacClipboardCurrentState();
    switch (format) {
    case CF_TEXT:
        return MacClipboardHasText(*state);
    case CF_DIB:
        return MacClipboardHasImage(*state);
    default:
        return FALSE;
    }
}

} // namespace jx
