/*
 * Turns a Win32-style message into a queued command and answers 1 whether or not the command
 * exists.
 */
#include "Commands/PostMessageAsCommand.h"

#include "Commands/JXQtActionManager.h"

namespace jx {

LRESULT PostMessageAsCommand(HWND /*handle*/, UINT /*message*/, WPARAM wParam, LPARAM /*lParam*/)
{
    JXQtActionManager::Instance()->PostCommand(static_cast<int>(static_cast<std::uint32_t>(wParam)));
    return 1;
}

} // namespace jx
