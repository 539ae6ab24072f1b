// "Measure Properties" of the barline under the pointer: how the system
// plays, where the layout may break, how often a repeat plays, whether the
// barline shows and whether the line is split there.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkBox.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

constexpr UINT kIdsMeasureProperties = 44164;
// Box flags of a barline that stands at a line's start or end.
constexpr std::int32_t kBarlineAtLineEdge = 0x4 | 0x8;

} // namespace

void CScoreContext::EditMeasureProperties()
{
    auto* barline = m_pHitBox ? dynamic_cast<CBarlineChunk*>(m_pHitBox->GetOwner()) : nullptr;
    if (!barline || !m_pTransaction)
        return;
    // The system that begins at the barline; the last barline begins none.
    CSystem* system = barline->GetRight();
    CMeasureStrip* strip = m_pHitBox->GetStrip();
    CPageLine* line = strip ? strip->GetLine() : nullptr;
    const CScoreDocumentCore* document = m_pTransaction->GetDocument();
    TBarlineDialog values;
    values.playbackEnabled = !(document && document->GetNumberedOption(kOptionPlayAsWritten) == 1);
    // Under "Play all measures as written" no system plays by its meter.
    values.playback = system && !system->UsesMeterForPlayback() ? 1 : 0;
    values.splitEnabled = (m_pHitBox->partFlags & kBarlineAtLineEdge) == 0;
    const std::int32_t mode = barline->GetParam(barlineParamBreakMode);
    values.layout = mode == 1 || mode == 2 ? mode : 0;
    values.repeatEnabled = BarlineOpensRepeat(barline->GetKind());
    values.repeatIndex = barline->GetRepeatCount() - 2;
    values.invisible = barline->GetParam(barlineParamHidden) != 0;
    const std::int32_t x = m_pHitBox->left;
    if (m_pDialogs->RunBarlineDialog(values) == dialogResultCancel)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsMeasureProperties);
    if (values.playbackEnabled && system)
        system->SetFavSysParam(transaction, systemParamMeterPlayback, values.playback == 0 ? 1 : 0);
    if (values.layout >= 0 && values.layout <= 2)
        barline->SetParam(transaction, barlineParamBreakMode, values.layout);
    barline->SetParam(transaction, barlineParamHidden, values.invisible ? 1 : 0);
    barline->SetParam(transaction, barlineParamRepeatCount, values.repeatIndex + 2);
    if (values.splitSystems && line)
        line->SplitAtBarline(transaction, *barline, x);
    transaction.End();
    if (CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr)
        manager->RecalcTimes();
    RelayoutAndSync();
}

} // namespace jx
