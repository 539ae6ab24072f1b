// What the CreateEx of the control classes shares: after a successful
// Create the extended style is added, always, also when it is 0.
#pragma once

#include "CWnd.h"

namespace jx {

inline BOOL CreateWithExStyle(CWnd& control, BOOL created, DWORD exStyle)
{
    if (created)
        control.ModifyStyleEx(0, exStyle);
    return created;
}

} // namespace jx
