// Every call the score model makes into the MIDI rendition goes through this
// one interface, owned by the document. A document without a MIDI rendition
// (and any score read or built before one is attached) uses CNoScoreMidiLink,
// which does nothing.
#pragma once

#include <vector>

namespace jx {

class CEditTransaction;
class CScoreObject;
class IControlChange;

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
    // The measure's notes were spelled anew and nothing else changed: its
    // MIDI measure renders again unless every note sounds the key it has.
    virtual void RespellMeasure(CScoreObject& measure) { InvalidateMeasure(measure); }
    // While held (holds nest), respelled and invalidated measures wait for
    // the outermost release and render once then: an edit step that hands a
    // clef or key on measure by measure respells the whole staff each time,
    // and one that deletes chords one by one changes their measure each time.
    virtual void HoldRespells() {}
    virtual void ReleaseRespells() {}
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
    // ---- Tempo items and MIDI event items ------------------------------------------------
    // The tempo item's MIDI tempo event stands at the item's time (in its
    // measure) with the item's quarter tempo; it is made when missing.
    virtual void SyncTempoEvent(CScoreObject& item, int time, int quarterTempo) = 0;
    // The MIDI event item's event is made again from the item's record
    // (CMidiChunk::GetMidiData): time, voice, values and payload.
    virtual void SyncMidiEvent(CScoreObject& chunk) = 0;
    // The measure's MIDI measure is emptied (an undo step of the transaction).
    virtual void ClearMeasure(CScoreObject& measure, CEditTransaction& transaction) = 0;
    // The repeat-last flag of the measure's MIDI measure.
    virtual void SetMeasureRepeat(CScoreObject& measure, bool repeat) = 0;
    // Two regular staves' measures changed places: each is linked to the
    // MIDI measure of its new place, and both are rendered again.
    virtual void ExchangeMeasures(CScoreObject& first, CScoreObject& second) = 0;
    // The system's MIDI system plays this many measures.
    virtual void SetSystemMeasureCount(CScoreObject& system, int count) = 0;
    // The target system's MIDI system takes over the source's.
    virtual void TakeOverSystem(CScoreObject& target, CScoreObject& source) = 0;
    // The length of a MIDI measure column, in score time units.
    virtual int GetMidiSystemLength(class CMidiSyncObject& midiSystem) = 0;

    // ---- Note heads ----------------------------------------------------------------
    // A new note of a chord whose measure has a MIDI partner gets its partner.
    virtual void AddNotePartner(CScoreObject& note) = 0;
    // The note's partner reads the note again (key, sounding velocity).
    virtual void RefreshNotePartner(CScoreObject& note) = 0;
    // The note's partner sounds as a preview (its key, half its length, its
    // instrument, velocity 85); nothing without a partner.
    virtual void PlayNotePreview(CScoreObject& note) = 0;
    // When the MIDI side marks instruments for new notes: the first free
    // instrument of the note partner's track is marked as fixed; answers that
    // instrument's identity, 0 when nothing was marked.
    virtual int MarkNoteInstrument(CScoreObject& note) = 0;
    // Clears the fixed mark of the instrument with that identity while it
    // still exists; an identity whose instrument is gone does nothing.
    virtual void UnmarkInstrument(int instrument) = 0;
    // ---- Slurs and ties ----------------------------------------------------------------
    // The slur's MIDI group holds exactly these notes, lengthened by the
    // percentage (0: lengthening off).
    virtual void SyncSlur(CScoreObject& slur, const std::vector<CScoreObject*>& notes, int extendPercent) = 0;
    // The two notes' partners sound as one (tied) or apart again.
    virtual void LinkTiedNotes(CScoreObject& start, CScoreObject& end, bool tied) = 0;
    // ---- Note keys ---------------------------------------------------------------------
    // The key of the note's partner; false when the note has none.
    virtual bool GetNotePartnerKey(CScoreObject& note, int& key) = 0;

    // ---- Beaming -------------------------------------------------------------------------
    // How many 1/denominator beats form one beam group in the meter.
    virtual int GetBeamGroupBeats(int numerator, int denominator) = 0;
    // ---- Pedal controller changes and trills -----------------------------------------------
    // The item's controller events are made again from its changes (none
    // when it answers a count of 0); events it had before leave the rendition.
    virtual void SyncControlChanges(CScoreObject& item, IControlChange& changes) = 0;
    // The trill's MIDI group holds these notes and plays them split by the
    // value, the upper note with the accidental code; no notes empties it.
    virtual void SyncTrill(CScoreObject& trill, int value, int accidental, const std::vector<CScoreObject*>& notes) = 0;
    // ---- Crescendo, hairpin and tempo lines ---------------------------------------------
    // The dynamic line's group is these notes; the MIDI partner plays them
    // from the begin to the end velocity (equal velocities leave them alone).
    virtual void SyncDynamicLine(CScoreObject& line, const std::vector<CScoreObject*>& notes, int beginVelocity,
                                 int endVelocity) = 0;
    // The tempo line covers these vertical events; its partner ramps the
    // tempo in force at the first of them from begin to end percent.
    virtual void SyncTempoLine(CScoreObject& line, const std::vector<CScoreObject*>& events, int beginPercent,
                               int endPercent) = 0;
    // ---- Glissandi and two-chord tremolos -------------------------------------------------
    // The item's MIDI group holds these notes (none empties it) and plays
    // them again: a glissando slides from the first to the second, a tremolo
    // alternates them with the number of strokes.
    virtual void SyncGlissando(CScoreObject&, const std::vector<CScoreObject*>&) {}
    virtual void SyncTremolo(CScoreObject&, const std::vector<CScoreObject*>&, int) {}
    // ---- Arpeggios ---------------------------------------------------------------------------
    // The arpeggio's MIDI group rolls exactly these notes, their starts
    // spread over playback / 128 of the shortest one; no notes empties it.
    virtual void SyncArpeggio(CScoreObject&, const std::vector<CScoreObject*>&, int) {}
    // ---- Pending updates -------------------------------------------------------------------
    // The staff's MIDI track (the measure's MIDI measure) processes the
    // updates its part has pending; nothing without a partner.
    virtual void FlushTrackUpdates(CScoreObject&) {}
    virtual void FlushMeasureUpdates(CScoreObject&) {}
    // ---- Automatic drum track ------------------------------------------------------------------
    // The drum track is played again from the score's pattern list through
    // the part's MIDI rendition.
    virtual void RebuildDrumTrack(CScoreObject&) {}
    // ---- Initial tempo ---------------------------------------------------------------------------
    // The rendition's initial tempo event takes the rate in quarter notes
    // per minute.
    virtual void SetInitialTempo(int) {}
    // ---- Playing by the meter ----------------------------------------------------------------
    // The system's MIDI system plays its measures by the meter, or as written.
    virtual void SetSystemMeterFlag(CScoreObject&, bool) {}
    // ---- Program changes -----------------------------------------------------------------------
    // The program-change item's MIDI event is deleted through the MIDI
    // editor's event deletion, as a step of the transaction.
    virtual void DeleteProgramChange(CScoreObject&, CEditTransaction&) {}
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
    void SyncTempoEvent(CScoreObject&, int, int) override {}
    void SyncMidiEvent(CScoreObject&) override {}
    void ClearMeasure(CScoreObject&, CEditTransaction&) override {}
    void SetMeasureRepeat(CScoreObject&, bool) override {}
    void ExchangeMeasures(CScoreObject&, CScoreObject&) override {}
    void SetSystemMeasureCount(CScoreObject&, int) override {}
    void TakeOverSystem(CScoreObject&, CScoreObject&) override {}
    int GetMidiSystemLength(CMidiSyncObject&) override { return 0; }
    void AddNotePartner(CScoreObject&) override {}
    void RefreshNotePartner(CScoreObject&) override {}
    void PlayNotePreview(CScoreObject&) override {}
    int MarkNoteInstrument(CScoreObject&) override { return 0; }
    void UnmarkInstrument(int) override {}
    void SyncSlur(CScoreObject&, const std::vector<CScoreObject*>&, int) override {}
    void LinkTiedNotes(CScoreObject&, CScoreObject&, bool) override {}
    bool GetNotePartnerKey(CScoreObject&, int&) override { return false; }
    int GetBeamGroupBeats(int numerator, int denominator) override;
    void SyncControlChanges(CScoreObject&, IControlChange&) override {}
    void SyncTrill(CScoreObject&, int, int, const std::vector<CScoreObject*>&) override {}
    void SyncDynamicLine(CScoreObject&, const std::vector<CScoreObject*>&, int, int) override {}
    void SyncTempoLine(CScoreObject&, const std::vector<CScoreObject*>&, int, int) override {}
};

// The beam groups of the common meters, for a score without MIDI side.
int DefaultBeamGroupBeats(int numerator, int denominator);

} // namespace jx
