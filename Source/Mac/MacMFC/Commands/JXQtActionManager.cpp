/*
 * Builds the process's command registry on first use and answers which objects can receive a
 * command now. The registration functions and the target source live in function-local statics, so
 * they can be set before the registry exists. The first Instance call runs the registration
 * functions and then installs the shortcuts, which are looked up by command and so need the
 * actions to exist. After that, triggering an action dispatches it and then refreshes the state of
 * all actions.
 */
#include "Commands/JXQtActionManager.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QWidget>

#include "AfxState.h"
#include "CWinApp.h"
#include "CWnd.h"
#include "JXQtTaskEvent.h"

namespace jx {

namespace {

using JXQtRegistrationTable = std::array<void (*)(), static_cast<size_t>(JXQtRegistrationSlot::Count)>;

JXQtRegistrationTable& ActionManagerRegistrations()
{
    // Value-initialized, so a slot that was not set is null and gets skipped.
    static JXQtRegistrationTable table{};
    return table;
}

std::function<JXQtCommandTargets()>& ActionManagerTargetSource()
{
    static std::function<JXQtCommandTargets()> source;
    return source;
}

QWidget* ActionManagerMainWidget()
{
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_pWindowWidget : nullptr;
}

} // namespace

JXQtActionManager* JXQtActionManager::Instance()
{
    // The main widget is read only on the first call, so the main window should exist by then.
    // Without it the actions get no parent and no application shortcuts are added.
    static JXQtActionManager registry(ActionManagerMainWidget());
    static bool registered = false;
    if (!registered) {
        // Set first: the registration functions ask for the registry themselves.
        registered = true;
        for (void (*registerCommands)() : ActionManagerRegistrations())
            if (registerCommands != nullptr)
                registerCommands();
        registry.InstallDefaultShortcuts();
    }
    return &registry;
}

void JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot slot, void (*registerCommands)())
{
    ActionManagerRegistrations()[static_cast<size_t>(slot)] = registerCommands;
}

void JXQtActionManager::SetTargetSource(std::function<JXQtCommandTargets()> source)
{
    ActionManagerTargetSource() = std::move(source);
}

JXQtCommandTargets JXQtActionManager::CurrentTargets()
{
    // Tested before the source, so an installed source is not called without a main window.
    if (AfxGetMainWnd() == nullptr)
        return {};
    if (const auto& source = ActionManagerTargetSource())
        return source();
    JXQtCommandTargets targets{};
    targets[TargetFrame] = AfxGetMainWnd();
    targets[TargetMainFrame] = AfxGetMainWnd();
    if (CWinApp* app = AfxGetApp())
        targets[TargetApp] = static_cast<CWinThread*>(app);
    return targets;
}

JXQtActionManager::JXQtActionManager(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

JXQtActionManager::~JXQtActionManager()
{
    // An action with a parent is deleted by that parent, and one already gone reads as null here.
    // Only actions created without a main window are left to delete.
    for (const QPointer<JXQtAction>& action : m_actions)
        if (action != nullptr && action->parent() == nullptr)
            delete action.data();
}

JXQtAction* JXQtActionManager::FindAction(int commandId) const
{
    // Actions that have been deleted are passed over, so their ids count as not registered.
    for (const QPointer<JXQtAction>& action : m_actions)
        if (action != nullptr && action->m_commandId == commandId)
            return action;
    return nullptr;
}

void JXQtActionManager::UpdateAllActions()
{
    if (!m_updatesEnabled || s_updateHolds > 0)
        return;
    for (const QPointer<JXQtAction>& action : m_actions)
        if (action != nullptr)
            action->UpdateState();
}

void JXQtActionManager::PostCommand(int commandId)
{
    JXQtAction* action = FindAction(commandId);
    if (action == nullptr)
        return;
    // The action may be deleted between posting and running; the guard then reads null and the
    // task does nothing.
    QPointer<JXQtAction> guarded(action);
    PostTask([guarded] {
        if (guarded != nullptr)
            guarded->trigger();
    });
}

void JXQtActionManager::AddApplicationShortcut(int commandId, const QKeySequence& keys)
{
    JXQtAction* action = FindAction(commandId);
    if (action == nullptr || m_mainWindow == nullptr)
        return;
    auto* shortcut = new QShortcut(keys, m_mainWindow);
    shortcut->setContext(Qt::ApplicationShortcut);
    // With the action as receiver, Qt drops the connection when the action is destroyed, even if
    // the shortcut lives on.
    QObject::connect(shortcut, &QShortcut::activated, action, &QAction::trigger);
}

void JXQtActionManager::RegisterCommand(int commandId, JXQtCommandBinding binding)
{
    JXQtAction* action = FindAction(commandId);
    if (action == nullptr) {
        action = new JXQtAction(m_mainWindow, commandId);
        // Connected once, when the action is created, so further bindings for the same id do not
        // multiply the refresh. It follows the constructor's own connection, so the update
        // handlers see what the command changed.
        QObject::connect(action, &QAction::triggered, action, [this] { UpdateAllActions(); }, Qt::DirectConnection);
        m_actions.emplace_back(action);
    }
    action->AddBinding(std::move(binding));
}

} // namespace jx
