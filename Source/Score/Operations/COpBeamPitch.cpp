/*
 * Records the old and new pitch of one beam end under a key, 1 for the start and 0 for the end, by
 * which Set picks the pitch to write.
 */
#include "Operations/COpBeamPitch.h"

#include "Items/CBeamChunkData.h"

namespace jx {

COpBeamPitchEx::COpBeamPitchEx(IScorePathModel& score, CBeamChunkData& beam, bool start, std::int32_t pitch)
    : COpLongChunkValue(score, beam, start ? beam.GetStartPitch() : beam.GetEndPitch(), pitch, start ? 1 : 0)
{
    m_nMergeKind = mergeSpanPoint;
}

void COpBeamPitchEx::Set(CLongChunkData& data, const std::int32_t& pitch, int start)
{
    auto* beam = dynamic_cast<CBeamChunkData*>(&data);
    if (!beam)
        return;
    if (start != 0)
        beam->SetStartPitch(pitch);
    else
        beam->SetEndPitch(pitch);
}

} // namespace jx
