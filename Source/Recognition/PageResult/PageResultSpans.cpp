// The adders of spanning items: a data object owned by the staff of its
// first measure, with a begin and an end marker placed in the measures at
// the rectangle's left and right. The measures are found before anything
// is made, so a span is never left half made. A slur or hairpin drawn from
// before a line's first note comes from the line before.
#include "PageResult/PageResult.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CMeasureChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Job/RecogOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace jx {

namespace {

constexpr std::int32_t kSpansOwnStaff = 0x08000000;
constexpr std::int32_t kSpansBracketBelow = 0x08800000;
constexpr std::int32_t kSpansMeasureEnd = 0x7FFF;
// A group found with under 1 / kFarShortShare of the units its number
// counts, widened as far as it goes, is too far short to be a tuplet.
constexpr std::int64_t kFarShortShare = 2;
// A tuplet with one member misread, a value taken for the next, comes to
// less than kMisreadShare times the units its number counts.
constexpr std::int64_t kMisreadShare = 2;

// Whether the event holds a note or rest and is(chunk) holds for each.
template <class Is>
bool EveryVoiceIs(const CVerticalEventChunk& event, Is is)
{
    bool any = false;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = event.GetDurationVoice(slot)) {
            if (!is(*chunk))
                return false;
            any = true;
        }
    return any;
}

bool HoldsOnlyRests(const CVerticalEventChunk& event)
{
    return EveryVoiceIs(event,
                        [](const CDurationChunk& chunk) { return dynamic_cast<const CRestChunk*>(&chunk) != nullptr; });
}

// The time an event gives a group: its shortest note or rest, as a
// longer one beside it belongs to another voice.
std::int64_t GroupTimeOf(const CVerticalEventChunk& event)
{
    std::int64_t shortest = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = event.GetDurationVoice(slot); chunk != nullptr) {
            const std::int64_t duration = chunk->GetDuration(true);
            if (duration > 0)
                shortest = shortest == 0 ? duration : std::min(shortest, duration);
        }
    return shortest;
}

// A tuplet's number counts its units, the shortest of the events it
// brackets. Where those events come to fewer units, the rests right after
// them complete the group: its bracket or beam may end over its last note.
std::int32_t EndOverTrailingRests(const CMeasure& measure, std::int32_t start, std::int32_t end, int number)
{
    std::int64_t total = 0;
    std::int32_t unit = 0;
    const CMeasureChunk* last = nullptr;
    for (const CMeasureChunk* chunk = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
         chunk != nullptr && chunk->GetPosition() < end;
         chunk = measure.FindNextChunk(chunk, CMeasureChunk::kVerticalEventTag)) {
        const auto& event = static_cast<const CVerticalEventChunk&>(*chunk);
        const auto duration = static_cast<std::int32_t>(GroupTimeOf(event));
        if (chunk->GetPosition() <= start || duration <= 0)
            continue;
        // A grace note borrows its time from the note after it.
        if (event.GetGrace() != graceNone)
            return end;
        total += duration;
        unit = unit == 0 ? duration : std::min(unit, duration);
        last = chunk;
    }
    const std::int64_t whole = static_cast<std::int64_t>(number) * unit;
    for (const CMeasureChunk* chunk = last != nullptr ? measure.FindNextChunk(last, CMeasureChunk::kVerticalEventTag)
                                                      : nullptr;
         chunk != nullptr && total < whole; chunk = measure.FindNextChunk(chunk, CMeasureChunk::kVerticalEventTag)) {
        const auto& event = static_cast<const CVerticalEventChunk&>(*chunk);
        const auto duration = static_cast<std::int32_t>(GroupTimeOf(event));
        if (!HoldsOnlyRests(event) || duration <= 0 || total + duration > whole)
            break;
        total += duration;
        end = chunk->GetPosition() + 1;
    }
    return end;
}

// Whether every note or rest of the event is already a member of a tuplet.
bool InTupletAlready(const CVerticalEventChunk& event)
{
    return EveryVoiceIs(event, [](const CDurationChunk& chunk) { return chunk.GetTupletCount() != 0; });
}

// Whether some note of one event shares a beam with the other event.
bool SharesBeam(const CVerticalEventChunk& one, const CVerticalEventChunk& other)
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = one.GetDurationVoice(slot); chunk != nullptr && chunk->SharesBeamWith(other))
            return true;
    return false;
}

// The events from chunk on, one way or the other, that beams join one to
// the next: 1 for an event beamed to none beyond it.
int BeamedRun(const CMeasure& measure, const CMeasureChunk& chunk, bool forward)
{
    const auto step = [&measure, forward](const CMeasureChunk* at) {
        return forward ? measure.FindNextChunk(at, CMeasureChunk::kVerticalEventTag)
                       : measure.FindPrevChunk(at, CMeasureChunk::kVerticalEventTag);
    };
    int run = 1;
    for (const CMeasureChunk *at = &chunk, *next = step(at);
         next != nullptr && SharesBeam(static_cast<const CVerticalEventChunk&>(*at),
                                       static_cast<const CVerticalEventChunk&>(*next));
         at = next, next = step(at))
        ++run;
    return run;
}

// Whether an event beside a group, next to its outermost member, may be
// one of its members that the bracket or beam does not reach: a free note
// or rest of the group's unit that is a rest, is beamed to that member, or
// stands past a rest of the group. A note past a rest whose beamed run
// (beamedRun events) would carry the group past its number (room units
// left) starts the next group: the group is short because one of its own
// members was not found.
bool CouldBeMember(const CMeasureChunk& chunk, const CMeasureChunk& member, int beamedRun, std::int64_t room,
                   std::int32_t unit)
{
    const auto& event = static_cast<const CVerticalEventChunk&>(chunk);
    const auto& beside = static_cast<const CVerticalEventChunk&>(member);
    if (event.GetGrace() != graceNone || GroupTimeOf(event) != unit || InTupletAlready(event))
        return false;
    if (HoldsOnlyRests(event) || SharesBeam(event, beside))
        return true;
    return HoldsOnlyRests(beside) && static_cast<std::int64_t>(beamedRun) * unit <= room;
}

// A group still short of its number after the trailing rests may have
// members outside its bracket or beam: a note with a beam piece of its own
// past a rest, or the first note of a beamed pair that the number's span
// cuts. Such events on its right, then on its left, join it when they
// make up exactly the number; else the group stays as found.
void WidenToFillNumber(const CMeasure& measure, std::int32_t& start, std::int32_t& end, int number)
{
    std::int64_t total = 0;
    std::int32_t unit = 0;
    const CMeasureChunk* before = nullptr;
    const CMeasureChunk* after = nullptr;
    const CMeasureChunk* first = nullptr;
    const CMeasureChunk* last = nullptr;
    for (const CMeasureChunk* chunk = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
         chunk != nullptr; chunk = measure.FindNextChunk(chunk, CMeasureChunk::kVerticalEventTag)) {
        if (chunk->GetPosition() <= start) {
            before = chunk;
            continue;
        }
        if (chunk->GetPosition() >= end) {
            after = chunk;
            break;
        }
        const auto& event = static_cast<const CVerticalEventChunk&>(*chunk);
        const auto duration = static_cast<std::int32_t>(GroupTimeOf(event));
        if (event.GetGrace() != graceNone || duration <= 0)
            return;
        total += duration;
        unit = unit == 0 ? duration : std::min(unit, duration);
        first = first == nullptr ? chunk : first;
        last = chunk;
    }
    const std::int64_t whole = static_cast<std::int64_t>(number) * unit;
    if (unit == 0 || total >= whole)
        return;
    for (; after != nullptr && total < whole
           && CouldBeMember(*after, *last, BeamedRun(measure, *after, true), whole - total, unit);
         after = measure.FindNextChunk(after, CMeasureChunk::kVerticalEventTag)) {
        total += unit;
        last = after;
    }
    for (; before != nullptr && total < whole
           && CouldBeMember(*before, *first, BeamedRun(measure, *before, false), whole - total, unit);
         before = measure.FindPrevChunk(before, CMeasureChunk::kVerticalEventTag)) {
        total += unit;
        first = before;
    }
    if (total != whole)
        return;
    start = first->GetPosition() - 1;
    end = last->GetPosition() + 1;
}

// Groups printed side by side do not nest: a tuplet whose ends reach over
// events another tuplet already holds stops short of them; false when it
// lies wholly over such events.
bool TrimOffOtherTuplets(const CMeasure& measure, std::int32_t& start, std::int32_t& end)
{
    std::vector<const CMeasureChunk*> events;
    for (const CMeasureChunk* chunk = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
         chunk != nullptr && chunk->GetPosition() < end;
         chunk = measure.FindNextChunk(chunk, CMeasureChunk::kVerticalEventTag))
        if (chunk->GetPosition() > start)
            events.push_back(chunk);
    const auto free = [](const CMeasureChunk* chunk) {
        return !InTupletAlready(static_cast<const CVerticalEventChunk&>(*chunk));
    };
    const auto first = std::find_if(events.begin(), events.end(), free);
    if (first == events.end())
        return events.empty();
    const auto last = std::find_if(events.rbegin(), events.rend(), free);
    if (first != events.begin())
        start = (*first)->GetPosition() - 1;
    if (last != events.rbegin())
        end = (*last)->GetPosition() + 1;
    return true;
}

// The events of a span, in order; false when a grace note or an event of
// no time is among them: a grace note borrows its time, so their count
// says nothing then.
bool CountableEvents(const CMeasure& measure, std::int32_t start, std::int32_t end,
                     std::vector<const CVerticalEventChunk*>& events)
{
    for (const CMeasureChunk* chunk = measure.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
         chunk != nullptr && chunk->GetPosition() < end;
         chunk = measure.FindNextChunk(chunk, CMeasureChunk::kVerticalEventTag)) {
        const auto& event = static_cast<const CVerticalEventChunk&>(*chunk);
        if (chunk->GetPosition() <= start)
            continue;
        if (event.GetGrace() != graceNone || GroupTimeOf(event) <= 0)
            return false;
        events.push_back(&event);
    }
    return true;
}

// The time of a run of events and its unit, the shortest of them.
struct TGroupTime {
    std::int64_t total = 0;
    std::int64_t unit = 0;
};

TGroupTime TimeOf(const std::vector<const CVerticalEventChunk*>& events, std::size_t first, std::size_t last)
{
    TGroupTime time;
    for (std::size_t i = first; i <= last; ++i) {
        const std::int64_t duration = GroupTimeOf(*events[i]);
        time.total += duration;
        time.unit = time.unit == 0 ? duration : std::min(time.unit, duration);
    }
    return time;
}

// Whether a group's time counts number notes of one value: its unit or
// that unit doubled, as a 3 over six sixteenths counts eighths.
bool CountsNumber(const TGroupTime& time, int number)
{
    for (std::int64_t whole = number * time.unit; whole > 0 && whole <= time.total; whole *= 2)
        if (whole == time.total)
            return true;
    return false;
}

// A tuplet whose events come to more time than its number counts took an
// event beside its group, that the span reaches: a rest or a note beamed
// to no member, before the first note beamed to another member or after
// the last. Such events leave the group, fewest first, when the rest then
// counts the number; a group with no beam has no such edge. Else the
// group is still a tuplet when it holds as many events of its unit as the
// number says (another event among them was misread or invented), or as
// many events at all and less than kMisreadShare times the number's time
// (one of them was misread); otherwise it is no tuplet, but some other
// mark read as a number. False when the tuplet is dropped.
bool FitOverfullGroup(const CMeasure& measure, std::int32_t& start, std::int32_t& end, int number)
{
    std::vector<const CVerticalEventChunk*> events;
    if (!CountableEvents(measure, start, end, events) || events.empty())
        return true;
    const TGroupTime time = TimeOf(events, 0, events.size() - 1);
    if (time.total <= number * time.unit || CountsNumber(time, number))
        return true;
    const auto beamedInGroup = [&events](std::size_t at) {
        for (std::size_t other = 0; other < events.size(); ++other)
            if (other != at && SharesBeam(*events[at], *events[other]))
                return true;
        return false;
    };
    std::size_t firstBeamed = 0;
    while (firstBeamed < events.size() && !beamedInGroup(firstBeamed))
        ++firstBeamed;
    std::size_t leftLoose = 0, rightLoose = 0;
    if (firstBeamed < events.size()) {
        std::size_t lastBeamed = events.size() - 1;
        while (!beamedInGroup(lastBeamed))
            --lastBeamed;
        leftLoose = firstBeamed;
        rightLoose = events.size() - 1 - lastBeamed;
    }
    for (std::size_t dropped = 1; dropped < events.size(); ++dropped)
        for (std::size_t left = 0; left <= std::min(dropped, leftLoose); ++left) {
            const std::size_t right = dropped - left;
            const std::size_t last = events.size() - 1 - right;
            if (right <= rightLoose && CountsNumber(TimeOf(events, left, last), number)) {
                start = events[left]->GetPosition() - 1;
                end = events[last]->GetPosition() + 1;
                return true;
            }
        }
    const auto ofUnit = std::count_if(events.begin(), events.end(), [&time](const CVerticalEventChunk* event) {
        return GroupTimeOf(*event) == time.unit;
    });
    return ofUnit >= number
           || (static_cast<int>(events.size()) == number && time.total < kMisreadShare * number * time.unit);
}

// Whether a group, widened as far as it goes, is still far short of the
// units its number counts: no tuplet then, but some mark beside a few
// notes read as a number, as the f of an fp read as a 6.
bool FarShortOfNumber(const CMeasure& measure, std::int32_t start, std::int32_t end, int number)
{
    std::vector<const CVerticalEventChunk*> events;
    if (!CountableEvents(measure, start, end, events) || events.empty())
        return false;
    const TGroupTime time = TimeOf(events, 0, events.size() - 1);
    return kFarShortShare * time.total < number * time.unit;
}

} // namespace

CMeasure* CPageResult::MeasureAt(int n, std::int32_t x, std::int32_t& position) const
{
    std::int32_t offset = 0;
    CMeasure* measure = PlaceAt(n, x - SystemLeft(n), offset);
    // A point over the line's clef and key, left of where the measure's
    // music starts, stands at the first position; one beyond the last
    // barline at the last.
    position = measure != nullptr ? std::clamp(PositionIn(*measure, offset), 0, kSpansMeasureEnd) : 0;
    return measure;
}

void CPageResult::AttachSpan(CLongChunkData& data, CMeasure& first, std::int32_t p1, CMeasure& last, std::int32_t p2)
{
    auto begin = std::make_unique<CLongChunkEnd>(NextId(), data.GetBeginTag());
    auto end = std::make_unique<CLongChunkEnd>(NextId(), data.GetEndTag());
    begin->SetPositionRaw(p1);
    end->SetPositionRaw(p2);
    data.AttachEnd(static_cast<CLongChunkEnd&>(first.InsertChunk(std::move(begin))));
    data.AttachEnd(static_cast<CLongChunkEnd&>(last.InsertChunk(std::move(end))));
    data.RebuildChunks();
}

void CPageResult::MoveSpanMarker(CLongChunkData& data, bool begin, CMeasure& measure, std::int32_t position)
{
    if (CLongChunkEnd* marker = begin ? data.GetBeginMarker() : data.GetEndMarker(); marker && marker->GetMeasure())
        marker->GetMeasure()->RemoveChunk(*marker, true, nullptr);
    auto moved = std::make_unique<CLongChunkEnd>(NextId(), begin ? data.GetBeginTag() : data.GetEndTag());
    moved->SetPositionRaw(position);
    data.AttachEnd(static_cast<CLongChunkEnd&>(measure.InsertChunk(std::move(moved))));
    data.RebuildChunks();
}

CMeasure* CPageResult::LineBefore(int n, int x, CMeasure& first) const
{
    // The page's first line has no line before it on the page.
    const auto line = std::find(m_systemStarts.begin(), m_systemStarts.end(), first.GetSystem());
    if (line == m_systemStarts.end() || line == m_systemStarts.begin())
        return nullptr;
    // A mark drawn from the first note's left edge may stand a pixel or two
    // left of that note's event, which a stem-down chord places one unit
    // right of its ink: within a sixteenth of the stave's height it is the
    // note's own.
    const TRecogStave* stave = GetRecogStave(n);
    const int slack = stave != nullptr ? (stave->bottom - stave->top) / 16 : 0;
    std::int32_t at = 0;
    const CMeasureChunk* note = first.FindNextChunk(nullptr, CMeasureChunk::kVerticalEventTag);
    if (note == nullptr || MeasureAt(n, ToScore(x + slack), at) != &first || at >= note->GetPosition())
        return nullptr;
    CMeasure* before = first.GetPrevSystemMeasure();
    return before != nullptr && before->GetStaff() != nullptr ? before : nullptr;
}

CLongChunkData* CPageResult::TakeLineEndSpan(const CMeasure& measure, std::uint32_t tag, std::int32_t subtype)
{
    // Only a span its staff still holds is looked into.
    const auto& held = measure.GetStaff()->GetLongChunkData();
    const auto open = std::find_if(m_lineEndSpans.begin(), m_lineEndSpans.end(), [&](CLongChunkData* span) {
        return std::find(held.begin(), held.end(), span) != held.end() && span->GetTag() == tag
               && span->GetSubtype() == subtype && span->GetEndMarker() != nullptr
               && span->GetEndMarker()->GetMeasure() == &measure;
    });
    if (open == m_lineEndSpans.end())
        return nullptr;
    CLongChunkData* span = *open;
    m_lineEndSpans.erase(open);
    return span;
}

template <class Data, class Make>
Data* CPageResult::AddSpan(int n, const CRect& rect, bool pitch, Make make)
{
    const CRect R = ToScore(rect);
    std::int32_t p1 = 0, p2 = 0;
    CMeasure* first = MeasureAt(n, R.left, p1);
    CMeasure* last = MeasureAt(n, R.right, p2);
    const TRecogStave* stave = GetRecogStave(n);
    if (first == nullptr || last == nullptr || first->GetStaff() == nullptr || stave == nullptr)
        return nullptr;
    Data* data = make(NextId(), *stave, *first, p1, *last, p2);
    // The staff owns the data from here on.
    data->SetOwner(first->GetStaff());
    if (pitch)
        data->SetBasePitch(stave->YToPitch((rect.top + rect.bottom) / 2) | kSpansOwnStaff);
    AttachSpan(*data, *first, p1, *last, p2);
    return data;
}

CAccelerandoChunkData* CPageResult::AddAccelerando(int n, const CRect& rect, int kind)
{
    return AddSpan<CAccelerandoChunkData>(
        n, rect, true, [kind](ScoreId id, const TRecogStave&, CMeasure& first, std::int32_t&, CMeasure& last,
                              std::int32_t& p2) {
            // Within one measure the word's line runs to the measure's end.
            if (&first == &last && p2 < kSpansMeasureEnd)
                p2 = kSpansMeasureEnd;
            return new CAccelerandoChunkData(id, kind);
        });
}

CAll8ChunkData* CPageResult::AddOttava(int n, const CRect& rect)
{
    const TRecogStave* recogStave = GetRecogStave(n);
    if (recogStave == nullptr)
        return nullptr;
    const std::int32_t kind = recogStave->YToPitch((rect.top + rect.bottom) / 2) <= 0x800400 ? 6 : 5;
    // A line whose numeral stands before a line's first note is the rest of
    // the one of its side that ran to the line before's end: one ottava.
    std::int32_t p1 = 0, p2 = 0;
    CMeasure* first = MeasureAt(n, ToScore(rect.left), p1);
    CMeasure* last = MeasureAt(n, ToScore(rect.right), p2);
    if (CMeasure* before = first != nullptr && last != nullptr ? LineBefore(n, rect.left, *first) : nullptr)
        if (CLongChunkData* open = TakeLineEndSpan(*before, CAll8ChunkData::kTag, kind)) {
            MoveSpanMarker(*open, false, *last, p2);
            if (StandsAtLineEnd(n, rect))
                m_lineEndSpans.push_back(open);
            return static_cast<CAll8ChunkData*>(open);
        }
    CAll8ChunkData* data = AddSpan<CAll8ChunkData>(
        n, rect, false, [&](ScoreId id, const TRecogStave& stave, CMeasure& start, std::int32_t& at, CMeasure&,
                            std::int32_t&) {
            // The numeral stands over the first note the line raises, its
            // left edge about at the head's: the note nearest to it, when it
            // starts up to half a line space left of it, is under the line
            // too. A grace note there stands before the line's first note.
            std::int32_t reachStart = 0;
            const CMeasure* near = MeasureAt(n, ToScore(rect.left - (stave.bottom - stave.top) / 8), reachStart);
            const auto* event = static_cast<const CVerticalEventChunk*>(start.FindVerticalEventNear(at, 0));
            if (event != nullptr && near == &start && event->GetGrace() == graceNone && event->GetPosition() <= at
                && event->GetPosition() >= reachStart)
                at = std::max(0, event->GetPosition() - 1);
            const std::int32_t P = stave.YToPitch((rect.top + rect.bottom) / 2);
            auto* made = new CAll8ChunkData(id, kind);
            made->SetBasePitch(P | kSpansOwnStaff);
            return made;
        });
    if (data != nullptr && StandsAtLineEnd(n, rect))
        m_lineEndSpans.push_back(data);
    return data;
}

CCrescendoChunkData* CPageResult::AddCrescendo(int n, const CRect& rect, int kind)
{
    return AddSpan<CCrescendoChunkData>(
        n, rect, true, [kind](ScoreId id, const TRecogStave&, CMeasure&, std::int32_t&, CMeasure&, std::int32_t&) {
            return new CCrescendoChunkData(id, kind);
        });
}

CHairpinChunkData* CPageResult::AddHairpin(int n, CRect& rect, int crescendo)
{
    const TRecogStave* stave = GetRecogStave(n);
    if (stave == nullptr)
        return nullptr;
    // Where the wedge is drawn decides whether it goes on from the line
    // before; the widened edge would put a wedge opening at the line's
    // first note ahead of that note.
    const int drawnLeft = rect.left;
    rect.left -= (stave->bottom - stave->top) / 16;
    const std::int32_t kind = crescendo ? 1 : 2;
    // A wedge drawn from before a line's first note goes on from the line
    // before: it is the rest of the one that ran to that line's end, else it
    // starts at that line's last note.
    std::int32_t p1 = 0, p2 = 0;
    CMeasure* first = MeasureAt(n, ToScore(drawnLeft), p1);
    CMeasure* last = MeasureAt(n, ToScore(rect.right), p2);
    CMeasure* before = first != nullptr && last != nullptr ? LineBefore(n, drawnLeft, *first) : nullptr;
    if (before != nullptr)
        if (CLongChunkData* open = TakeLineEndSpan(*before, CHairpinChunkData::kTag, kind)) {
            MoveSpanMarker(*open, false, *last, p2);
            return static_cast<CHairpinChunkData*>(open);
        }
    const int spacing = (stave->bottom - stave->top) / 4;
    const CRect drawn(drawnLeft, rect.top, rect.right, rect.bottom);
    CHairpinChunkData* hairpin = AddSpan<CHairpinChunkData>(
        n, rect, true, [&](ScoreId id, const TRecogStave&, CMeasure& start, std::int32_t& at, CMeasure&,
                           std::int32_t&) {
            // A hairpin starts at the note or rest it stands under, not at
            // a time between two of them. Its marker goes just before that
            // event, as a begin marker closes round its event: one at the
            // event's own position sorts after it and is laid out with the
            // gap to the next event. One drawn on from a dynamic mark is
            // engraved after the mark, often nearer the next note, and
            // starts at the mark's note.
            const CMeasureChunk* event = nullptr;
            if (const std::int32_t mark = DynamicBeforeWedge(start, drawn, spacing); mark >= 0)
                event = start.FindVerticalEventNear(mark, 1);
            if (event == nullptr)
                event = start.FindVerticalEventNear(at, 0);
            if (event != nullptr)
                at = std::max(0, event->GetPosition() - 1);
            return new CHairpinChunkData(id, kind);
        });
    if (hairpin == nullptr)
        return nullptr;
    if (before != nullptr) {
        if (const CMeasureChunk* leaving = before->FindLastChunk(CMeasureChunk::kVerticalEventTag))
            MoveSpanMarker(*hairpin, true, *before, std::max(0, leaving->GetPosition() - 1));
    } else if (CLongChunkEnd* begin = hairpin->GetBeginMarker(); begin != nullptr && begin->GetMeasure() != nullptr) {
        m_hairpins.push_back({begin->GetMeasure(), hairpin, drawn});
    }
    if (StandsAtLineEnd(n, rect))
        m_lineEndSpans.push_back(hairpin);
    return hairpin;
}

bool CPageResult::WedgeFollowsMark(const CRect& mark, const CRect& wedge, int spacing)
{
    return mark.left < wedge.left && wedge.left - mark.right <= 2 * spacing && mark.top < wedge.bottom
           && wedge.top < mark.bottom;
}

std::int32_t CPageResult::DynamicBeforeWedge(const CMeasure& measure, const CRect& wedge, int spacing) const
{
    for (const TDrawnDynamic& dynamic : m_dynamics)
        if (dynamic.measure == &measure && WedgeFollowsMark(dynamic.rect, wedge, spacing))
            return dynamic.position;
    return -1;
}

void CPageResult::StartHairpinsAtMark(CMeasure& measure, const CRect& rect, std::int32_t position, int spacing)
{
    const CMeasureChunk* event = measure.FindVerticalEventNear(position, 1);
    if (event == nullptr || measure.GetStaff() == nullptr)
        return;
    // Only a hairpin its staff still holds is moved.
    const auto& held = measure.GetStaff()->GetLongChunkData();
    for (const TDrawnHairpin& hairpin : m_hairpins)
        if (hairpin.measure == &measure && WedgeFollowsMark(rect, hairpin.rect, spacing)
            && std::find(held.begin(), held.end(), hairpin.data) != held.end())
            MoveSpanMarker(*hairpin.data, true, measure, std::max(0, event->GetPosition() - 1));
}

CTrillChunkData* CPageResult::AddTrill(int n, const CRect& rect)
{
    return AddSpan<CTrillChunkData>(
        n, rect, true, [](ScoreId id, const TRecogStave&, CMeasure&, std::int32_t&, CMeasure&, std::int32_t&) {
            return new CTrillChunkData(id);
        });
}

CTupletChunkData* CPageResult::AddTuplet(int n, const CRect& rect, int number)
{
    if (number != 3 && RecogOptionBool(kOptionLimitToTriplets, false))
        return nullptr;
    const CRect R = ToScore(rect);
    std::int32_t o = 0, t = 0;
    CMeasure* first = MeasureAt(n, R.left, o);
    CMeasure* last = MeasureAt(n, R.right, t);
    if (first == nullptr || last == nullptr || first->GetStaff() == nullptr)
        return nullptr;
    // A tuplet across a barline goes wholly into the measure that holds
    // most of it.
    std::int32_t start = o, end = t;
    if (first != last) {
        if (t < 0x8000 - o) {
            last = first;
            end = kSpansMeasureEnd;
        } else {
            first = last;
            start = 1;
        }
    }
    // The ends snap to the events they bracket.
    if (const CMeasureChunk* event = first->FindVerticalEventNear(start, 0))
        start = event->GetPosition() - 1;
    if (const CMeasureChunk* event = last->FindVerticalEventNear(end, -1))
        end = event->GetPosition() + 1;
    if (first == last) {
        end = EndOverTrailingRests(*last, start, end, number);
        if (!TrimOffOtherTuplets(*first, start, end))
            return nullptr;
        if (!FitOverfullGroup(*first, start, end, number))
            return nullptr;
        WidenToFillNumber(*first, start, end, number);
        if (FarShortOfNumber(*first, start, end, number))
            return nullptr;
    }
    auto* data = new CTupletChunkData(NextId());
    data->SetOwner(first->GetStaff());
    data->SetRecognizedNumber(number);
    if (rect.bottom < rect.top) {
        data->SetBracketPitch(0, kSpansBracketBelow);
        data->SetBracketPitch(1, kSpansBracketBelow);
    }
    AttachSpan(*data, *first, start, *last, end);
    return data;
}

CLongPedalChunkData* CPageResult::AddLongPedal(int n, const CRect& rect, const std::vector<int>& changes)
{
    const CRect R = ToScore(rect);
    std::int32_t p1 = 0, p2 = 0;
    CMeasure* first = MeasureAt(n, R.left, p1);
    CMeasure* last = MeasureAt(n, R.right, p2);
    const TRecogStave* stave = GetRecogStave(n);
    if (first == nullptr || last == nullptr || first->GetStaff() == nullptr || stave == nullptr)
        return nullptr;
    const std::int32_t top = stave->YToPitch(rect.top);
    const std::int32_t bottom = stave->YToPitch(rect.bottom);
    auto* data = new CLongPedalChunkData(NextId(), CLongPedalChunkData::kKindWithChanges);
    data->SetOwner(first->GetStaff());
    const auto addStep = [&](CMeasure& measure, std::int32_t position) {
        auto step = std::make_unique<CLongPedalStepChunk>(NextId());
        step->SetPositionRaw(position);
        data->AttachEnd(static_cast<CLongChunkEnd&>(measure.InsertChunk(std::move(step))));
    };
    addStep(*first, p1);
    addStep(*last, p2);
    data->SetBasePitch(bottom | kSpansOwnStaff);
    data->SetParam0(top - bottom);
    for (const int x : changes) {
        std::int32_t p = 0;
        CMeasure* measure = MeasureAt(n, ToScore(x), p);
        if (measure == nullptr)
            break;
        addStep(*measure, p);
    }
    data->RebuildChunks();
    return data;
}

} // namespace jx
