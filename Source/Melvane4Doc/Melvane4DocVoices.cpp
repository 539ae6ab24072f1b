// Edit > Instrument Templates on a score document: the templates dialog on
// a copy of the score's voice table, the result one undoable step; then the
// ribbon shows the Playback page, where the templates' sounds are tried.
#include "CMelvane4Doc.h"

#include "Operations/COpPartScoreValue.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

constexpr UINT kIdsChangeScoreVoices = 44091;
constexpr std::uint32_t kRibbonPlaybackPage = 8;

CMelvane4Doc::ScoreVoicesDialog& Melvane4DocVoicesDialog()
{
    static CMelvane4Doc::ScoreVoicesDialog dialog;
    return dialog;
}

CMelvane4Doc::RibbonPageRequest& Melvane4DocRibbonRequest()
{
    static CMelvane4Doc::RibbonPageRequest request;
    return request;
}

} // namespace

CMelvane4Doc::ScoreVoicesDialog CMelvane4Doc::SetScoreVoicesDialog(ScoreVoicesDialog dialog)
{
    ScoreVoicesDialog previous = std::move(Melvane4DocVoicesDialog());
    Melvane4DocVoicesDialog() = std::move(dialog);
    return previous;
}

CMelvane4Doc::RibbonPageRequest CMelvane4Doc::SetRibbonPageRequest(RibbonPageRequest request)
{
    RibbonPageRequest previous = std::move(Melvane4DocRibbonRequest());
    Melvane4DocRibbonRequest() = std::move(request);
    return previous;
}

const CMelvane4Doc::RibbonPageRequest& CMelvane4Doc::GetRibbonPageRequest() { return Melvane4DocRibbonRequest(); }

void CMelvane4Doc::OnScoreVoices()
{
    const ScoreVoicesDialog& dialog = Melvane4DocVoicesDialog();
    if (m_pScore != nullptr && m_pTransaction != nullptr && dialog) {
        CScoreVoiceTable table = m_pScore->GetVoiceTable();
        if (dialog(table)) {
            m_pTransaction->Begin(kIdsChangeScoreVoices);
            m_pTransaction->Execute(std::make_unique<COpScoreVoicesChange>(*m_pScore, table));
            m_pTransaction->End();
        }
    }
    if (const RibbonPageRequest& request = Melvane4DocRibbonRequest())
        request(kRibbonPlaybackPage);
    UpdateAllViews(nullptr);
}

} // namespace jx
