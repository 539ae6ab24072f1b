// The Qt action of one command id: runs the handler of the first binding
// whose target exists, and sets its own state from that binding's update
// handler.
#pragma once

#include <QAction>

#include <vector>

#include "CCmdUI.h"
#include "Commands/JXQtCommandBinding.h"

namespace jx {

class JXQtAction : public QAction {
public:
    // A command's action: dispatches when triggered; the tool tip is the
    // command's tip text.
    JXQtAction(QObject* parent, int commandId);
    // An action that is no command (menu items of their own).
    explicit JXQtAction(QObject* parent);
    ~JXQtAction() override;

    JXQtAction(const JXQtAction&) = delete;
    JXQtAction& operator=(const JXQtAction&) = delete;

    // Runs the handler of the first binding that resolves; none: nothing.
    void Dispatch();
    // Enables the action, then lets the first resolving binding's update
    // handler set the state; disables it when no binding resolves.
    void UpdateState();
    CObject* ResolveTarget(const JXQtCommandBinding& binding) const;
    CCmdUI MakeCmdUI();

    // Keeps the bindings sorted by kind; among equal kinds the later one
    // goes first, so a derived class registered after its base is tried
    // before it.
    void AddBinding(JXQtCommandBinding binding);

    int m_commandId = -1;
    std::vector<JXQtCommandBinding> m_bindings;
};

} // namespace jx
