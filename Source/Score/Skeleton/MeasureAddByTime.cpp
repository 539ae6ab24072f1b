// Notes and rests placed by their start time, as the conversion of a MIDI
// track into notation produces them: the item finds the vertical event of
// its time or gets a new one at the matching place, and a chord or rest of
// the mask's value in its voice slot. A further pass lines the events up
// with the layout of another measure.
#include "Skeleton/CMeasure.h"

#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace jx {

namespace {

// The vertical step a converted note starts at before its key spells it.
constexpr std::int32_t kAddedNotePitch = 0x88000;
constexpr double kAddByTimePositionScale = 32768.0;

struct AddedValue {
    int code = 4;
    int dots = 0;
};

// Bit 10 is a breve (code 1), bit 7 a quarter (code 4), bit 2 code 9; the
// set bits right below the highest one are its dots. No bit: a quarter.
AddedValue AddedValueFromMask(std::uint32_t mask)
{
    AddedValue value;
    for (int bit = 10; bit >= 2; --bit) {
        if (!(mask & (1u << bit)))
            continue;
        value.code = 11 - bit;
        for (int below = bit - 1; below >= 0 && (mask & (1u << below)); --below)
            ++value.dots;
        value.dots = std::min(value.dots, kMaxDots);
        break;
    }
    return value;
}

std::int32_t AddedTime(const CMeasure& measure, double x)
{
    const double time = std::ceil(static_cast<double>(measure.GetMeasureLength()) * x);
    if (!(time >= 0.0))
        return 0;
    return time >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                            : static_cast<std::int32_t>(time);
}

std::int32_t AddedPosition(double x)
{
    const double position = std::trunc(x * kAddByTimePositionScale);
    if (!(position >= 0.0))
        return 0;
    return position >= kAddByTimePositionScale ? static_cast<std::int32_t>(kAddByTimePositionScale)
                                               : static_cast<std::int32_t>(position);
}

// The first event of the time walking the list forwards, or backwards.
CVerticalEventChunk* AddedEventAtTime(const CMeasure& measure, std::int32_t time, bool fromEnd)
{
    const std::size_t count = measure.GetChunkCount();
    for (std::size_t k = 0; k < count; ++k) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(fromEnd ? count - 1 - k : k));
        if (event && event->GetTime() == time)
            return event;
    }
    return nullptr;
}

bool AddedVoiceSupported(int voice)
{
    return voice >= 0 && voice < kEventVoiceSlots;
}

// The chord in the slot when it is one of the tag with the value.
template <typename Chord>
Chord* AddedMatchingChord(const CVerticalEventChunk& event, int voice, const AddedValue& value)
{
    auto* chord = dynamic_cast<Chord*>(event.GetVoice(voice));
    return chord && chord->GetCode() == value.code && chord->GetDots() == value.dots ? chord : nullptr;
}

// A chord of the value in the slot of the event of the time (a new one when
// none has that time); null when the slot holds anything else, or when an
// insertion brought nothing back. A new event stands at the time until the
// measure's times are computed again, so that items of the same time find it.
template <typename Chord>
Chord* AddedChordAt(CEditTransaction& transaction, CMeasure& measure, double x, const AddedValue& value, int voice)
{
    const std::int32_t time = AddedTime(measure, x);
    CVerticalEventChunk* event = AddedEventAtTime(measure, time, true);
    if (event) {
        if (Chord* chord = AddedMatchingChord<Chord>(*event, voice, value))
            return chord;
        if (event->GetVoice(voice))
            return nullptr;
    }
    const bool created = event == nullptr;
    if (created) {
        event = CVerticalEventChunk::Insert(transaction, measure, AddedPosition(x));
        if (!event)
            return nullptr;
        event->SetTimeRaw(time);
    }
    auto* chord = dynamic_cast<Chord*>(Chord::Insert(transaction, *event, voice, value.code));
    if (!chord)
        return nullptr;
    if (value.dots > 0)
        chord->SetDots(transaction, value.dots, false);
    // Placing the chord computed the times again.
    if (created)
        event->SetTimeRaw(time);
    return chord;
}

} // namespace

CNoteChunk* CMeasure::AddNoteAt(CEditTransaction& transaction, std::int32_t key, double x, std::uint32_t mask,
                                int voice)
{
    if (!AddedVoiceSupported(voice))
        return nullptr;
    CStemChunk* chord = AddedChordAt<CStemChunk>(transaction, *this, x, AddedValueFromMask(mask), voice);
    if (!chord)
        return nullptr;
    CNoteChunk* note = CNoteChunk::Insert(transaction, *chord, kAddedNotePitch);
    if (note && m_nAddingNotes > 0)
        m_addedKeys.emplace_back(note, key);
    else if (note)
        note->SetMidiKey(key, transaction);
    return note;
}

CTabulatureNoteChunk* CMeasure::AddTabNoteAt(CEditTransaction& transaction, std::int32_t key, double x,
                                             std::uint32_t mask, int voice)
{
    if (!AddedVoiceSupported(voice))
        return nullptr;
    CTabulatureStemChunk* chord =
        AddedChordAt<CTabulatureStemChunk>(transaction, *this, x, AddedValueFromMask(mask), voice);
    if (!chord)
        return nullptr;
    CTabulatureNoteChunk* note = CTabulatureNoteChunk::Insert(transaction, *chord, 0);
    if (note)
        note->SetMidiKey(key, transaction);
    return note;
}

CRestChunk* CMeasure::AddRestAt(CEditTransaction& transaction, double x, std::uint32_t mask, int voice)
{
    if (!AddedVoiceSupported(voice))
        return nullptr;
    const AddedValue value = AddedValueFromMask(mask);
    const std::int32_t time = AddedTime(*this, x);
    CVerticalEventChunk* event = AddedEventAtTime(*this, time, false);
    if (event && event->GetVoice(voice))
        return nullptr;
    const bool created = event == nullptr;
    if (created) {
        event = CVerticalEventChunk::Insert(transaction, *this, AddedPosition(x));
        if (!event)
            return nullptr;
        event->SetTimeRaw(time);
    }
    CRestChunk* rest = CRestChunk::Insert(transaction, *event, voice, value.code);
    if (!rest)
        return nullptr;
    if (value.dots > 0)
        rest->SetDots(transaction, value.dots, false);
    if (created)
        event->SetTimeRaw(time);
    return rest;
}

CRestChunk* CMeasure::AddWholeRest(CEditTransaction& transaction)
{
    return AddRestAt(transaction, 0.5, 0x200, 0);
}

void CMeasure::AlignEventsTo(CEditTransaction& transaction, const CMeasure& model)
{
    std::vector<std::pair<CVerticalEventChunk*, std::int32_t>> places;
    for (std::size_t k = 0; k < GetChunkCount(); ++k)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(GetChunk(k)))
            places.emplace_back(event, model.TimeToEventPosition(event->GetTime()));
    for (const auto& [event, position] : places)
        event->SetPosition(&transaction, position);
}

} // namespace jx
