// The MIDI model's drum plan over a score's automatic drum track: the
// ranges in measure order, each playing its pattern's strokes bar by bar; a
// silent range plays a pattern without strokes, so that its measures are
// cleared.
#pragma once

#include "IMidiDrumPlan.h"

namespace jx {

class CDrumData;
class CDrumTrackArrangement;

class CDrumTrackPlan : public IMidiDrumPlan {
public:
    // The track must outlive the plan.
    explicit CDrumTrackPlan(CDrumTrackArrangement& track) : m_track(track) {}

    bool Seek(int measure) override;
    IMidiDrumPattern* TakePattern(int& lastMeasure) override;

private:
    // One range's pattern as the MIDI model walks it.
    class CRangePattern : public IMidiDrumPattern {
    public:
        void SelectBar(int measure) override;
        bool NextNote(MidiDrumNote& note) override;
        CDrumData* range = nullptr;
    };

    CDrumTrackArrangement& m_track;
    CRangePattern m_pattern;
};

} // namespace jx
