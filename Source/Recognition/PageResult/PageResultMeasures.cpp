// The adders that make the page's measures and their timed content:
// barlines split the measure columns, endings, measure repeats and
// multi-measure rests mark barlines, measures and columns, clefs and key and
// time signatures push each measure's content start, and rests become
// events of the measures.
#include "PageResult/PageResult.h"

#include "Core/CLnfReader.h"
#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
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

constexpr std::int32_t kMeasuresOwnStaffAnchor = 0x08 << 16;

// The barline at the start or end of the column nearest to offset.
CBarlineChunk* MeasuresBarlineAt(const CSystem& column, std::int32_t offset)
{
    // The exact middle counts to the end: in a column 1000 wide, offset 499 gives the start
    // barline and 500 the end barline.
    return offset < column.GetWidth() / 2 ? column.GetStartBarline() : column.GetEndBarline();
}

} // namespace

CRect CPageResult::ToScore(const CRect& rect) const
{
    return CRect(ToScore(rect.left), ToScore(rect.top), ToScore(rect.right), ToScore(rect.bottom));
}

// A measure with nothing recorded starts its content at 0, its left edge.
std::int32_t CPageResult::GetContentStart(const CMeasure& measure) const
{
    const auto found = m_contentStarts.find(&measure);
    return found != m_contentStarts.end() ? found->second.contentStart : 0;
}

// Gives -1, not 0, for a measure without a record, so that a caller can tell it from a start at
// the left edge.
std::int32_t CPageResult::GetContentStartBeforeTime(const CMeasure& measure) const
{
    const auto found = m_contentStarts.find(&measure);
    return found != m_contentStarts.end() ? found->second.beforeTime : -1;
}

// The start only ever moves right, so clefs and key signatures of one measure can be added in
// either order.
void CPageResult::PushContentStart(const CMeasure& measure, std::int32_t start)
{
    TMeasureStarts& starts = m_contentStarts[&measure];
    starts.contentStart = std::max(starts.contentStart, start);
}

// Scales the space between content start and column end to 32768. In a column 1200 wide with
// content from 200, offset 450 gives 250 * 32768 / 1000 = 8192. The result is negative left of the
// content start. It uses the start known at the time of the call: a clef or signature added later
// does not move events already placed.
std::int32_t CPageResult::PositionIn(const CMeasure& measure, std::int32_t offset) const
{
    const CSystem* column = measure.GetSystem();
    const std::int32_t start = GetContentStart(measure);
    const std::int32_t room = (column ? column->GetWidth() : 0) - start;
    // Also keeps the division below from a zero or negative divisor.
    if (room <= 0)
        return 0;
    // A measure far narrower than its content start would give positions
    // no measure can hold: they end at the farthest a file keeps.
    constexpr auto kFarthest = static_cast<double>(kLnfMaxLength);
    // Clamped while still a double, since converting one that is out of range to an integer is
    // undefined.
    return static_cast<std::int32_t>(std::clamp((offset - start) * 32768.0 / room, -kFarthest, kFarthest));
}

// Here xs counts from the system's left edge, so callers subtract SystemLeft first. FindColumn
// sets offset even where null is returned.
CMeasure* CPageResult::PlaceAt(int n, std::int32_t xs, std::int32_t& offset) const
{
    const CSystem* column = FindColumn(n, xs, offset);
    const int stave = m_cursors[Slot(n)].stave;
    return column != nullptr && stave >= 0 ? UsedMeasure(*column, stave) : nullptr;
}

// True for a sign that ends within a quarter of the first stave's height of the system's right
// edge, or past it. With height 40 and the edge at 1000, a right side of 991 counts and 990 does
// not.
bool CPageResult::StandsAtLineEnd(int n, const CRect& rect) const
{
    const TRecogSystem* system = GetRecogSystem(n);
    if (system == nullptr || system->staves.empty())
        return false;
    const TRecogStave& first = system->staves.front();
    return rect.right + (first.bottom - first.top) / 4 > system->right;
}

std::int32_t CPageResult::SystemLeft(int n) const
{
    const TRecogSystem* system = GetRecogSystem(n);
    return system != nullptr ? ToScore(system->left) : 0;
}

// Returns an existing barline if x is close to one, and otherwise splits the column at x. Unlike
// in AddChord, x is already counted from the system's left edge, so nothing is subtracted before
// FindColumn.
CBarlineChunk* CPageResult::AddBarline(int n, int x, int nearEnd)
{
    const TRecogSystem* system = GetRecogSystem(n);
    if (m_pPart == nullptr || system == nullptr || system->staves.empty())
        return nullptr;
    std::int32_t o = 0;
    CSystem* column = FindColumn(n, ToScore(x), o);
    if (column == nullptr)
        return nullptr;
    const TRecogStave& first = system->staves.front();
    // Half the height of the first stave is the distance within which a new barline is taken for
    // the one already there.
    const std::int32_t h = ToScore((first.bottom - first.top) / 2);
    const std::int32_t width = column->GetWidth();
    // Tested before the end barline, so in a very narrow column, where both are close, the start
    // barline wins.
    if (o < h)
        return column->GetStartBarline();
    if (width - o < h)
        return column->GetEndBarline();
    // At the end of a system the caller can widen the tolerance, in page units; a negative nearEnd
    // turns this off.
    if (nearEnd >= 0 && EndsRecogSystem(column) && width - o < ToScore(nearEnd))
        return column->GetEndBarline();

    // The new column goes in right after the old one and takes the part right of the barline: a
    // column of 1000 split at 400 becomes 400 and 600.
    CSystemManager& manager = *m_pPart->GetSystemManager();
    // The two ids are drawn in separate statements because the order in which call arguments are
    // evaluated is not fixed, and the numbering would depend on it.
    const ScoreId barlineId = NextId();
    const ScoreId columnId = NextId();
    const auto index = static_cast<std::size_t>(column->GetIndex() + 1);
    CSystem* added = manager.InsertSystem(columnId, barlineId, index, true);
    if (added == nullptr)
        return nullptr;
    // A column holds a measure for each staff of the part, so the new one gets them for every
    // staff, not just for those of the recognized system.
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        CStaff& staff = *manager.GetStaff(static_cast<int>(s));
        CMeasure* measure = added->AttachMeasure(std::make_unique<CMeasure>(NextId()), staff);
        const CMeasure* old = column->GetMeasure(s);
        if (measure == nullptr || old == nullptr)
            continue;
        // The new measure takes over the staff settings of the one it is split from. AddRest, for
        // one, reads the line count and first line step from its measure.
        for (const int param : {measureParamSpaceAbove, measureParamSpaceBelow, measureParamLineSpacing,
                                 measureParamLineCount, measureParamFirstLineStep, measureParamHiddenLines})
            measure->SetParamDirect(param, old->GetParam(param));
        // The recognition rectangle is cut where the barline stands.
        const CImageArea& area = old->GetImageArea();
        const CRect& rect = area.GetRect();
        // The cut is made in proportion: with rect from 100 to 600, offset 400 of 1000 gives 100 +
        // 200 = 300. The product is 64 bits wide so that it does not overflow.
        const int xr = width > 0 ? static_cast<int>(rect.left + static_cast<long long>(o) * rect.Width() / width)
                                 : rect.left;
        CMeasure* before = column->GetMeasure(s);
        before->SetImageArea(CImageArea(CRect(rect.left, rect.top, xr, rect.bottom), area.GetPage()));
        measure->SetImageArea(CImageArea(CRect(xr, rect.top, rect.right, rect.bottom), area.GetPage()));
    }
    // Neither part may get width 0, as positions are found by dividing by the width.
    added->SetWidth(std::max(1, width - o));
    column->SetWidth(std::max(1, o));
    MarkUsedMeasures(*added, static_cast<int>(system->staves.size()));
    return added->GetStartBarline();
}

// Shifts the caller's rect in place to count from the system's left edge, so the same rect must
// not be passed in again as a page position. Start and end are looked up separately and may fall
// on barlines of different columns.
void CPageResult::AddEnding(int n, CRect& rect, bool hasStart, bool hasEnd, int number)
{
    const TRecogSystem* system = GetRecogSystem(n);
    if (system == nullptr)
        return;
    rect.OffsetRect(-system->left, 0);
    const CRect R = ToScore(rect);
    std::int32_t offset = 0;
    if (hasStart) {
        // Only the low eight bits of number are used, and 255 stands in when they are zero: 0x103
        // gives 3, 0x100 gives 255.
        if (const CSystem* column = FindColumn(n, R.left, offset))
            if (CBarlineChunk* barline = MeasuresBarlineAt(*column, offset))
                barline->SetEndingNumbers((number & 0xFF) != 0 ? static_cast<std::uint32_t>(number & 0xFF) : 255u);
    }
    if (hasEnd) {
        if (const CSystem* column = FindColumn(n, R.right, offset))
            if (CBarlineChunk* barline = MeasuresBarlineAt(*column, offset))
                barline->SetEndsEnding(true);
    }
}

// Bit 0x80 of kind marks a clef that keeps its place within the measure; without it the clef opens
// the measure. The return value is 0 in every case.
int CPageResult::AddClef(int n, const CRect& rect, int kind)
{
    const CRect R = ToScore(rect);
    std::int32_t o = 0;
    CMeasure* measure = PlaceAt(n, R.left - SystemLeft(n), o);
    if (measure == nullptr)
        return 0;
    // Taken before PushContentStart, which would change the result.
    const std::int32_t p = PositionIn(*measure, o);
    // On an ossia staff, a clef past 0x4000, the middle of the measure, is treated as a change
    // within it even if the caller did not say so.
    if (measure->GetStaff() != nullptr && measure->GetStaff()->GetOssiaKind() != 0 && p > 0x4000)
        kind |= 0x80;
    auto clef = std::make_unique<CClefChunk>(NextId());
    clef->SetKindRaw(kind & 0x7F);
    if (kind & 0x80) {
        clef->SetPositionRaw(p);
    } else {
        // An opening clef stands at 0 and pushes the content to its right edge: offset 50 and
        // width 120 give a content start of 170.
        clef->SetPositionRaw(0);
        PushContentStart(*measure, o + R.Width());
    }
    measure->InsertChunk(std::move(clef));
    return 0;
}

// Replaces the key of the measure under the middle of rect. With o the offset of that middle,
// centre - o is the measure's left edge, against which musicEnd is checked; a negative musicEnd
// means no music to check. The return value is always 0.
int CPageResult::AddKeySignature(int n, const CRect& rect, int kind, int count, int musicEnd)
{
    // The key change the next line opens with is its own.
    if (StandsAtLineEnd(n, rect))
        return 0;
    const CRect R = ToScore(rect);
    const std::int32_t centre = (R.left + R.right) / 2;
    std::int32_t o = 0;
    CMeasure* measure = PlaceAt(n, centre - SystemLeft(n), o);
    if (measure == nullptr)
        return 0;
    // A key change opens its measure: signs after music of the measure are
    // some note's accidentals.
    if (musicEnd >= 0 && ToScore(musicEnd) > centre - o)
        return 0;
    if (CKeySignatureChunk* old = measure->GetKeySignature()) {
        // A line opens in the key the line before announced at its end: one
        // read there with fewer accidentals of that kind lost the rest.
        const int system = m_cursors[Slot(n)].system;
        // True if this is the first measure of its system on the selected stave, where
        // AddNextLineKey or OpenWithKeysOf may already have put a key.
        const bool opening = system >= 0 && static_cast<std::size_t>(system) < m_systemStarts.size()
                             && UsedMeasure(*m_systemStarts[static_cast<std::size_t>(system)],
                                            m_cursors[Slot(n)].stave)
                                    == measure;
        // An announced key of 4 read here as 2 of the same kind stays at 4. A key of another kind
        // is taken as read.
        if (opening && old->GetAccidentalKind() == kind && count < old->GetCount())
            count = old->GetCount();
        // The old count is read before this, because the old key is not used once the measure has
        // left it.
        old->RemoveMeasure(*measure, true, nullptr);
    }
    // Owned by its measures from here on.
    auto* key = new CKeySignatureChunk(NextId());
    key->SetKey(count, kind, false);
    key->AddMeasure(*measure);
    // The offset belongs to the middle of the signature, so half its width is added: o 200 and
    // width 100 give a content start of 250.
    PushContentStart(*measure, o + (R.right - centre));
    return 0;
}

// Carries a key announced at the end of the selected system to the same stave of the next one.
// After the last system of the page it is kept for the next page, where OpenWithKeysOf picks it
// up.
void CPageResult::AddNextLineKey(int n, int kind, int count)
{
    const int system = m_cursors[Slot(n)].system;
    const int stave = m_cursors[Slot(n)].stave;
    const std::size_t next = static_cast<std::size_t>(system + 1);
    if (system < 0 || stave < 0 || static_cast<std::size_t>(system) >= m_systems.size())
        return;
    if (next == m_systems.size()) {
        m_nextPageKeys.push_back({stave, kind, count});
        // Kept so that the next page can check that its first system has as many staves.
        m_lastLineStaves = m_systems[static_cast<std::size_t>(system)]->staves.size();
        return;
    }
    // The stave index is carried over unchanged, so it only fits a system with the same number of
    // staves.
    if (next >= m_systemStarts.size()
        || m_systems[next]->staves.size() != m_systems[static_cast<std::size_t>(system)]->staves.size())
        return;
    OpenWithKey(*m_systemStarts[next], stave, kind, count);
}

// Called on the later page with the result of the page before it. The page's columns must exist by
// then, since the keys go into its first one.
void CPageResult::OpenWithKeysOf(const CPageResult& before)
{
    if (m_systemStarts.empty() || m_firstLineStaves != before.m_lastLineStaves)
        return;
    for (const TNextPageKey& key : before.m_nextPageKeys)
        OpenWithKey(*m_systemStarts.front(), key.stave, key.kind, key.count);
}

// A key already in the measure wins over the announced one. AddKeySignature can still replace what
// is set here, keeping the larger count if the kind agrees.
void CPageResult::OpenWithKey(const CSystem& column, int stave, int kind, int count)
{
    CMeasure* opening = UsedMeasure(column, stave);
    if (opening == nullptr || opening->GetKeySignature() != nullptr)
        return;
    // Owned by its measures from here on.
    auto* key = new CKeySignatureChunk(NextId());
    key->SetKey(count, kind, false);
    key->AddMeasure(*opening);
}

// Belongs to the whole column, so one signature read on any stave serves all of them and replaces
// the column's earlier one. The column is found by the right edge of rect, whose offset then
// becomes the content start.
CTimeSignatureChunk* CPageResult::AddTimeSignature(int n, const CRect& rect, int a, int b)
{
    const TRecogSystem* system = GetRecogSystem(n);
    if (system == nullptr || system->staves.empty() || StandsAtLineEnd(n, rect))
        return nullptr;
    std::int32_t o = 0;
    CSystem* column = FindColumn(n, ToScore(rect.right - system->left), o);
    if (column == nullptr)
        return nullptr;
    if (CTimeSignatureChunk* old = column->GetTimeSignature())
        old->RemoveSystem(*column, true);
    // Owned by its columns from here on.
    auto* time = new CTimeSignatureChunk(NextId());
    // With a at 0, the single value b goes in first place and the second is 0.
    if (a != 0)
        time->SetValues(a, b, true);
    else
        time->SetValues(b, 0, true);
    time->AddSystem(*column, true);
    for (std::size_t s = 0; s < column->GetSlotCount(); ++s) {
        if (const CMeasure* measure = column->GetMeasure(s)) {
            TMeasureStarts& starts = m_contentStarts[measure];
            // Saved before the push: with a clef ending at 170 and the time signature at 260,
            // beforeTime is 170 and the content starts at 260. A clef or key added later no longer
            // changes beforeTime.
            starts.beforeTime = starts.contentStart;
            starts.contentStart = std::max(starts.contentStart, o);
        }
    }
    return time;
}

// The measure is chosen by the middle of rect, so a sign whose edge crosses a barline still finds
// its own. With onlyIfEmpty, a measure that holds any chunk is left as it is.
void CPageResult::SetMeasureRepeat(int n, const CRect& rect, bool onlyIfEmpty)
{
    const CRect R = ToScore(rect);
    std::int32_t o = 0;
    CMeasure* measure = PlaceAt(n, (R.left + R.right) / 2 - SystemLeft(n), o);
    if (measure == nullptr || (onlyIfEmpty && measure->GetChunkCount() != 0))
        return;
    measure->SetRepeatLast(true);
}

// The count is set on the column and so holds for all its staves. As in AddEnding, the caller's
// rect is shifted in place.
void CPageResult::SetMultiRest(int n, CRect& rect, int count)
{
    const TRecogSystem* system = GetRecogSystem(n);
    if (system == nullptr)
        return;
    rect.OffsetRect(-system->left, 0);
    const CRect R = ToScore(rect);
    std::int32_t o = 0;
    if (CSystem* column = FindColumn(n, (R.left + R.right) / 2, o))
        column->SetMultiRestCount(count);
}

// Finds the step the rest stands on, refuses one too far from the staff, and only then makes the
// event, so a refused rest leaves no empty event behind.
CRestChunk* CPageResult::AddRest(int n, int x, int duration, int dots, const CRect& rect)
{
    std::int32_t o = 0;
    CMeasure* measure = PlaceAt(n, ToScore(x) - SystemLeft(n), o);
    const TRecogStave* stave = GetRecogStave(n);
    if (measure == nullptr || stave == nullptr)
        return nullptr;
    // Duration codes up to 3 are measured at the bottom edge of the sign, higher ones at its
    // middle.
    const int y = duration <= 3 ? rect.bottom : (rect.top + rect.bottom) / 2;
    // Adding 119 before dropping the low eight bits rounds up from a fraction of 137: 0x800388
    // stays at step 0x8003, 0x800389 becomes 0x8004.
    std::int32_t s = (stave->YToPitch(y) + 119) >> 8;
    // Small reading errors around 0x8004 are evened out, so that rests there share one height.
    if (s >= 0x8003 && s <= 0x8005)
        s = 0x8004;
    const std::int32_t bottomStep = measure->GetParam(measureParamFirstLineStep);
    const std::int32_t lines = measure->GetParam(measureParamLineCount);
    // Lines are two steps apart, so the top line of a five-line staff is bottomStep + 8. More than
    // 20 steps above it, or below the bottom line, is too far for a rest of this staff.
    if (s - (bottomStep + 2 * lines - 2) > 20 || bottomStep - s > 20)
        return nullptr;
    // PlaceEvent builds its pointer from a reference and so never returns null.
    CVerticalEventChunk& placed = *PlaceEvent(*measure, std::max(0, PositionIn(*measure, o)));
    std::int32_t base = s;
    // Shorter rests outside 0x8002 to 0x8006 move one step further out: 0x8001 becomes 0x8000 and
    // 0x8007 becomes 0x8008. Those between stay.
    if (duration > 3)
        base = s < 0x8002 ? s - 1 : s > 0x8006 ? s + 1 : s;
    auto rest = std::make_unique<CRestChunk>(NextId(), duration, dots);
    CRestChunk* made = rest.get();
    made->SetBasePitch(base | kMeasuresOwnStaffAnchor);
    made->SetRecogRect(CImageArea(rect, m_nPageIndex));
    std::unique_ptr<CDurationChunk> owned = std::move(rest);
    if (!CDurationChunk::SetVerticalEvent(owned, placed))
        return nullptr;
    return made;
}

} // namespace jx
