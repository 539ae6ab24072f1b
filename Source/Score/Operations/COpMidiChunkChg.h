// The undo step that replaces the value record of a MIDI event item in the
// score; the item's MIDI event follows it.
#pragma once

#include "Items/MidiChunkData.h"
#include "Operations/COpMeasureChunk.h"

namespace jx {

class CMidiChunk;

class COpMidiChunkChg : public COpMeasureChunkValue<COpMidiChunkChg, MidiChunkData> {
public:
    COpMidiChunkChg(IScorePathModel& score, CMidiChunk& chunk, const MidiChunkData& data);
    static bool Set(CMeasureChunk& chunk, const MidiChunkData& data);

private:
    friend class COpMeasureChunkValue<COpMidiChunkChg, MidiChunkData>;
    COpMidiChunkChg() = default;
};

} // namespace jx
