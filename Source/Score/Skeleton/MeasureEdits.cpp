// The recorded edits of one measure: emptying it, deleting it so that undo
// gives it back whole, and handing its settings to another measure.
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

// The parameters a deleted measure records, geometry first.
constexpr int kRecordedMeasureParams[] = {
    measureParamSpaceAbove, measureParamSpaceBelow,  measureParamLineSpacing, measureParamLyricsPosition,
    measureParamFirstLineStep, measureParamLineCount, measureParamHiddenLines,
};

} // namespace

void CMeasure::RecordSettings(CEditTransaction& transaction)
{
    CScore* score = GetScore();
    if (!score)
        return;
    transaction.ExecuteOrApply(std::make_unique<COpMeasureRecogRect>(*score, *this, m_imageArea));
    for (int index : kRecordedMeasureParams)
        transaction.ExecuteOrApply(std::make_unique<COpMeasureParam>(*score, *this, index, GetParam(index)));
    transaction.ExecuteOrApply(std::make_unique<COpMeasureMakeRepeatLast>(*score, *this, m_bRepeatLast));
    transaction.ExecuteOrApply(std::make_unique<COpHideMeasure>(*score, *this, !m_bShown));
}

void CMeasure::DeleteContents(CEditTransaction& transaction, bool hide)
{
    CScore* score = GetScore();
    if (!score)
        return;
    // Without a step nothing is recorded: the items simply go.
    if (!transaction.IsStepOpen())
        while (!m_chunks.empty())
            RemoveChunk(*m_chunks.back(), true, nullptr);
    // Last first: undo puts them back first to last, so items of one
    // position keep their order.
    while (!m_chunks.empty()) {
        const std::size_t count = m_chunks.size();
        m_chunks.back()->Delete(transaction, nullptr);
        if (m_chunks.size() >= count)
            break;   // an item that refuses to go must not hold the loop
    }
    if (m_bRepeatLast)
        transaction.ExecuteOrApply(std::make_unique<COpMeasureMakeRepeatLast>(*score, *this, false));
    if (hide && m_bShown)
        transaction.ExecuteOrApply(std::make_unique<COpHideMeasure>(*score, *this, true));
}

bool CMeasure::DeleteWithContents(CEditTransaction& transaction)
{
    CScore* score = GetScore();
    if (!score)
        return false;
    transaction.ExecuteOrApply(std::make_unique<COpMeasureRecogRect>(*score, *this, m_imageArea));
    DeleteContents(transaction, true);
    // These change nothing now; undo of the deletion re-creates the measure
    // with its defaults, and their inverses then give its values back.
    for (int index : kRecordedMeasureParams)
        transaction.ExecuteOrApply(std::make_unique<COpMeasureParam>(*score, *this, index, GetParam(index)));
    return transaction.ExecuteOrApply(std::make_unique<COpMeasureDel>(*score, *this));
}

void CMeasure::CopySettingsTo(CMeasure& target, CEditTransaction& transaction, bool withVisibility,
                              bool geometryOnly)
{
    CScore* score = target.GetScore();
    if (!score)
        return;
    std::int32_t spacing = m_nLineSpacing;
    std::int32_t above = m_nSpaceAbove;
    std::int32_t below = m_nSpaceBelow;
    // An ossia staff is drawn at three quarters of the size with a quarter
    // of the distances.
    if (target.IsOssia() && !IsOssia()) {
        spacing = spacing * 3 / 4;
        above /= 4;
        below /= 4;
    } else if (IsOssia() && !target.IsOssia()) {
        spacing = spacing * 4 / 3;
        above *= 4;
        below *= 4;
    }
    auto set = [&](int index, std::int32_t value) {
        transaction.ExecuteOrApply(std::make_unique<COpMeasureParam>(*score, target, index, value));
    };
    set(measureParamSpaceAbove, above);
    set(measureParamSpaceBelow, below);
    set(measureParamLineSpacing, spacing);
    set(measureParamLyricsPosition, m_nLyricsPosition);
    if (geometryOnly)
        return;
    set(measureParamLineCount, m_nLineCount);
    set(measureParamFirstLineStep, m_nFirstLineStep);
    if (!withVisibility)
        return;
    transaction.ExecuteOrApply(std::make_unique<COpHideMeasure>(*score, target, !m_bShown));
    if (m_bRepeatLast)
        transaction.ExecuteOrApply(std::make_unique<COpMeasureMakeRepeatLast>(*score, target, true));
}

} // namespace jx
