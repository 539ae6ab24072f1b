// Undo steps of slurs and ties: a control point of the curve, and the
// slur's lengthening of its notes.
#pragma once

#include "Items/CArcChunkData.h"
#include "Operations/COpLongChunk.h"

#include <utility>

namespace jx {

// One control point; the moves of one point in a drag merge into one step.
class COpArcChangePoint : public COpLongChunkValue<COpArcChangePoint, ArcPoint> {
public:
    COpArcChangePoint(IScorePathModel& score, CArcChunkData& data, int index, const ArcPoint& point);
    static void Set(CLongChunkData& data, const ArcPoint& point, int index);

private:
    friend class COpLongChunkValue<COpArcChangePoint, ArcPoint>;
    COpArcChangePoint() = default;
};

// The slur's extend-duration percentage and whether lengthening is on.
class COpSlurExtendDurationValue
    : public COpLongChunkValue<COpSlurExtendDurationValue, std::pair<std::int32_t, bool>> {
public:
    COpSlurExtendDurationValue(IScorePathModel& score, CLongChunkData& slur, std::int32_t value, bool on);
    static void Set(CLongChunkData& data, const std::pair<std::int32_t, bool>& value, int);

private:
    friend class COpLongChunkValue<COpSlurExtendDurationValue, std::pair<std::int32_t, bool>>;
    COpSlurExtendDurationValue() = default;
};

} // namespace jx
