// Undoable edits of a note: pitch and velocity (through the score note a
// score stands behind), the tie chain's length and start, and new notes.
#include "CMidiNote.h"

#include "CMidiMeasure.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "Items/CNoteChunk.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"

namespace jx {

void CMidiNote::ChangePitchVelocity(CEditTransaction& transaction, int pitch, int velocity)
{
    if (pitch == m_nPitch && velocity == m_nVelocity)
        return;
    auto* scoreNote = dynamic_cast<CNoteChunk*>(GetScorePartner());
    if (!scoreNote) {
        GetMidiEditOperations().ChangeNote(transaction, *this, pitch, velocity);
        return;
    }
    // The score note takes the key, and the velocity of its whole tie; the
    // score then renders this note anew.
    if (pitch != m_nPitch)
        scoreNote->SetMidiKey(ClampMidi7Bit(pitch), transaction);
    if (velocity == m_nVelocity)
        return;
    CNoteChunk* first = scoreNote;
    while (CNoteChunk* prev = first->GetPrevTiedNote())
        first = prev;
    for (CNoteChunk* tied = first; tied; tied = tied->GetNextTiedNote())
        tied->SetVelocityFromMidi(transaction, ClampMidi7Bit(velocity));
}

void CMidiNote::SetTiedLength(CEditTransaction& transaction, int length)
{
    if (!GetMeasure() || length == GetTiedLength(0))
        return;
    // The chain may run into columns the part does not have yet.
    if (CMidiTrack* track = GetTrack())
        track->GetMeasureAt(transaction, GetTime() + length, 0);
    GetMidiEditOperations().ChangeNoteLength(transaction, *this, length);
}

void CMidiNote::ChangeTimeAndLength(CEditTransaction& transaction, std::int64_t tick, int length)
{
    if (!GetMeasure() || (tick == GetTime() && length == GetTiedLength(0)))
        return;
    if (CMidiTrack* track = GetTrack())
        track->GetMeasureAt(transaction, GetTime() + length, 0);
    GetMidiEditOperations().ChangeNoteTimeLength(transaction, *this, tick, length);
}

CMidiNote* CMidiNote::Insert(CEditTransaction& transaction, CMidiMeasure& measure, MidiInstrument* instrument,
                             int offset, int length, int pitch, int velocity)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* note = dynamic_cast<CMidiNote*>(InsertMidiPathEvent(transaction, measure, offset, midiNoteOn, 0));
    if (note) {
        note->ChangeInstrument(transaction, instrument);
        note->SetTiedLength(transaction, length);
        note->ChangePitchVelocity(transaction, pitch, velocity);
    }
    transaction.End();
    return note;
}

CMidiTrackEvent* CMidiNote::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return InsertCopyWithLength(transaction, measure, offset, GetDuration());
}

CMidiNote* CMidiNote::InsertCopyWithLength(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                           int length) const
{
    CMidiNote* copy = Insert(transaction, measure, GetInstrument(), offset, length, m_nPitch, m_nVelocity);
    if (copy)
        copy->SetVoiceIndex(m_nVoice);
    return copy;
}

} // namespace jx
