// Every call the score model makes into the MIDI rendition goes through this
// one interface, owned by the document. A document without a MIDI rendition
// (and any score read or built before one is attached) uses CNoScoreMidiLink,
// which does nothing.
#pragma once

namespace jx {

class CScoreObject;

// One MIDI articulation group a chord derives from its marks.
enum class MidiArticulationKind : int {
    accent,           // value: accent kind (7 accent, 6 soft, 4 sforzato, 5 sforzando)
    staccatoTenuto,   // value: 1 staccato, 0 tenuto
    mordent,          // value: 0 normal, 1 inverted
    tremolo,
    turn,
};

struct MidiArticulationGroup {
    MidiArticulationKind kind;
    int value = 0;
    bool operator==(const MidiArticulationGroup&) const = default;
};

class IScoreMidiLink {
public:
    virtual ~IScoreMidiLink() = default;

    // The object's MIDI measure is to be rendered again.
    virtual void InvalidateMeasure(CScoreObject& measure) = 0;
    // The object leaves the score: its MIDI partner leaves the rendition.
    virtual void RemovePartner(CScoreObject& object) = 0;
    // The duration chunk's fermata plays with this hold value: its fermata
    // event is made when it has none and its measure is rendered.
    virtual void ApplyFermata(CScoreObject& chunk, int hold) = 0;
    // The chunk's fermata event leaves the rendition.
    virtual void RemoveFermata(CScoreObject& chunk) = 0;
    // The system's meter is set again and its measures re-timed.
    virtual void SyncMeter(CScoreObject& system, int numerator, int denominator) = 0;
    // The key of the measure's MIDI partner (sharps positive, flats
    // negative), or its key cleared.
    virtual void SetMeasureKey(CScoreObject& measure, int key, int mode) = 0;
    virtual void ClearMeasureKey(CScoreObject& measure) = 0;
    // The chord's articulation groups are removed and deleted.
    virtual void RemoveArticulationGroups(CScoreObject& chord) = 0;
    // A new group, made for channel -1, is attached to the chord.
    virtual void AddArticulationGroup(CScoreObject& chord, const MidiArticulationGroup& group) = 0;
    // The length of a MIDI measure column, in score time units.
    virtual int GetMidiSystemLength(class CMidiSyncObject& midiSystem) = 0;
};

class CNoScoreMidiLink final : public IScoreMidiLink {
public:
    void InvalidateMeasure(CScoreObject&) override {}
    void RemovePartner(CScoreObject&) override {}
    void ApplyFermata(CScoreObject&, int) override {}
    void RemoveFermata(CScoreObject&) override {}
    void SyncMeter(CScoreObject&, int, int) override {}
    void SetMeasureKey(CScoreObject&, int, int) override {}
    void ClearMeasureKey(CScoreObject&) override {}
    void RemoveArticulationGroups(CScoreObject&) override {}
    void AddArticulationGroup(CScoreObject&, const MidiArticulationGroup&) override {}
    int GetMidiSystemLength(CMidiSyncObject&) override { return 0; }
};

} // namespace jx
