#include "Operations/COpTrill.h"

#include "Items/CTrillChunk.h"

namespace jx {

COpTrillChangeAccdt::COpTrillChangeAccdt(IScorePathModel& score, CTrillChunkData& data, std::uint8_t code)
    : COpLongChunkValue(score, data, static_cast<std::uint8_t>(data.GetAccidental()), code)
{
}

void COpTrillChangeAccdt::Set(CLongChunkData& data, const std::uint8_t& code, int)
{
    if (auto* trill = dynamic_cast<CTrillChunkData*>(&data))
        trill->SetAccidentalRaw(code);
}

// The old value is the one stored, so that undoing gives back its high bits too.
COpTrillChangeValue::COpTrillChangeValue(IScorePathModel& score, CTrillChunkData& data, std::int32_t value)
    : COpLongChunkValue(score, data, data.GetStoredValue(), value)
{
}

void COpTrillChangeValue::Set(CLongChunkData& data, const std::int32_t& value, int)
{
    if (auto* trill = dynamic_cast<CTrillChunkData*>(&data))
        trill->SetValue(value);
}

} // namespace jx
