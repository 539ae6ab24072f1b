/*
 * Keeps two flags about the system clipboard's contents and moves text and pixmaps in and out
 * through Qt. Opening creates the single record; queries and reads refresh the record they are
 * given before they answer, while a write sets just the flag of the kind it stored.
 */
#include "MacClipboardState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QString>

#include <memory>

namespace jx {

namespace {

std::unique_ptr<MacClipboardState> g_state;

// Null without a GUI application, which has no clipboard.
QClipboard* Clipboard()
{
    // The cast of a null instance is null too, so a call before the application object exists also
    // gets no clipboard.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

void Refresh(MacClipboardState& state)
{
    QClipboard* clipboard = Clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    // Without a clipboard or mime data both flags become false, which the read functions rely on.
    state.hasText = mime != nullptr && mime->hasText();
    state.hasImage = mime != nullptr && mime->hasImage();
}

} // namespace

MacClipboardState* MacClipboardCurrentState()
{
    return g_state.get();
}

BOOL MacClipboardOpen()
{
    if (g_state)
        return FALSE;
    // The record is filled before it is stored in g_state, so it does not become current with
    // default flags.
    auto state = std::make_unique<MacClipboardState>();
    Refresh(*state);
    g_state = std::move(state);
    return TRUE;
}

BOOL MacClipboardClear()
{
    if (QClipboard* clipboard = Clipboard())
        clipboard->clear(QClipboard::Clipboard);
    return TRUE;
}

BOOL MacClipboardHasText(MacClipboardState& state)
{
    Refresh(state);
    return state.hasText;
}

BOOL MacClipboardHasImage(MacClipboardState& state)
{
    Refresh(state);
    return state.hasImage;
}

QString* MacClipboardGetText(MacClipboardState& state)
{
    Refresh(state);
    // hasText can only be true here if Refresh found a clipboard, so Clipboard() needs no null
    // check.
    return state.hasText ? new QString(Clipboard()->text(QClipboard::Clipboard)) : nullptr;
}

QPixmap* MacClipboardGetPixmap(MacClipboardState& state)
{
    Refresh(state);
    return state.hasImage ? new QPixmap(Clipboard()->pixmap(QClipboard::Clipboard)) : nullptr;
}

BOOL MacClipboardSetText(MacClipboardState& state, const QString* text)
{
    QClipboard* clipboard = Clipboard();
    if (text == nullptr || clipboard == nullptr)
        return FALSE;
    clipboard->setText(*text, QClipboard::Clipboard);
    state.hasText = true;
    return TRUE;
}

BOOL MacClipboardSetPixmap(MacClipboardState& state, const QPixmap& pixmap)
{
    QClipboard* clipboard = Clipboard();
    if (clipboard == nullptr)
        return FALSE;
    clipboard->setPixmap(pixmap, QClipboard::Clipboard);
    state.hasImage = true;
    return TRUE;
}

} // namespace jx
