/*
 * Lays the chords, rests and accidentals of one vertical event side by side by writing raw offsets
 * into its chunks. The chunks are first put in order, then placed one by one against a map with
 * one slot per pitch step: each reads how far right the earlier chunks reach on its steps, starts
 * past them and records its own reach. Their order therefore decides which chunk keeps the left
 * place. Accidentals come last, because their columns are measured from the final chunk offsets. A
 * chord without notes ends the run after the offsets are reset, before anything is placed.
 */
#include "Items/CVoiceSpacer.h"

#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"

#include <algorithm>
#include <climits>

namespace jx {

namespace {

bool VoiceSpacerStemUp(const CStemChunk& chord)
{
    return chord.GetStemHeight() > 0 && chord.GetCode() > 2;
}

// A chord with its stem up collides with a chord below it whose stem points
// down (or that has none) when its lowest head comes within a second of the
// other's highest one, or below it.
bool VoiceSpacerChordsCollide(const CStemChunk& up, const CStemChunk& down)
{
    // An up chord with its lowest head on step 34 collides with a highest head on 33, as 34 <= 34,
    // but not with one on 32.
    return !up.GetNotes().empty() && !down.GetNotes().empty() &&
           up.GetBottomNotePitch() <= down.GetTopNotePitch() + 1;
}

// A shifted head stands on the far side of the stem, beside a neighbour a
// second away.
bool VoiceSpacerHeadShifted(const CNoteChunk& note, const CStemChunk& chord)
{
    // A head normally sits left of an upward stem and right of a downward one, so the two flags
    // agree just when the head is on the far side.
    return note.IsHeadLeftOfStem() == chord.IsStemDown();
}

bool VoiceSpacerOverlap(std::int32_t lowA, std::int32_t highA, std::int32_t lowB, std::int32_t highB)
{
    // Both ends count, so ranges that meet in a single step overlap.
    return lowA <= highB && lowB <= highA;
}

// The steps a chunk covers: its lowest and highest head, or the rest glyph.
bool VoiceSpacerSteps(const CDurationChunk& chunk, std::int32_t& bottom, std::int32_t& top)
{
    // When the result is false, bottom and top stay as the caller set them.
    if (const auto* chord = dynamic_cast<const CStemChunk*>(&chunk)) {
        if (chord->GetNotes().empty())
            return false;
        bottom = chord->GetBottomNotePitch();
        top = chord->GetTopNotePitch();
        return true;
    }
    if (const auto* rest = dynamic_cast<const CRestChunk*>(&chunk)) {
        bottom = rest->GetBottomPitchWord() >> 8;
        top = rest->GetTopPitchWord() >> 8;
        return true;
    }
    return false;
}

} // namespace

CVoiceSpacer::CVoiceSpacer(CVerticalEventChunk& event) : m_event(event)
{
}

void CVoiceSpacer::Run()
{
    if (PlaceChunks())
        PlaceAccidentals();
}

void CVoiceSpacer::PlaceVoices() { PlaceChunks(); }

bool CVoiceSpacer::PlaceChunks()
{
    OrderChunks();
    if (!ComputeRange())
        return false;
    for (CDurationChunk* chunk : m_chunks) {
        if (auto* chord = AsTagged<CStemChunk>(chunk))
            PlaceStem(*chord);
        else if (auto* rest = AsTagged<CRestChunk>(chunk))
            PlaceRest(*rest);
    }
    return true;
}

void CVoiceSpacer::OrderChunks()
{
    m_chunks.clear();
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (CDurationChunk* chunk = m_event.GetDurationVoice(slot)) {
            // Clears what an earlier run left; a chunk that is neither chord nor rest gets no
            // other offset afterwards.
            chunk->SetOffsetRaw(0);
            m_chunks.push_back(chunk);
        }
    // Equal display voices stay in slot order.
    std::stable_sort(m_chunks.begin(), m_chunks.end(), [](const CDurationChunk* a, const CDurationChunk* b) {
        return a->GetParam(durationParamDisplayVoice) < b->GetParam(durationParamDisplayVoice);
    });
    // A stem-up chord that collides with a later stem-down chord gives it
    // the first place: the down chord stays put and the up chord moves right.
    for (std::size_t i = 0; i < m_chunks.size(); ++i) {
        const auto* up = AsTagged<CStemChunk>(m_chunks[i]);
        if (!up || !VoiceSpacerStemUp(*up))
            continue;
        for (std::size_t j = i + 1; j < m_chunks.size(); ++j) {
            const auto* down = AsTagged<CStemChunk>(m_chunks[j]);
            if (down && down->GetStemHeight() <= 0 && VoiceSpacerChordsCollide(*up, *down)) {
                // The up chord now stands at j and is tested again when i gets there, so it can
                // still give way to further down chords behind it.
                std::swap(m_chunks[i], m_chunks[j]);
                break;
            }
        }
    }
}

bool CVoiceSpacer::ComputeRange()
{
    m_slots.clear();
    std::int32_t low = INT_MAX, high = INT_MIN;
    for (const CDurationChunk* chunk : m_chunks) {
        std::int32_t bottom = 0, top = 0;
        if (!VoiceSpacerSteps(*chunk, bottom, top)) {
            if (AsTagged<CStemChunk>(chunk))
                return false;   // a chord without notes has no place yet
            continue;
        }
        low = std::min(low, bottom);
        high = std::max(high, top);
    }
    // True only if no chunk had steps to measure, since low and high then keep their starting
    // values.
    if (low > high)
        return false;
    // Five steps of margin on each side take in the neighbouring steps of the outer heads: heads
    // from 30 to 34 give low 25, high 39 and 14 slots, for steps 25 to 38. If everything lies on
    // one step the map stays empty, lookups find nothing and the chunks keep offset 0.
    if (low != high) {
        low = std::clamp(low - 5, kLowestStep, kHighestStep);
        high = std::clamp(high + 5, kLowestStep, kHighestStep);
        if (low != high)
            m_slots.assign(static_cast<std::size_t>(high - low), TSlot{});
    }
    m_nLow = low;
    m_nHigh = high;
    return true;
}

CVoiceSpacer::TSlot* CVoiceSpacer::SlotAt(std::int32_t step)
{
    // Steps outside the map give null, so callers may ask for any step without checking the range
    // first.
    const std::int64_t index = static_cast<std::int64_t>(step) - m_nLow;
    return index >= 0 && index < static_cast<std::int64_t>(m_slots.size()) ? &m_slots[static_cast<std::size_t>(index)]
                                                                             : nullptr;
}

// Covers from up to but not including to, and gives 0 when no slot of the map lies in between.
std::int32_t CVoiceSpacer::LargestOccupied(std::int32_t from, std::int32_t to) const
{
    std::int32_t largest = 0;
    for (std::int32_t step = std::max(from, m_nLow); step < to; ++step) {
        const std::int64_t index = static_cast<std::int64_t>(step) - m_nLow;
        if (index >= static_cast<std::int64_t>(m_slots.size()))
            break;
        largest = std::max(largest, m_slots[static_cast<std::size_t>(index)].occupied);
    }
    return largest;
}

// Raises the reach of the steps from up to but not including to; a slot that already reaches
// further keeps its reach and owner. At equal reach the slot passes to the new chunk. The recorded
// note belongs to the old owner, so it is dropped when the owner changes.
void CVoiceSpacer::Occupy(std::int32_t from, std::int32_t to, std::int32_t upTo, const CDurationChunk& chunk)
{
    for (std::int32_t step = from; step < to; ++step) {
        TSlot* slot = SlotAt(step);
        if (!slot || slot->occupied > upTo)
            continue;
        slot->occupied = upTo;
        if (slot->chunk != &chunk) {
            slot->chunk = &chunk;
            slot->note = nullptr;
        }
    }
}

void CVoiceSpacer::PlaceRest(CRestChunk& rest)
{
    std::int32_t bottom = 0, top = 0;
    VoiceSpacerSteps(rest, bottom, top);
    const std::int32_t from = std::max(bottom, m_nLow + 2);
    const std::int32_t to = std::min(top + 1, m_nHigh - 2);
    const std::int32_t offset = LargestOccupied(from, to);
    rest.SetOffsetRaw(offset);
    // Read only after the offset is set and then reduced by it, which leaves the rest's own width
    // whatever place it got.
    const std::int32_t width = rest.GetRightExtent() - offset;
    Occupy(from, to, offset + width, rest);
}

// Finds the chord's offset d in two passes, then records three reaches. With d = 0 and no dots,
// the span reaches 1, the steps around each unshifted head 4 and the flag area 6, so a later chord
// with an unshared head on one of those head steps starts at 4 or beyond. Dots add 4 to each reach
// through e.
void CVoiceSpacer::PlaceStem(CStemChunk& chord)
{
    const std::int32_t from = std::max(chord.GetBottomNotePitch(), m_nLow + 2);
    const std::int32_t to = std::min(chord.GetTopNotePitch() + 1, m_nHigh - 2);
    const std::int32_t e = chord.GetDots() > 0 ? 4 : 0;
    // The heads first: a head on a slot another chunk holds starts the
    // chord past it, unless the other voice's head there can be shared.
    std::int32_t d = 0;
    bool shares = false;
    for (const auto& note : chord.GetNotes()) {
        const TSlot* slot = SlotAt(note->GetPitch());
        if (!slot || !slot->chunk || slot->chunk == &chord)
            continue;
        if (slot->note && slot->note->GetPitch() == note->GetPitch() && note->CanShareHeadWith(*slot->note))
            shares = true;
        else
            d = std::max(d, slot->occupied);
    }
    // Then the rest of the span: the stem and shifted heads must clear
    // whatever lies there.
    for (std::int32_t step = from; step < to; ++step) {
        const TSlot* slot = SlotAt(step);
        if (!slot || slot->occupied <= e + d)
            continue;
        const CNoteChunk* own = nullptr;
        for (const auto& note : chord.GetNotes())
            if (note->GetPitch() == step)
                own = note.get();
        // The chord's own unshifted heads were settled in the first pass and may lie on a shared
        // head, so they do not push here. Elsewhere d grows until e + d meets the reach: occupied
        // 7 with e = 4 gives d = 3. A shared head adds one more.
        if (!own || VoiceSpacerHeadShifted(*own, chord))
            d = slot->occupied - e + (shares ? 1 : 0);
    }
    chord.SetOffsetRaw(d);
    Occupy(from, to, e + d + 1, chord);
    for (const auto& note : chord.GetNotes()) {
        if (VoiceSpacerHeadShifted(*note, chord))
            continue;
        const std::int32_t step = note->GetPitch();
        // One step above and below is taken as well, so that a later head a second away also finds
        // the place occupied.
        Occupy(step - 1, step + 2, d + e + 4, chord);
        // The note is offered for sharing only if this chord won the slot; a slot reaching further
        // still belongs to another chunk.
        if (TSlot* slot = SlotAt(step); slot && slot->chunk == &chord) {
            slot->chunk = &chord;
            slot->note = note.get();
        }
    }
    if (chord.GetCode() >= 5 && chord.ShowsFlag()) {
        // The two ends are put in order with min and max, as the area may run either way.
        const std::int32_t a = chord.GetFlagAreaBottom() >> 8, b = chord.GetFlagAreaTop() >> 8;
        Occupy(std::min(a, b), std::max(a, b) + 1, d + e + 6, chord);
    }
}

void CVoiceSpacer::CollectAccidentals()
{
    m_accidentals.clear();
    for (const CDurationChunk* chunk : m_chunks) {
        const auto* chord = dynamic_cast<const CStemChunk*>(chunk);
        if (!chord)
            continue;
        for (const auto& note : chord->GetNotes()) {
            if (note->GetAccidental() == 0)
                continue;
            std::int32_t upper = 0, lower = 0, width = 0;
            note->GetAccidentalMetrics(upper, lower, width);
            const std::int32_t step = note->GetPitch();
            const auto same = std::find_if(m_accidentals.begin(), m_accidentals.end(),
                                           [step](const TAccidental& record) { return record.step == step; });
            // Accidentals on one step, even from different chords, become one record with the
            // widest bounds, so they end up in the same column.
            if (same != m_accidentals.end()) {
                same->low = std::min(same->low, step - lower);
                same->high = std::max(same->high, step + upper);
                same->width = std::max(same->width, width);
                continue;
            }
            TAccidental record;
            record.step = step;
            record.low = step - lower;
            record.high = step + upper;
            record.width = width;
            m_accidentals.push_back(record);
        }
    }
}

// Starts from the leftmost chunk the accidental overlaps, or 0 if there is none, and moves left of
// the columns it would touch. Past a column at offset 0 with width 3 it goes to 0 - 1 - 3 = -4.
std::int32_t CVoiceSpacer::AccidentalOffset(const TAccidental& record, const std::vector<TAccidental>& placed) const
{
    std::int32_t offset = INT_MAX;
    for (const CDurationChunk* chunk : m_chunks) {
        std::int32_t bottom = 0, top = 0;
        if (VoiceSpacerSteps(*chunk, bottom, top) && VoiceSpacerOverlap(record.low, record.high, bottom, top))
            offset = std::min(offset, chunk->GetOffset());
    }
    if (offset == INT_MAX)
        offset = 0;
    // Left of every column already placed that it would touch.
    for (const TAccidental& other : placed)
        if (VoiceSpacerOverlap(record.low, record.high, other.low, other.high))
            offset = std::min(offset, other.offset - 1 - other.width);
    return offset;
}

void CVoiceSpacer::PlaceAccidentals()
{
    CollectAccidentals();
    if (m_accidentals.empty())
        return;
    // Higher accidentals take the earlier columns.
    std::stable_sort(m_accidentals.begin(), m_accidentals.end(), [](const TAccidental& a, const TAccidental& b) {
        return a.high != b.high ? a.high > b.high : a.step > b.step;
    });
    int column = 0;
    std::size_t waiting = m_accidentals.size();
    // Each pass runs from the top down and takes accidentals clear of the last one taken; the
    // others wait. Ranges 30-34, 28-32 and 24-27 get columns 0, 2 and 1. The first one waiting is
    // always taken, so the loop ends. The number is a placing order, not a distance.
    while (waiting > 0) {
        const TAccidental* last = nullptr;
        for (TAccidental& record : m_accidentals) {
            if (record.column >= 0)
                continue;
            if (last && VoiceSpacerOverlap(record.low, record.high, last->low, last->high))
                continue;
            record.column = column++;
            last = &record;
            --waiting;
        }
    }
    std::stable_sort(m_accidentals.begin(), m_accidentals.end(),
                     [](const TAccidental& a, const TAccidental& b) { return a.column < b.column; });
    std::vector<TAccidental> placed;
    placed.reserve(m_accidentals.size());
    for (TAccidental& record : m_accidentals) {
        record.offset = AccidentalOffset(record, placed);
        // Copied only once its offset is known, since later records measure against these copies.
        placed.push_back(record);
    }
    for (const CDurationChunk* chunk : m_chunks)
        if (const auto* chord = dynamic_cast<const CStemChunk*>(chunk))
            for (const auto& note : chord->GetNotes()) {
                if (note->GetAccidental() == 0)
                    continue;
                // Steps are unique among the records after merging, so one record at most matches
                // each note.
                for (const TAccidental& record : m_accidentals)
                    if (record.step == note->GetPitch())
                        note->SetAccidentalColumn(record.offset - 1);
            }
}

} // namespace jx
