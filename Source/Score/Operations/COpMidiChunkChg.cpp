/*
 * Replaces the whole MIDI record of a chunk; Set returns false, with nothing written, when the
 * chunk is not a CMidiChunk.
 */
#include "Operations/COpMidiChunkChg.h"

#include "Items/CMidiChunk.h"

namespace jx {

COpMidiChunkChg::COpMidiChunkChg(IScorePathModel& score, CMidiChunk& chunk, const MidiChunkData& data)
    : COpMeasureChunkValue(score, chunk, chunk.GetMidiData(), data)
{
}

bool COpMidiChunkChg::Set(CMeasureChunk& chunk, const MidiChunkData& data)
{
    auto* item = dynamic_cast<CMidiChunk*>(&chunk);
    if (!item)
        return false;
    item->SetMidiData(data);
    return true;
}

} // namespace jx
