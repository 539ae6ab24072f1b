// "New" in the event list: the kind asked for, then one event of that kind
// with its defaults at the caret row's time, as one step "Insert midi
// event".
#include "CMidi.h"
#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiEvent.h"
#include "CMidiEventList.h"
#include "CMidiInstrumentRef.h"
#include "CMidiLyricText.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTimeSignature.h"
#include "CMidiTrack.h"
#include "CNewEventDialog.h"
#include "Convert/MidiScoreRebuild.h"
#include "IMidiOutputRouter.h"
#include "MidiEditCommit.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CScore.h"
#include "Tables/CMidiInstrumentList.h"

namespace jx {

namespace {

// These are the meta type bytes of a standard MIDI file in decimal: 47 is 0x2F and 81 is 0x51.
// They are compared with the subtype chosen in the dialog.
constexpr int kNewMetaSequence = 0;
constexpr int kNewMetaInstrumentName = 4;
constexpr int kNewMetaLyric = 5;
constexpr int kNewMetaChannelPrefix = 32;
constexpr int kNewMetaPort = 33;
constexpr int kNewMetaEndOfTrack = 47;
constexpr int kNewMetaTempo = 81;
constexpr int kNewMetaSmpte = 84;
constexpr int kNewMetaTimeSignature = 88;
constexpr int kNewMetaKeySignature = 89;
constexpr unsigned kIdsChangeMidiChannel = 44140;

bool IsTextMeta(int type)
{
    // Types 4 and 5 are text too but are left out, as the instrument name and the lyric have
    // classes of their own. Types from 10 up aren't matched either, so 10 ends up as plain meta
    // data.
    return (type >= 1 && type <= 3) || (type >= 6 && type <= 9);
}

// The instrument a new channel event of the kind plays on.
MidiInstrument* NewEventInstrument(CEditTransaction& transaction, CMidiTrack& track, CMidiTrackEvent* caretEvent,
                                   int kind, std::int64_t tick)
{
    // Follows part and midi without a check; OnNewEvent has tested both before it gets here.
    CMidi& midi = *track.GetPart()->GetMidi();
    auto* channelEvent = caretEvent ? caretEvent->AsChannelEvent() : nullptr;
    MidiInstrument* instrument = channelEvent ? channelEvent->GetInstrument() : nullptr;
    const int device = GetMidiOutputRouter().GetFirstEnabledDevice();
    // On a track without a staff a program change gets a newly created instrument instead of a
    // shared one. It takes the channel of the caret event's instrument, or 0 when there is none.
    if (kind == midiProgramChange && !track.GetStaff()) {
        const int channel = instrument ? instrument->GetChannel() : 0;
        return CreateMidiInstrument(transaction, midi, 0, device, channel, false, false);
    }
    // The search goes from near to far and stops at the first hit: the caret event's instrument,
    // the track's at this tick, the staff's, then the first in the list. Only when all fail is one
    // created, and if that fails too the result is null.
    if (!instrument)
        instrument = track.GetInstrumentAt(tick);
    CMidiInstrumentList* list = midi.GetInstrumentList();
    if (!instrument && list && track.GetStaff())
        instrument = list->GetStaffInstrument(*track.GetStaff(), 0);
    if (!instrument && list && list->GetCount() > 0)
        instrument = &list->GetAt(0);
    if (!instrument)
        if (TListedInstrument* made = CreateMidiInstrument(transaction, midi, 0, device, 0, false, false)) {
            made->Sound().m_nTransposition = 0;
            instrument = made;
        }
    return instrument;
}

// The event of the kind with its defaults; null when the kind inserts none.
CMidiTrackEvent* InsertDefaultEvent(CEditTransaction& transaction, CMidiTrack& track, CMidiMeasure& measure,
                                    int offset, int kind, int subType, MidiInstrument* instrument)
{
    CMidi& midi = *track.GetPart()->GetMidi();
    CMidiSystem* column = measure.GetSystem();
    switch (kind) {
    case midiNoteOn:
    case midiNoteOff: {
        // One beat of the measure in ticks, with the division counted per quarter note: 480 * 4 /
        // 8 = 240 in 6/8 and 480 in 4/4. The max keeps a denominator of 0 from dividing by zero,
        // and without a column a quarter is used.
        const int beat = column ? midi.GetDivision() * 4 / std::max(1, column->GetDenominator()) : midi.GetDivision();
        return CMidiNote::Insert(transaction, measure, instrument, offset, beat, 60, 85);
    }
    case midiKeyPressure:
        return CMidiKeyPressure::Insert(transaction, measure, instrument, offset, 0, 60);
    case midiControlChange:
        return CMidiControlEvent::Insert(transaction, measure, instrument, offset, subType, 0);
    case midiProgramChange: {
        CMidiProgramChange* change = CMidiProgramChange::Insert(transaction, measure, instrument, offset, true,
                                                                instrument ? instrument->GetProgram() : 0);
        // Without a score the track's instruments are assigned anew once the change exists. This
        // Begin and End pair nests inside the step that OnNewEvent has open.
        if (change && !midi.GetScore()) {
            transaction.Begin(kIdsChangeMidiChannel);
            ReassignInstruments(transaction, track);
            transaction.End();
        }
        return change;
    }
    case midiChannelPressure:
        return CMidiChannelPressure::Insert(transaction, measure, instrument, offset, 0);
    case midiPitchBend:
        return CMidiPitchBend::Insert(transaction, measure, instrument, offset, 0);
    // Leaves the switch, so only meta events reach the subtype tests below. Kinds not named here,
    // such as system exclusive, return null.
    case midiMeta:
        break;
    default:
        return nullptr;
    }
    if (IsTextMeta(subType))
        return CMidiMetaText::Insert(transaction, subType, measure, offset, CString());
    switch (subType) {
    case kNewMetaSequence:
        return CMidiMetaNumber::Insert(transaction, kNewMetaSequence, measure, offset, 0);
    case kNewMetaInstrumentName:
        return CMidiInstrumentNameText::Insert(transaction, measure, offset, instrument);
    case kNewMetaLyric:
        return CMidiLyricText::Insert(transaction, measure, offset, CString());
    case kNewMetaChannelPrefix:
    case kNewMetaPort:
        return CMidiMetaNumber::Insert(transaction, subType, measure, offset, 0);
    // Choosing this type inserts nothing. It needs its own case, or the default below would insert
    // it as plain meta data.
    case kNewMetaEndOfTrack:
        return nullptr;
    case kNewMetaTempo:
        return CMidiTempo::Insert(transaction, measure, offset, midi.GetDefaultTempo());
    case kNewMetaSmpte:
        return CMidiMetaSMPTE::Insert(transaction, measure, offset, CMidiMetaSMPTE::Offset{});
    case kNewMetaTimeSignature: {
        // A column takes one time signature event: if its first measure has one already, nothing
        // is inserted. The new one goes to offset 0 whatever the caret's tick, and starts with the
        // signature the column already has.
        CMidiMeasure* first = column ? column->GetFirstMeasure() : nullptr;
        if (!column || (first && first->HasTimeSignatureEvent()))
            return nullptr;
        return CMidiTimeSignature::Insert(transaction, measure, 0, column->GetTimeSignature());
    }
    case kNewMetaKeySignature:
        return CMidiMetaKeySignature::Insert(transaction, measure, offset, 0, 0);
    default:
        // Any other subtype is kept as it is, with empty data.
        return CMidiMetaData::Insert(transaction, subType, measure, offset, {});
    }
}

} // namespace

// Runs in three stages: narrow the kinds the dialog may offer, ask, then insert inside one
// transaction. Does nothing without a track, permission to edit or an operation manager.
void CMidiEventListBox::OnNewEvent()
{
    CMidiPart* part = track && CanEdit() ? track->GetPart() : nullptr;
    CMidi* midi = part ? part->GetMidi() : nullptr;
    CEditTransaction* transaction = midi ? midi->GetOperationManager() : nullptr;
    if (!transaction)
        return;
    CNewEventDialog dialog(GetParent());
    dialog.m_nType = midiNoteOn;
    dialog.m_nTypeMask = static_cast<std::uint16_t>(filter & 0xFFFF);
    if (midi->GetScore()) {
        // 0x1ED is binary 1 1110 1101, so with a score bits 1 and 4 and those above 8 are cleared
        // from the filter's kinds.
        dialog.m_nTypeMask &= 0x1ED;
        dialog.m_bScoreLinked = true;
    }
    // Track 0 carries the part's tempo and other meta events, unless a
    // format-0 file still keeps everything there.
    const bool formatZero = midi->GetFileFormat() == 0 && part->GetTrackCount(false) <= 1;
    // With a score, track 0 is restricted even in a format-0 file. Bit 3 is also set in 0x1ED, so
    // it survives both masks if the filter had it.
    if (track->GetIndex() == 0 && (midi->GetScore() || !formatZero)) {
        dialog.m_nTypeMask &= 8;
        dialog.m_bMetaTrack = true;
    }
    // Nothing has been changed up to here, so a cancelled dialog leaves the document and an open
    // row edit as they were.
    if (dialog.DoModal() != IDOK || dialog.m_nType == 0)
        return;

    // Comes before Begin so that a pending row edit stays out of the insert step, and before the
    // caret row is read because applying it can move rows.
    EndEdit(true);
    transaction->Begin(kIdsInsertMidiEvent);
    const int kind = dialog.m_nType;
    CMidiTrackEvent* caretEvent = RowEvent(GetCaretIndex());
    // Without an event at the caret, as in an empty list, the new one goes to tick 0.
    const std::int64_t tick = caretEvent ? caretEvent->GetTime(1) : 0;
    const bool channelEvent = kind != midiSysEx && kind != midiSysCommon && kind != midiMeta;
    MidiInstrument* instrument =
        channelEvent ? NewEventInstrument(*transaction, *track, caretEvent, kind, tick) : nullptr;
    CMidiMeasure* measure = track->GetMeasureAt(*transaction, tick, 0);
    CMidiSystem* column = measure ? measure->GetSystem() : nullptr;
    // The insert functions take an offset within the measure, not a song tick: tick 2000 in a
    // column that starts at 1920 gives 80.
    CMidiTrackEvent* inserted =
        column ? InsertDefaultEvent(*transaction, *track, *measure, static_cast<int>(tick - column->GetStart()), kind,
                                    dialog.m_nSubtype, instrument)
               : nullptr;
    // Only a track with a staff has notation to refresh. A note may belong to a chain across
    // several measures, so all of them are collected; other events touch just their own measure.
    if (inserted && midi->GetScore() && track->GetStaff()) {
        std::vector<CMidiMeasure*> measures;
        if (auto* note = dynamic_cast<CMidiNote*>(inserted))
            CollectChainMeasures(*note, measures);
        else if (inserted->GetMeasure())
            measures.push_back(inserted->GetMeasure());
        RebuildScoreMeasures(measures, *transaction);
        if (owner)
            owner->RelayoutScore();
    }
    // Done before End so that channel changes fall in the same step. It runs even when nothing was
    // inserted, and the views are updated once the step is closed.
    midi->AllocateChannels();
    transaction->End();
    UpdateAllViews();
}

} // namespace jx
