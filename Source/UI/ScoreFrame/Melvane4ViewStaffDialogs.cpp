// The score view's staff and part dialogs: staff properties for the staff
// where the context menu was opened (to change its type with 33225), the
// bracketing dialog of the current part, and Unify Signatures.
#include "CMelvane4View.h"
#include "CScoreContext.h"
#include "Commands/JXQtActionManager.h"
#include "StaffPropertiesValues.h"

namespace jx {

namespace {

// Runs the dialogs that change how a staff or part is shown, with the controller in m_pContext
// doing the work. A handler first needs EnsureContext to succeed, then calls the controller, and
// ends with AfterStructureCommand(false), which redraws the views without laying out the score
// again. The spacing command is not bound here: it is posted when the staff properties dialog ends
// by asking for it.
enum Melvane4ViewStaffDialogCommand : UINT {
    cmdStaffDialogProperties = 35027,
    cmdStaffDialogStaffType = 33225,
    cmdStaffDialogSpacing = 35025,
    cmdStaffDialogBracketing = 32945,
    cmdStaffDialogUnify = 32853,
};

} // namespace

void CMelvane4View::OnStaffProperties(UINT id)
{
    if (!EnsureContext())
        return;
    // The staff is found from the point saved for the context menu, not from the cursor. Both
    // commands share this handler and differ in the last argument: 35027 passes false, 33225
    // passes true.
    const int result = m_pContext->OpenStaffPropertiesAt(DevicePoint(m_ptContextMenu), id == cmdStaffDialogStaffType);
    AfterStructureCommand(false);
    // Asked for by command id after the views have been redrawn, so they already show the result
    // of the properties dialog.
    if (result == kStaffPropertiesOpenSpacing)
        JXQtActionManager::Instance()->PostCommand(cmdStaffDialogSpacing);
}

void CMelvane4View::OnBracketingOptions()
{
    if (!EnsureContext())
        return;
    m_pContext->EditBracketing();
    AfterStructureCommand(false);
}

void CMelvane4View::OnUpdateBracketingOptions(CCmdUI* pCmdUI)
{
    // The order matters: m_pContext may be used only once EnsureContext has returned true. Without
    // a controller the command is greyed.
    pCmdUI->Enable(EnsureContext() && m_pContext->CanEditBracketing());
}

void CMelvane4View::OnUnifySignatures()
{
    if (!EnsureContext())
        return;
    m_pContext->VarorIvezu();
    AfterStructureCommand(false);
}

void CMelvane4View::RegisterStaffDialogCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    for (UINT id : {cmdStaffDialogProperties, cmdStaffDialogStaffType})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnStaffProperties);
    Registrar::RegisterCommand(registry, cmdStaffDialogBracketing, &CMelvane4View::OnBracketingOptions,
                               &CMelvane4View::OnUpdateBracketingOptions);
    Registrar::RegisterCommand(registry, cmdStaffDialogUnify, &CMelvane4View::OnUnifySignatures);
}

} // namespace jx
