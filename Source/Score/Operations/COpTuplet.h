// Undo steps of a tuplet's own values: the height of one end of its bracket,
// and its ratio with the number text.
#pragma once

#include "CString.h"
#include "Operations/COpLongChunk.h"

namespace jx {

class CTupletChunkData;

// actual notes in the time of normal, shown as text.
struct TupletRatio {
    std::int32_t actual = 3;
    std::int32_t normal = 2;
    CString text;
    bool operator==(const TupletRatio& other) const
    {
        return actual == other.actual && normal == other.normal && text == other.text;
    }
};

// One bracket end's pitch word: the key is the end (0 start, 1 end).
class COpTupletParam : public COpLongChunkValue<COpTupletParam, std::int32_t> {
public:
    COpTupletParam(IScorePathModel& score, CTupletChunkData& data, int index, std::int32_t pitch);
    static void Set(CLongChunkData& data, const std::int32_t& pitch, int index);

private:
    friend class COpLongChunkValue<COpTupletParam, std::int32_t>;
    COpTupletParam() = default;
};

// The ratio and number text together (CTupletChunkData::SetRatio).
class COpTupletSetData : public COpLongChunkValue<COpTupletSetData, TupletRatio> {
public:
    COpTupletSetData(IScorePathModel& score, CTupletChunkData& data, std::int32_t actual, std::int32_t normal,
                     const CString& text);
    static void Set(CLongChunkData& data, const TupletRatio& ratio, int);

private:
    friend class COpLongChunkValue<COpTupletSetData, TupletRatio>;
    COpTupletSetData() = default;
};

} // namespace jx
