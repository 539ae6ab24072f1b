/*
 * Puts cursors on widgets and finds them by id: registered cursors first, then theme cursors, then
 * named pixmaps, so a registered cursor overrides both others.
 */
#include "WinApi/WinApiCursors.h"

#include "CCursor.h"

namespace jx {

CCursor* SetCursor(CCursor* cursor, QWidget* widget)
{
    if (cursor != nullptr && widget != nullptr)
        cursor->Apply(widget);
    return nullptr;
}

CCursor* LoadCursorA(HINSTANCE /*instance*/, UINT id)
{
    if (CCursor* registered = FindRegisteredCursor(id))
        return registered;
    if (CCursor* theme = CThemeCursor::Create(id))
        return theme;
    return CNamedPixMapCursor::Create(id);
}

} // namespace jx
