// Undo steps on the value pairs of the crescendo, hairpin and tempo lines:
// begin and end per mille of a dynamic line, begin and end percent of a
// tempo line. Each stores the old and the new pair and exchanges them for
// its inverse.
#pragma once

#include "Operations/COpLongChunk.h"

#include <utility>

namespace jx {

class CRelativeDynamicChunkData;
class CTempoChunkData;

using SpanLineValuePair = std::pair<std::int32_t, std::int32_t>;

class COpAccelBeginEndValues : public COpLongChunkValue<COpAccelBeginEndValues, SpanLineValuePair> {
public:
    COpAccelBeginEndValues(IScorePathModel& score, CTempoChunkData& data, std::int32_t begin, std::int32_t end);
    // Data of another kind is left alone.
    static void Set(CLongChunkData& data, const SpanLineValuePair& values, int);

private:
    friend class COpLongChunkValue<COpAccelBeginEndValues, SpanLineValuePair>;
    COpAccelBeginEndValues() = default;
};

class COpDynamicsBeginEndPermill : public COpLongChunkValue<COpDynamicsBeginEndPermill, SpanLineValuePair> {
public:
    COpDynamicsBeginEndPermill(IScorePathModel& score, CRelativeDynamicChunkData& data, std::int32_t begin,
                               std::int32_t end);
    // Data of another kind is left alone.
    static void Set(CLongChunkData& data, const SpanLineValuePair& values, int);

private:
    friend class COpLongChunkValue<COpDynamicsBeginEndPermill, SpanLineValuePair>;
    COpDynamicsBeginEndPermill() = default;
};

} // namespace jx
