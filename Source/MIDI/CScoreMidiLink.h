// The score's calls into its live MIDI rendition: a document that attaches
// a CMidi to its score installs this link, and every score edit that
// concerns playback reaches the MIDI model through it. A score object
// without a MIDI partner is skipped, except a measure, whose partners (part,
// track, column, measure) are made when a change reaches a measure the
// rendition has not seen yet.
#pragma once

#include "CMidiScoreGroups.h"
#include "Core/IScoreMidiLink.h"

#include <unordered_map>
#include <vector>

namespace jx {

class CMeasure;
class CMidi;
class CMidiMeasure;

class CScoreMidiLink final : public IScoreMidiLink {
public:
    explicit CScoreMidiLink(CMidi& midi) : m_midi(midi) {}

    CMidi& GetMidi() const { return m_midi; }

    // While an edit step, an undo or a redo runs, the measure renders once
    // at its end: deleting a line's chords one by one would render their
    // measure at every chord.
    void InvalidateMeasure(CScoreObject& measure) override;
    // A whole-staff respell (a clef or key handed on) leaves most measures
    // sounding as they did: only those where a key changed render again.
    void RespellMeasure(CScoreObject& measure) override;
    void HoldRespells() override { ++m_nRespellHolds; }
    void ReleaseRespells() override;
    void RemovePartner(CScoreObject& object) override;
    void ApplyFermata(CScoreObject& chunk, int hold) override;
    void RemoveFermata(CScoreObject& chunk) override;
    void SyncMeter(CScoreObject& system, int numerator, int denominator) override;
    void SetMeasureKey(CScoreObject& measure, int key, int mode) override;
    void ClearMeasureKey(CScoreObject& measure) override;
    void RemoveArticulationGroups(CScoreObject& chord) override;
    void AddArticulationGroup(CScoreObject& chord, const MidiArticulationGroup& group) override;
    void SyncTempoEvent(CScoreObject& item, int time, int quarterTempo) override;
    void SyncMidiEvent(CScoreObject& chunk) override;
    void ClearMeasure(CScoreObject& measure, CEditTransaction& transaction) override;
    void SetMeasureRepeat(CScoreObject& measure, bool repeat) override;
    void ExchangeMeasures(CScoreObject& first, CScoreObject& second) override;
    void SetSystemMeasureCount(CScoreObject& system, int count) override;
    void TakeOverSystem(CScoreObject& target, CScoreObject& source) override;
    int GetMidiSystemLength(CMidiSyncObject& midiSystem) override;
    void AddNotePartner(CScoreObject& note) override;
    void RefreshNotePartner(CScoreObject& note) override;
    void PlayNotePreview(CScoreObject& note) override;
    int MarkNoteInstrument(CScoreObject& note) override;
    void UnmarkInstrument(int instrument) override;
    void SyncSlur(CScoreObject& slur, const std::vector<CScoreObject*>& notes, int extendPercent) override;
    void LinkTiedNotes(CScoreObject& start, CScoreObject& end, bool tied) override;
    bool GetNotePartnerKey(CScoreObject& note, int& key) override;
    int GetBeamGroupBeats(int numerator, int denominator) override;
    void SyncControlChanges(CScoreObject& item, IControlChange& changes) override;
    void SyncTrill(CScoreObject& trill, int value, int accidental, const std::vector<CScoreObject*>& notes) override;
    void SyncDynamicLine(CScoreObject& line, const std::vector<CScoreObject*>& notes, int beginVelocity,
                         int endVelocity) override;
    void SyncTempoLine(CScoreObject& line, const std::vector<CScoreObject*>& events, int beginPercent,
                       int endPercent) override;
    void SyncGlissando(CScoreObject& item, const std::vector<CScoreObject*>& notes) override;
    void SyncTremolo(CScoreObject& item, const std::vector<CScoreObject*>& notes, int strokes) override;
    void SyncArpeggio(CScoreObject& chunk, const std::vector<CScoreObject*>& notes, int playback) override;
    void FlushTrackUpdates(CScoreObject& staff) override;
    void FlushMeasureUpdates(CScoreObject& measure) override;
    void RebuildDrumTrack(CScoreObject& part) override;
    void SetInitialTempo(int quarterTempo) override;
    void SetSystemMeterFlag(CScoreObject& system, bool byMeter) override;
    void DeleteProgramChange(CScoreObject& item, CEditTransaction& transaction) override;

    // The measure's MIDI measure, made (with the part, track and column it
    // needs) when the rendition has none yet; null for an ossia staff's
    // measure or a measure of another score.
    CMidiMeasure* EnsureMeasurePartner(CMeasure& measure);

    // Every mark of the score gets its performance group, then every part is
    // flushed with its groups: the attach's last step.
    void SyncAllGroups();
    const CMidiScoreGroups& GetGroups() const { return m_groups; }

private:
    // The measure is rendered now, or queued while a render is running
    // (a render that re-times the score reaches the link again).
    void RenderMeasure(CMeasure& measure);
    // The MIDI measure of the item's measure, made when missing.
    CMidiMeasure* ItemMeasurePartner(CScoreObject& item);
    void FlushPart(CMidiMeasure& measure);
    // The chords, rests and arpeggio signs of the measure bring their groups
    // in step with their marks, and with withSpans the spans over it too.
    void SyncMeasureGroups(CMeasure& measure, bool withSpans);
    // A span's group holds exactly these notes (none: the group goes) and
    // plays again; null when it went.
    template <class Group>
    Group* SyncSpanGroup(CScoreObject& item, const std::vector<CScoreObject*>& notes);
    void PlayGroup(CMidiNoteGroup& group);

    // Measures waiting for the holds to end, in the order they came, each
    // telling whether it must render (it changed) or was only respelled; a
    // measure that leaves the score leaves the map (and its place in the
    // list is passed over).
    void ForgetHeldRespells(const CScoreObject& object);
    void HoldRender(CMeasure& measure, bool render);

    CMidi& m_midi;
    CMidiScoreGroups m_groups;
    bool m_bRendering = false;
    int m_nRespellHolds = 0;
    std::vector<CMeasure*> m_heldRespells;
    std::unordered_map<const CMeasure*, bool> m_heldRenders;
};

} // namespace jx
