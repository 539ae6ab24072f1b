// Recognized measures whose voices do not add up to their time: one
// misread tuplet (a number missed, read where there is none or over the
// wrong notes) moves every later onset of its voice, so the tuplets are
// reconsidered before the measure is kept, and so is a long rest read
// among the chords of one beam. A reading changes only where one change,
// and no other of its kind, fills the voice. Dots and flags
// are left as read: a measure short or long by a dot's or a flag's value
// has the value wrong in another note as often, and changing the one that
// fits moved more notes than it mended on coarse pages.
#include "Skeleton/CSystemManager.h"

#include "Items/BeamGroupRuns.h"
#include "Items/CDurationChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Options/IPropertiesOwner.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace jx {

namespace {

// As far as a voice may miss its measure and still fill it: a whole note
// does not divide by five, so quintuplets come out a few units short.
constexpr std::int64_t kFillTolerance = 50;

// The counts engravers print, each with the count of plain notes it stands
// for.
constexpr struct {
    int actual, normal;
} kTupletCounts[] = {{3, 2}, {6, 4}, {5, 4}, {7, 4}};

// A voice's chunks and the time its last one ends.
struct TVoice {
    std::vector<CDurationChunk*> chunks;
    std::int64_t end = 0;
};

// The measure's voices, each chunk in time order, from where their first
// chord is written; grace chords take no time.
std::vector<TVoice> MeasureVoices(const CMeasure& measure)
{
    std::vector<CVerticalEventChunk*> events;
    measure.CollectEvents(events);
    std::stable_sort(events.begin(), events.end(), [](const CVerticalEventChunk* a, const CVerticalEventChunk* b) {
        return a->GetTime() < b->GetTime();
    });
    std::vector<TVoice> voices(kEventVoiceSlots);
    for (int v = 0; v < kEventVoiceSlots; ++v) {
        TVoice& voice = voices[static_cast<std::size_t>(v)];
        for (CVerticalEventChunk* event : events)
            if (CDurationChunk* chunk = event->GetDurationVoice(v); chunk && event->GetGrace() == graceNone) {
                // A grace group before the first chord delays its sounding,
                // not its place in the measure.
                if (voice.chunks.empty())
                    voice.end = event->GetTime() - event->GetTimeOffset();
                voice.chunks.push_back(chunk);
                voice.end += chunk->GetDuration(true);
            }
    }
    return voices;
}

bool IsMeasureRestVoice(const TVoice& voice)
{
    return voice.chunks.size() == 1 && voice.chunks.front()->GetTag() == CRestChunk::kTag
        && voice.chunks.front()->GetCode() <= 2;
}

bool Fits(std::int64_t change, std::int64_t wanted)
{
    return std::abs(change - wanted) <= kFillTolerance;
}

// One way of changing a voice: a new tuplet over chunks [first, end), a
// tuplet dropped or moved to chunks [first, end), or the rest at first
// dropped.
struct TChange {
    enum { kNewTuplet, kDropTuplet, kMoveTuplet, kDropRest } kind;
    std::size_t first = 0, end = 0;
    int actual = 0, normal = 0;
    CTupletChunkData* tuplet = nullptr;
};

// Whether every span of the range (the beams of its chords, the tuplets
// they already play in) begins and ends inside it.
bool SpansWithin(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end)
{
    const auto inside = [&](const CChunk* member) {
        return std::find(chunks.begin() + static_cast<std::ptrdiff_t>(first),
                         chunks.begin() + static_cast<std::ptrdiff_t>(end), member)
            != chunks.begin() + static_cast<std::ptrdiff_t>(end);
    };
    for (std::size_t i = first; i < end; ++i) {
        if (const IMemberSpanData* beam = BeamOfChunk(chunks[i]);
            beam && (!inside(beam->GetFirstMember()) || !inside(beam->GetLastMember())))
            return false;
        for (std::size_t t = 0; t < chunks[i]->GetTupletCount(); ++t)
            if (const CTupletChunkData* tuplet = chunks[i]->GetTuplet(t);
                !inside(tuplet->GetFirstDuration()) || !inside(tuplet->GetLastDuration()))
                return false;
    }
    return true;
}

// A beam from the range's first chunk to its last with rests under it.
bool BeamedWithRests(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end)
{
    const IMemberSpanData* beam = BeamOfChunk(chunks[first]);
    if (!beam || beam->GetFirstMember() != chunks[first] || beam->GetLastMember() != chunks[end - 1])
        return false;
    for (std::size_t i = first; i < end; ++i)
        if (chunks[i]->GetTag() != CRestChunk::kTag && BeamOfChunk(chunks[i]) != beam)
            return false;
    return true;
}

// The range's chunks are all of one written value, undotted.
bool OneValue(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end)
{
    for (std::size_t i = first; i < end; ++i)
        if (chunks[i]->GetCode() != chunks[first]->GetCode() || chunks[i]->GetDots() != 0
            || chunks[i]->GetTupletCount() != 0)
            return false;
    return true;
}

// A triplet's places in the range, each a plain chord or rest of the unit
// or a tuplet lasting one unit in all, one such tuplet at least: a triplet
// of quarters with a triplet of eighths in one of its places.
bool NestsTuplets(const std::vector<CDurationChunk*>& chunks, std::size_t first, std::size_t end, std::int64_t unit,
                  int code)
{
    bool nested = false;
    for (std::size_t i = first; i < end;) {
        if (chunks[i]->GetTupletCount() == 0) {
            if (chunks[i]->GetCode() != code || chunks[i]->GetDots() != 0)
                return false;
            ++i;
            continue;
        }
        const CTupletChunkData* inner = chunks[i]->GetTuplet(0);
        std::int64_t sum = 0;
        while (i < end && chunks[i]->GetTupletCount() != 0 && chunks[i]->GetTuplet(0) == inner)
            sum += chunks[i++]->GetDuration(true);
        if (!Fits(sum, unit))
            return false;
        nested = true;
    }
    return nested;
}

// New tuplets: runs of chunks, one note at least, that last as many plain
// notes of one value (half to 32nd) as a count, each shorter than the run,
// and whose beams and tuplets lie within them; each shortens the voice by
// the notes its count stands in for. A run of one value that is one whole
// beam is the engraver's usual group; a run over a tuplet (a triplet of
// quarters with a triplet of eighths in one of its places) is a weaker
// reading, and a run of one value under no beam, or under beams of its
// own that are not one (a sextuplet beamed in threes), the weakest.
void NewTupletChanges(const TVoice& voice, std::int64_t wanted, std::vector<TChange>& beamed,
                      std::vector<TChange>& mixed, std::vector<TChange>& unbeamed)
{
    const std::vector<CDurationChunk*>& chunks = voice.chunks;
    for (int code = 3; code <= 7; ++code) {
        const std::int64_t unit = kWholeNoteTime >> (code - 2);
        for (const auto& count : kTupletCounts) {
            if (!Fits(-static_cast<std::int64_t>(count.actual - count.normal) * unit, wanted))
                continue;
            const std::int64_t span = count.actual * unit;
            for (std::size_t first = 0; first < chunks.size(); ++first) {
                std::int64_t sum = 0;
                bool note = false, shorter = true;
                std::size_t end = first;
                while (end < chunks.size() && sum + kFillTolerance < span) {
                    const std::int64_t played = chunks[end]->GetDuration(true);
                    shorter = shorter && played + kFillTolerance < span;
                    note = note || chunks[end]->GetTag() != CRestChunk::kTag;
                    sum += played;
                    ++end;
                }
                if (!Fits(sum, span) || !note || !shorter || end - first < 2 || !SpansWithin(chunks, first, end))
                    continue;
                // One run read at two units (three eighths, six sixteenths)
                // is one change.
                const auto same = [first, end](const TChange& other) {
                    return other.first == first && other.end == end;
                };
                if (std::any_of(beamed.begin(), beamed.end(), same) || std::any_of(mixed.begin(), mixed.end(), same)
                    || std::any_of(unbeamed.begin(), unbeamed.end(), same))
                    continue;
                const TChange made{TChange::kNewTuplet, first, end, count.actual, count.normal};
                const bool oneValue = OneValue(chunks, first, end);
                const bool wholeBeam = IsWholeBeam(chunks, first, end) || BeamedWithRests(chunks, first, end);
                if (wholeBeam && oneValue)
                    beamed.push_back(made);
                else if (count.actual == 3 && NestsTuplets(chunks, first, end, unit, code))
                    mixed.push_back(made);
                else if (oneValue)
                    unbeamed.push_back(made);
            }
        }
    }
}

// A triplet that nests another from chunk first: three places of one unit
// (half to 32nd), as NestsTuplets counts them; the end of its range and
// its unit, or first and 0 when there is none.
std::pair<std::size_t, std::int64_t> NestingTripletFrom(const std::vector<CDurationChunk*>& chunks,
                                                        std::size_t first)
{
    for (int code = 3; code <= 7; ++code) {
        const std::int64_t unit = kWholeNoteTime >> (code - 2);
        std::int64_t sum = 0;
        std::size_t end = first;
        while (end < chunks.size() && sum + kFillTolerance < 3 * unit)
            sum += chunks[end++]->GetDuration(true);
        if (Fits(sum, 3 * unit) && SpansWithin(chunks, first, end) && NestsTuplets(chunks, first, end, unit, code))
            return {end, unit};
    }
    return {first, 0};
}

// Every beamed group of three or six chords of one value in no tuplet,
// each made a triplet or a sextuplet, and every run of three places round
// a tuplet of one place (a triplet of quarters round a triplet of
// eighths), made a triplet, when together, and two of them at least, they
// fill the voice: a measure of triplets whose numbers were all missed.
// Empty otherwise.
std::vector<TChange> AllGroupChanges(const TVoice& voice, std::int64_t wanted)
{
    const std::vector<CDurationChunk*>& chunks = voice.chunks;
    std::vector<TChange> groups;
    std::int64_t change = 0;
    for (std::size_t first = 0; first < chunks.size();) {
        if (const auto [end, unit] = NestingTripletFrom(chunks, first); end != first) {
            groups.push_back(TChange{TChange::kNewTuplet, first, end, 3, 2});
            change -= unit;
            first = end;
            continue;
        }
        const IMemberSpanData* beam = BeamOfChunk(chunks[first]);
        std::size_t end = first + 1;
        if (beam && beam->GetFirstMember() == chunks[first])
            while (end < chunks.size() && beam->GetLastMember() != chunks[end - 1])
                ++end;
        const std::size_t n = end - first;
        if ((n == 3 || n == 6) && IsWholeBeam(chunks, first, end) && OneValue(chunks, first, end)) {
            const int normal = n == 3 ? 2 : 4;
            groups.push_back(TChange{TChange::kNewTuplet, first, end, static_cast<int>(n), normal});
            const auto plain = static_cast<std::int64_t>(n) - normal;
            change -= plain * chunks[first]->GetDuration(true);
        }
        first = end;
    }
    if (groups.size() < 2 || !Fits(change, wanted))
        groups.clear();
    return groups;
}

// The places of a tuplet: its members, a tuplet nested in it counting as
// one place.
int TupletPlaces(const CTupletChunkData& tuplet)
{
    int places = 0;
    const CTupletChunkData* inner = nullptr;
    for (const CDurationChunk* member : tuplet.GetDurations()) {
        // Tuplets are listed outermost first: the last is the one nested deepest.
        const CTupletChunkData* own =
            member->GetTupletCount() != 0 ? member->GetTuplet(member->GetTupletCount() - 1) : nullptr;
        if (own == &tuplet)
            own = nullptr;
        if (own == nullptr || own != inner)
            ++places;
        inner = own;
    }
    return places;
}

// The range of the voice's chunks that are the members of the tuplet, in
// order and nothing else; empty when they are not.
std::pair<std::size_t, std::size_t> MemberRange(const TVoice& voice, const CTupletChunkData& tuplet)
{
    const std::vector<CDurationChunk*>& members = tuplet.GetDurations();
    if (members.empty())
        return {0, 0};
    const auto first = std::find(voice.chunks.begin(), voice.chunks.end(), members.front());
    if (first == voice.chunks.end() || voice.chunks.end() - first < static_cast<std::ptrdiff_t>(members.size())
        || !std::equal(members.begin(), members.end(), first))
        return {0, 0};
    const auto start = static_cast<std::size_t>(first - voice.chunks.begin());
    return {start, start + members.size()};
}

// A tuplet over more places than its number, none of them nested, kept
// over as many of its members as its number only: the members left out
// take their written values again.
void ShrinkTupletChanges(const TVoice& voice, CTupletChunkData& tuplet, std::int64_t wanted,
                         std::vector<TChange>& changes)
{
    const std::vector<CDurationChunk*>& members = tuplet.GetDurations();
    const auto [start, end] = MemberRange(voice, tuplet);
    if (start == end)
        return;
    const auto n = static_cast<std::size_t>(tuplet.GetActual());
    for (std::size_t k = 0; k + n <= members.size(); ++k) {
        std::int64_t freed = 0;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (i < k || i >= k + n)
                freed += members[i]->GetDuration(true);
        const std::int64_t change = freed * tuplet.GetActual() / tuplet.GetNormal() - freed;
        if (Fits(change, wanted))
            changes.push_back(TChange{TChange::kMoveTuplet, start + k, start + k + n, tuplet.GetActual(),
                                      tuplet.GetNormal(), &tuplet});
    }
}

// A tuplet one place short of its number, of plain members of one value,
// beside a tuplet of its own that lasts one of those values: the place
// the other one fills (a triplet of eighths in a triplet of quarters) was
// read as a tuplet beside it. Kept over both, the other nested in it.
void GrowTupletChanges(const TVoice& voice, CTupletChunkData& tuplet, std::int64_t wanted,
                       std::vector<TChange>& changes)
{
    const auto [first, end] = MemberRange(voice, tuplet);
    if (first == end || static_cast<int>(end - first) + 1 != tuplet.GetActual() || tuplet.GetActual() <= 0)
        return;
    const std::vector<CDurationChunk*>& chunks = voice.chunks;
    for (std::size_t i = first; i < end; ++i)
        if (chunks[i]->GetTupletCount() != 1 || chunks[i]->GetCode() != chunks[first]->GetCode()
            || chunks[i]->GetDots() != chunks[first]->GetDots())
            return;
    const std::int64_t written = chunks[first]->GetDuration(true) * tuplet.GetActual() / tuplet.GetNormal();
    const auto besideOwn = [&](std::size_t at) -> CTupletChunkData* {
        return at < chunks.size() && chunks[at]->GetTupletCount() == 1 && chunks[at]->GetTuplet(0) != &tuplet
                   ? chunks[at]->GetTuplet(0)
                   : nullptr;
    };
    for (CTupletChunkData* other : {first > 0 ? besideOwn(first - 1) : nullptr, besideOwn(end)}) {
        if (other == nullptr)
            continue;
        const auto [from, to] = MemberRange(voice, *other);
        std::int64_t played = 0;
        bool plain = from != to;
        for (std::size_t i = from; i < to; ++i) {
            plain = plain && chunks[i]->GetTupletCount() == 1;
            played += chunks[i]->GetDuration(true);
        }
        const std::int64_t change = played * tuplet.GetNormal() / tuplet.GetActual() - played;
        if (plain && Fits(played, written) && Fits(change, wanted))
            changes.push_back(TChange{TChange::kMoveTuplet, std::min(first, from), std::max(end, to),
                                      tuplet.GetActual(), tuplet.GetNormal(), &tuplet});
    }
}

// Tuplets of the voice that lie wholly in it, dropped: their members take
// their written values again.
void DropTupletChanges(const TVoice& voice, std::int64_t wanted, std::vector<TChange>& changes)
{
    std::vector<TChange> misplaced;
    std::vector<CTupletChunkData*> seen;
    for (const CDurationChunk* chunk : voice.chunks)
        for (std::size_t t = 0; t < chunk->GetTupletCount(); ++t)
            if (CTupletChunkData* tuplet = chunk->GetTuplet(t);
                std::find(seen.begin(), seen.end(), tuplet) == seen.end())
                seen.push_back(tuplet);
    for (CTupletChunkData* tuplet : seen) {
        std::int64_t played = 0, members = 0;
        for (const CDurationChunk* chunk : voice.chunks)
            for (std::size_t t = 0; t < chunk->GetTupletCount(); ++t)
                if (chunk->GetTuplet(t) == tuplet) {
                    played += chunk->GetDuration(true);
                    ++members;
                }
        const auto inVoice = [&voice](const CChunk* member) {
            return std::find(voice.chunks.begin(), voice.chunks.end(), member) != voice.chunks.end();
        };
        if (members == 0 || tuplet->GetNormal() <= 0 || !inVoice(tuplet->GetFirstDuration())
            || !inVoice(tuplet->GetLastDuration()))
            continue;
        const std::int64_t change = played * tuplet->GetActual() / tuplet->GetNormal() - played;
        const int places = TupletPlaces(*tuplet);
        if (places > tuplet->GetActual() && static_cast<std::int64_t>(places) == members)
            ShrinkTupletChanges(voice, *tuplet, wanted, misplaced);
        if (places < tuplet->GetActual() && static_cast<std::int64_t>(places) == members)
            GrowTupletChanges(voice, *tuplet, wanted, misplaced);
        if (!Fits(change, wanted))
            continue;
        changes.push_back(TChange{TChange::kDropTuplet, 0, 0, 0, 0, tuplet});
        if (places != tuplet->GetActual())
            misplaced.push_back(changes.back());
    }
    // Of several tuplets whose dropping fills the voice, the one with more
    // or fewer places than its number (a three over four chords) is the
    // number given to the wrong group; so is a tuplet whose number fits
    // the voice over part of its members, or over its members and the
    // tuplet beside them.
    if (changes.size() != 1 && misplaced.size() == 1)
        changes = misplaced;
}

// Rests of a half or longer between two chords of one beam, dropped: no
// engraver sets one there, but the short stroke of a broken beam (a dotted
// sixteenth and its thirty-second) is read as one.
void StrayRestChanges(const TVoice& voice, std::int64_t wanted, std::vector<TChange>& changes)
{
    const std::vector<CDurationChunk*>& chunks = voice.chunks;
    for (std::size_t i = 1; i + 1 < chunks.size(); ++i) {
        const CDurationChunk& rest = *chunks[i];
        if (rest.GetTag() != CRestChunk::kTag || rest.GetCode() > 3 || !Fits(-rest.GetDuration(true), wanted))
            continue;
        // A rest in a tuplet stays: the tuplet would hold it once gone.
        const IMemberSpanData* beam = BeamOfChunk(chunks[i - 1]);
        if (beam && rest.GetTupletCount() == 0 && BeamOfChunk(chunks[i + 1]) == beam)
            changes.push_back(TChange{TChange::kDropRest, i, i + 1});
    }
}

// Of several triplets round a nested one that would each fill the voice,
// the one from a note to a note round a single nested tuplet, when only
// one is: engravers seldom begin or end a group on a rest, and a place of
// a triplet seldom holds two tuplets.
void PreferNoteEdgedNests(const TVoice& voice, std::vector<TChange>& mixed)
{
    if (mixed.size() < 2)
        return;
    const auto likeliest = [&voice](const TChange& made) {
        const std::vector<CDurationChunk*>& chunks = voice.chunks;
        if (chunks[made.first]->GetTag() == CRestChunk::kTag || chunks[made.end - 1]->GetTag() == CRestChunk::kTag)
            return false;
        std::vector<const CTupletChunkData*> nested;
        for (std::size_t i = made.first; i < made.end; ++i)
            if (chunks[i]->GetTupletCount() != 0
                && std::find(nested.begin(), nested.end(), chunks[i]->GetTuplet(0)) == nested.end())
                nested.push_back(chunks[i]->GetTuplet(0));
        return nested.size() == 1;
    };
    if (std::count_if(mixed.begin(), mixed.end(), likeliest) == 1)
        mixed.erase(std::remove_if(mixed.begin(), mixed.end(), [&](const TChange& made) { return !likeliest(made); }),
                    mixed.end());
}

// The one change that fills the voice, the likeliest misreading first. Two
// changes of one kind that both fill it leave the voice as read.
const TChange* ChosenChange(const std::vector<std::vector<TChange>>& kinds)
{
    for (const std::vector<TChange>& changes : kinds) {
        if (changes.size() == 1)
            return &changes.front();
        if (changes.size() > 1)
            return nullptr;
    }
    return nullptr;
}

void ApplyChange(CEditTransaction& transaction, const TVoice& voice, const TChange& change, int slot)
{
    CDurationChunk* first = voice.chunks[change.first];
    switch (change.kind) {
    case TChange::kNewTuplet: {
        CDurationChunk* last = voice.chunks[change.end - 1];
        CMeasure* begin = first->GetMeasure();
        CMeasure* end = last->GetMeasure();
        if (!begin || !end)
            return;
        if (CTupletChunkData* tuplet =
                CTupletChunkData::Create(&transaction, *begin, first->GetVerticalEvent()->GetPosition() - 1, *end,
                                         last->GetVerticalEvent()->GetPosition() + 1)) {
            tuplet->SetVoiceEx(transaction, slot);
            tuplet->SetRatioEx(transaction, change.actual, change.normal,
                               CTupletChunkData::DefaultNumberText(change.normal, change.actual));
        }
        break;
    }
    case TChange::kDropTuplet:
        change.tuplet->Remove(transaction);
        break;
    case TChange::kMoveTuplet:
        change.tuplet->Remove(transaction);
        ApplyChange(transaction, voice,
                    TChange{TChange::kNewTuplet, change.first, change.end, change.actual, change.normal}, slot);
        break;
    case TChange::kDropRest: {
        CVerticalEventChunk* event = first->GetVerticalEvent();
        CMeasure* measure = first->GetMeasure();
        if (!event || !measure)
            return;
        event->UnregisterVoice(*first);
        if (event->CountVoices() == 0)
            measure->RemoveChunk(*event, true, nullptr);
        break;
    }
    }
}

// Whether the measure is one whose voices are to fill it: not an ossia, not
// a repeat of the last measure, under a time signature its column plays by
// (a column marked to play as written is irregular), and not a pickup (a
// short first or last measure).
bool IsCheckedMeasure(const CSystem& column, const CMeasure& measure, bool outer)
{
    return !measure.IsOssia() && !measure.IsRepeatLast() && measure.GetSystemTimeSignature() != nullptr
        && column.UsesMeterForPlayback()
        && !(outer && measure.GetContentLength() < measure.GetMeasureLength());
}

} // namespace

bool CSystemManager::ReconsiderMeasureRhythm(CEditTransaction& transaction, CMeasure& measure, int largestTuplet)
{
    const std::int64_t length = measure.GetMeasureLength();
    const std::vector<TVoice> voices = MeasureVoices(measure);
    std::int64_t longest = 0;
    for (const TVoice& voice : voices)
        if (!voice.chunks.empty() && !IsMeasureRestVoice(voice))
            longest = std::max(longest, voice.end);
    if (longest == 0 || Fits(longest, length))
        return false;
    bool changed = false;
    for (std::size_t v = 0; v < voices.size(); ++v) {
        const TVoice& voice = voices[v];
        // Every voice past the measure's end is too long, whether or not
        // another one reaches further; in a measure that falls short, the
        // voices that end last are.
        const bool past = voice.end > length + kFillTolerance;
        if (voice.chunks.empty() || IsMeasureRestVoice(voice) || (voice.end < longest && !past))
            continue;
        const std::int64_t wanted = length - voice.end;
        // A stray rest is the surest misreading: a beam never holds one.
        std::vector<std::vector<TChange>> kinds(5);
        StrayRestChanges(voice, wanted, kinds[0]);
        NewTupletChanges(voice, wanted, kinds[1], kinds[3], kinds[4]);
        PreferNoteEdgedNests(voice, kinds[3]);
        DropTupletChanges(voice, wanted, kinds[2]);
        // Several groups missing their numbers come before the weaker
        // readings of a single run.
        const std::vector<TChange> groups = kinds[0].empty() && kinds[1].empty()
            ? AllGroupChanges(voice, wanted)
            : std::vector<TChange>{};
        const TChange* change = groups.empty() ? ChosenChange(kinds) : nullptr;
        // A tuplet the options refuse leaves the voice as read: the
        // weaker readings would not fill it rightly.
        const auto refused = [largestTuplet](const TChange& made) {
            return made.kind == TChange::kNewTuplet && made.actual > largestTuplet;
        };
        if (std::any_of(groups.begin(), groups.end(), refused) || (change && refused(*change)))
            continue;
        for (const TChange& group : groups)
            ApplyChange(transaction, voice, group, static_cast<int>(v));
        if (change)
            ApplyChange(transaction, voice, *change, static_cast<int>(v));
        changed = changed || !groups.empty() || change != nullptr;
    }
    return changed;
}

void CSystemManager::ReconsiderMeasureRhythms(CEditTransaction& transaction)
{
    // The recognizer's tuplet options hold here too: no tuplet where it
    // reads none, only triplets where it reads no other.
    const int largestTuplet = !GetProgramBool(kOptionRecognizeTuplets, true) ? 0
        : GetProgramBool(kOptionLimitToTriplets, false)                     ? 3
                                                                             : 7;
    // The staves' spans take in the new tuplets once, after every measure
    // is decided; each measure is decided on its own.
    std::vector<CMeasure*> changed;
    std::vector<CStaff*> staves;
    for (std::size_t k = 0; k < m_systems.size(); ++k) {
        CSystem& system = *m_systems[k];
        if (system.GetMultiRestCount() != 0)
            continue;
        const bool outer = k == 0 || k + 1 == m_systems.size();
        for (std::size_t s = 0; s < m_staves.size(); ++s) {
            CMeasure* measure = system.GetMeasure(s);
            if (!measure || !IsCheckedMeasure(system, *measure, outer)
                || !ReconsiderMeasureRhythm(transaction, *measure, largestTuplet))
                continue;
            changed.push_back(measure);
            CStaff* staff = measure->GetStaff();
            if (staff && std::find(staves.begin(), staves.end(), staff) == staves.end())
                staves.push_back(staff);
        }
    }
    for (CStaff* staff : staves)
        staff->UpdateLongChunks();
    for (CMeasure* measure : changed)
        measure->RecalcTimes(false);
}

} // namespace jx
