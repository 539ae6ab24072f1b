/*
 * Applies a begin and an end value to a tempo or dynamic line as one step; the constructor reads
 * the line's present pair as the old value, and Set writes whichever pair it is given.
 */
#include "Operations/COpSpanLineValues.h"

#include "Items/CDynamicCommonChunkData.h"
#include "Items/CTempoChunkData.h"

namespace jx {

COpAccelBeginEndValues::COpAccelBeginEndValues(IScorePathModel& score, CTempoChunkData& data, std::int32_t begin,
                                               std::int32_t end)
    : COpLongChunkValue(score, data, {data.GetBeginTempo(), data.GetEndTempo()}, {begin, end})
{
}

void COpAccelBeginEndValues::Set(CLongChunkData& data, const SpanLineValuePair& values, int)
{
    if (auto* line = dynamic_cast<CTempoChunkData*>(&data)) {
        line->SetBeginTempo(values.first);
        line->SetEndTempo(values.second);
    }
}

// A line at 800 and 1000 that is given 800 and 1200 stores (800, 1000) as old and (800, 1200) as
// new, so both ends are kept even if one stays the same.
COpDynamicsBeginEndPermill::COpDynamicsBeginEndPermill(IScorePathModel& score, CRelativeDynamicChunkData& data,
                                                       std::int32_t begin, std::int32_t end)
    : COpLongChunkValue(score, data, {data.GetBeginPermill(), data.GetEndPermill()}, {begin, end})
{
}

void COpDynamicsBeginEndPermill::Set(CLongChunkData& data, const SpanLineValuePair& values, int)
{
    if (auto* line = dynamic_cast<CRelativeDynamicChunkData*>(&data)) {
        line->SetBeginPermill(values.first);
        line->SetEndPermill(values.second);
    }
}

} // namespace jx
