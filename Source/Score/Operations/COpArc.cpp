/*
 * Supplies COpLongChunkValue with old value, new value and setter for curve points and slur
 * lengthening. Both constructors read the old value from the chunk, so an operation must be built
 * before the edit; both setters ignore a chunk of another type.
 */
#include "Operations/COpArc.h"

#include "Items/CSlurChunkData.h"

namespace jx {

COpArcChangePoint::COpArcChangePoint(IScorePathModel& score, CArcChunkData& data, int index, const ArcPoint& point)
    : COpLongChunkValue(score, data, data.GetPoint(index), point, index)
{
    m_nMergeKind = mergeSpanPoint;
}

void COpArcChangePoint::Set(CLongChunkData& data, const ArcPoint& point, int index)
{
    if (auto* arc = dynamic_cast<CArcChunkData*>(&data))
        arc->SetPoint(index, point);
}

namespace {
// The mark means lengthening is off, so it is negated: duration 50 with the mark gives {50,
// false}. A chunk that is no slur gives {0, true}.
std::pair<std::int32_t, bool> SlurExtendState(const CLongChunkData& data)
{
    const auto* slur = dynamic_cast<const CSlurChunkData*>(&data);
    return slur ? std::make_pair(slur->GetExtendDuration(), !slur->IsExtendDurationMarked())
                : std::make_pair(std::int32_t{0}, true);
}
} // namespace

COpSlurExtendDurationValue::COpSlurExtendDurationValue(IScorePathModel& score, CLongChunkData& slur,
                                                       std::int32_t value, bool on)
    : COpLongChunkValue(score, slur, SlurExtendState(slur), {value, on})
{
}

void COpSlurExtendDurationValue::Set(CLongChunkData& data, const std::pair<std::int32_t, bool>& value, int)
{
    if (auto* slur = dynamic_cast<CSlurChunkData*>(&data))
        slur->SetExtendDuration(value.first, value.second);
}

} // namespace jx
