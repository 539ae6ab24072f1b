#include "CMidiPlaybackStyles.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPerformedLength.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace jx {

namespace {

constexpr int kStyleVoiceSlots = 4;
constexpr int kStyleEighthCode = 5;

// The MIDI notes of the chord's heads, in the chord's order; a head without
// MIDI note is left out.
std::vector<CMidiNote*> StyleChordNotes(const CStemChunk& chord)
{
    std::vector<CMidiNote*> notes;
    for (const auto& head : chord.GetNotes())
        if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiPartner()))
            notes.push_back(note);
    return notes;
}

bool StyleIsTied(const CMidiNote& note) { return note.GetTiedFrom() != nullptr || note.GetTiedTo() != nullptr; }

// The score measure's vertical events, or none without a score partner.
std::vector<CVerticalEventChunk*> StyleScoreEvents(const CMidiMeasure& measure)
{
    std::vector<CVerticalEventChunk*> events;
    if (const auto* score = dynamic_cast<const CMeasure*>(measure.GetScorePartner()))
        score->CollectEvents(events);
    return events;
}

// The chord with note heads in the voice slot of the event, or null (empty
// slot, a rest).
const CStemChunk* StyleNoteChord(const CVerticalEventChunk* event, int slot)
{
    const auto* chord = event ? dynamic_cast<const CStemChunk*>(event->GetVoice(slot)) : nullptr;
    return chord != nullptr && chord->GetNoteCount() > 0 ? chord : nullptr;
}

bool StyleIsStraightEighth(const CStemChunk& chord)
{
    return chord.GetCode() == kStyleEighthCode && chord.GetTupletCount() == 0;
}

// A straight eighth with a beam neighbour on the asked side.
bool StyleIsSwingEighth(const CStemChunk& chord, bool successor)
{
    const CDurationChunk* before = nullptr;
    const CDurationChunk* after = nullptr;
    return StyleIsStraightEighth(chord) && chord.GetBeamNeighbours(before, after) &&
           (successor ? after : before) != nullptr;
}

// The last chord of the measure before, when it may open a pair across the
// bar line: a beamed straight eighth whose first note plays as written and
// ends exactly at the bar line.
const CStemChunk* StyleBarlineOpener(const CMidiMeasure* before, int slot, std::int64_t barline)
{
    const std::vector<CVerticalEventChunk*> events = before ? StyleScoreEvents(*before) : std::vector<CVerticalEventChunk*>();
    const CStemChunk* chord = events.empty() ? nullptr : StyleNoteChord(events.back(), slot);
    if (chord == nullptr || !StyleIsSwingEighth(*chord, true))
        return nullptr;
    const std::vector<CMidiNote*> notes = StyleChordNotes(*chord);
    if (notes.empty() || notes.front()->GetDuration() != notes.front()->GetWrittenDuration() ||
        notes.front()->GetTime() + notes.front()->GetDuration() != barline)
        return nullptr;
    return chord;
}

// Whether a chord of the event's voices qualifies the neighbour measure for
// a new render.
bool StyleReaches(const CVerticalEventChunk* event, const std::function<bool(const CStemChunk&)>& qualifies)
{
    for (int slot = 0; slot < kStyleVoiceSlots; ++slot)
        if (const CStemChunk* chord = StyleNoteChord(event, slot); chord != nullptr && qualifies(*chord))
            return true;
    return false;
}

// The measure goes to the queue, and with it the neighbour a chord at its
// edge reaches.
void StyleQueueWithNeighbours(CMidiMeasure& measure, const std::function<bool(const CStemChunk&, bool)>& qualifies)
{
    measure.Invalidate(false);
    const std::vector<CVerticalEventChunk*> events = StyleScoreEvents(measure);
    if (events.empty())
        return;
    if (CMidiMeasure* before = measure.GetPrev();
        before != nullptr && StyleReaches(events.front(), [&](const CStemChunk& c) { return qualifies(c, false); }))
        before->Invalidate(false);
    if (CMidiMeasure* after = measure.GetNext();
        after != nullptr && StyleReaches(events.back(), [&](const CStemChunk& c) { return qualifies(c, true); }))
        after->Invalidate(false);
}

} // namespace

// ---- Swing --------------------------------------------------------------------------------

void CStyleSwing::RenderBefore(CMidiMeasure& measure)
{
    CMidiTrack* track = measure.GetTrack();
    const CMidiSystem* column = measure.GetSystem();
    const std::vector<CVerticalEventChunk*> events = StyleScoreEvents(measure);
    if (track == nullptr || column == nullptr || events.empty())
        return;
    const std::int64_t start = column->GetStart();
    CMidiMeasure* const before = measure.GetPrev();
    for (int slot = 0; slot < kStyleVoiceSlots; ++slot) {
        const CStemChunk* previous = StyleBarlineOpener(before, slot, start);
        for (const CVerticalEventChunk* event : events) {
            const CStemChunk* chord = StyleNoteChord(event, slot);
            if (chord == nullptr)
                continue;
            const CStemChunk* eighth = StyleIsStraightEighth(*chord) ? chord : nullptr;
            const CDurationChunk* beamBefore = nullptr;
            const CDurationChunk* beamAfter = nullptr;
            const bool paired = previous != nullptr && eighth != nullptr &&
                                eighth->GetBeamNeighbours(beamBefore, beamAfter) && beamBefore == previous;
            if (!paired) {
                previous = eighth;
                continue;
            }
            const std::vector<CMidiNote*> first = StyleChordNotes(*previous);
            const std::vector<CMidiNote*> second = StyleChordNotes(*eighth);
            previous = nullptr;
            const auto elsewhere = [&](const CMidiNote* note) {
                return StyleIsTied(*note) || (note->GetMeasure() != &measure && note->GetMeasure() != before);
            };
            if (std::any_of(first.begin(), first.end(), elsewhere) ||
                std::any_of(second.begin(), second.end(), elsewhere))
                continue;
            // The first of the pair lasts 4/3 of its length, the second
            // starts that much later and lasts 2/3; written values stay.
            // A first eighth before the bar line is tied over it, and the
            // note tied after it is the style's own.
            int shift = 0;
            for (CMidiNote* note : first) {
                const int length = note->GetDuration();
                shift = 4 * length / 3 - length;
                SetPerformedLength(*note, 4 * length / 3, *this, *this);
            }
            for (CMidiNote* note : second) {
                const int length = note->GetDuration();
                const int written = note->GetWrittenDuration();
                const int writtenOffset = note->GetWrittenOffset();
                track->MoveNote(note, start + note->GetOffset() + shift, 2 * length / 3);
                note->SetWrittenTime(writtenOffset);
                note->SetWrittenDuration(written);
            }
        }
    }
    SortAdded();
}

void CStyleSwing::OnMeasureChanged(CMidiMeasure& measure)
{
    StyleQueueWithNeighbours(measure,
                             [](const CStemChunk& chord, bool successor) { return StyleIsSwingEighth(chord, successor); });
}

// ---- Random variation -----------------------------------------------------------------------

CMidiRandomStyle::CMidiRandomStyle(std::int32_t timeRange, std::int32_t velocityRange)
    : CMidiRandomStyle(timeRange, velocityRange,
                       SeededDraw(static_cast<std::uint32_t>(
                           std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1))))
{
}

CMidiRandomStyle::CMidiRandomStyle(std::int32_t timeRange, std::int32_t velocityRange, Draw draw)
    : CMidiStyle(midiGroupRandom), m_nTimeRange(timeRange), m_nVelocityRange(velocityRange), m_draw(std::move(draw))
{
}

CMidiRandomStyle::Draw CMidiRandomStyle::SeededDraw(std::uint32_t seed)
{
    return [generator = std::minstd_rand(seed)]() mutable { return static_cast<int>(generator() % 32768); };
}

void CMidiRandomStyle::OnMeasureChanged(CMidiMeasure& measure)
{
    StyleQueueWithNeighbours(measure, [](const CStemChunk&, bool) { return true; });
}

void CMidiRandomStyle::RenderBefore(CMidiMeasure& measure)
{
    CMidiTrack* track = measure.GetTrack();
    const CMidiSystem* column = measure.GetSystem();
    const std::vector<CVerticalEventChunk*> events = StyleScoreEvents(measure);
    if (track == nullptr || column == nullptr || events.empty())
        return;
    const std::int64_t start = column->GetStart();
    const std::int64_t length = column->GetLength();
    for (int slot = 0; slot < kStyleVoiceSlots; ++slot) {
        for (const CVerticalEventChunk* event : events) {
            const CStemChunk* chord = StyleNoteChord(event, slot);
            if (chord == nullptr)
                continue;
            for (CMidiNote* note : StyleChordNotes(*chord)) {
                // Tie chains keep their shape: only free notes move.
                if (StyleIsTied(*note) || note->GetMeasure() != &measure)
                    continue;
                // Squares of uniform values lean towards no change.
                const double o = 2.0 * m_draw() / 32768.0 - 1.0;
                const double w = 2.0 * m_draw() / 32768.0 - 1.0;
                int dt = static_cast<int>(o * o * m_nTimeRange);
                if (o < 0)
                    dt = -dt;
                int dv = static_cast<int>(w * w * 1.27 * m_nVelocityRange);
                if (w <= 0)
                    dv = -dv;
                // A note never moves before its measure: the offset reflects.
                const std::int64_t offset = std::abs(std::int64_t{note->GetOffset()} + dt);
                if (offset >= length)
                    continue;
                const int writtenOffset = note->GetWrittenOffset();
                const int writtenVelocity = note->GetWrittenVelocity();
                track->MoveEvent(note, start + offset);
                note->SetPlayedVelocity(std::clamp(note->GetVelocity() + dv, 0, 127), false);
                note->SetWrittenTime(writtenOffset);
                note->SetWrittenVelocity(writtenVelocity, false);
            }
        }
    }
}

} // namespace jx
