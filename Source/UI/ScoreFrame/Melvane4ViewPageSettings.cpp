// The score view's page settings: File > Page Setup over the print preview,
// the unseen centring before printing and export, and "Fit to Page".
#include "CCmdUI.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"

namespace jx {

void CMelvane4View::OnPageSetup() { ApplyPageSettings(false); }

void CMelvane4View::OnUpdatePageSetup(CCmdUI* pCmdUI) { pCmdUI->Enable(EnsureContext() && m_pContext->CanPageSetup()); }

void CMelvane4View::ApplyPageSettings(bool keepPreview)
{
    CMelvane4View* pane = GetEditingPane();
    if (pane != this) {
        pane->ApplyPageSettings(keepPreview);
        return;
    }
    if (!EnsureContext())
        return;
    // An unseen run with no recognized pages to centre changes nothing: the
    // view is spared the trip through the preview.
    if (keepPreview && !m_pContext->CanCenterOnPage())
        return;
    const bool wasPreview = IsPrintPreview();
    OnFilePrintPreview();
    SampleRecognizedLayout();
    const bool back = m_pContext->PageSetup(keepPreview);
    UpdateAllViews();
    AfterEdit(!keepPreview);
    // Apply in the dialog leaves the user in the preview; an output started
    // from the preview goes back to it.
    if (back && !(keepPreview && wasPreview))
        OnReturnToMainView();
}

void CMelvane4View::PageSettingsChanged()
{
    if (!EnsureContext())
        return;
    SampleRecognizedLayout();
    m_pContext->PageSetup(true);
    m_pContext->FormatScore(true);
    UpdateAllViews();
    AfterEdit(true);
}

} // namespace jx
