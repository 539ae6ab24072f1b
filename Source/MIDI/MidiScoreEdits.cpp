/*
 * Carries edits of MIDI events over to the score items behind them, so that the score stays the
 * source and the event follows. Move, delete and voice change first look up the item through
 * PartnerItem and answer false before touching anything when there is none. An insert goes the
 * other way: the values of a model event are packed into MidiChunkData, an item is made from them
 * in the score measure, and the event that belongs to the new item is handed back. The changes run
 * in the caller's transaction, except that InsertThroughScore opens and closes its own step.
 */
#include "MidiScoreEdits.h"

#include "MidiEventEdits.h"

#include "CMidiChannelPressure.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiScoreControlEvent.h"
#include "CMidiSysExEvent.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Items/CMeasureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/ITempoChange.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Tables/TListedInstrument.h"

namespace jx {

namespace {

// The item behind an event: its score partner, or the item whose
// controller change made it.
CMeasureChunk* PartnerItem(CMidiTrackEvent& event)
{
    // A controller event is reached through its control source, which is the interface of the item
    // and not the item itself, hence the cast across to CMeasureChunk.
    if (auto* control = dynamic_cast<CMidiScoreControlEvent*>(&event))
        return dynamic_cast<CMeasureChunk*>(control->GetControlSource());
    return dynamic_cast<CMeasureChunk*>(event.GetScorePartner());
}

} // namespace

bool MoveScorePartner(CMidiTrackEvent& event, CEditTransaction& transaction, std::int64_t tick)
{
    CMeasureChunk* item = PartnerItem(event);
    CMidiTrack* track = event.GetTrack();
    CMidiPart* part = track ? track->GetPart() : nullptr;
    // These lookups all come before the first change, so a false answer leaves score and event as
    // they were.
    if (!item || !part)
        return false;
    CMidiSystem* column = part->FindSystem(tick, 0);
    CSystem* system = column ? column->GetScoreSystem() : nullptr;
    if (!system)
        return false;
    // The item's time counts from the start of its column: tick 5000 in a column starting at 3840
    // is 1160 ticks in, which is then converted to score units.
    const auto time = static_cast<std::int32_t>(column->TicksToScoreUnits(tick - column->GetStart()));
    // One item can hold several controller changes, so only the change with this event's index is
    // moved and the others keep their times.
    if (auto* control = dynamic_cast<CMidiScoreControlEvent*>(&event)) {
        control->GetControlSource()->SetControlTime(transaction, system, control->GetControlIndex(), time);
        return true;
    }
    if (auto* tempo = dynamic_cast<ITempoChange*>(item)) {
        tempo->SetTempoTime(transaction, system, time);
        return true;
    }
    if (auto* midiItem = dynamic_cast<CMidiChunk*>(item)) {
        midiItem->MoveTo(transaction, system, time);
        return true;
    }
    return false;
}

bool DeleteScorePartner(CMidiTrackEvent& event, CEditTransaction& transaction)
{
    CMeasureChunk* item = PartnerItem(event);
    if (!item)
        return false;
    // The item goes as a whole, together with the other controller changes it may hold.
    item->Delete(transaction, nullptr);
    return true;
}

namespace {

CMidiTrackEvent* InsertPartnerItem(CMidiMeasure& measure, CEditTransaction& transaction, const CMidiTrackEvent& model,
                                   int offset, const MidiInstrument* instrument)
{
    auto* scoreMeasure = dynamic_cast<CMeasure*>(measure.GetScorePartner());
    const CMidiSystem* column = measure.GetSystem();
    if (!scoreMeasure || !column)
        return nullptr;
    MidiChunkData data;
    data.time = static_cast<std::int32_t>(column->TicksToScoreUnits(offset));
    data.voice = 0;
    // The instrument's voice counts only when the instrument belongs to the staff of this measure;
    // otherwise the item stays in voice 0.
    if (instrument && scoreMeasure->GetStaff() && instrument->staff == scoreMeasure->GetStaff()->GetObjectId() &&
        instrument->voice >= 0)
        data.voice = instrument->voice;
    if (const auto* control = dynamic_cast<const CMidiControlEvent*>(&model)) {
        data.kind = CControlEvChunk::kTag;
        data.param1 = control->GetController();
        data.param2 = control->GetValue();
    } else if (const auto* bend = dynamic_cast<const CMidiPitchBend*>(&model)) {
        data.kind = CPitchBendChunk::kTag;
        data.param1 = bend->GetBend();
    } else if (const auto* program = dynamic_cast<const CMidiProgramChange*>(&model)) {
        data.kind = CProgramChangeChunk::kTag;
        data.param1 = program->GetProgram();
    } else if (const auto* keyPressure = dynamic_cast<const CMidiKeyPressure*>(&model)) {
        data.kind = CKeyPressureChunk::kTag;
        data.param1 = keyPressure->GetKey();
        data.param2 = keyPressure->GetPressure();
    } else if (const auto* pressure = dynamic_cast<const CMidiChannelPressure*>(&model)) {
        data.kind = CChanPressureChunk::kTag;
        // Channel pressure goes into param2, not param1, because RenderMidiChunk reads it from
        // there.
        data.param2 = pressure->GetPressure();
    } else if (const auto* exclusive = dynamic_cast<const CMidiSysExEvent*>(&model)) {
        data.kind = CSysExEvChunk::kTag;
        // Any status other than midiSysEx is stored as midiSysCommon, the same two-way choice the
        // render makes when it reads the type back.
        data.type = model.GetStatusValue() == midiSysEx ? midiSysEx : midiSysCommon;
        data.data = exclusive->GetData();
    } else {
        return nullptr;
    }
    CMidiChunk* item = CMidiChunk::InsertWithData(transaction, *scoreMeasure, transaction.NextId(), data);
    if (!item)
        return nullptr;
    // A controller item keeps its events in its own list of control events, so the new event is
    // taken from there and not from the MIDI partner.
    if (auto* control = dynamic_cast<CControlEvChunk*>(item))
        return control->GetControlEvents().empty()
                   ? nullptr
                   : dynamic_cast<CMidiTrackEvent*>(control->GetControlEvents().front());
    return dynamic_cast<CMidiTrackEvent*>(item->GetMidiPartner());
}

} // namespace

CMidiTrackEvent* InsertScorePartner(CMidiMeasure& measure, CEditTransaction& transaction,
                                    const CMidiTrackEvent& model)
{
    const auto* channel = dynamic_cast<const CMidiEvent*>(&model);
    return InsertPartnerItem(measure, transaction, model, model.GetOffset(),
                             channel ? channel->GetInstrument() : nullptr);
}

CMidiTrackEvent* InsertThroughScore(CMidiMeasure& measure, CEditTransaction& transaction, const CMidiTrackEvent& model,
                                    int offset, const MidiInstrument* instrument)
{
    // The step is closed also when no item could be made, so Begin and End stay paired on every
    // return.
    transaction.Begin(kIdsInsertMidiEvent);
    CMidiTrackEvent* event = InsertPartnerItem(measure, transaction, model, offset, instrument);
    transaction.End();
    return event;
}

bool HasScorePartnerItem(CMidiTrackEvent& event)
{
    return PartnerItem(event) != nullptr;
}

int GetScorePartnerVoice(const CMidiTrackEvent& event)
{
    // Looking the partner up changes nothing.
    auto& looked = const_cast<CMidiTrackEvent&>(event);
    const CChunk* item = PartnerItem(looked);
    // A partner that is no measure item can still be a chunk with a voice, so it is tried as one
    // here; the edits above leave such a partner alone.
    if (!item)
        item = dynamic_cast<const CChunk*>(looked.GetScorePartner());
    const int voice = item ? item->GetVoice() : -1;
    return voice >= 0 && voice < CStaff::kVoiceCount ? voice : -1;
}

bool SetScorePartnerVoice(CMidiTrackEvent& event, CEditTransaction& transaction, int voice)
{
    CMeasureChunk* item = PartnerItem(event);
    if (!item)
        return false;
    item->SetVoice(transaction, voice);
    return true;
}

} // namespace jx
