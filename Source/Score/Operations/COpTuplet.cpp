/*
 * Changes a tuplet's bracket ends and its ratio, passing old and new values to the base class and
 * writing them through Set.
 */
#include "Operations/COpTuplet.h"

#include "Items/CTupletChunkData.h"

namespace jx {

COpTupletParam::COpTupletParam(IScorePathModel& score, CTupletChunkData& data, int index, std::int32_t pitch)
    : COpLongChunkValue(score, data, data.GetBracketPitch(index), pitch, index)
{
}

// The index picks the bracket end, so each end is changed and undone separately. Data of another
// type is left as it is.
void COpTupletParam::Set(CLongChunkData& data, const std::int32_t& pitch, int index)
{
    if (auto* tuplet = dynamic_cast<CTupletChunkData*>(&data))
        tuplet->SetBracketPitch(index, pitch);
}

COpTupletSetData::COpTupletSetData(IScorePathModel& score, CTupletChunkData& data, std::int32_t actual,
                                   std::int32_t normal, const CString& text)
    : COpLongChunkValue(score, data, TupletRatio{data.GetActual(), data.GetNormal(), data.GetNumberText()},
                        TupletRatio{actual, normal, text})
{
}

void COpTupletSetData::Set(CLongChunkData& data, const TupletRatio& ratio, int)
{
    // Ratio and text are written in one call, so undo restores the number shown along with the
    // ratio.
    if (auto* tuplet = dynamic_cast<CTupletChunkData*>(&data))
        tuplet->SetRatio(ratio.actual, ratio.normal, ratio.text);
}

} // namespace jx
