// Arcs located on the page become ties when they join two notes of one
// pitch with at most one other event between them (or leave a note at a
// line's end, or reach one at a line's start), else slurs when the caller
// allows them. A slur arc that begins before a line's first note comes from
// the line before.
#include "PageResult/PageResult.h"

#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

constexpr std::int32_t kArcsOwnStaff = 0x08000000;
constexpr int kArcsToolTie = 16414;
constexpr int kArcsToolSlur = 16436;

const CMeasureChunk* ArcsEventOf(const CNoteChunk& note)
{
    const CStemChunk* chord = note.GetChord();
    return chord != nullptr ? chord->GetVerticalEvent() : nullptr;
}

// Another vertical event of the measure stands after (or before) the note's
// event. Recognized events carry no times yet: an event at the same
// position overlaps it and does not count.
bool ArcsEventBeyond(const CNoteChunk& note, bool after)
{
    const CMeasureChunk* event = ArcsEventOf(note);
    const CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    if (measure == nullptr)
        return false;
    for (std::size_t i = 0; i < measure->GetChunkCount(); ++i) {
        const CMeasureChunk* other = measure->GetChunk(i);
        if (other == event || other->GetTag() != CMeasureChunk::kVerticalEventTag)
            continue;
        if (after ? other->GetPosition() > event->GetPosition() : other->GetPosition() < event->GetPosition())
            return true;
    }
    return false;
}

// How many other vertical events stand between the two notes' events: in
// their measure, or after the first in its measure and before the last in
// its own. Events are not yet split by voice, so one between may be
// another voice's note under a held one; over two or more the arc is a
// slur that begins and ends on one pitch.
int ArcsEventsBetween(const CNoteChunk& start, const CNoteChunk& end)
{
    const CMeasureChunk* first = ArcsEventOf(start);
    const CMeasureChunk* last = ArcsEventOf(end);
    if (first == nullptr || last == nullptr || first == last || first->GetMeasure() == nullptr
        || last->GetMeasure() == nullptr)
        return 0;
    const bool oneMeasure = first->GetMeasure() == last->GetMeasure();
    int count = 0;
    for (const CMeasureChunk* event : {first, last}) {
        const CMeasure& measure = *event->GetMeasure();
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
            const CMeasureChunk* other = measure.GetChunk(i);
            if (other->GetTag() != CMeasureChunk::kVerticalEventTag)
                continue;
            const bool between = oneMeasure ? other->GetPosition() > first->GetPosition()
                                                  && other->GetPosition() < last->GetPosition()
                                            : event == first ? other->GetPosition() > first->GetPosition()
                                                             : other->GetPosition() < last->GetPosition();
            count += between ? 1 : 0;
        }
        if (oneMeasure)
            break;
    }
    return count;
}

// The measure column of a tied note, null while it stands in none.
const CSystem* ArcsColumnOf(const CNoteBaseChunk* note)
{
    const auto* head = dynamic_cast<const CNoteChunk*>(note);
    const CMeasureChunk* event = head != nullptr ? ArcsEventOf(*head) : nullptr;
    const CMeasure* measure = event != nullptr ? event->GetMeasure() : nullptr;
    return measure != nullptr ? measure->GetSystem() : nullptr;
}

ArcEndPoints ArcsEndPointsOf(const TRecogArc& arc)
{
    return {arc.start.x, arc.start.y, arc.end.x, arc.end.y, arc.down ? 1 : 0};
}

// A tie leaves its first head and reaches its last one: an arc whose ends
// lie more than half a head outside the two heads is a slur from other
// notes that passes over them.
bool ArcsPassesOver(const TRecogArc& arc, const CNoteChunk& start, const CNoteChunk& end)
{
    const CRect& first = start.GetRecogRect().GetRect();
    const CRect& last = end.GetRecogRect().GetRect();
    return arc.start.x < first.left - first.Width() / 2 || arc.end.x > last.right + last.Width() / 2;
}

bool ArcsHoldsEvent(const CSystem& column)
{
    for (std::size_t s = 0; s < column.GetSlotCount(); ++s)
        if (const CMeasure* measure = column.GetMeasure(s);
            measure != nullptr && measure->FindLastChunk(CMeasureChunk::kVerticalEventTag) != nullptr)
            return true;
    return false;
}

// The column is the first of its line that holds notes or rests: a line
// may open with columns holding none, such as the one a repeat barline
// after the clef and key closes.
bool ArcsOpensLine(const std::vector<CSystem*>& lineStarts, const CSystem* column)
{
    for (const CSystem* c = column; c != nullptr; c = c->GetPreviousSystem()) {
        if (c != column && ArcsHoldsEvent(*c))
            return false;
        if (std::find(lineStarts.begin(), lineStarts.end(), c) != lineStarts.end())
            return true;
    }
    return false;
}

std::int32_t ArcsPitchOf(const CNoteBaseChunk* note)
{
    const auto* head = dynamic_cast<const CNoteChunk*>(note);
    return head != nullptr ? head->GetPitch() : -1;
}

} // namespace

bool CPageResult::AddArc(int n, const TRecogArc& arc, bool allowSlur, int& tool, int limit,
                         const std::vector<TRecogArc>* competing)
{
    if (AddTie(n, arc, limit, competing)) {
        tool = kArcsToolTie;
        return true;
    }
    if (!allowSlur)
        return false;
    AddSlur(n, arc);
    tool = kArcsToolSlur;
    return true;
}

bool CPageResult::AddTie(int n, const TRecogArc& arc, int limit, const std::vector<TRecogArc>* competing)
{
    const TRecogStave* stave = GetRecogStave(n);
    if (stave == nullptr)
        return false;
    // 1. A tie is nearly flat and low.
    const int s = (stave->bottom - stave->top) / 4;
    if (std::abs(arc.end.y - arc.start.y) > 3 * s || arc.box.Height() > 5 * s)
        return false;
    // 2. Both ends stand in measures.
    std::int32_t p1 = 0, p2 = 0;
    CMeasure* first = MeasureAt(n, ToScore(arc.start.x), p1);
    CMeasure* last = MeasureAt(n, ToScore(arc.end.x), p2);
    if (first == nullptr || last == nullptr || first->GetStaff() == nullptr)
        return false;
    // 3. The notes nearest to the ends, free on that side.
    const ArcEndPoints ends = ArcsEndPointsOf(arc);
    std::vector<ArcEndPoints> others;
    if (competing != nullptr)
        for (const TRecogArc& other : *competing)
            others.push_back(ArcsEndPointsOf(other));
    const std::int64_t most = limit > 0 ? std::int64_t{limit} * limit : INT64_MAX;
    std::int64_t d1 = 0, d2 = 0;
    CNoteChunk* start = first->FindNearestNote(ends, 1, true, d1, &others);
    CNoteChunk* end = last->FindNearestNote(ends, 0, true, d2, &others);
    if (start != nullptr && (d1 > most || start->GetNextTiedNote() != nullptr))
        start = nullptr;
    if (end != nullptr && (d2 > most || end->GetPrevTiedNote() != nullptr))
        end = nullptr;
    // 4. Which notes the tie joins.
    if (start != nullptr && start == end) {
        const CRect& head = start->GetRecogRect().GetRect();
        if ((arc.start.x + arc.end.x) / 2 < (head.left + head.right) / 2)
            start = nullptr;   // an arc coming from the line before
        else
            end = nullptr;
    } else if (start != nullptr && end != nullptr
               && (start->GetPitch() != end->GetPitch() || ArcsEventsBetween(*start, *end) >= 2
                   || ArcsPassesOver(arc, *start, *end))) {
        return false;
    }
    if (start == nullptr && end == nullptr)
        return false;
    // 5. and 6. A tie with one note goes on at a line's end or comes from
    // the line before.
    if (end == nullptr) {
        const CMeasureChunk* event = ArcsEventOf(*start);
        const CSystem* column = event && event->GetMeasure() ? event->GetMeasure()->GetSystem() : nullptr;
        if (column == nullptr || !EndsRecogSystem(column) || ArcsEventBeyond(*start, true))
            return false;
    } else if (start == nullptr) {
        const CMeasureChunk* event = ArcsEventOf(*end);
        const CSystem* column = event && event->GetMeasure() ? event->GetMeasure()->GetSystem() : nullptr;
        if (column == nullptr || !ArcsOpensLine(m_systemStarts, column) || ArcsEventBeyond(*end, false))
            return false;
    }
    // 7. The tie.
    auto* tie = new CTieChunkData(NextId());
    tie->SetOwner(first->GetStaff());
    tie->SetNote(false, start);
    tie->SetNote(true, end);
    tie->SetParam(1, arc.down ? 1 : 0);
    tie->RebuildChunks();
    return true;
}

void CPageResult::JoinLineTies()
{
    if (m_pPart == nullptr)
        return;
    const CSystemManager& manager = *m_pPart->GetSystemManager();
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        CStaff& staff = *manager.GetStaff(static_cast<int>(s));
        std::vector<CTieChunkData*> leaving, arriving;
        for (CLongChunkData* data : staff.GetLongChunkData()) {
            auto* tie = data->GetTag() == CTieChunkData::kTag ? static_cast<CTieChunkData*>(data) : nullptr;
            if (tie != nullptr && tie->GetEndNote() == nullptr)
                leaving.push_back(tie);
            else if (tie != nullptr && tie->GetStartNote() == nullptr)
                arriving.push_back(tie);
        }
        for (CTieChunkData*& tie : leaving) {
            const CSystem* column = ArcsColumnOf(tie->GetStartNote());
            // The next line's first column with notes: empty ones may open it.
            const CSystem* next = column != nullptr ? column->GetNextSystem() : nullptr;
            while (next != nullptr && !ArcsHoldsEvent(*next))
                next = next->GetNextSystem();
            for (CTieChunkData*& half : arriving) {
                CNoteBaseChunk* note = half != nullptr ? half->GetEndNote() : nullptr;
                if (note == nullptr || next == nullptr || ArcsColumnOf(note) != next
                    || ArcsPitchOf(note) != ArcsPitchOf(tie->GetStartNote()))
                    continue;
                half->SetNote(true, nullptr);
                CLongChunkData::Delete(half, nullptr);
                half = nullptr;
                tie->SetNote(true, note);
                tie->RebuildChunks();
                tie = nullptr;
                break;
            }
        }
        for (CTieChunkData* tie : leaving)
            if (tie != nullptr)
                tie->DropIfEmpty(nullptr);
        for (CTieChunkData* tie : arriving)
            if (tie != nullptr)
                tie->DropIfEmpty(nullptr);
    }
}

bool CPageResult::RunsPastLineLastEvent(int n, const TRecogArc& arc, const CMeasure& last) const
{
    const TRecogStave* stave = GetRecogStave(n);
    const CMeasureChunk* event = last.FindLastChunk(CMeasureChunk::kVerticalEventTag);
    if (stave == nullptr || event == nullptr || !EndsRecogSystem(last.GetSystem()))
        return false;
    // A slur ending at the last note ends over or under its head, within
    // a head's width of the event.
    std::int32_t p = 0;
    const int space = (stave->bottom - stave->top) / 4;
    return MeasureAt(n, ToScore(arc.end.x - 2 * space), p) == &last && p > event->GetPosition();
}

CSlurChunkData* CPageResult::AddSlur(int n, const TRecogArc& arc)
{
    const TRecogStave* stave = GetRecogStave(n);
    if (stave == nullptr)
        return nullptr;
    const int a = (stave->bottom - stave->top) / 4;
    const std::int32_t x1 = ToScore(arc.start.x - a);
    const std::int32_t x2 = ToScore(arc.end.x + a / 4);
    const std::int32_t x3 = ToScore((arc.outline.left + arc.outline.right) / 2);
    std::int32_t p1 = 0, p2 = 0;
    CMeasure* first = MeasureAt(n, x1, p1);
    CMeasure* last = MeasureAt(n, x2, p2);
    if (first == nullptr || last == nullptr || first->GetStaff() == nullptr)
        return nullptr;
    // An arc beginning over a line's clef and key, before its first note,
    // is the rest of a slur from the line before: of the one whose arc ran
    // to that line's end, else of one leaving that line's last note, its
    // marker just before that note's event so that it stays with it.
    if (CMeasure* before = LineBefore(n, arc.start.x, *first)) {
        if (CLongChunkData* open = TakeLineEndSpan(*before, CSlurChunkData::kTag, 0)) {
            MoveSpanMarker(*open, false, *last, p2);
            return static_cast<CSlurChunkData*>(open);
        }
        if (const CMeasureChunk* leaving = before->FindLastChunk(CMeasureChunk::kVerticalEventTag)) {
            first = before;
            p1 = std::max(0, leaving->GetPosition() - 1);
        }
    }
    auto* slur = new CSlurChunkData(NextId());
    slur->SetOwner(first->GetStaff());
    const std::int32_t startPitch = stave->YToPitch(arc.start.y) | kArcsOwnStaff;
    const std::int32_t endPitch = stave->YToPitch(arc.end.y) | kArcsOwnStaff;
    const std::int32_t F = stave->YToPitch(arc.down ? arc.box.bottom : arc.box.top) | kArcsOwnStaff;
    slur->SetPoint(0, {slur->GetPoint(0).x, startPitch});
    slur->SetPoint(1, {(x2 - x3) / 3, F - startPitch});
    slur->SetPoint(2, {(x3 - x1) / 3, F - endPitch});
    slur->SetPoint(3, {slur->GetPoint(3).x, endPitch});
    AttachSpan(*slur, *first, p1, *last, p2);
    // Its ends, not the apex run it was traced from, reach the line's end.
    if (StandsAtLineEnd(n, arc.box) || RunsPastLineLastEvent(n, arc, *last))
        m_lineEndSpans.push_back(slur);
    return slur;
}

} // namespace jx
