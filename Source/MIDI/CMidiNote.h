// The note event: pitch, note-on and note-off velocities as played and as
// written, and its duration pair. A note that lasts past its measure is a
// tie chain of notes, one per measure, and only the chain's last note owns
// the end event. Notes that a performance group adds hang on a second
// chain, the ornament chain.
#pragma once

#include "CMidiDurationEvent.h"

#include <vector>

namespace jx {

class CMidiNoteGroup;
class CNoteBaseChunk;

class CMidiNote : public CMidiDurationEvent {
public:
    // 144, or 128 for a note-off read from a file; all values 0.
    CMidiNote(MidiId id, int status);
    CMidiNote(MidiId id, int pitch, int velocity, int tick, int duration);
    // A continuation of the source in a tie chain: its values, no links,
    // written duration 0.
    CMidiNote(MidiId id, const CMidiNote& source);
    ~CMidiNote() override;

    CMidiTrackEvent* Clone() const override;
    CMidiNote* AsNote() override { return this; }
    CMidiTrackEvent* GetSourceEvent() override;
    bool IsMarked() const override;
    bool IsSelected() const override;
    bool SetMeasure(CMidiMeasure* measure) override;
    bool RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt) override;
    std::uint32_t GetStatus(int index) const override;
    std::uint32_t GetShortMessage(int index) const override;
    CString GetDescription() const override { return GetName(); }
    bool IsExported(int mode) const override;
    // Note-on (note-off for the end) with the transposed key and the
    // note-on velocity of the mode.
    bool WriteSmf(CMidiFileBuffer& buffer, int mode) const override;
    bool WriteEndSmf(CMidiFileBuffer& buffer, int mode) const override;
    // Key and velocity; a data byte with its top bit set reads as 127, and
    // velocity 0 makes a note-off with velocities 64.
    bool ReadData(CMidiFileBuffer& reader) override;
    // Gives the instrument to every note of the tie and ornament chains.
    void SetInstrument(MidiInstrument* instrument) override;
    // Only the chain's last note owns the end event.
    void UpdateEndEvent() override;
    // ---- Parameter rows (Params) ----
    std::unique_ptr<CMidiParam> CreateParam(int index) override;
    // Pitch and velocity of a note a score note stands behind go to the
    // score note (the velocity to its whole tie).
    bool ApplyParam(CEditTransaction& transaction, CMidiParam& param) override;
    // The score note moves to the chord of the voice in its vertical event
    // (made when there is none; a note alone in its chord takes the chord
    // along); nothing without a score note.
    void SetVoice(CEditTransaction& transaction, int voice) override;
    // A copy with this note's played length, pitch, velocity, instrument and
    // voice, inserted as one step.
    CMidiTrackEvent* InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const override;
    CMidiNote* InsertCopyWithLength(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                    int length) const;
    // One step "Insert midi event": a note of that length (a tie chain
    // where it runs past its measure), pitch and velocity; null when refused.
    static CMidiNote* Insert(CEditTransaction& transaction, CMidiMeasure& measure, MidiInstrument* instrument,
                             int offset, int length, int pitch, int velocity);

    // ---- Edits inside the caller's step ----------------------------------------------------------
    // Nothing when both are unchanged; a note the score stands behind
    // changes its score note instead: the key, and the velocity of the
    // whole tie.
    void ChangePitchVelocity(CEditTransaction& transaction, int pitch, int velocity);
    void ChangePitch(CEditTransaction& transaction, int pitch) { ChangePitchVelocity(transaction, pitch, m_nVelocity); }
    // The tie chain's played length (or start and length); columns are
    // appended first where the chain runs past the part's end. Nothing when
    // unchanged or outside a measure.
    void SetTiedLength(CEditTransaction& transaction, int length);
    void ChangeTimeAndLength(CEditTransaction& transaction, std::int64_t tick, int length);
    CString GetParamName(int index) const override;
    CString GetParamText(int index, int mode) const override;

    // ---- Values -----------------------------------------------------------------------------
    int GetPitch() const { return m_nPitch; }
    void SetPitch(int pitch);
    int GetVelocity() const { return m_nVelocity; }
    int GetWrittenVelocity() const { return m_nWrittenVelocity; }
    int GetVelocity(int mode) const { return mode == 1 ? m_nWrittenVelocity : m_nVelocity; }
    int GetReleaseVelocity() const { return m_nReleaseVelocity; }
    int GetWrittenReleaseVelocity() const { return m_nWrittenReleaseVelocity; }
    // Clamped to 0..127; with wholeChain every note of the tie chain.
    void SetVelocities(int played, int written, bool wholeChain);
    void SetPlayedVelocity(int velocity, bool wholeChain);
    void SetWrittenVelocity(int velocity, bool wholeChain);
    void SetReleaseVelocities(int played, int written, bool wholeChain);
    void SetReleaseVelocity(int velocity, bool wholeChain);
    // Pitch, velocities, offsets, played duration, voice and instrument of
    // the source; the ornament links are cut.
    void CopyValues(const CMidiNote& source);
    int GetVoice() const { return m_nVoice; }
    void SetVoiceIndex(int voice) { m_nVoice = voice; }
    // "C-5" for 60.
    CString GetName() const;

    // ---- Tie and ornament chains ----------------------------------------------------------------
    CMidiNote* GetTiedFrom() const { return m_pTiedFrom; }
    CMidiNote* GetTiedTo() const { return m_pTiedTo; }
    // The notes a group added after this one in its tie chain go, up to the
    // first the group did not make.
    void DeleteGeneratedTiedNotes();
    CMidiNote* GetFirstTied();
    CMidiNote* GetLastTied();
    CMidiDurationEndEvent* GetTieEndEvent();
    // The durations of the chain from its first note (written in mode 1).
    int GetTiedLength(int mode);
    // Makes the two notes neighbours; former neighbours lose their link and
    // every note whose links changed brings its end event up to date.
    void SetTiedFrom(CMidiNote* note);
    void SetTiedTo(CMidiNote* note);
    // A piece of a tie chain being built takes the instrument of the piece
    // before it, alone (SetInstrument walks the whole chain); true when that
    // changed it, and the channels are then to be shared out again.
    bool TakeInstrumentOf(const CMidiNote& previous);
    // Unlinks the note from its tie neighbours without settling their end
    // events: for a track that deletes all its notes anyway.
    void ForgetTies();
    CMidiNote* GetPrevOrnament() const { return m_pPrevOrnament; }
    CMidiNote* GetNextOrnament() const { return m_pNextOrnament; }
    void SetPrevOrnament(CMidiNote* note);
    void SetNextOrnament(CMidiNote* note);

    // ---- Score notes written for the note ------------------------------------------------------
    // The first and the last score note a conversion wrote for the note
    // (a longer note is written as tied notes); null until it is written,
    // and cleared when it is written again.
    CNoteBaseChunk* GetFirstScoreNote() const { return m_pFirstScoreNote; }
    CNoteBaseChunk* GetLastScoreNote() const { return m_pLastScoreNote; }
    void SetScoreNotes(CNoteBaseChunk* first, CNoteBaseChunk* last)
    {
        m_pFirstScoreNote = first;
        m_pLastScoreNote = last;
    }

    // ---- Performance groups -------------------------------------------------------------------
    void AddGroup(CMidiNoteGroup* group);
    void RemoveGroup(CMidiNoteGroup* group);
    bool HasGroups() const { return !m_groups.empty(); }
    const std::vector<CMidiNoteGroup*>& GetGroups() const { return m_groups; }

private:
    // The instrument of this note alone, with its two counts.
    void AssignInstrument(MidiInstrument* instrument);
    // Calls the test on every note of the tie and ornament chains until it
    // answers true.
    bool AnyChained(bool (CMidiNote::*test)() const) const;
    bool IsOwnMarked() const { return CMidiObject::IsMarked(); }
    bool IsOwnSelected() const { return CMidiObject::IsSelected(); }
    void LeaveGroups();

    int m_nPitch = 0;
    int m_nVelocity = 0;
    int m_nWrittenVelocity = 0;
    int m_nReleaseVelocity = 0;
    int m_nWrittenReleaseVelocity = 0;
    std::vector<CMidiNoteGroup*> m_groups;
    CMidiNote* m_pTiedFrom = nullptr;
    CMidiNote* m_pTiedTo = nullptr;
    CMidiNote* m_pPrevOrnament = nullptr;
    CMidiNote* m_pNextOrnament = nullptr;
    int m_nVoice = -1;
    CNoteBaseChunk* m_pFirstScoreNote = nullptr;
    CNoteBaseChunk* m_pLastScoreNote = nullptr;
};

// "%c%s-%d": letter, "#" for a sharp, octave (60 is "C-5").
CString FormatMidiPitch(int pitch);
// Letter and sharp only.
CString FormatMidiPitchClass(int pitch);
// Octave, step 0 (C) to 6 (B) and whether it is sharp.
void SplitMidiPitch(int pitch, int& octave, int& step, int& sharp);
int ClampMidi7Bit(int value);

} // namespace jx
