#include "Commands/JXQtAction.h"

#include "Commands/JXQtActionManager.h"
#include "Controls/CommandText.h"

namespace jx {

void NoUpdateHandler(CObject* /*target*/, CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

JXQtAction::JXQtAction(QObject* parent, int commandId) : QAction(parent), m_commandId(commandId)
{
    connect(this, &QAction::triggered, this, [this](bool /*checked*/) { Dispatch(); }, Qt::DirectConnection);
    setToolTip(QString::fromUtf8(static_cast<const char*>(SplitCommandText(static_cast<UINT>(commandId)).second)));
}

JXQtAction::JXQtAction(QObject* parent) : QAction(parent) {}

JXQtAction::~JXQtAction() = default;

void JXQtAction::AddBinding(JXQtCommandBinding binding)
{
    if (!binding.m_update)
        binding.m_update = NoUpdateHandler;
    auto position = m_bindings.begin();
    while (position != m_bindings.end() && position->m_targetKind < binding.m_targetKind)
        ++position;
    m_bindings.insert(position, std::move(binding));
}

CObject* JXQtAction::ResolveTarget(const JXQtCommandBinding& binding) const
{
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
    cmdUI.Enable(TRUE);
    for (const JXQtCommandBinding& binding : m_bindings) {
        if (CObject* target = ResolveTarget(binding)) {
            binding.m_update(target, &cmdUI);
            return;
        }
    }
    cmdUI.Enable(FALSE);
}

// Menus built from the menu tables address their items through the update
// object; until then every action is updated directly.
CCmdUI JXQtAction::MakeCmdUI()
{
    CCmdUI cmdUI;
    cmdUI.m_nID = static_cast<UINT>(m_commandId);
    cmdUI.m_pAction = this;
    return cmdUI;
}

} // namespace jx
