// The page setup from the editing controller: the dialog edits a copy of the
// current part's page formats, and its result becomes one undoable step
// "Page settings" for that part or for every part of the score.
#include "CScoreContext.h"

#include "CScoreLayout.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Tables/CPageFormat.h"

namespace jx {

namespace {

constexpr UINT kIdsPageSettings = 44135;
// The score's flag that its layout is the one recognition found.
constexpr int kScoreParamRecognizedLayout = 0;

} // namespace

bool CScoreContext::CanPageSetup() const { return m_pDialogs->CanPageSetup(); }

bool CScoreContext::CanCenterOnPage() const
{
    // Only recognized pages that still keep their own formats are centred.
    const CPageFormatList* formats = m_pPart ? &m_pPart->PageFormats() : nullptr;
    return formats && formats->GetPageFormatCount() != 0 && formats->GetMode() == 0;
}

bool CScoreContext::PageSetup(bool automatic)
{
    ResyncIfStale();
    if (!m_pPart || !m_pScore || !m_pTransaction)
        return true;
    if (automatic && !CanCenterOnPage())
        return true;
    CPageFormatList formats = m_pPart->PageFormats();
    int allParts = 0;
    const int result = m_pDialogs->RunPageSetup(formats, static_cast<int>(m_pScore->GetPartCount()), automatic, allParts);
    if (result == dialogResultPageSetup) {
        // "Fit to Page": the view centres and formats the score and follows.
        if (m_pView)
            m_pView->PageSettingsChanged();
        return true;
    }
    if (result != dialogResultOk && result != dialogResultApply)
        return true;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsPageSettings);
    CPart* part = m_pPart;
    RunBusyWorker([&](CProgressInterface* progress) {
        if (allParts != 0) {
            CPageFormatList shared = formats;
            for (int slot = 0; slot < kDefaultPageFormatCount; ++slot)
                shared.GetDefaultFormat(slot).m_nTemplateSlot = static_cast<std::uint8_t>(slot);
            m_pScore->ApplyPageFormats(transaction, shared, true, progress);
        } else {
            // The part takes the dialog's whole list; the per-page formats
            // and the page counter came back unchanged.
            part->SetPageFormats(transaction, formats, true, progress);
        }
        return true;
    });
    if (m_pScore->GetParam(kScoreParamRecognizedLayout) != 0)
        m_pScore->SetParam(transaction, kScoreParamRecognizedLayout, 0);
    transaction.End();
    RelayoutAndSync();
    return result == dialogResultOk;
}

} // namespace jx
