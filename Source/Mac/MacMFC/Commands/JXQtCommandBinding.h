// One class's handler entry for one command: which object of the running
// program receives the command, how to tell that object is of the class, and
// what to run on it.
#pragma once

#include <functional>

namespace jx {

class CCmdUI;
class CObject;

// The objects a binding can address, in the order they are tried.
enum JXQtCommandTarget : int {
    TargetView = 0,        // the active view of the active frame
    TargetDocument = 1,    // the active frame's active document
    TargetFrame = 2,       // the active MDI child frame, else the main frame
    TargetMainFrame = 3,   // the main window's frame object
    TargetApp = 4,         // the application object as its thread part
};
inline constexpr int kCommandTargetKinds = 5;

struct JXQtCommandBinding {
    int m_targetKind = TargetApp;
    std::function<bool(CObject*)> m_test;              // object is of the registering class
    std::function<void(CObject*)> m_handler;
    std::function<void(CObject*, CCmdUI*)> m_update;   // never empty
};

// The update handler of a registration that gave none: enables the command.
void NoUpdateHandler(CObject* target, CCmdUI* cmdUI);

} // namespace jx
