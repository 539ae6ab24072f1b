// Tidying a recognized measure: recognition reads one symbol at a time, so
// heads of one chord may arrive as events a few pixels apart and lyric lines
// may be numbered with gaps; and the ends of recognized arcs look here for
// the notes they join.
#include "Skeleton/CMeasure.h"

#include "Items/CDurationChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Options/IPropertiesOwner.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace jx {

namespace {

std::vector<CVerticalEventChunk*> TidyEventsOf(const CMeasure& measure)
{
    // The list is a snapshot, so callers can remove chunks from the measure while they walk it. It
    // holds plain pointers, which do not outlive a removed event.
    std::vector<CVerticalEventChunk*> events;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i)))
            events.push_back(event);
    return events;
}

bool TidyLineHasText(const CVerticalEventChunk& event, std::size_t line)
{
    // A line beyond the event's count is treated as one without text, so callers may ask up to the
    // longest count in the measure.
    return line < event.GetLyricLineCount() && !event.GetLyric(line).m_bEmpty;
}

// The share of the notehead width the preference value stands for.
double TidyToleranceFactor(int setting)
{
    switch (setting) {
    case 0: return 0.0;
    case 1: return 0.125;
    case 2: return 0.25;
    case 3: return 0.5;
    case 4: return 0.75;
    default: return 1.0;
    }
}

// The target's voices stand left to right in slot order, empty slots last.
void TidyOrderVoicesByPlace(CVerticalEventChunk& event)
{
    // The array holds slot numbers in their new order. Left edges of 300, empty, 100 and 200 give
    // the order 2, 3, 0, 1.
    std::array<int, kEventVoiceSlots> order{0, 1, 2, 3};
    auto placeOf = [&event](int slot) {
        const CDurationChunk* chunk = event.GetDurationVoice(slot);
        // An empty slot gets the largest possible place, which sorts it behind every real one.
        return chunk ? static_cast<std::int64_t>(chunk->GetRecogLeft()) : std::int64_t{INT64_MAX};
    };
    // A stable sort keeps voices with the same left edge in their present order, so a repeated
    // pass does not swap them.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return placeOf(a) < placeOf(b); });
    if (order != std::array<int, kEventVoiceSlots>{0, 1, 2, 3})
        event.ReorderVoices(order);
}

} // namespace

// The steps build on each other: merging joins lyrics and empties events, so lyric lines are
// cleaned after it, and times are computed last from the events that remain. A negative setting
// skips only the merging.
void CMeasure::TidyRecognized(CEditTransaction& transaction)
{
    const int setting = GetProgramInt(kOptionEventMergeTolerance, -1);
    if (setting >= 0) {
        double sum = 0.0;
        int count = 0;
        for (const CVerticalEventChunk* event : TidyEventsOf(*this))
            if (event->GetGrace() == graceNone)
                event->AccumulateNoteheadWidths(sum, count);
        // Grace notes are left out of the average notehead width. Without a single notehead to
        // measure, the line spacing serves as the width.
        const double width = count < 1 ? static_cast<double>(m_nLineSpacing) : sum / count;
        // Rounds to the nearest unit: a width of 122 with setting 2 gives 30.5, which becomes 31.
        // Setting 0 gives a tolerance of 0, which still admits events that touch or overlap.
        MergeCloseEvents(static_cast<std::int32_t>(std::trunc(width * TidyToleranceFactor(setting) + 0.5)),
                         transaction);
    }
    RemoveEmptyLyricLines();
    RecalcTimes(false);
}

// Goes through the events in list order and joins each one to the current target if it is close
// enough and passes as another voice of the same moment. Voices, span markers and lyrics move over
// to the target, and the emptied events are removed at the end. Measures with more than five staff
// lines are left alone.
void CMeasure::MergeCloseEvents(std::int32_t tolerance, CEditTransaction& transaction)
{
    if (m_nLineCount > 5)
        return;
    const std::vector<CVerticalEventChunk*> events = TidyEventsOf(*this);
    auto first = std::find_if(events.begin(), events.end(), [](const CVerticalEventChunk* event) {
        return event->GetGrace() == graceNone && !event->HoldsTablatureChord();
    });
    if (first == events.end())
        return;
    CVerticalEventChunk* target = *first;
    int layer = 0;
    for (auto it = first + 1; it != events.end(); ++it) {
        CVerticalEventChunk& event = **it;
        // Grace events and events without voices are passed over without becoming the target, so
        // the events on either side of them can still join.
        if (event.GetGrace() != graceNone || event.CountVoices() == 0)
            continue;
        // The gap is negative when the event overlaps the target. With a right edge of 500 and a
        // left edge of 510 it is 10, which a tolerance of 30 admits.
        const std::int64_t gap = std::int64_t{event.GetLeftEdge()} - target->GetRightEdge();
        // On a crowded line one voice's next chord or rest can stand closer
        // than the tolerance, even over the one before: only two voices of
        // one moment join.
        if (!(tolerance >= gap && event.StandsAsOtherVoice(*target, gap > 0) && event.CanMerge(*target))) {
            // An event that does not join becomes the target for those after it, and the numbering
            // of display voices starts again.
            target = &event;
            layer = 0;
            continue;
        }
        // The span markers at the event close round the target.
        for (std::size_t i = 0; i < GetChunkCount(); ++i) {
            auto* marker = dynamic_cast<CLongChunkEnd*>(GetChunk(i));
            // Markers sit within one position of their event. For an event at 400 joined to a
            // target at 380, a begin marker goes to 379 and an end marker to 381.
            if (!marker || std::abs(marker->GetPosition() - event.GetPosition()) > 1)
                continue;
            marker->SetPosition(&transaction, target->GetPosition() + (marker->IsBeginTag() ? -1 : 1));
        }
        for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
            CChunk* chunk = event.GetVoice(slot);
            if (!chunk)
                continue;
            // Moved voices are numbered from 1, and the count runs on when further events join the
            // same target.
            if (auto* duration = dynamic_cast<CDurationChunk*>(chunk))
                duration->SetParamRaw(durationParamDisplayVoice, ++layer);
            int free = -1;
            // Ownership of the voice passes from the event to the target. If the target refuses
            // it, the voice comes back and returns to its old slot, so the event still has a voice
            // and survives the removal below.
            if (auto refused = target->RegisterVoice(event.UnregisterVoice(*chunk), free)) {
                int back = slot;
                event.RegisterVoice(std::move(refused), back);
            }
        }
        TidyOrderVoicesByPlace(*target);
        const std::size_t lines = std::max(target->GetLyricLineCount(), event.GetLyricLineCount());
        for (std::size_t line = 0; line < lines; ++line) {
            // Lyrics are joined line by line, and the target is written only when the append
            // reports success.
            CLyricLine joined = target->GetLyric(line);
            if (joined.Append(event.GetLyric(line)))
                target->SetLyric(joined, line);
        }
    }
    // Removal waits until here because the loop above still walks pointers to these events. The
    // list is taken anew, and events that had no voice from the start go as well.
    for (CVerticalEventChunk* event : TidyEventsOf(*this))
        if (event->CountVoices() == 0)
            RemoveChunk(*event, true, nullptr);
}

// Works in two passes over the whole measure. The first drops lines that are empty in every event,
// so verses stay aligned between events; the second moves a lone verse down to the first line.
void CMeasure::RemoveEmptyLyricLines()
{
    const std::vector<CVerticalEventChunk*> events = TidyEventsOf(*this);
    std::size_t lines = 0;
    for (const CVerticalEventChunk* event : events)
        lines = std::max(lines, event->GetLyricLineCount());
    // Each line counts as empty until some event shows text in it.
    std::vector<bool> emptyEverywhere(lines, true);
    for (const CVerticalEventChunk* event : events)
        for (std::size_t i = 0; i < lines; ++i)
            if (TidyLineHasText(*event, i))
                emptyEverywhere[i] = false;
    for (CVerticalEventChunk* event : events) {
        std::vector<CLyricLine> kept;
        for (std::size_t i = 0; i < event->GetLyricLineCount(); ++i)
            if (!emptyEverywhere[i])
                kept.push_back(event->GetLyric(i));
        // Equal sizes mean this event lost no line, so its lyrics and verse numbers stay as they
        // are.
        if (kept.size() == event->GetLyricLineCount())
            continue;
        // All old lines are blanked before the kept ones are written, otherwise text would remain
        // beyond the new, shorter end.
        for (std::size_t i = event->GetLyricLineCount(); i-- > 0;)
            event->SetLyric(CLyricLine(), i);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (!kept[i].m_bEmpty)
                kept[i].m_nVerse = static_cast<std::int32_t>(i);
            event->SetLyric(kept[i], i);
        }
    }
    // A lone verse that recognition numbered above the first moves down,
    // unless some event really sings several verses.
    for (CVerticalEventChunk* event : events) {
        event->TrimLyrics();
        int withText = 0;
        for (std::size_t i = 0; i < event->GetLyricLineCount(); ++i)
            withText += TidyLineHasText(*event, i) ? 1 : 0;
        // One event with two sung lines makes the line numbers meaningful for the whole measure,
        // so no verse is moved in any event.
        if (withText > 1)
            return;
    }
    for (CVerticalEventChunk* event : events) {
        if (event->GetLyricLineCount() < 2 || TidyLineHasText(*event, 0))
            continue;
        CLyricLine line = event->GetLyric(event->GetLyricLineCount() - 1);
        line.m_nVerse = 0;
        event->SetLyric(CLyricLine(), event->GetLyricLineCount() - 1);
        event->SetLyric(line, 0);
    }
}

// Finds the note closest to one end of an arc, here and, if asked, in the measures on both sides.
// Those are searched without their own neighbours, so the search goes no further than one measure.
// When nothing is found the result is null and distance stays INT32_MAX.
CNoteChunk* CMeasure::FindNearestNote(const ArcEndPoints& arc, int end, bool withNeighbours, std::int64_t& distance,
                                      const std::vector<ArcEndPoints>* competing) const
{
    CNoteChunk* best = nullptr;
    distance = INT32_MAX;
    if (withNeighbours) {
        std::int64_t d = 0;
        if (const CMeasure* next = GetNextSystemMeasure())
            if (CNoteChunk* note = next->FindNearestNote(arc, end, false, d, nullptr)) {
                best = note;
                distance = d;
            }
        if (const CMeasure* previous = GetPrevSystemMeasure())
            if (CNoteChunk* note = previous->FindNearestNote(arc, end, false, d, nullptr); note && d < distance) {
                best = note;
                distance = d;
            }
    }
    for (const CVerticalEventChunk* event : TidyEventsOf(*this)) {
        std::int64_t d = 0;
        // Only a strictly smaller distance replaces the best so far, so on a tie the note found
        // earlier is kept, including one from a neighbouring measure.
        if (CNoteChunk* note = event->FindNearestNote(arc, end, d); note && d < distance) {
            best = note;
            distance = d;
        }
    }
    return ResolveSharedNote(arc, end, best, distance, competing);
}

// When another arc's end lands on the same note, shares out the chord's notes between the two
// arcs. The list must not hold the arc itself, which would count as a competitor.
CNoteChunk* CMeasure::ResolveSharedNote(const ArcEndPoints& arc, int end, CNoteChunk* note, std::int64_t& distance,
                                        const std::vector<ArcEndPoints>* competing) const
{
    if (!note || !competing || competing->empty())
        return note;
    const ArcEndPoints* other = nullptr;
    int sharing = 0;
    for (const ArcEndPoints& candidate : *competing) {
        std::int64_t d = 0;
        // Competitors are searched with a null list, which keeps this call from coming back here
        // without end.
        if (FindNearestNote(candidate, end, true, d, nullptr) == note) {
            other = &candidate;
            ++sharing;
        }
    }
    const CStemChunk* chord = note->GetChord();
    // Only a contest between exactly two arcs is settled; with none or several others the nearest
    // note stands.
    if (sharing != 1 || !chord)
        return note;
    const auto& notes = chord->GetNotes();
    CNoteChunk* chosen = nullptr;
    std::int64_t chosenDistance = 0;
    std::int64_t bestCost = INT64_MAX;
    auto consider = [&](CNoteChunk& mine, CNoteChunk& theirs) {
        std::int64_t a = 0;
        std::int64_t b = 0;
        // The sum of both distances decides. A pair costing 10 + 40 loses to one costing 30 + 5,
        // so this arc may get a note that is not its nearest. A pair in which either distance
        // cannot be had is skipped.
        if (!mine.DistanceToArcEnd(arc, end, a) || !theirs.DistanceToArcEnd(*other, end, b) || a + b >= bestCost)
            return;
        bestCost = a + b;
        chosen = &mine;
        chosenDistance = a;
    };
    for (std::size_t r = 0; r < notes.size(); ++r)
        for (std::size_t s = r + 1; s < notes.size(); ++s) {
            // Both ways of handing out a pair are tried. A chord of one note has no pairs, and the
            // shared note is returned.
            consider(*notes[r], *notes[s]);
            consider(*notes[s], *notes[r]);
        }
    if (!chosen)
        return note;
    // The caller's distance must match the note returned, which may be further away than the one
    // passed in.
    distance = chosenDistance;
    return chosen;
}

} // namespace jx
