// Undo steps of a trill line's own values: the accidental of its upper note
// and its speed.
#pragma once

#include "Operations/COpLongChunk.h"

namespace jx {

class CTrillChunkData;

// Stores the accidental code; the line shows it at the next drawing.
class COpTrillChangeAccdt : public COpLongChunkValue<COpTrillChangeAccdt, std::uint8_t> {
public:
    COpTrillChangeAccdt(IScorePathModel& score, CTrillChunkData& data, std::uint8_t code);
    static void Set(CLongChunkData& data, const std::uint8_t& code, int);

private:
    friend class COpLongChunkValue<COpTrillChangeAccdt, std::uint8_t>;
    COpTrillChangeAccdt() = default;
};

// The value as stored (CTrillChunkData::SetValue): the trill plays again.
class COpTrillChangeValue : public COpLongChunkValue<COpTrillChangeValue, std::int32_t> {
public:
    COpTrillChangeValue(IScorePathModel& score, CTrillChunkData& data, std::int32_t value);
    static void Set(CLongChunkData& data, const std::int32_t& value, int);

private:
    friend class COpLongChunkValue<COpTrillChangeValue, std::int32_t>;
    COpTrillChangeValue() = default;
};

} // namespace jx
