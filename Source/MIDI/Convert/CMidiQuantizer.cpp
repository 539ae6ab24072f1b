/*
 * Moves note starts and lengths onto a grid, trims chords that sound into the next one and groups
 * notes into tuplets. The overloads for a rendition, part or track all end in QuantizeMeasure or
 * the measure form of TrimChordOverlaps. These collect the events first, edit them one by one and
 * sort the measure last. Each edit is made through the transaction when one is set, and directly
 * on the track or measure otherwise. The rounding mode, tolerance and selection flag are shared
 * members that must be set before a call.
 */
#include "CMidiQuantizer.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"

#include <algorithm>
#include <set>

namespace jx {

namespace {

struct GridChoice {
    int multiplier;
    int divisor;
    int code;
};

// The position in this table is the choice's index, so reordering the entries changes what a
// caller's index means.
constexpr GridChoice kGridChoices[] = {
    {1, 1, 9}, {1, 1, 2}, {1, 1, 3}, {1, 1, 4}, {1, 1, 5}, {2, 3, 5}, {1, 1, 6}, {2, 3, 6}, {1, 1, 7}, {2, 3, 7},
};

// The nearest multiple of the grid; an exact half rounds down.
int NearestMultiple(int value, int grid)
{
    // A grid of zero or less means no rounding, and the test also keeps the modulo below from
    // dividing by zero.
    if (grid <= 0)
        return value;
    const int rest = value % grid;
    // With a grid of 120, 60 goes to 0 and 61 goes to 120. The rounding mode plays no part here,
    // unlike in RoundToGrid.
    return value - rest + (rest > grid / 2 ? grid : 0);
}

// A note tied from an earlier one is handled through the first note of its chain and must not be
// rounded on its own.
bool IsTieContinuation(const CMidiTrackEvent* event)
{
    const auto* note = dynamic_cast<const CMidiNote*>(event);
    return note && note->GetTiedFrom();
}

bool IsEndEvent(const CMidiTrackEvent* event)
{
    return dynamic_cast<const CMidiDurationEndEvent*>(event) != nullptr;
}

// The played length of the note and the notes tied on after it.
int ChainLengthFrom(const CMidiNote& note)
{
    int length = 0;
    for (const CMidiNote* n = &note; n; n = n->GetTiedTo())
        length += n->GetDuration();
    return length;
}

// Offsets count from the start of the measure, while the track and the edit operations take ticks
// of the whole piece; this is the difference between them.
std::int64_t ColumnStart(const CMidiTrackEvent& event)
{
    const CMidiMeasure* measure = event.GetMeasure();
    return measure && measure->GetSystem() ? measure->GetSystem()->GetStart() : 0;
}

template <typename Visit>
void ForEachMeasure(CMidiTrack& track, Visit visit)
{
    for (CMidiMeasure* measure = track.GetFirstMeasure(); measure; measure = measure->GetNext())
        visit(*measure);
}

template <typename Visit>
void ForEachTrack(CMidi& midi, Visit visit)
{
    for (int p = 0; p < midi.GetPartCount(); ++p) {
        CMidiPart& part = *midi.GetPart(p);
        for (int t = 0; t < part.GetTrackCount(false); ++t)
            visit(*part.GetTrack(t));
    }
}

} // namespace

int GetGridChoiceTicks(const CMidi& midi, int index)
{
    const int count = static_cast<int>(sizeof kGridChoices / sizeof kGridChoices[0]);
    // An index outside the table falls back to the first choice.
    const GridChoice& choice = kGridChoices[index >= 0 && index < count ? index : 0];
    return midi.GetDurationTicks(choice.multiplier, choice.divisor, choice.code, 0);
}

// With a grid of 120, a length of 130 becomes 120 when shortening, 240 when lengthening and 120
// otherwise. Exact multiples stay in every mode.
int CMidiQuantizer::RoundToGrid(int value, int grid) const
{
    if (grid <= 0)
        return value;
    const int rest = value % grid;
    switch (roundingMode) {
    case roundShorten:
        return value - rest;
    case roundLengthen:
        return value - rest + (rest > 0 ? grid : 0);
    default:
        return value - rest + (rest > grid / 2 ? grid : 0);
    }
}

bool CMidiQuantizer::Near(int value, int grid) const
{
    if (grid <= 0)
        return false;
    // The second modulo makes the rest positive for negative values too. With a grid of 120 and a
    // tolerance of 10, the values 115, 130 and -5 are near and 60 is not.
    const int rest = ((value % grid) + grid) % grid;
    return rest <= tolerance || grid - rest <= tolerance;
}

bool CMidiQuantizer::Changes(const CMidiTrackEvent& event) const
{
    return !flaggedOnly || event.IsSelected();
}

void CMidiQuantizer::MoveNote(CMidiNote& note, int offset, int length)
{
    const std::int64_t tick = ColumnStart(note) + offset;
    if (transaction) {
        GetMidiEditOperations().ChangeNoteTimeLength(*transaction, note, tick, length);
        return;
    }
    if (CMidiTrack* track = note.GetTrack())
        track->MoveNote(&note, tick, length);
}

void CMidiQuantizer::SetLength(CMidiNote& note, int length)
{
    if (transaction) {
        GetMidiEditOperations().ChangeNoteLength(*transaction, note, length);
        return;
    }
    if (CMidiTrack* track = note.GetTrack())
        track->SetNoteLength(&note, length);
}

// Removes this note and those tied on after it. Notes before it in the chain stay.
void CMidiQuantizer::DeleteNote(CMidiNote& note)
{
    // The chain goes from its last note back, so that no note is left
    // pointing at a deleted neighbour.
    std::vector<CMidiNote*> chain;
    for (CMidiNote* n = &note; n; n = n->GetTiedTo())
        chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (transaction)
            (*it)->Delete(*transaction);
        else if (CMidiMeasure* measure = (*it)->GetMeasure())
            measure->RemoveEvent(*it, true);
    }
}

// Starts are rounded to a. With b either the length is rounded, or, with byNoteOff, the position
// where the note ends.
void CMidiQuantizer::QuantizeMeasure(CMidiMeasure& measure, int a, int b, bool byNoteOff)
{
    // The events are copied out first because moving or deleting them can change the measure's own
    // list.
    std::vector<CMidiTrackEvent*> events;
    for (CMidiTrackEvent* event : measure.GetEvents())
        if (!IsEndEvent(event) && !IsTieContinuation(event))
            events.push_back(event);
    // Notes found in a tuplet of three in the time of two keep their played times, since the plain
    // grid would pull them out of their even spacing. The finer of the two grids is used for the
    // search.
    if (interpretTuplets) {
        std::set<const CMidiTrackEvent*> kept;
        for (const MidiTupletGroup& group : FindTuplets(measure, 2, 3, std::min(a, b)))
            kept.insert(group.notes.begin(), group.notes.end());
        std::erase_if(events, [&](const CMidiTrackEvent* event) { return kept.count(event) != 0; });
    }
    for (CMidiTrackEvent* event : events) {
        if (!Changes(*event))
            continue;
        const int offset = event->GetOffset();
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (!note) {
            // Events other than notes have no length here, so only their start is rounded.
            const int target = NearestMultiple(offset, a);
            if (target == offset)
                continue;
            const std::int64_t tick = ColumnStart(*event) + target;
            if (transaction)
                event->ChangeTime(*transaction, tick);
            else if (CMidiTrack* track = event->GetTrack())
                track->MoveEvent(event, tick);
            continue;
        }
        const int length = note->GetTiedLength(0);
        const int start = NearestMultiple(offset, a);
        // With both grids at 120, a note at 50 with length 140 starts at 0. Its end at 190 rounds
        // to 240, which gives a length of 240, while rounding the length itself to the nearest
        // step gives 120.
        int newLength = byNoteOff ? NearestMultiple(offset + length, b) - start : RoundToGrid(length, b);
        // A played note shorter than the grid stays, one step of it long;
        // only shortening by duration drops it, as asked.
        if (newLength < 1 && (byNoteOff || roundingMode != roundShorten))
            newLength = std::max(b, 1);
        // Only shortening by duration still has a length below 1 here: 100 ticks on a grid of 120
        // come to 0 and the note goes.
        if (newLength < 1)
            DeleteNote(*note);
        else if (start != offset || newLength != length)
            MoveNote(*note, start, newLength);
    }
    // Rounded starts can change the order of the events, so the order is restored after the last
    // edit.
    measure.SortEvents();
}

void CMidiQuantizer::QuantizeByDuration(CMidiMeasure& measure, int a, int b)
{
    QuantizeMeasure(measure, a, b, false);
}

void CMidiQuantizer::QuantizeByDuration(CMidiTrack& track, int a, int b)
{
    ForEachMeasure(track, [&](CMidiMeasure& measure) { QuantizeMeasure(measure, a, b, false); });
}

void CMidiQuantizer::QuantizeByDuration(CMidiPart& part, int a, int b)
{
    for (int t = 0; t < part.GetTrackCount(false); ++t)
        QuantizeByDuration(*part.GetTrack(t), a, b);
}

void CMidiQuantizer::QuantizeByDuration(CMidi& midi, int a, int b)
{
    ForEachTrack(midi, [&](CMidiTrack& track) { QuantizeByDuration(track, a, b); });
}

// Only end positions are rounded in this family, always to the nearest step, so the rounding mode
// has no effect on it.
void CMidiQuantizer::QuantizeByNoteOff(CMidiTrack& track, int a, int b)
{
    ForEachMeasure(track, [&](CMidiMeasure& measure) { QuantizeMeasure(measure, a, b, true); });
}

void CMidiQuantizer::QuantizeByNoteOff(CMidiPart& part, int a, int b)
{
    for (int t = 0; t < part.GetTrackCount(false); ++t)
        QuantizeByNoteOff(*part.GetTrack(t), a, b);
}

void CMidiQuantizer::QuantizeByNoteOff(CMidi& midi, int a, int b)
{
    ForEachTrack(midi, [&](CMidiTrack& track) { QuantizeByNoteOff(track, a, b); });
}

void CMidiQuantizer::TrimChordOverlaps(CMidiMeasure& measure, bool equalise)
{
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : measure.GetEvents()) {
        auto* note = dynamic_cast<CMidiNote*>(event);
        // A note tied over from an earlier measure counts as sounding from its place here. One
        // tied within this measure is left out, as the chain length of its first note already
        // covers it.
        if (note && !(note->GetTiedFrom() && note->GetTiedFrom()->GetMeasure() == &measure))
            notes.push_back(note);
    }
    std::size_t first = 0;
    while (first < notes.size()) {
        const int start = notes[first]->GetOffset();
        std::size_t next = first;
        // A chord is a run of notes with the same offset, which relies on the measure's events
        // being in time order.
        while (next < notes.size() && notes[next]->GetOffset() == start)
            ++next;
        // The measure's last chord is left as it is.
        if (next == notes.size())
            break;
        std::vector<CMidiNote*> chord(notes.begin() + static_cast<std::ptrdiff_t>(first),
                                      notes.begin() + static_cast<std::ptrdiff_t>(next));
        if (equalise && chord.size() > 1) {
            std::int64_t shortest = ChainLengthFrom(*chord.front());
            std::int64_t longest = shortest;
            std::int64_t sum = 0;
            for (const CMidiNote* note : chord) {
                const int length = ChainLengthFrom(*note);
                shortest = std::min<std::int64_t>(shortest, length);
                longest = std::max<std::int64_t>(longest, length);
                sum += length;
            }
            const auto count = static_cast<std::int64_t>(chord.size());
            // Lengths of 100, 120 and 170 give 100 when shortening, 170 when lengthening and
            // otherwise their mean, 130.
            const int target = static_cast<int>(roundingMode == roundShorten   ? shortest
                                                : roundingMode == roundLengthen ? longest
                                                                                : sum / count);
            std::vector<CMidiNote*> kept;
            for (CMidiNote* note : chord) {
                // A note outside the selection keeps its length, though it has counted towards the
                // target.
                if (!Changes(*note)) {
                    kept.push_back(note);
                } else if (target < 1) {
                    DeleteNote(*note);
                } else {
                    if (ChainLengthFrom(*note) != target)
                        SetLength(*note, target);
                    kept.push_back(note);
                }
            }
            // Deleted notes must leave the list before the loops below read their lengths. If none
            // is left, the chord length stays 0 and nothing is trimmed.
            chord = kept;
        }
        int chordLength = 0;
        for (const CMidiNote* note : chord)
            chordLength = std::max(chordLength, ChainLengthFrom(*note));
        const int nextStart = notes[next]->GetOffset();
        // For a chord at 0 with lengths 130 and 100 and the next chord at 120, the first note is
        // cut to 120 and the second stays.
        if (nextStart < start + chordLength)
            for (CMidiNote* note : chord)
                if (ChainLengthFrom(*note) > nextStart - start)
                    SetLength(*note, nextStart - start);
        first = next;
    }
    measure.SortEvents();
}

void CMidiQuantizer::TrimChordOverlaps(CMidi& midi, bool equalise)
{
    ForEachTrack(midi, [&](CMidiTrack& track) {
        ForEachMeasure(track, [&](CMidiMeasure& measure) { TrimChordOverlaps(measure, equalise); });
    });
}

std::vector<MidiTupletGroup> CMidiQuantizer::FindTuplets(const CMidiMeasure& measure, int normal, int actual,
                                                        int grid) const
{
    std::vector<MidiTupletGroup> groups;
    const int span = grid;
    // The unit is the step in which a group is counted: a grid of 120 with three in the time of
    // two gives 80. The integer division can reach 0 on a very small grid, and then no groups are
    // sought.
    const int unit = normal * grid / actual;
    if (span <= 0 || unit <= 0)
        return groups;
    std::vector<CMidiNote*> noteOns;
    for (CMidiTrackEvent* event : measure.GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event); note && !note->GetTiedFrom())
            noteOns.push_back(note);
    std::vector<CMidiNote*> candidates;
    for (CMidiNote* note : noteOns)
        if (Near(note->GetTiedLength(0), span))
            candidates.push_back(note);
    // Where the note-on at or after the tick starts; the measure's end without one.
    const auto nextStartFrom = [&](int tick) {
        for (const CMidiNote* note : noteOns)
            if (note->GetOffset() >= tick)
                return note->GetOffset();
        return static_cast<int>(measure.GetLength());
    };
    // A note is marked as soon as it starts or joins a group, and stays marked if that group
    // fails, so it is in at most one group.
    std::vector<bool> consumed(candidates.size(), false);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (consumed[i])
            continue;
        CMidiNote* firstNote = candidates[i];
        consumed[i] = true;
        MidiTupletGroup group;
        group.normal = normal;
        group.actual = actual;
        group.notes.push_back(firstNote);
        int entries = 1;
        int sum = RoundToGrid(firstNote->GetTiedLength(0), unit);
        int groupStart = firstNote->GetOffset();
        // A first note off the grid can only belong to a group that opens with a rest. With unit
        // 80, a note at 320 after one ending at 240 gets a rest of 80, and the group then starts
        // at 240 with two entries.
        if (!Near(groupStart, span)) {
            int previousEnd = 0;
            // The last earlier note-on wins; without one the rest is measured from the start of
            // the measure.
            for (CMidiNote* note : noteOns)
                if (note->GetOffset() < groupStart)
                    previousEnd = note->GetOffset() + note->GetTiedLength(0);
            const int gap = groupStart - previousEnd;
            // The gap must be a real rest, longer than the tolerance and near a multiple of the
            // unit; otherwise this note starts no group.
            if (gap < 1 || !Near(gap, unit) || gap <= tolerance)
                continue;
            const int rest = RoundToGrid(gap, unit);
            sum += rest;
            groupStart -= rest;
            ++entries;
        }
        // The group is full when its sum comes near a multiple of the grid. In units of 80 on a
        // grid of 120 the sums 80 and 160 do not, and 240 does. The captures are references, so
        // each call sees the current sum and entries.
        const auto closed = [&] { return sum > 0 && Near(sum, span) && entries >= 2; };
        for (std::size_t j = i + 1; j < candidates.size() && !closed(); ++j) {
            if (consumed[j])
                continue;
            CMidiNote* note = candidates[j];
            const int gap = note->GetOffset() - (groupStart + sum);
            // A gap beyond the tolerance counts as a rest with its own entry. If that rest fills
            // the group, the note after it is not taken and can still start a group of its own.
            if (gap > tolerance) {
                sum += RoundToGrid(gap, unit);
                ++entries;
                if (closed())
                    break;
            }
            sum += RoundToGrid(note->GetTiedLength(0), unit);
            ++entries;
            group.notes.push_back(note);
            consumed[j] = true;
        }
        // A group still open may end with one rest, up to the next note-on or the end of the
        // measure. A sum of 160 from tick 0 with the next note at 240 gets 80 more and closes at
        // 240.
        if (!(sum > 0 && Near(sum, span))) {
            const int end = groupStart + sum;
            const int rest = RoundToGrid(nextStartFrom(end) - end, unit);
            if (rest < 1)
                continue;
            sum += rest;
        }
        // The sum is tested again because the closing rest may still not bring it near the grid;
        // such a group is dropped.
        if (sum > 0 && Near(sum, span))
            groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace jx
