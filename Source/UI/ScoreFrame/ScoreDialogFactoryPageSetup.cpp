// The page dialogs of the score view: the document page setup and "Add
// empty pages".
#include "CAddEmptyPagesDlg.h"
#include "CDialogDocumentPageSetup.h"
#include "CScoreDialogFactory.h"

namespace jx {

int CScoreDialogFactory::RunPageSetup(CPageFormatList& formats, int partCount, bool automatic, int& allParts)
{
    CDialogDocumentPageSetup dialog(m_pOwner);
    dialog.m_formats = formats;
    dialog.m_nPartCount = partCount;
    INT_PTR result = dialogResultCancel;
    if (automatic) {
        // Created unseen: its opening fills the controls the centring reads.
        if (!dialog.Create(CDialogDocumentPageSetup::kTemplateId, m_pOwner))
            return dialogResultCancel;
        result = dialog.AutoCenterOnPage() != 0 ? dialogResultOk : dialogResultCancel;
        dialog.DestroyWindow();
    } else {
        result = dialog.DoModal();
    }
    if (result == dialogResultOk || result == dialogResultApply) {
        formats = dialog.m_formats;
        allParts = dialog.m_nAllParts;
    }
    return static_cast<int>(result);
}

bool CScoreDialogFactory::RunAddEmptyPages(int& lines, int& systemsPerLine)
{
    CAddEmptyPagesDlg dialog(nullptr);
    dialog.m_nSystems = lines;
    dialog.m_nMeasures = systemsPerLine;
    if (dialog.DoModal() == IDCANCEL)
        return false;
    lines = dialog.m_nSystems;
    systemsPerLine = dialog.m_nMeasures;
    return true;
}

} // namespace jx
