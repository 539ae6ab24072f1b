// Where a chord stands and what it hands the drawing routines: its stem
// line, the room it needs, where its stem ends, its boxes and handle, its
// ledger lines and whether a chord of another voice may share its column.
#include "Core/CScoreDocumentCore.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/IMemberSpanData.h"
#include "Items/IScoreDrawContext.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>
#include <climits>

namespace jx {

namespace {
// The staff space the caller gave, or the measure's for a negative one.
std::int32_t StemLayoutStaffSpace(const CDurationChunk& chord, std::int32_t s)
{
    // Zero counts as a given value. A chord outside a measure gets 0 for a negative one, and the
    // widths built on it are then 0 too.
    if (s >= 0)
        return s;
    const CMeasure* measure = chord.GetMeasure();
    return measure ? measure->GetParam(measureParamLineSpacing) : 0;
}

// Every chord is in a beam of its own at most: a beam of one draws a flag.
bool StemInLongBeam(const IMemberSpanData* beam)
{
    // A beam of one has the same first and last member and so does not count as long.
    return beam && beam->GetFirstMember() != beam->GetLastMember();
}

// Rests always stand on their own staff.
bool StemWhollyOnOwnStaff(const CDurationChunk& chunk)
{
    const auto* chord = dynamic_cast<const CStemChunk*>(&chunk);
    return !chord || chord->IsOnOwnStaff();
}

// Document option: the line style of cross-staff voice lines.
constexpr UINT kStemOptionCrossStaffVoicing = 8248;

int StemCrossStaffLineStyle(const CDurationChunk& chord)
{
    // The style is 0 when the way from the chord to its document breaks off at any point.
    const CMeasure* measure = chord.GetMeasure();
    const CScore* score = measure ? measure->GetScore() : nullptr;
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    return document ? document->GetNumberedOption(kStemOptionCrossStaffVoicing) : 0;
}

// A chord set wholly on the staff above or below is joined to the chords
// of its voice before and after it on its own staff.
void StemDrawCrossStaffVoiceLines(CStemChunk& chord, IScoreDrawContext& context, const CChunkBox& own,
                                  unsigned flags)
{
    // The lowest note answers for the staff above and the highest for the one below, so either
    // test holds only when the whole chord has left its own staff.
    const bool above = chord.IsOnStaffAbove();
    const CMeasure* measure = chord.GetMeasure();
    if (chord.IsBeamed() || !measure || (!above && !chord.IsOnStaffBelow()))
        return;
    CDurationChunk* previous = nullptr;
    CDurationChunk* next = nullptr;
    measure->FindVoiceNeighbours(chord, chord.GetVoice(), previous, next);
    // Pitch words grow upwards, but the box edges are not relied on to come in one order, so the
    // lower and higher are picked here.
    const std::int32_t ownLow = std::min(own.top, own.bottom);
    const std::int32_t ownHigh = std::max(own.top, own.bottom);
    // Two steps off each end, towards the other staff.
    const std::int32_t ownPitch = above ? ownLow - 512 : ownHigh + 512;
    // The other end of the line, set off the opposite way: for a chord above, the line starts two
    // steps over the neighbour's highest edge and ends two steps under the chord's lowest.
    const auto neighbourPitch = [above](const CChunkBox& box) {
        return above ? std::max(box.top, box.bottom) + 512 : std::min(box.top, box.bottom) - 512;
    };
    const int style = StemCrossStaffLineStyle(chord);
    const int voice = static_cast<int>(chord.GetDisplayVoice()) - 1;
    // Both neighbours are looked up on the chord's own strip; one without a box there gets no
    // line.
    if (previous && StemWhollyOnOwnStaff(*previous))
        if (const CChunkBox* box = previous->FindBox(own.GetStrip()))
            context.DrawConnectingLine(box->right, neighbourPitch(*box), own.left, ownPitch, style, voice, flags);
    if (next && StemWhollyOnOwnStaff(*next))
        if (const CChunkBox* box = next->FindBox(own.GetStrip()))
            context.DrawConnectingLine(own.right, ownPitch, box->left, neighbourPitch(*box), style, voice, flags);
}
} // namespace

// Grace heads are half as wide: for a staff space of 256 they take 144, the others 288.
std::int32_t CStemChunk::GetHeadWidth(std::int32_t s) const
{
    return GetGraceKind() != durationGraceNone ? s * 9 / 16 : s * 9 / 8;
}

// The array has an entry for each staff the notes can stand on. An entry still at kNoHighStep
// means no head on this side there, so a single other value is enough.
bool CStemChunk::HasLeftHead() const
{
    return std::any_of(m_leftHigh.begin(), m_leftHigh.end(), [](std::int32_t v) { return v != kNoHighStep; });
}

bool CStemChunk::HasRightHead() const
{
    return std::any_of(m_rightHigh.begin(), m_rightHigh.end(), [](std::int32_t v) { return v != kNoHighStep; });
}

bool CStemChunk::ShowsFlag() const
{
    return m_nCode > 4 && !IsBeamed();
}

// The x of the stem, from which heads, dots and marks are placed. A left head pushes it one head
// width to the right of the event's x to make room. m_nOffset counts quarters of a head width:
// with a width of 288 and an offset of 2, 144 is added.
std::int32_t CStemChunk::GetX(std::int32_t s) const
{
    const std::int32_t w = GetHeadWidth(StemLayoutStaffSpace(*this, s));
    const CVerticalEventChunk* event = GetVerticalEvent();
    std::int32_t x = event ? event->GetPageX() : 0;
    if (HasLeftHead())
        x += w;
    return x + w * m_nOffset / 4;
}

// Counted in quarters of a head width, like m_nOffset. A left head and a flag at offset 0 give 8,
// two head widths. A right head and a flag share the same room and count once.
std::int32_t CStemChunk::GetRightExtent() const
{
    return m_nOffset + (HasLeftHead() ? 4 : 0) + (HasRightHead() || ShowsFlag() ? 4 : 0);
}

// A pitch word is 256 to the step, so stem heights add to it directly: top pitch 4 with an upward
// stem of 1792 gives 2816, eleven steps. Codes up to 2 have no stem to add. With own set,
// GetStemHeight is used in place of GetEffectiveStemHeight.
std::int32_t CStemChunk::GetTopPitchWord(bool own) const
{
    const std::int32_t top = m_nTopNotePitch * 256;
    if (m_nCode <= 2)
        return top;
    if (own) {
        const std::int32_t height = GetStemHeight();
        return height > 0 ? top + height : top;
    }
    return IsStemDown() ? top : top + GetEffectiveStemHeight();
}

// A downward stem has a negative height, so adding it lowers the edge: bottom pitch 2 with a
// height of -1792 gives -1280.
std::int32_t CStemChunk::GetBottomPitchWord(bool own) const
{
    const std::int32_t bottom = m_nBottomNotePitch * 256;
    if (m_nCode <= 2)
        return bottom;
    if (own) {
        const std::int32_t height = GetStemHeight();
        return height <= 0 ? bottom + height : bottom;
    }
    return IsStemDown() ? bottom + GetEffectiveStemHeight() : bottom;
}

// The height is counted from the note on the side the stem points to. The code is not tested here,
// so stemless chords have to be sorted out beforehand, as BuildHandles does.
std::int32_t CStemChunk::GetStemEndPitch() const
{
    return GetStemHeight() + (IsStemDown() ? m_nBottomNotePitch : m_nTopNotePitch) * 256;
}

// Flags reach from the stem's end back towards the heads: 1536, or six steps, for codes 5 and 6,
// and one step more for every two codes after that, so 1792 for code 7. Below 5 both edges are 0
// and the area is empty.
std::int32_t CStemChunk::GetFlagAreaBottom() const
{
    if (m_nCode < 5)
        return 0;
    if (IsStemDown())
        return GetBottomPitchWord(false);
    return GetTopPitchWord(false) - 1536 - (m_nCode - 5) / 2 * 256;
}

// For a downward stem the stem's end is the lower edge, so the depth is added upwards from it.
std::int32_t CStemChunk::GetFlagAreaTop() const
{
    if (m_nCode < 5)
        return 0;
    if (IsStemDown())
        return GetBottomPitchWord(false) + 1536 + (m_nCode - 5) / 2 * 256;
    return GetTopPitchWord(false);
}

// If even the lowest note is anchored above, the rest are too. An empty chord, or one spread over
// several staves, fails this test and the two after it.
bool CStemChunk::IsOnStaffAbove() const
{
    return !m_notes.empty() && (m_notes.front()->GetPitch() & kNoteAnchorMask) == kNoteAnchorAbove;
}

bool CStemChunk::IsOnStaffBelow() const
{
    return !m_notes.empty() && (m_notes.back()->GetPitch() & kNoteAnchorMask) == kNoteAnchorBelow;
}

bool CStemChunk::IsOnOwnStaff() const
{
    return !m_notes.empty() && (m_notes.front()->GetPitch() & kNoteAnchorMask) == kNoteAnchorOwn &&
           (m_notes.back()->GetPitch() & kNoteAnchorMask) == kNoteAnchorOwn;
}

// ---- Boxes and handles ------------------------------------------------------------------------------

void CStemChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const std::int32_t s = args.staffSpace;
    const std::int32_t w = GetHeadWidth(s);
    const std::int32_t x = args.xOffset + GetX(s);
    const std::int32_t left = HasLeftHead() ? x - w : x;
    // A flag takes the same room as a right head, so either one widens the box by one head width.
    const std::int32_t right = HasRightHead() || ShowsFlag() ? x + w : x;
    const std::int32_t top = GetTopPitchWord(false);
    const std::int32_t bottom = GetBottomPitchWord(false);
    const int index = pool.Allocate();
    // When the pool has no box left, the notes are not laid out either, and the event's box stays
    // as it was.
    if (index < 0)
        return;
    pool.GetAt(index).SetGeometry(this, left, top, right, bottom, x);
    boxes.push_back(index);
    // The heads are given the same pool, so the chord's box is fetched again by its index
    // afterwards instead of being held by reference.
    for (const auto& note : m_notes)
        note->LayoutHead(pool, s, x, args.xOffset, boxes);
    if (args.eventBox >= 0 && pool.IsLive(args.eventBox)) {
        CChunkBox& grown = pool.GetAt(args.eventBox);
        const CChunkBox& own = pool.GetAt(index);
        grown.left = std::min(grown.left, own.left);
        grown.right = std::max(grown.right, own.right);
        grown.top = std::min(grown.top, own.top);
        grown.bottom = std::max(grown.bottom, own.bottom);
    }
    // The marks above and below get boxes of their own for the editor.
    const auto markBox = [&](std::int32_t y1, std::int32_t y2, std::int32_t part) {
        const int mark = pool.Allocate();
        if (mark < 0)
            return;
        CChunkBox& box = pool.GetAt(mark);
        box.SetGeometry(this, left, y1, right, y2, x);
        // Draw tells these boxes from the chord's main one by this flag; owner and anchor are the
        // same.
        box.partFlags = part;
        boxes.push_back(mark);
    };
    // A negative m_nFermata stands above, a positive one below. At 256 to the step, the upper box
    // covers 2 to 6 steps over the top edge and the lower one 1 to 5 steps under the bottom edge.
    if (m_nFermata < 0 || m_articulations.HasMarksAbove())
        markBox(top + 0x200, top + 0x600, kMarksAboveBox);
    if (m_nFermata > 0 || m_articulations.HasMarksBelow())
        markBox(bottom - 0x500, bottom - 0x100, kMarksBelowBox);
}

void CStemChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    if (IsBeamed() || m_nCode <= 2)
        return;
    const int index = pool.Allocate();
    if (index < 0)
        return;
    // The box must be one that Layout has filled, since its anchor is taken as the stem's x and
    // not worked out again.
    pool.GetAt(index).Set(box.anchorX, GetStemEndPitch(), 1, this, kStemEndHandleRole);
    handles.push_back(index);
}

// ---- Recognition ---------------------------------------------------------------------------------------

CImageArea CStemChunk::GetRecogRect() const
{
    // Starts from the chord's own area, while the four edge methods after it look at the heads
    // alone.
    CImageArea area = m_recogRect;
    for (const auto& note : m_notes)
        area.Union(note->GetRecogRect());
    return area;
}

std::int32_t CStemChunk::GetRecogLeft() const
{
    // INT32_MAX is the answer when no head has an area; it leaves a minimum taken over several
    // chords unchanged.
    std::int32_t value = INT32_MAX;
    for (const auto& note : m_notes)
        if (note->GetRecogRect().HasArea())
            value = std::min<std::int32_t>(value, note->GetRecogRect().GetRect().left);
    return value;
}

std::int32_t CStemChunk::GetRecogTop() const
{
    std::int32_t value = INT32_MAX;
    for (const auto& note : m_notes)
        if (note->GetRecogRect().HasArea())
            value = std::min<std::int32_t>(value, note->GetRecogRect().GetRect().top);
    return value;
}

std::int32_t CStemChunk::GetRecogRight() const
{
    // Here 0 stands for no head with an area, so it must not be read as a real edge.
    std::int32_t value = 0;
    for (const auto& note : m_notes)
        if (note->GetRecogRect().HasArea())
            value = std::max<std::int32_t>(value, note->GetRecogRect().GetRect().right);
    return value;
}

std::int32_t CStemChunk::GetRecogBottom() const
{
    std::int32_t value = 0;
    for (const auto& note : m_notes)
        if (note->GetRecogRect().HasArea())
            value = std::max<std::int32_t>(value, note->GetRecogRect().GetRect().bottom);
    return value;
}

void CStemChunk::SumHeadHeights(double& sum, int& count) const
{
    // Adds to the caller's running totals, which must be set before the first chord. The mean
    // height is sum over count, and count stays 0 when no head has an area.
    for (const auto& note : m_notes) {
        if (!note->GetRecogRect().HasArea())
            continue;
        const CRect& r = note->GetRecogRect().GetRect();
        sum += static_cast<double>(r.bottom) - r.top;
        ++count;
    }
}

// ---- Voices side by side ---------------------------------------------------------------------------------

bool CStemChunk::CanShareHeadsWith(const CStemChunk& other) const
{
    // Two chords can share a column only with their stems on opposite sides.
    if (IsStemDown() == other.IsStemDown())
        return false;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < m_notes.size() && m_notes[i]->GetPitch() > other.m_nTopNotePitch)
        ++i;
    while (j < other.m_notes.size() && other.m_notes[j]->GetPitch() > m_nTopNotePitch)
        ++j;
    if (i == m_notes.size() || j == other.m_notes.size())
        return false;
    for (; i < m_notes.size() && j < other.m_notes.size(); ++i, ++j)
        if (!m_notes[i]->CanShareHeadWith(*other.m_notes[j]))
            return false;
    return true;
}

// ---- Drawing ----------------------------------------------------------------------------------------------

int CStemChunk::GetLedgerHeadKind() const
{
    // Grace is asked first, so a grace chord of code 2 or less still gives 1.
    if (GetGraceKind() != durationGraceNone)
        return 1;
    return m_nCode <= 2 ? 2 : 0;
}

std::int32_t CStemChunk::LedgerLineWidth(std::int32_t headWidth, int headKind)
{
    // For a head width of 288 the lines are 216, 504 and 432 wide, in the order of the cases.
    switch (headKind) {
    case 1: return headWidth * 3 / 4;
    case 2: return headWidth * 7 / 4;
    default: return headWidth * 6 / 4;
    }
}

void CStemChunk::DrawLedgerLines(IScoreDrawContext& context, int staffDelta)
{
    CChunkBox* box = FindBox(nullptr);
    const CMeasure* measure = GetMeasure();
    if (m_notes.empty() || !box || !measure || staffDelta < -1 || staffDelta > 1)
        return;
    // Shifts -1, 0 and 1 to the indexes 0, 1 and 2; the range test above keeps the arrays from
    // being read outside them.
    const auto staff = static_cast<std::size_t>(staffDelta + 1);
    const std::int32_t bottom = measure->GetParam(measureParamFirstLineStep);
    // Lines lie two steps apart, so five lines put the top 8 steps over the bottom.
    const std::int32_t top = bottom + 2 * (measure->GetParam(measureParamLineCount) - 1);
    context.DrawChordLedgerLines(box->anchorX, m_leftLow[staff], m_leftHigh[staff], m_rightLow[staff],
                                 m_rightHigh[staff], GetLedgerHeadKind(), bottom, top);
}

void CStemChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter)
{
    // The marks are drawn along with the chord's main box; drawing for these boxes as well would
    // repeat them.
    if (box.partFlags & (kMarksAboveBox | kMarksBelowBox))
        return;
    // The call may come with a box of another owner; the chord's own box on the same strip then
    // gives the position. The returns all lie before BeginItemDraw, so that it is always matched
    // by EndItemDraw.
    CChunkBox* own = box.GetOwner() == this ? &box : FindBox(box.GetStrip());
    if (!own)
        return;
    if (IsSelected())
        flags |= chunkDrawSelected;
    if (IsHidden())
        flags |= chunkDrawHidden;
    const std::int32_t x = own->anchorX;
    const std::int32_t s = context.GetStaffSpace();
    const bool longBeam = StemInLongBeam(m_pBeam);
    const std::int32_t height = m_nCode <= 2 ? 0 : GetEffectiveStemHeight();
    context.BeginItemDraw(flags, static_cast<int>(m_nDisplayVoice) - 1);
    // Ledger lines first, so that the heads lie over them.
    if (own == &box)
        DrawLedgerLines(context, 0);
    // In a long beam the chord is drawn with code 4, the highest without a flag.
    context.DrawChordStem(x, longBeam ? 4 : m_nCode, m_nBottomNotePitch, m_nTopNotePitch, height, GetGraceKind(),
                          m_articulations.Get(articulationTremolo), longBeam);

    // Half the width of a normal head to the side of the stem, so that the marks stand over the
    // middle of the heads.
    const std::int32_t markX = HasLeftHead() ? x - s * 9 / 16 : x + s * 9 / 16;
    // Three steps clear of the top note, and of the stem as well when it points up: a height of
    // 1792 adds 7 and makes it 10 steps.
    const std::int32_t above = m_nTopNotePitch + 3 + (!IsStemDown() && m_nCode > 2 ? height / 256 : 0);
    // The height is negative for a downward stem, so the minus sign turns it into steps to go
    // further down.
    const std::int32_t below = m_nBottomNotePitch - 3 - (IsStemDown() && m_nCode > 2 ? -height / 256 : 0);
    context.DrawChordArticulations(markX, above, below, m_articulations, m_nFermata);

    if (parameter != 0)
        for (const auto& note : m_notes)
            if (CChunkBox* head = note->FindBox(own->GetStrip()))
                note->Draw(context, *head, flags, 0);

    if (m_nDots > 0 && !m_notes.empty()) {
        // A note on a line puts its dots in the space above; notes a second
        // apart share one row of dots.
        std::vector<std::int32_t> steps;
        for (const auto& note : m_notes) {
            // Even steps are lines and move up by one: steps 4 and 5 both give 5 and share a row,
            // while 3 and 4 give 3 and 5. Comparing with the last entry alone works because the
            // notes are sorted.
            const std::int32_t step = note->GetPitch() + ((note->GetPitch() & 1) == 0 ? 1 : 0);
            if (steps.empty() || steps.back() != step)
                steps.push_back(step);
        }
        // Heads to the right of the stem push the dots out by one more staff space.
        context.DrawChordDots(x + s * 3 / 4 + (HasRightHead() ? s : 0), m_nDots, steps);
    }
    StemDrawCrossStaffVoiceLines(*this, context, *own, flags);
    context.EndItemDraw();
}

} // namespace jx
