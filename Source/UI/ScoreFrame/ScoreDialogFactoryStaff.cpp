// The staff and part dialogs of the score view: staff properties, the
// bracketing of a part's staves and Unify Signatures.
#include "CBracketDlg.h"
#include "CScoreDialogFactory.h"
#include "CStaffPropDlg.h"
#include "CVarorIvezuDlg.h"

namespace jx {

int CScoreDialogFactory::RunStaffPropDialog(TStaffPropDialog& values)
{
    CStaffPropDlg dialog(m_pOwner);
    dialog.SetValues(values);
    const INT_PTR result = dialog.DoModal();
    if (result == IDOK) {
        values = dialog.GetValues();
        return dialogResultOk;
    }
    return result == kStaffPropertiesOpenSpacing ? kStaffPropertiesOpenSpacing : dialogResultCancel;
}

bool CScoreDialogFactory::RunBracketDialog(CBracketTable& table)
{
    CBracketDlg dialog(&table, m_pOwner);
    return dialog.DoModal() == IDOK;
}

int CScoreDialogFactory::RunUnifyDialog(UnifyOptions& options, bool& doNotLaunch)
{
    CVarorIvezuDlg dialog(m_pOwner);
    dialog.m_options = options;
    dialog.m_bDoNotLaunch = doNotLaunch ? 1 : 0;
    const INT_PTR result = dialog.DoModal();
    // The box counts whatever the answer.
    doNotLaunch = dialog.m_bDoNotLaunch != 0;
    if (result != IDOK)
        return dialogResultCancel;
    options = dialog.m_options;
    return dialogResultOk;
}

} // namespace jx
