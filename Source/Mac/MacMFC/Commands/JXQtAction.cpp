/*
 * Routes a Qt action to whichever object can take its command at that moment. AddBinding keeps the
 * candidates in order of target kind. Dispatch and UpdateState walk them alike and stop at the
 * first one ResolveTarget accepts, so the object that sets the state is the one that would run the
 * command. Targets are looked up afresh for each binding tried. Update handlers act through the
 * CCmdUI that MakeCmdUI fills in.
 */
#include "Commands/JXQtAction.h"

#include "CMenu.h"
#include "Commands/CommandPrompt.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/CommandText.h"

#include <QMenuBar>

namespace jx {

void NoUpdateHandler(CObject* /*target*/, CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

JXQtAction::JXQtAction(QObject* parent, int commandId) : QAction(parent), m_commandId(commandId)
{
    // Direct, so the handler has finished before slots connected later run, such as the refresh of
    // all actions that RegisterCommand adds.
    connect(this, &QAction::triggered, this, [this](bool /*checked*/) { Dispatch(); }, Qt::DirectConnection);
    connect(this, &QAction::hovered, this, [this] { ShowCommandPrompt(static_cast<UINT>(m_commandId)); });
    setToolTip(QString::fromUtf8(static_cast<const char*>(SplitCommandText(static_cast<UINT>(commandId)).second)));
}

JXQtAction::JXQtAction(QObject* parent) : QAction(parent) {}

JXQtAction::~JXQtAction() = default;

void JXQtAction::AddBinding(JXQtCommandBinding binding)
{
    if (!binding.m_update)
        binding.m_update = NoUpdateHandler;
    // Stops at the first binding of the same or a higher kind: with kinds 0, 2, 2 a new 2 goes in
    // at index 1, ahead of its equals.
    auto position = m_bindings.begin();
    while (position != m_bindings.end() && position->m_targetKind < binding.m_targetKind)
        ++position;
    m_bindings.insert(position, std::move(binding));
}

CObject* JXQtAction::ResolveTarget(const JXQtCommandBinding& binding) const
{
    // The kind is a plain int used as an array index, so it is checked first; 5 is already out of
    // range.
    if (binding.m_targetKind < 0 || binding.m_targetKind >= kCommandTargetKinds)
        return nullptr;
    CObject* candidate = JXQtActionManager::CurrentTargets()[static_cast<size_t>(binding.m_targetKind)];
    return candidate != nullptr && binding.m_test(candidate) ? candidate : nullptr;
}

void JXQtAction::Dispatch()
{
    for (const JXQtCommandBinding& binding : m_bindings) {
        if (CObject* target = ResolveTarget(binding)) {
            binding.m_handler(target);
            return;
        }
    }
}

void JXQtAction::UpdateState()
{
    CCmdUI cmdUI = MakeCmdUI();
    // An update handler that sets only a check mark or a text thus leaves the command enabled.
    cmdUI.Enable(TRUE);
    for (const JXQtCommandBinding& binding : m_bindings) {
        if (CObject* target = ResolveTarget(binding)) {
            binding.m_update(target, &cmdUI);
            return;
        }
    }
    cmdUI.Enable(FALSE);
}

namespace {

// The menu (when any) and menu bar an action is shown in.
struct JXQtActionMenuHost {
    QMenu* menu = nullptr;
    QMenuBar* menuBar = nullptr;
};

JXQtActionMenuHost FindActionMenuHost(const QAction* action)
{
    for (QObject* object : action->associatedObjects()) {
        if (auto* bar = qobject_cast<QMenuBar*>(object))
            return {nullptr, bar};
        if (auto* menu = qobject_cast<QMenu*>(object)) {
            // A submenu is itself shown through its menuAction, so the search climbs from there
            // until it meets a menu bar. The innermost menu is the one returned. An action found
            // only in a free popup menu gives an empty host.
            const JXQtActionMenuHost outer = FindActionMenuHost(menu->menuAction());
            if (outer.menuBar != nullptr)
                return {menu, outer.menuBar};
        }
    }
    return {};
}

} // namespace

// An action shown in a menu of the menu bar is addressed as that menu's item.
CCmdUI JXQtAction::MakeCmdUI()
{
    CCmdUI cmdUI;
    cmdUI.m_nID = static_cast<UINT>(m_commandId);
    cmdUI.m_pAction = this;
    if (auto* menu = dynamic_cast<CMenu*>(FindActionMenuHost(this).menu)) {
        const QList<QAction*> actions = menu->actions();
        cmdUI.m_pMenu = menu;
        cmdUI.m_nIndex = static_cast<UINT>(actions.indexOf(this));
        cmdUI.m_nIndexMax = static_cast<UINT>(actions.size());
    }
    return cmdUI;
}

} // namespace jx
