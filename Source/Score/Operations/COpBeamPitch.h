// Undo step of a beam's end height: the pitch word at the first chord (end
// selector true) or at the last chord. Drags of one end merge into one step.
#pragma once

#include "Operations/COpLongChunk.h"

namespace jx {

class CBeamChunkData;

class COpBeamPitchEx : public COpLongChunkValue<COpBeamPitchEx, std::int32_t> {
public:
    COpBeamPitchEx(IScorePathModel& score, CBeamChunkData& beam, bool start, std::int32_t pitch);
    static void Set(CLongChunkData& data, const std::int32_t& pitch, int start);
    bool IsStart() const { return m_nKey != 0; }
    std::int32_t GetNewPitch() const { return m_newValue; }
    std::int32_t GetOldPitch() const { return m_oldValue; }

private:
    friend class COpLongChunkValue<COpBeamPitchEx, std::int32_t>;
    COpBeamPitchEx() = default;
};

} // namespace jx
