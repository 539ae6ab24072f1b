// Passes over the items of one measure: the part and the staff run them
// measure by measure for commands that act on a range of the score.
#include "Skeleton/CMeasure.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

// Runs changes and queries over the items of one measure, chiefly its events, tempo marks and the
// notes inside its chords. Nearly every pass first takes a list of the items of one class and then
// works on that list, so that deleting or adding items does not disturb the walk. Smoothing
// gathers the values, lets PassSmoothValues adjust them and writes back those that changed. No
// pass opens a step of its own, so grouping the edits for undo is up to the caller. The bool
// results of the editing passes tell whether anything was changed.
constexpr int kPassTempoLow = 30;
constexpr int kPassTempoHigh = 200;
constexpr int kPassVelocityHigh = 127;

// The measure's items of one class, taken before a pass changes the list.
template <class T>
std::vector<T*> PassItemsOf(const CMeasure& measure)
{
    // Derived classes are found too. The pointers do not own the items and are good only as long
    // as the items stay in the measure.
    std::vector<T*> items;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* item = dynamic_cast<T*>(measure.GetChunk(i)))
            items.push_back(item);
    return items;
}

// The notes of the event's chords.
std::vector<CNoteChunk*> PassEventNotes(const CVerticalEventChunk& event)
{
    // Only chords carry notes, so rests and empty slots fail the cast and add nothing.
    std::vector<CNoteChunk*> notes;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const auto* chord = dynamic_cast<const CStemChunk*>(event.GetVoice(slot)))
            for (const auto& note : chord->GetNotes())
                notes.push_back(note.get());
    return notes;
}

// The values pulled towards the middle of the range they and the starting
// bounds span: each by factor of its distance from it, rounded half up and
// truncated towards zero, and kept within low..high. A value already below
// low only moves up towards the middle (a tempo of 20 becomes 23, not 30).
// False when nothing should change.
bool PassSmoothValues(std::vector<int>& values, double factor, int startHigh, int startLow, int low, int high)
{
    // Both ends are excluded: a factor of 0 would move nothing, and 1 or more is not accepted.
    if (factor <= 0 || factor >= 1 || values.empty())
        return false;
    int hi = startHigh;
    int lo = startLow;
    for (int v : values) {
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    // Equal values have no spread to reduce, and there is nothing to pull together.
    if (lo >= hi)
        return false;
    // Whole-number middle: 60 and 75 give 67.
    const int middle = (hi + lo) / 2;
    // With 60 and 120, a factor of 0.5 and a middle of 90, 60 gains 15.5 cut to 15 and becomes 75,
    // while 120 gains -14.5 cut to -14 and becomes 106. The lower limit gives way to the smallest
    // value, so a value below low is not lifted to it at once.
    for (int& v : values)
        v = std::clamp(v + static_cast<int>(std::trunc((middle - v) * factor + 0.5)), std::min(low, lo), high);
    return true;
}

bool PassHasSelectedContent(const CVerticalEventChunk& event)
{
    return event.IsSelectedPart(0);
}

} // namespace

// Pulls the rates of the measure's tempo marks towards their middle. Marks, values and old values
// share one index, so the three lists must keep the same order and length.
bool CMeasure::SmoothTempoMarks(CEditTransaction& transaction, double factor)
{
    const std::vector<CTempoMarkChunk*> marks = PassItemsOf<CTempoMarkChunk>(*this);
    std::vector<int> values;
    for (const CTempoMarkChunk* mark : marks) {
        int beatUnit = 0, dots = 0, rate = 0;
        mark->GetTempo(beatUnit, dots, rate);
        values.push_back(rate);
    }
    const std::vector<int> old = values;
    // The starting bounds are passed crossed, high as 30 and low as 200, so that the rates
    // themselves set the range. A single mark of 100 gives 100 for both ends and nothing changes.
    if (!PassSmoothValues(values, factor, kPassTempoLow, kPassTempoHigh, kPassTempoLow, kPassTempoHigh))
        return false;
    bool changed = false;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // Rounding may leave a rate where it was, and such a mark gets no edit.
        if (values[i] == old[i])
            continue;
        int beatUnit = 0, dots = 0, rate = 0;
        // Beat unit and dots are read again to be handed back unchanged with the new rate.
        marks[i]->GetTempo(beatUnit, dots, rate);
        marks[i]->ChangeTempo(transaction, beatUnit, dots, values[i]);
        changed = true;
    }
    return changed;
}

// Does for the played velocities of the events what SmoothTempoMarks does for tempo rates.
bool CMeasure::SmoothVelocities(CEditTransaction& transaction, double factor)
{
    std::vector<CVerticalEventChunk*> events;
    std::vector<int> values;
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this)) {
        const int velocity = event->GetPlayedVelocity();
        // An event with a negative velocity takes no part. It is left out of both lists, which
        // keeps their indices paired.
        if (velocity < 0)
            continue;
        values.push_back(velocity);
        events.push_back(event);
    }
    const std::vector<int> old = values;
    // Crossed bounds again, 0 as the high and 127 as the low start, so only the velocities present
    // count.
    if (!PassSmoothValues(values, factor, 0, kPassVelocityHigh, 0, kPassVelocityHigh))
        return false;
    bool changed = false;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (values[i] == old[i])
            continue;
        events[i]->SetPlayedVelocity(transaction, values[i]);
        changed = true;
    }
    return changed;
}

// Sets all notes of an event to the default velocity unless their whole-number average is the
// default already. An event whose notes lie 10 above and 10 below it is therefore left as it is.
bool CMeasure::ResetVelocities(CEditTransaction& transaction)
{
    bool changed = false;
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this)) {
        const std::vector<CNoteChunk*> notes = PassEventNotes(*event);
        int sum = 0;
        for (const CNoteChunk* note : notes)
            sum += note->GetVelocity();
        // The test for no notes comes first and keeps the division from dividing by zero.
        if (notes.empty() || sum / static_cast<int>(notes.size()) == kDefaultNoteVelocity)
            continue;
        for (CNoteChunk* note : notes)
            note->SetVelocity(transaction, kDefaultNoteVelocity);
        changed = true;
    }
    return changed;
}

void CMeasure::JoinSelectedEvents(CEditTransaction& transaction)
{
    // Walks the live list by index and asks for the count each time, because events further on may
    // be deleted in the loop; a list taken beforehand could still name them.
    for (std::size_t i = 0; i < GetChunkCount(); ++i) {
        auto* event = dynamic_cast<CVerticalEventChunk*>(GetChunk(i));
        if (!event)
            continue;
        while (PassHasSelectedContent(*event) && event->CountVoices() < kEventVoiceSlots) {
            CVerticalEventChunk* next = FindNextMainEvent(event);
            // The run ends at the first following event without selected content, or at the last
            // event.
            if (!next || !PassHasSelectedContent(*next))
                break;
            const int before = next->CountVoices();
            next->TakeSelectedFrom(transaction, *event);
            if (next->CountVoices() == 0)
                next->Delete(transaction, nullptr);
            else if (next->CountVoices() == before)
                break;   // nothing fitted: the run ends here
        }
    }
}

// Needs at least two voices, as a single one has nothing to be separated from. Since the list was
// taken first, an event added by the spreading is not split in turn.
void CMeasure::SplitSelectedEvents(CEditTransaction& transaction)
{
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this)) {
        if (!PassHasSelectedContent(*event) || event->CountVoices() < 2)
            continue;
        event->SpreadSelectedVoices(transaction);
        // An event left without voices is removed only after the spreading is finished with it.
        if (event->CountVoices() == 0)
            event->Delete(transaction, nullptr);
    }
}

// Despite the name this deals with note heads: every chord, selected or not, gets the reference
// note and the head kind and decides itself which of its notes are similar.
void CMeasure::ApplyStemStep(CEditTransaction& transaction, const CNoteChunk& reference, int headKind)
{
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            if (auto* chord = dynamic_cast<CStemChunk*>(event->GetVoice(slot)))
                chord->SetHeadKindOfSimilarNotes(transaction, &reference, headKind);
}

void CMeasure::MoveSelection(CEditTransaction& transaction, int steps, int staffDelta)
{
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        event->ShiftSelectedPitches(transaction, steps, staffDelta);
}

// Two tests apply: the event must have selected content, and the chord itself must be selected, so
// an unselected chord in the same event keeps its setting.
void CMeasure::ToggleHalfBeams(CEditTransaction& transaction)
{
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this)) {
        if (!PassHasSelectedContent(*event))
            continue;
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            if (auto* chord = dynamic_cast<CStemChunk*>(event->GetDurationVoice(slot)); chord && chord->IsSelected())
                chord->SetStemParam(transaction, stemParamHalfBeamSide,
                                    chord->GetParam(stemParamHalfBeamSide) != 0 ? 0 : 1);
    }
}

void CMeasure::SwapStems(CEditTransaction& transaction)
{
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        if (PassHasSelectedContent(*event))
            event->SwapLayers(transaction);
}

// An event with too few lyric lines counts as empty for this line, and so does a measure without
// events.
bool CMeasure::IsLyricLineEmpty(std::size_t line) const
{
    for (const CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        if (line < event->GetLyricLineCount() && !event->GetLyric(line).m_strText.IsEmpty())
            return false;
    return true;
}

void CMeasure::TruncateLyrics(CEditTransaction& transaction, std::size_t count)
{
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        while (event->GetLyricLineCount() > count) {
            const std::size_t before = event->GetLyricLineCount();
            event->DeleteLyricLine(transaction, before - 1);
            // A line that could not be deleted ends the loop for this event, which would otherwise
            // never finish.
            if (event->GetLyricLineCount() >= before)
                break;
        }
}

void CMeasure::DeleteLyricLine(CEditTransaction& transaction, std::size_t line)
{
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        event->DeleteLyricLine(transaction, line);
}

bool CMeasure::DeleteRubatos(CEditTransaction& transaction)
{
    bool deleted = false;
    // Delete stands on the left of the or, so it runs for every rubato; the other way round the
    // first success would skip the rest.
    for (CTempoRubatoChunk* rubato : PassItemsOf<CTempoRubatoChunk>(*this))
        deleted = rubato->Delete(transaction, nullptr) || deleted;
    return deleted;
}

void CMeasure::DeleteEmptyEvents(CEditTransaction& transaction)
{
    for (CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        if (event->CountVoices() == 0)
            event->Delete(transaction, nullptr);
}

void CMeasure::DeleteAllDurationChunks(CEditTransaction& transaction)
{
    // An event goes with its last chord or rest: the list is taken first.
    std::vector<CDurationChunk*> chunks;
    for (const CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            if (CDurationChunk* chunk = event->GetDurationVoice(slot))
                chunks.push_back(chunk);
    // Events are not touched any more from here on, since each may disappear along with its last
    // chord or rest.
    for (CDurationChunk* chunk : chunks)
        chunk->Delete(transaction, nullptr);
}

// Appends in measure order and keeps what the list already holds, so one list can be filled from
// several measures. The events still belong to the measure.
void CMeasure::CollectEvents(std::vector<CVerticalEventChunk*>& list) const
{
    const std::vector<CVerticalEventChunk*> events = PassItemsOf<CVerticalEventChunk>(*this);
    list.insert(list.end(), events.begin(), events.end());
}

// Only ever writes 1 and clears nothing: the caller prepares the table and can gather several
// measures in it. Keys below 0 or beyond size are passed over.
void CMeasure::MarkUsedKeys(std::uint8_t* table, std::size_t size) const
{
    for (const CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        for (const CNoteChunk* note : PassEventNotes(*event))
            if (note->GetMidiKey() >= 0 && static_cast<std::size_t>(note->GetMidiKey()) < size)
                table[note->GetMidiKey()] = 1;
}

// Changes the arpeggios that exist; events without one do not get one.
void CMeasure::SetArpeggios(CEditTransaction& transaction, int value)
{
    for (const CVerticalEventChunk* event : PassItemsOf<CVerticalEventChunk>(*this))
        if (CArpeggioChunk* arpeggio = event->GetArpeggio())
            arpeggio->SetPlayback(transaction, value);
}

} // namespace jx
