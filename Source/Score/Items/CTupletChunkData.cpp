/*
 * Lets a run of chords and rests play in the time of another count of notes, and draws the bracket
 * with its number. The data object holds the ratio, the voice, two bracket pitches and the list of
 * durations it scales, while one or more pieces lay out, draw and drag the bracket from those
 * values. A begin and an end marker fix the span: RebuildChunks makes the pieces from them,
 * gathers the durations between them and then places the pieces. A change of ratio or members ends
 * in re-timing the measures concerned. Methods ending in Ex record an undoable operation where the
 * transaction allows it and otherwise change the object at once.
 */
#include "Items/CTupletChunkData.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CDurationChunk.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/COpTuplet.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <algorithm>
#include <set>

namespace jx {

namespace {

// Null as soon as one link from staff to part to score is missing, so callers may pass a staff
// that is not attached.
CScore* TupletScore(const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return part ? part->GetScore() : nullptr;
}

// Reads 0 when no document can be reached. For the bracket option that means form 0, a flat
// bracket; for the inside option it means off.
int TupletDocumentOption(const CStaff* staff, UINT id)
{
    const CScore* score = TupletScore(staff);
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    return document ? document->GetNumberedOption(id) : 0;
}

// The score the tuplet's atoms address while a step is open; null where the
// change is made directly.
IScorePathModel* TupletRecordingScore(const CEditTransaction& transaction, const CStaff* staff)
{
    return transaction.RecordingScore(TupletScore(staff));
}

// With bracket forms 0 (flat) and 3 (none) the bracket is level at its
// start pitch.
bool TupletBracketSlopes(int form)
{
    return form == 1 || form == 2;
}

} // namespace

// ---- Piece -------------------------------------------------------------------------------------

CTupletChunkData* CTupletChunk::GetTuplet() const
{
    // Null both for a piece without data and for data of another kind, so each caller tests the
    // result before using it.
    return dynamic_cast<CTupletChunkData*>(GetData());
}

// Makes one box per piece. Its height covers both bracket ends plus 512 on each side, even if the
// piece shows only part of a sloping bracket: pitches 0x08801000 and 0x08801400 give a box from
// 0x08800E00 to 0x08801600.
void CTupletChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    // Kept for OnHandleMoved, which gets no layout arguments and needs the same staff space to
    // take the end offset off again.
    m_nStaffSpace = args.staffSpace;
    const CTupletChunkData* tuplet = GetTuplet();
    if (!tuplet)
        return;
    const int index = pool.Allocate();
    // A negative index means the pool gave no box; the piece then adds nothing to the list.
    if (index < 0)
        return;
    const std::int32_t start = tuplet->GetBracketPitch(0);
    // The stored end pitch is left untouched while the bracket is level, so the slope returns when
    // the option goes back to form 1 or 2.
    const std::int32_t end = TupletBracketSlopes(TupletDocumentOption(GetStaff(), kOptionTupletBracket))
        ? tuplet->GetBracketPitch(1)
        : start;
    const std::int32_t left = args.xOffset + GetStartX();
    const std::int32_t right = args.xOffset + GetEndX() + GetEndOffsetIfLast(args.staffSpace);
    // The right edge is never placed left of the left one, so a very short piece gives an empty
    // width rather than an inverted box.
    pool.GetAt(index).SetGeometry(this, left, std::min(start, end) - 512, std::max(left, right),
                                  std::max(start, end) + 512, left);
    boxes.push_back(index);
}

// The role tells OnHandleMoved which end is dragged: 1 for the start, 2 for the end. A tuplet
// split into several pieces gets the first handle on its first piece and the second on its last;
// an unsplit one gets both on the same piece.
void CTupletChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const CTupletChunkData* tuplet = GetTuplet();
    if (!tuplet)
        return;
    const bool slopes = TupletBracketSlopes(TupletDocumentOption(GetStaff(), kOptionTupletBracket));
    const auto add = [&](std::int32_t x, std::int32_t pitch, int role) {
        const int index = pool.Allocate();
        if (index < 0)
            return;
        pool.GetAt(index).Set(x, pitch, 3, this, role);
        handles.push_back(index);
    };
    if (IsFirstPiece())
        add(box.left, tuplet->GetBracketPitch(0), 1);
    // A level bracket is drawn at the start pitch, so its end handle has to sit there too and not
    // at the stored end pitch.
    if (IsLastPiece())
        add(box.right, tuplet->GetBracketPitch(slopes ? 1 : 0), 2);
}

// The vertical part of a drag changes the bracket pitches and the horizontal part moves the marker
// of the dragged end. All of it goes through the given transaction.
void CTupletChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction)
{
    CTupletChunkData* tuplet = GetTuplet();
    if (!tuplet)
        return;
    // A level bracket keeps both ends at one height.
    const bool level = !TupletBracketSlopes(TupletDocumentOption(GetStaff(), kOptionTupletBracket));
    // For a level bracket both conditions hold whichever handle is dragged, so the two pitches
    // receive the same y.
    if (handle.role == 1 || level)
        tuplet->SetBracketPitchEx(transaction, 0, y);
    if (handle.role == 2 || level)
        tuplet->SetBracketPitchEx(transaction, 1, y);
    // The handle's end of the bracket takes its marker along.
    if (CLongChunkEnd* begin = tuplet->GetBeginMarker(); begin && handle.role == 1)
        DragMarkerAlongStrip(handle, *begin, std::int64_t{x} + GetStartOffsetIfFirst(m_nStaffSpace), transaction);
    // Layout put the right edge past the end by the end offset; taking it off turns the handle
    // position back into a marker position. With a staff space of 1024 on an ordinary staff the
    // offset is 1440, so a handle at x = 5000 asks for 3560. The sum is made in 64 bits so that it
    // cannot overflow.
    if (CLongChunkEnd* end = tuplet->GetEndMarker(); end && handle.role == 2)
        DragMarkerAlongStrip(handle, *end, std::int64_t{x} - GetEndOffsetIfLast(m_nStaffSpace), transaction);
}

// Uses the same level or sloping rule as Layout and BuildHandles; the three must agree, or the box
// and handles would no longer lie on the drawn bracket.
void CTupletChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    CTupletChunkData* tuplet = GetTuplet();
    if (!tuplet)
        return;
    const int form = TupletDocumentOption(GetStaff(), kOptionTupletBracket);
    const bool inside = TupletDocumentOption(GetStaff(), kOptionTupletInsideBracket) != 0;
    const std::int32_t size = context.GetStaffSpace();
    const std::int32_t start = tuplet->GetBracketPitch(0);
    const std::int32_t end = TupletBracketSlopes(form) ? tuplet->GetBracketPitch(1) : start;
    // On tablature the bracket is an editing aid: shown greyed in the editor
    // only, never printed or exported.
    const CStaff* staff = GetStaff();
    const bool tablature = staff && staff->IsTablature();
    if (tablature) {
        // These returns come before BeginItemDraw, so no item is left open without its
        // EndItemDraw.
        if (!(flags & 8) || context.SkipsCompressedStaves())
            return;
        flags |= chunkDrawHidden;
    }
    context.BeginItemDraw(flags | (tuplet->IsSelected() ? chunkDrawSelected : 0u), tuplet->GetVoice());
    // The reaches before and after are passed beside the box edges, so the drawing context knows
    // both the piece's own extent and how far the bracket extends past it.
    context.DrawTupletBracket(box.left - GetReachBefore(size), start, box.left, box.right,
                              box.right + GetReachAfter(size), end, tuplet->GetNumberText(), form, tablature, inside);
    context.EndItemDraw();
}

int CTupletChunk::GetToolId(CChunkBox*)
{
    const CTupletChunkData* tuplet = GetTuplet();
    // Without data the piece reports the triplet tool.
    return tuplet ? tuplet->GetRatioToolId() : tupletToolTriplet;
}

bool CTupletChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // The septuplet tool is tested on its own beside the range from duplet to custom. Tool 0
    // counts as a tuplet tool here.
    const bool tupletTool = tool == 0 || (tool >= tupletToolDuplet && tool <= tupletToolCustom)
        || tool == tupletToolSeptuplet;
    // Bit 2 of extra accepts whatever tool is set. Mode 0x40 needs a tuplet tool, any one of
    // 0x100, 0x400 and 0x100000 is enough by itself, and 0x10010 counts only with both of its bits
    // set and tool 0.
    return (extra & 2) != 0 || ((mode & 0x40) && tupletTool) || (mode & (0x100 | 0x400 | 0x100000)) != 0
        || ((mode & 0x10010) == 0x10010 && tool == 0);
}

// ---- Data --------------------------------------------------------------------------------------

CTupletChunkData::CTupletChunkData(ScoreId id) : CLongChunkData(kTag, id) {}

// Members hold plain pointers to their tuplets, so they must be released before this object goes,
// or they would keep a pointer to freed memory.
CTupletChunkData::~CTupletChunkData()
{
    // Teardown: the members let go, their measures are not re-timed.
    m_bReleasing = true;
    ReleaseDurations();
}

// Makes the data first and then its begin and end markers, since the marker operations take the
// data object by reference. Ratio, voice and bracket pitches stay at their defaults for the caller
// to set. Returns null if the begin measure has no staff or score, or if the data cannot be found
// after its creation.
CTupletChunkData* CTupletChunkData::Create(CEditTransaction* transaction, CMeasure& beginMeasure,
                                           std::int32_t beginPosition, CMeasure& endMeasure, std::int32_t endPosition)
{
    CStaff* staff = beginMeasure.GetStaff();
    CScore* score = TupletScore(staff);
    if (!staff || !score)
        return nullptr;
    // Without a transaction the ids come from the score's counter and
    // everything is made at once.
    std::unique_ptr<CEditTransaction> own;
    // The local transaction has no history, so nothing made through it can be undone. It lives
    // until the function returns, which covers each use of the pointer below.
    if (!transaction) {
        own = std::make_unique<CEditTransaction>(score->GetDocument(), nullptr, score->GetIdCounter());
        transaction = own.get();
    }
    IScorePathModel& path = *transaction->PathScore(score);
    const ScoreId id = transaction->NextId();
    transaction->ExecuteOrApply(std::make_unique<COpLongChunkCreate>(path, *staff, kTag, id, 0));
    // The operation does not hand back what it made, so the new data is looked up by the id given
    // to it.
    auto* tuplet = dynamic_cast<CTupletChunkData*>(staff->FindLongChunkData(id));
    if (!tuplet)
        return nullptr;
    transaction->ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(path, *tuplet, beginMeasure, kBeginTag,
                                                                         transaction->NextId(), beginPosition));
    transaction->ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(path, *tuplet, endMeasure, kEndTag,
                                                                         transaction->NextId(), endPosition));
    return tuplet;
}

// ---- Ratio and number text ---------------------------------------------------------------------

void CTupletChunkData::SetRatio(std::int32_t actual, std::int32_t normal, const CString& text)
{
    // Counts below 1 leave ratio, text and times as they were. Other methods divide by both
    // counts, so neither may become zero.
    if (actual < 1 || normal < 1)
        return;
    m_nActual = actual;
    m_nNormal = normal;
    m_numberText = text;
    // Needed after the counts are stored, as the event times in the members' measures depend on
    // the ratio.
    RecalcMemberTimes();
}

bool CTupletChunkData::SetRatioEx(CEditTransaction& transaction, std::int32_t actual, std::int32_t normal,
                                  const CString& text)
{
    IScorePathModel* score = TupletRecordingScore(transaction, GetOwner());
    // With no score to record against, the change is made directly and is not undoable.
    if (!score) {
        SetRatio(actual, normal, text);
        return true;
    }
    return transaction.Execute(std::make_unique<COpTupletSetData>(*score, *this, actual, normal, text));
}

bool CTupletChunkData::SetRatioFromPair(CEditTransaction& transaction, std::pair<std::int32_t, std::int32_t> ratio)
{
    // Pairs are stored as normal, then actual, whereas SetRatioEx takes actual first, hence the
    // swap. The pair {2, 3} becomes actual 3, normal 2 and the text "3".
    return SetRatioEx(transaction, ratio.second, ratio.first, DefaultNumberText(ratio.first, ratio.second));
}

// Common ratios show the actual count alone and the others show both: 2 and 3 give "3", while
// normal 3 and actual 5 give "5:3". The normal count comes first in the parameters but last in the
// text.
CString CTupletChunkData::DefaultNumberText(std::int32_t normal, std::int32_t actual)
{
    const bool plain = (actual == 2 && normal == 3) || (actual == 3 && normal == 2) || (actual == 4 && normal == 3)
        || (actual == 5 && normal == 4) || (actual == 6 && normal == 4) || (actual == 7 && normal == 4);
    CString text;
    if (plain)
        text.Format("%i", actual);
    else
        text.Format("%i:%i", actual, normal);
    return text;
}

// Each pair is normal count, then actual count, the order that SetRatioFromPair and ScaleByRatio
// expect.
const std::vector<std::pair<std::int32_t, std::int32_t>>& CTupletChunkData::StandardRatios()
{
    static const std::vector<std::pair<std::int32_t, std::int32_t>> ratios = {{2, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}};
    return ratios;
}

// Turns a played length into the written one: the pair {2, 3} makes 1536 of 1024. The product is
// taken in 64 bits, the division drops the fraction, and a first count of 0 returns the value
// unchanged.
std::int32_t CTupletChunkData::ScaleByRatio(std::pair<std::int32_t, std::int32_t> ratio, std::int32_t value)
{
    if (ratio.first == 0)
        return value;
    return static_cast<std::int32_t>(std::int64_t{value} * ratio.second / ratio.first);
}

void CTupletChunkData::SetRecognizedNumber(int number)
{
    // The time a recognized number is played in; 0 for numbers not known.
    static constexpr std::int32_t normals[] = {0, 0, 3, 2, 3, 4, 4, 4, 12, 12, 12};
    // Keeps the index inside the eleven entries of the table and skips the zeros at 0 and 1.
    if (number < 2 || number > 10)
        return;
    CString text;
    text.Format("%d", number);
    SetRatio(number, normals[number], text);
}

// Both counts must match as they stand, with no reduction: 6 in 4 is the sextuplet tool and not
// the triplet, and 5 in 3 falls through to the custom tool.
int CTupletChunkData::GetRatioToolId() const
{
    struct Entry {
        std::int32_t actual, normal;
        int tool;
    };
    static constexpr Entry tools[] = {{2, 3, tupletToolDuplet},     {3, 2, tupletToolTriplet},
                                      {4, 3, tupletToolQuadruplet}, {5, 4, tupletToolQuintuplet},
                                      {6, 4, tupletToolSextuplet},  {7, 4, tupletToolSeptuplet}};
    for (const Entry& entry : tools)
        if (entry.actual == m_nActual && entry.normal == m_nNormal)
            return entry.tool;
    return tupletToolCustom;
}

// ---- Bracket -----------------------------------------------------------------------------------

std::int32_t CTupletChunkData::GetBracketPitch(int index) const
{
    // Index 0 is the start and 1 the end; other indexes read as 0 and are ignored by
    // SetBracketPitch.
    return index == 0 ? m_nStartPitch : index == 1 ? m_nEndPitch : 0;
}

void CTupletChunkData::SetBracketPitch(int index, std::int32_t pitch)
{
    if (index == 0)
        m_nStartPitch = pitch;
    else if (index == 1)
        m_nEndPitch = pitch;
}

bool CTupletChunkData::SetBracketPitchEx(CEditTransaction& transaction, int index, std::int32_t pitch)
{
    IScorePathModel* score = TupletRecordingScore(transaction, GetOwner());
    // Unlike SetRatioEx this also asks for a history, so a transaction without one sets the pitch
    // directly.
    if (!score || !transaction.GetHistory()) {
        SetBracketPitch(index, pitch);
        return true;
    }
    return transaction.Execute(std::make_unique<COpTupletParam>(*score, *this, index, pitch));
}

// Levels the bracket just outside its members, on the side where it already lies. With a
// transaction the two pitches are set through it; with null they are set directly.
void CTupletChunkData::AutoPlace(CEditTransaction* transaction)
{
    if (m_durations.empty())
        return;
    // The bracket goes below when it lies at or below the staff's middle line.
    const bool below = std::int64_t{m_nStartPitch} + m_nEndPitch < 0x11000802;
    std::int32_t height = 0;
    if (below) {
        std::int32_t lowest = 0;
        // An edge of 0 means the member has no known extent. It must be skipped here, since it
        // would otherwise win as the minimum.
        for (const CDurationChunk* member : m_durations)
            if (const std::int32_t edge = MemberEdge(*member, false); edge != 0)
                lowest = lowest == 0 ? edge : std::min(lowest, edge);
        if (lowest == 0)
            return;
        // The bracket keeps 768 below the lowest member but never comes closer to the staff than
        // the limit. With a lowest edge of 0x08800000 the distance gives 0x087FFD00, so the limit
        // 0x087FFA00 is taken.
        height = std::min(lowest - 768, 0x087FFA00);
    } else {
        std::int32_t highest = 0;
        for (const CDurationChunk* member : m_durations)
            highest = std::max(highest, MemberEdge(*member, true));
        if (highest == 0)
            return;
        // Mirror of the case below: a highest edge of 0x08801000 gives 0x08801300, which is above
        // the limit and is used. Both limits lie 0xA00 from 0x08800400.
        height = std::max(highest + 768, 0x08800E00);
    }
    for (int index : {0, 1}) {
        if (transaction)
            SetBracketPitchEx(*transaction, index, height);
        else
            SetBracketPitch(index, height);
    }
}

// ---- Members -----------------------------------------------------------------------------------

std::int32_t CTupletChunkData::MemberEdge(const CDurationChunk& member, bool top)
{
    // Returns 0 for a duration that is neither chord, rest nor tablature chord; AutoPlace reads
    // that as no edge.
    if (const auto* chord = dynamic_cast<const CStemChunk*>(&member))
        return top ? chord->GetTopPitchWord(false) : chord->GetBottomPitchWord(false);
    if (const auto* rest = dynamic_cast<const CRestChunk*>(&member))
        return top ? rest->GetTopPitchWord() : rest->GetBottomPitchWord();
    if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(&member))
        return top ? tab->GetTopPitchWord() : tab->GetBottomPitchWord();
    return 0;
}

// Follows the order of the member list. Null for the last member and also for a duration that is
// not in this tuplet.
CDurationChunk* CTupletChunkData::GetNextMember(const CDurationChunk& duration) const
{
    const auto found = std::find(m_durations.begin(), m_durations.end(), &duration);
    if (found == m_durations.end() || found + 1 == m_durations.end())
        return nullptr;
    return *(found + 1);
}

// Writes two characters per member: a letter for the duration code, upper case for chords and
// lower case for rests, then the number of dots. A chord of code 3 without dots followed by a rest
// of code 3 with one dot gives "C0c1".
CString CTupletChunkData::DescribeMembers() const
{
    CString pattern;
    for (const CDurationChunk* member : m_durations) {
        const bool chord = dynamic_cast<const CRestChunk*>(member) == nullptr;
        pattern += static_cast<char>(member->GetCode() + (chord ? 64 : 96));
        pattern += static_cast<char>('0' + member->GetDots());
    }
    return pattern;
}

// Finds the written note that the actual count is made of. The members' lengths are added up with
// the ratio taken out, divided by the actual count and matched to a note type with up to two dots.
// With unit 960 and three members of 320 in a 3 in 2 tuplet, each counts 480, the sum is 1440 and
// the result is type 5 without dots. Type and dots are written only when it returns true.
bool CTupletChunkData::GetNormalNoteType(std::int32_t unit, int& type, int& dots) const
{
    if (m_durations.empty())
        return false;
    // A tuplet's extent in time: its first and last members' event times.
    const auto startOf = [](const CTupletChunkData& t) {
        const CVerticalEventChunk* e = t.GetFirstDuration() ? t.GetFirstDuration()->GetVerticalEvent() : nullptr;
        return e ? e->GetTime() : 0;
    };
    // This is the time at which the last member starts, not where it stops sounding.
    const auto endOf = [](const CTupletChunkData& t) {
        const CVerticalEventChunk* e = t.GetLastDuration() ? t.GetLastDuration()->GetVerticalEvent() : nullptr;
        return e ? e->GetTime() : 0;
    };
    const std::int32_t ownStart = startOf(*this);
    const std::int32_t ownEnd = endOf(*this);
    std::int64_t sum = 0;
    for (const CDurationChunk* member : m_durations) {
        std::int64_t value = member->GetDurationIn(unit);
        // Freed of the tuplets that enclose this one (this one included).
        for (std::size_t i = 0; i < member->GetTupletCount(); ++i) {
            const CTupletChunkData& other = *member->GetTuplet(i);
            const std::int32_t start = startOf(other);
            const std::int32_t end = endOf(other);
            // A tuplet that starts earlier, ends later or covers the same extent has its scaling
            // undone. One nested inside keeps its scaling, because its notes fill only their
            // scaled time within this tuplet.
            if (start < ownStart || end > ownEnd || (start == ownStart && end >= ownEnd))
                value = value / other.GetNormal() * other.GetActual();
        }
        sum += value;
    }
    // A sum that does not divide evenly by the actual count has no single note value as its unit.
    if (sum % m_nActual != 0)
        return false;
    // Both sides are multiplied by 128 so that the shortest length, a 32nd of the unit, stays a
    // whole number: for unit 960 the scale starts at 3840, and a length of 480 becomes 61440,
    // which is 3840 shifted by 4.
    const std::int64_t d = sum / m_nActual * 128;
    const std::int64_t c = std::int64_t{4} * unit;
    for (int i = 0; i <= 8; ++i) {
        const std::int64_t e = c << i;
        const int code = 9 - i;
        // Lengths are tried in rising order and the first that is not shorter wins, so a value in
        // between is rounded up: 500 with unit 960 gives type 5 with one dot.
        if (e >= d) {
            type = code;
            dots = 0;
            return true;
        }
        if (e + e / 2 >= d) {
            type = code;
            dots = 1;
            return true;
        }
        if (e + e / 2 + e / 4 >= d) {
            type = code;
            dots = 2;
            return true;
        }
    }
    return false;
}

// Adding a member twice has no effect. New ones go to the end, so the list is in score order only
// if they are added in that order, as UpdateMembers does.
void CTupletChunkData::AddDuration(CDurationChunk& duration)
{
    if (std::find(m_durations.begin(), m_durations.end(), &duration) == m_durations.end())
        m_durations.push_back(&duration);
}

void CTupletChunkData::DropDuration(CDurationChunk& duration)
{
    m_durations.erase(std::remove(m_durations.begin(), m_durations.end(), &duration), m_durations.end());
}

void CTupletChunkData::ReleaseDurations()
{
    // Each release calls back into DropDuration, which edits the list.
    const std::vector<CDurationChunk*> durations = m_durations;
    for (CDurationChunk* duration : durations)
        duration->RemoveTuplet(*this);
    m_durations.clear();
}

// The set keeps each measure once, so a measure holding three members is re-timed a single time.
void CTupletChunkData::RecalcMemberTimes() const
{
    std::set<CMeasure*> measures;
    for (const CDurationChunk* member : m_durations)
        if (CMeasure* measure = member->GetMeasure())
            measures.insert(measure);
    for (CMeasure* measure : measures)
        measure->RecalcTimes(false);
}

// Gathers the covered durations anew from the markers and re-times the measures the tuplet has
// left as well as those it now covers.
void CTupletChunkData::UpdateMembers()
{
    // The old measures must be noted before the release empties the list; otherwise notes that
    // drop out of the tuplet would keep their scaled times.
    std::set<CMeasure*> measures;
    for (const CDurationChunk* member : m_durations)
        if (CMeasure* measure = member->GetMeasure())
            measures.insert(measure);
    ReleaseDurations();
    CLongChunkEnd* begin = GetBeginMarker();
    CLongChunkEnd* end = GetEndMarker();
    // A tuplet that lost a marker covers nothing rather than the rest of the staff.
    if (begin && end && begin->GetMeasure() && end->GetMeasure() && begin->GetStaff()) {
        const CStaff& staff = *begin->GetStaff();
        std::vector<CDurationChunk*> found;
        bool started = false;
        bool ended = false;
        // Walks the measures from the begin marker on, chunk by chunk, and stops at the end
        // marker. If the end marker comes before the begin marker in the same measure, the walk
        // ends with nothing found.
        for (CMeasure* measure = begin->GetMeasure(); measure && !ended; measure = staff.GetNextMeasure(measure)) {
            for (std::size_t i = 0; i < measure->GetChunkCount() && !ended; ++i) {
                CMeasureChunk* chunk = measure->GetChunk(i);
                if (chunk == begin) {
                    started = true;
                    continue;
                }
                if (chunk == end)
                    ended = true;
                auto* event = started && !ended ? dynamic_cast<CVerticalEventChunk*>(chunk) : nullptr;
                for (int slot = 0; event && slot < kEventVoiceSlots; ++slot)
                    if (m_nVoice == -1 || slot == m_nVoice)
                        if (CDurationChunk* duration = event->GetDurationVoice(slot))
                            found.push_back(duration);
            }
        }
        // Durations are attached only once the end marker has been met, so a walk that runs off
        // the last measure changes no member.
        if (ended)
            for (CDurationChunk* duration : found)
                duration->AddTuplet(*this);
    }
    // Each member scales by its tuplets outermost first: the one of more
    // members encloses the other.
    for (CDurationChunk* member : m_durations)
        std::stable_sort(member->m_tuplets.begin(), member->m_tuplets.end(),
                         [](const CTupletChunkData* a, const CTupletChunkData* b) {
                             return a->m_durations.size() > b->m_durations.size();
                         });
    for (const CDurationChunk* member : m_durations)
        if (CMeasure* measure = member->GetMeasure())
            measures.insert(measure);
    // Comes last because the times depend on both the new membership and the order of the tuplets.
    for (CMeasure* measure : measures)
        measure->RecalcTimes(false);
}

// ---- Span --------------------------------------------------------------------------------------

void CTupletChunkData::RebuildChunks()
{
    // The order matters: the members are looked up between the markers and the geometry is laid
    // over the pieces, so both follow the rebuilding from the markers.
    RebuildFromMarkers();
    UpdateMembers();
    UpdateGeometry();
}

void CTupletChunkData::UpdateGeometry()
{
    UpdateGeometryCommon();
}

bool CTupletChunkData::AttachEnd(CLongChunkEnd& marker)
{
    // Markers of other line kinds are refused before any link is made.
    if (marker.GetTag() != kBeginTag && marker.GetTag() != kEndTag)
        return false;
    return LinkEnd(marker);
}

// With a history the whole removal is one undoable step; without one the markers leave their
// measures and the data is detached directly.
bool CTupletChunkData::Remove(CEditTransaction& transaction)
{
    IScorePathModel* score = transaction.GetHistory() ? transaction.PathScore(TupletScore(GetOwner())) : nullptr;
    if (!score) {
        // The markers go first, as the data that names them is not used again after the detaching.
        for (CLongChunkEnd* marker : {GetBeginMarker(), GetEndMarker()})
            if (marker && marker->GetMeasure())
                marker->GetMeasure()->RemoveChunk(*marker, true, nullptr);
        return DetachLongChunkData(this);
    }
    transaction.Begin(kIdsDeleteTuplet);
    // Undo makes a new triplet: these steps, recorded with the values the
    // tuplet has, give it back its own.
    SetVoiceEx(transaction, -1);
    transaction.Execute(std::make_unique<COpTupletSetData>(*score, *this, m_nActual, m_nNormal, m_numberText));
    for (int index : {0, 1})
        transaction.Execute(std::make_unique<COpTupletParam>(*score, *this, index, GetBracketPitch(index)));
    Hide(transaction, false);
    // Deleting the markers before the data lets undo recreate the data first, so that the markers
    // have something to attach to.
    for (CLongChunkEnd* marker : {GetBeginMarker(), GetEndMarker()})
        if (marker && marker->GetMeasure())
            transaction.Execute(std::make_unique<COpLongChunkEndDel>(*score, *marker));
    const bool done = transaction.Execute(std::make_unique<COpLongChunkDel>(*score, *this));
    transaction.End();
    return done;
}

void CTupletChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    // The durations it scales: the pieces go with the data and are no one's to list.
    members.insert(members.end(), m_durations.begin(), m_durations.end());
}

CChunk* CTupletChunkData::GetFirstMember() const
{
    // Gives a bracket piece, not a duration as CollectMembers does; null while no pieces have been
    // built.
    return GetPieces().empty() ? nullptr : GetPieces().front();
}

CChunk* CTupletChunkData::GetLastMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().back();
}

// Fields follow the base body in the order Read expects: voice, normal, actual, text, start pitch,
// end pitch. The voice takes one signed byte, so -1 for all voices is stored as 0xFF and read back
// as -1.
void CTupletChunkData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    writer.WriteU8(static_cast<std::uint8_t>(static_cast<std::int8_t>(m_nVoice)));
    writer.WriteU16(static_cast<std::uint16_t>(m_nNormal));
    writer.WriteU16(static_cast<std::uint16_t>(m_nActual));
    writer.WriteString(m_numberText, 3);
    writer.WriteU32(static_cast<std::uint32_t>(m_nStartPitch));
    writer.WriteU32(static_cast<std::uint32_t>(m_nEndPitch));
}

void CTupletChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    const std::uint16_t version = reader.GetVersion();
    // Bodies older than this version have no voice byte; reading one would shift all later fields.
    // They cover all voices.
    m_nVoice = version >= kVersionVoice ? static_cast<std::int8_t>(reader.ReadU8()) : -1;
    // Read into locals and checked first, so a bad ratio never reaches the object.
    const std::int32_t normal = reader.ReadU16();
    const std::int32_t actual = reader.ReadU16();
    // Every member's length is divided by the actual count.
    if (normal == 0 || actual == 0)
        ThrowLnfFormatException(CLnfFormatException::badValue, "tuplet ratio with a zero count");
    m_nNormal = normal;
    m_nActual = actual;
    reader.ReadString(m_numberText, 3);
    // Older bodies end before the pitches, and the object then keeps the ones it already has.
    if (version >= kVersionBracketPitches) {
        m_nStartPitch = static_cast<std::int32_t>(reader.ReadU32());
        m_nEndPitch = static_cast<std::int32_t>(reader.ReadU32());
        // Layout reaches half a staff space beyond the bracket's ends.
        reader.CheckValue(m_nStartPitch, -kLnfMaxPitchWord, kLnfMaxPitchWord, "tuplet start pitch");
        reader.CheckValue(m_nEndPitch, -kLnfMaxPitchWord, kLnfMaxPitchWord, "tuplet end pitch");
    }
}

std::int32_t CTupletChunkData::GetStartOffset(std::int32_t) const
{
    return 0;
}

// The base distance is lengthened by a quarter. A staff space of 1024 gives 1152 + 288 = 1440, and
// on tablature 576 + 144 = 720.
std::int32_t CTupletChunkData::GetEndOffset(std::int32_t staffSpace) const
{
    // Tablature brackets end closer: the fret digits are narrower than heads.
    const CStaff* staff = GetOwner();
    const std::int32_t b = staff && staff->IsTablature() ? staffSpace * 9 / 16 : staffSpace * 9 / 8;
    return b + b / 4;
}

void CTupletChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                             const PasteOptions*, std::int32_t offset)
{
    PasteByMarkers(target, transaction, associations, offset);
}

// Takes over ratio, number text and voice but leaves the bracket pitches alone. A source of
// another kind changes nothing.
void CTupletChunkData::CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    auto* tuplet = dynamic_cast<CTupletChunkData*>(&source);
    if (!tuplet)
        return;
    SetRatioEx(transaction, tuplet->m_nActual, tuplet->m_nNormal, tuplet->m_numberText);
    SetVoiceEx(transaction, tuplet->GetVoice());
}

void CTupletChunkData::MarkMembers(bool mark)
{
    for (CDurationChunk* member : m_durations)
        mark ? member->Highlight() : member->Unhighlight();
}

std::unique_ptr<CLongChunk> CTupletChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CTupletChunk>(id);
}

namespace {
// The new object has default values until a body is read into it or operations set them; the
// caller owns it.
std::unique_ptr<CScoreObject> CreateTupletData(std::uint32_t, ScoreId id)
{
    return std::make_unique<CTupletChunkData>(id);
}
} // namespace

void RegisterTupletKind(CChunkTagTable& table)
{
    RegisterLongChunkKind(table, CTupletChunkData::kTag, &CreateTupletData, true);
}

} // namespace jx
