/*
 * Implements program changes whose program is either stored in the event or read from the
 * instrument at the moment it is needed. Messages, file output, descriptions and copies all ask
 * GetProgram, so they agree in both modes. Insertion goes through the score when the measure has a
 * score partner and the event does not follow its instrument; otherwise the event is created on
 * the MIDI side. Deleting records the program first, so that undo can bring it back.
 */
#include "CMidiProgramChange.h"

#include "CMidiFileBuffer.h"
#include "CMidiPart.h"
#include "CMidiMeasure.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "MidiScoreEdits.h"
#include "Operations/CEditTransaction.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/InstrumentNameSets.h"
#include "Tables/TListedInstrument.h"

namespace jx {

CMidiProgramChange::CMidiProgramChange(MidiId id) : CMidiEvent(id)
{
    SetStatusValue(midiProgramChange);
}

CMidiTrackEvent* CMidiProgramChange::Clone() const
{
    auto* copy = new CMidiProgramChange(GetId());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    // The clone stores the program in effect now and does not take over the follow flag, so a
    // later change of the instrument's program leaves it as it is.
    copy->m_nProgram = GetProgram();
    copy->SetInstrument(GetInstrument());
    return copy;
}

int CMidiProgramChange::GetProgram() const
{
    if (!m_bFollowsInstrument)
        return m_nProgram;
    // While following, the stored program is ignored; without an instrument the result is 0.
    return GetInstrument() ? GetInstrument()->GetProgram() : 0;
}

std::uint32_t CMidiProgramChange::GetShortMessage(int /*index*/) const
{
    return GetStatus(1) | static_cast<std::uint32_t>(GetProgram() & 127) << 8;
}

bool CMidiProgramChange::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    // A program change has a single data byte, so the second value is just a filler.
    return WriteChannelBytes(buffer, 2, GetProgram(), 0);
}

bool CMidiProgramChange::ReadData(CMidiFileBuffer& reader)
{
    std::uint8_t program = 0;
    if (!reader.ReadByte(program))
        return false;
    // The setter keeps the low 7 bits. On a failed read the program stays as it was.
    SetProgram(program);
    return true;
}

int CMidiProgramChange::GetChannel() const
{
    if (const MidiInstrument* instrument = GetInstrument()) {
        // A negative index means the instrument has no place in a staff's table; the instrument's
        // own channel is used then.
        const int staffIndex = GetMidiStaffIndex(*instrument);
        if (staffIndex >= 0)
            return staffIndex;
    }
    return GetInstrumentChannel();
}

void CMidiProgramChange::UpdateInstrument(CEditTransaction& transaction)
{
    // An event outside a track, or in a track without a part, has nothing to update.
    if (CMidiPart* part = GetTrack() != nullptr ? GetTrack()->GetPart() : nullptr)
        part->ReassignChannelInstruments(transaction);
}

void CMidiProgramChange::Delete(CEditTransaction& transaction)
{
    const CMidiTrack* track = GetTrack();
    // On a staff track this event stands for the instrument itself, so the call returns before any
    // step is opened.
    if (m_bFollowsInstrument && track && track->GetStaff())
        return;
    transaction.Begin(kIdsDeleteMidiEvent);
    // Recorded so that taking the delete back restores the program. An event
    // a score item stands behind goes with its item, and taking that back
    // renders a new event: a record on this one would lose its target.
    if (!HasScorePartnerItem(*this))
        GetMidiEditOperations().ChangeProgram(transaction, *this, GetProgram(), m_bFollowsInstrument);
    // The base class removes the event only after the program was recorded, and both belong to the
    // same step.
    CMidiEvent::Delete(transaction);
    transaction.End();
}

CMidiProgramChange* CMidiProgramChange::Insert(CEditTransaction& transaction, CMidiMeasure& measure,
                                               MidiInstrument* instrument, int offset, bool follows, int program)
{
    // A program change that follows its instrument stays on the MIDI side.
    if (measure.GetScorePartner() && !follows) {
        // A temporary event serves as the model that carries the program to the score; the event
        // returned is the one found after the insertion.
        CMidiProgramChange model(kNoMidiId);
        model.SetProgram(program);
        return dynamic_cast<CMidiProgramChange*>(InsertThroughScore(measure, transaction, model, offset, instrument));
    }
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event =
        dynamic_cast<CMidiProgramChange*>(InsertMidiPathEvent(transaction, measure, offset, midiProgramChange, 0));
    // The instrument is assigned before the program and follow flag are set.
    if (event) {
        event->ChangeInstrument(transaction, instrument);
        // An instrument's program wins over the argument: with an instrument on program 40 and 12
        // passed in, the event gets 40; with no instrument it gets 12.
        GetMidiEditOperations().ChangeProgram(transaction, *event, instrument ? instrument->GetProgram() : program,
                                              follows);
    }
    transaction.End();
    return event;
}

// Following is requested exactly when the measure has no score partner, which also decides the
// route Insert takes.
CMidiTrackEvent* CMidiProgramChange::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    // Into a measure the score stands behind the copy is the score's own
    // program change with the copied program.
    return Insert(transaction, measure, GetInstrument(), offset, !measure.GetScorePartner(), GetProgram());
}

CString CMidiProgramChange::GetDescription() const
{
    const MidiInstrument* instrument = GetInstrument();
    // The list is tested before it is used for the name set below.
    if (!instrument || !instrument->list || instrument->IsPercussion())
        return CString();
    return GetMidiProgramName(GetProgram(), instrument->list->GetProgramNameSet());
}

} // namespace jx
