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
    return CThemeCursor::Create(id);
}

} // namespace jx
