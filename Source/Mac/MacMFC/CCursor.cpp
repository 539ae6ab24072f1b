/*
 * Makes cursors from Qt's built-in shapes or from cursor files and keeps them in one registry by
 * id. The Create functions register what they build and return a pointer the registry owns, so
 * callers must not delete it. Creating again under the same id replaces the entry and invalidates
 * the earlier pointer. FindRegisteredCursor lets a caller reuse an existing cursor instead.
 */
#include "CCursor.h"

#include "CResourcePaths.h"
#include "GDI/CBitmap.h"
#include "IO/CFile.h"

#include <QWidget>

#include <QPixmap>

#include <cstdint>
#include <map>
#include <memory>

namespace jx {

namespace {

// User-interface thread only, like the widgets the cursors go on.
std::map<UINT, std::unique_ptr<CCursor>>& Registry()
{
    static std::map<UINT, std::unique_ptr<CCursor>> registry;
    return registry;
}

bool ThemeShape(UINT id, Qt::CursorShape& shape)
{
    struct Entry {
        UINT id;
        Qt::CursorShape shape;
    };
    static constexpr Entry kShapes[] = {
        {IDC_ARROW, Qt::ArrowCursor},        {IDC_IBEAM, Qt::IBeamCursor},
        {IDC_WAIT, Qt::WaitCursor},          {IDC_CROSS, Qt::CrossCursor},
        {IDC_UPARROW, Qt::UpArrowCursor},    {IDC_SIZE, Qt::SizeAllCursor},
        {IDC_ICON, Qt::ArrowCursor},         {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},
        {IDC_SIZENS, Qt::SizeVerCursor},     {IDC_SIZEALL, Qt::SizeAllCursor},
        {IDC_NO, Qt::BlankCursor},           {IDC_HAND, Qt::OpenHandCursor},
        {IDC_APPSTARTING, Qt::BusyCursor},   {IDC_HELP, Qt::WhatsThisCursor},
    };
    // A linear search; `shape` is written only on a match, so callers must not read it after
    // false.
    for (const Entry& entry : kShapes) {
        if (entry.id == id) {
            shape = entry.shape;
            return true;
        }
    }
    return false;
}

} // namespace

CThemeCursor* CThemeCursor::Create(UINT id)
{
    Qt::CursorShape shape;
    if (!ThemeShape(id, shape))
        return nullptr;
    auto* cursor = new CThemeCursor(shape);
    RegisterCursor(id, cursor);
    return cursor;
}

BOOL CThemeCursor::Apply(QWidget* widget)
{
    if (widget == nullptr)
        return FALSE;
    // The widget keeps its own copy of the QCursor, so it still shows the cursor after the
    // registry is cleared.
    widget->setCursor(m_cursor);
    return TRUE;
}

BOOL ReadCursorHotSpot(LPCTSTR path, int& x, int& y)
{
    CFile file;
    if (path == nullptr || !file.Open(path, CFile::modeRead))
        return FALSE;
    // A cursor file is a 6-byte header, 16-byte directory entries and
    // 4-byte-aligned bitmaps; only the first entry's hot spot is read. Every
    // read must deliver its whole count, so a short file gives no hot spot.
    if (file.GetLength() % 4 != 2)
        return FALSE;
    BYTE header[6];
    BYTE size[2];
    BYTE colours[2];
    BYTE hotX[2];
    BYTE hotY[2];
    // The fields before this take 6 + 2 + 2 + 2 + 2 = 14 bytes, so with these 56 a file needs at
    // least 70. One of 22 bytes passes the length test (22 % 4 is 2) but fails here.
    BYTE rest[56];
    // The reads must stay in this order: header, size and colours are read mainly to bring the
    // file position to offset 10, where the hot spot starts. The && chain stops at the first short
    // read.
    const bool complete = file.Read(header, sizeof header) == sizeof header &&
                          file.Read(size, sizeof size) == sizeof size &&
                          file.Read(colours, sizeof colours) == sizeof colours &&
                          file.Read(hotX, sizeof hotX) == sizeof hotX && file.Read(hotY, sizeof hotY) == sizeof hotY &&
                          file.Read(rest, sizeof rest) == sizeof rest;
    file.Close();
    if (!complete)
        return FALSE;
    // The low byte comes first: bytes 0x10 0x00 give 16. The 16-bit cast keeps the sign, so 0xFF
    // 0xFF gives -1. Both outputs are written only on success.
    x = static_cast<std::int16_t>(hotX[0] | hotX[1] << 8);
    y = static_cast<std::int16_t>(hotY[0] | hotY[1] << 8);
    return TRUE;
}

CNamedPixMapCursor* CNamedPixMapCursor::Create(UINT id)
{
    int x = 0;
    int y = 0;
    // The hot spot is read first, so an id without a usable file returns before any bitmap is
    // loaded.
    if (!ReadCursorHotSpot(g_resourcePaths.GetCursorPath(static_cast<std::int32_t>(id)), x, y))
        return nullptr;
    // A file whose header reads but whose picture does not load makes no
    // cursor either, rather than an invisible one.
    CBitmap bitmap(id, CBitmap::kCursorResource);
    if (bitmap.GetPixmap() == nullptr || bitmap.GetPixmap()->isNull())
        return nullptr;
    // QCursor holds its own share of the pixmap, so the local bitmap may go away. Qt replaces a
    // negative hot-spot coordinate with the middle of the pixmap.
    auto* cursor = new CNamedPixMapCursor(QCursor(*bitmap.GetPixmap(), x, y));
    RegisterCursor(id, cursor);
    return cursor;
}

BOOL CNamedPixMapCursor::Apply(QWidget* widget)
{
    if (widget == nullptr)
        return FALSE;
    widget->setCursor(m_cursor);
    return TRUE;
}

CCursor* FindRegisteredCursor(UINT id)
{
    // Uses find rather than operator[], which would add an empty entry for an unknown id.
    const auto found = Registry().find(id);
    return found != Registry().end() ? found->second.get() : nullptr;
}

// A new id first gets an empty slot, so this one statement both inserts and replaces.
void RegisterCursor(UINT id, CCursor* cursor) { Registry()[id].reset(cursor); }

void ClearCursorRegistry() { Registry().clear(); }

} // namespace jx
