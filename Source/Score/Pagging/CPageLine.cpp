/*
 * Lays out and draws one line of a score page as a grid: the systems are its columns, and the
 * strips, one for each staff shown, are its rows. Systems are added first, then scaled to the page
 * width; BuildStrips gathers their measures by staff. The start and end regions reserve room for
 * clefs and signatures before the strips are laid out. Placing the line rebuilds the pooled staff
 * records, which also cover regular staves the line hides, and drawing and hit tests work from the
 * strips and those records.
 */
#include "CPageLine.h"

#include "CMeasureStrip.h"
#include "CScoreContext.h"
#include "CScoreDrawContext.h"
#include "CScorePage.h"
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace jx {

namespace {

// Opening barline kinds that leave room for a repeat's start.
bool PageLineOpensRepeat(const CSystem& system)
{
    const CBarlineChunk* barline = system.GetStartBarline();
    return barline && BarlineOpensRepeat(barline->GetKind());
}

} // namespace

CPageLine::CPageLine(CLayoutPools& pools) : m_pools(pools)
{
    m_strips.reserve(10);
    m_systems.reserve(10);
}

// The records live in the shared pool and are held here by index, so they must be handed back; the
// pools have to outlive the line.
CPageLine::~CPageLine()
{
    ReleaseRecords();
}

void CPageLine::AddSystem(CSystem& system)
{
    // The line's spacing, indents and name position come from its first system; later systems
    // don't change them.
    if (m_systems.empty()) {
        m_nGap = system.GetParam(systemParamLineSpacing);
        m_nLeftIndent = system.GetParam(systemParamLeftIndent);
        m_nRightIndent = system.GetParam(systemParamRightIndent);
        m_nNameOffset = system.GetParam(systemParamLabelPosition);
        m_nExtraAbove = system.GetParam(systemParamTopOffset);
    }
    TLineSystem record;
    record.system = &system;
    m_systems.push_back(record);
    // The flags grow to the largest slot count and are only ever switched on here, so a staff is
    // visible when at least one system on the line shows it.
    if (m_visibleStaves.size() < system.GetSlotCount())
        m_visibleStaves.resize(system.GetSlotCount(), false);
    for (std::size_t i = 0; i < system.GetSlotCount(); ++i) {
        const CMeasure* measure = system.GetMeasure(i);
        if (measure && measure->IsShown())
            m_visibleStaves[i] = true;
    }
    // Zero marks the height as unknown and makes GetHeight sum it again.
    m_nHeight = 0;
    m_nNaturalWidth += system.GetWidth();
}

// Stretches or squeezes the systems by one common factor: a printable width of 1000 with indents
// of 50 and 50 leaves 900, and a natural width of 750 then gives 1.2. A line with no natural width
// keeps the factor 1.0. It relies on the systems having been added, since AddSystem sums the
// widths.
void CPageLine::FitWidth(std::int32_t printableWidth)
{
    const std::int32_t available = printableWidth - (m_nRightIndent + m_nLeftIndent);
    for (TLineSystem& record : m_systems)
        record.system->ApplyLineScale(m_nNaturalWidth > 0 ? static_cast<double>(available) / m_nNaturalWidth : 1.0);
    m_nAvailableWidth = available;
}

// Rebuilds the rows from nothing, so it can be repeated after the systems or the visible staves
// change. The first system decides how many slots are looked at and which staff each belongs to.
void CPageLine::BuildStrips()
{
    m_strips.clear();
    m_nHeight = 0;
    if (m_systems.empty())
        return;
    CSystem& first = *m_systems.front().system;
    const std::size_t n = first.GetSlotCount();
    const bool anyShown = std::any_of(m_visibleStaves.begin(),
                                      m_visibleStaves.begin() + static_cast<std::ptrdiff_t>(std::min(n, m_visibleStaves.size())),
                                      [](bool shown) { return shown; });
    if (!anyShown) {
        // A line never goes without a staff: the first regular one stands in.
        const CSystemManager* manager = first.GetSystemManager();
        // Slot 0 stands in when there is no manager or no regular staff; the range check below
        // covers an index beyond the slots.
        const CStaff* regular = manager ? manager->GetRegularStaff(0) : nullptr;
        const int index = regular ? regular->GetIndex() : 0;
        if (index >= 0 && static_cast<std::size_t>(index) < n)
            m_visibleStaves[static_cast<std::size_t>(index)] = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const bool shown = i < m_visibleStaves.size() && m_visibleStaves[i];
        if (!shown) {
            // Measures of a hidden staff are unmarked in each system, so a mark from an earlier
            // build doesn't stay behind.
            for (const TLineSystem& record : m_systems)
                if (CMeasure* measure = record.system->GetMeasure(i))
                    measure->SetLaidOut(false);
            continue;
        }
        auto strip = std::make_unique<CMeasureStrip>(first.GetStaffOfSlot(i), this, m_pools);
        for (const TLineSystem& record : m_systems)
            if (CMeasure* measure = record.system->GetMeasure(i)) {
                // Measures go in by system order, so a strip runs from left to right; a system
                // without a measure in this slot adds nothing.
                strip->AddMeasure(measure);
                measure->SetLaidOut(true);
            }
        strip->NormalizeSteps();
        m_strips.push_back(std::move(strip));
    }
    // Needs a second pass because a strip's group bounds depend on the staff below it, whose strip
    // doesn't exist while the first pass runs. The outermost strips get null for the missing
    // neighbour.
    for (std::size_t k = 0; k < m_strips.size(); ++k)
        m_strips[k]->ComputeGroupBounds(k > 0 ? m_strips[k - 1]->GetStaff() : nullptr,
                                        k + 1 < m_strips.size() ? m_strips[k + 1]->GetStaff() : nullptr);
}

void CPageLine::ComputeStartRegions()
{
    // A tablature staff's space is wide; its signatures take a third of it.
    std::int32_t a = 0;
    for (const auto& strip : m_strips)
        a = std::max(a, strip->IsTablatureStrip() ? strip->GetStaffSpace() / 3 : strip->GetStaffSpace());
    // Each region starts where the one before it ends: pad, clef, key, time, content. With a = 12,
    // a clef of 30 and a key of 20, the first system gets 6, 36, 56, then 80 with a time
    // signature. The widest strip decides each step, so the regions line up across all staves.
    for (std::size_t i = 0; i < m_systems.size(); ++i) {
        TLineSystem& record = m_systems[i];
        const CSystem& system = *record.system;
        record.startPad = a / 2;
        if (i > 0) {
            // A later system has no clef region, so the room for a repeat start goes before the
            // key: with a = 12 the region ends at 6 + 6 + 12 = 24.
            record.clefEnd = PageLineOpensRepeat(system) ? a / 2 + record.startPad + a : record.startPad;
        } else {
            record.clefEnd = record.startPad;
            for (const auto& strip : m_strips)
                record.clefEnd = std::max(record.clefEnd, record.startPad + strip->GetClefWidth(0));
        }
        record.keyEnd = record.clefEnd;
        for (const auto& strip : m_strips)
            record.keyEnd = std::max(record.keyEnd, record.clefEnd + strip->GetKeyWidth(i));
        record.timeEnd = system.TimeSignatureStartsHere() ? record.keyEnd + 2 * a : record.keyEnd;
        record.contentStart = record.timeEnd;
        // On the first system the repeat start follows the signatures instead: a time end of 80
        // with a = 12 becomes 92, and the content starts at 116.
        if (i == 0 && PageLineOpensRepeat(system)) {
            record.timeEnd += a;
            record.contentStart = record.timeEnd + 2 * a;
        }
        // Passes the end inset back unchanged; ComputeEndRegions does the same with the start
        // inset, so neither undoes the other's work.
        record.system->SetInsets(record.contentStart, record.system->GetEndInset());
    }
}

// Reserves room at the right end of the line for the signatures the next system begins with. Only
// the last system can get a reserve; the others are set to zero, which also clears values from an
// earlier run when the last system has changed.
void CPageLine::ComputeEndRegions()
{
    std::int32_t a = 0;
    for (const auto& strip : m_strips)
        a = std::max(a, strip->GetStaffSpace());
    for (TLineSystem& record : m_systems)
        record.courtesyTimeEnd = record.courtesyKeyEnd = record.endPad = record.endReserve = 0;
    if (!m_systems.empty()) {
        TLineSystem& last = m_systems.back();
        if (const CSystem* next = last.system->GetNextSystem()) {
            // A time signature that starts there but equals the current one needs no warning at
            // the line end.
            if (next->TimeSignatureStartsHere() && next->GetTimeSignature() != last.system->GetTimeSignature())
                last.courtesyTimeEnd = 2 * a;
            last.courtesyKeyEnd = last.courtesyTimeEnd;
            for (const auto& strip : m_strips) {
                const int slot = strip->GetStaffIndex();
                const CMeasure* following = slot >= 0 ? next->GetMeasure(static_cast<std::size_t>(slot)) : nullptr;
                // Keys are measured from the end of the courtesy time, and the widest one counts
                // for all strips.
                if (following && following->OwnsKeySignature())
                    last.courtesyKeyEnd = std::max(
                        last.courtesyKeyEnd,
                        last.courtesyTimeEnd + following->GetKeySignatureWidth(strip->GetStaffSpace(), false));
            }
            // A key adds half a space behind it: with a = 12, a time of 24 and a key of 20 end at
            // 44 and the pad becomes 50. With the time alone it stays 24, and with neither it is
            // 0.
            last.endPad = last.courtesyKeyEnd == last.courtesyTimeEnd ? last.courtesyKeyEnd
                                                                      : last.courtesyKeyEnd + a / 2;
            last.endReserve = last.endPad;
        }
    }
    for (TLineSystem& record : m_systems)
        record.system->SetInsets(record.system->GetStartInset(), record.endReserve);
}

// The regions must be computed first, because the strips are laid out from the records in
// m_systems that they fill. Returns the number of strips.
int CPageLine::LayoutStrips(bool partial)
{
    ComputeRegions();
    for (const auto& strip : m_strips)
        strip->Layout(m_systems, partial);
    return static_cast<int>(m_strips.size());
}

void CPageLine::ResetStrips()
{
    ComputeRegions();
    for (const auto& strip : m_strips)
        strip->ReleaseBoxes(false);
}

// Sums the line's extra space, its gap above and below, and each strip's staff with its own gaps,
// then keeps the result. With no extra space, a gap of 10 and two strips of 20 + 40 + 20 the
// height is 180. Code that changes one of these parts must set m_nHeight back to 0.
std::int32_t CPageLine::GetHeight()
{
    if (m_nHeight == 0) {
        std::int32_t height = m_nExtraAbove + 2 * m_nGap;
        for (const auto& strip : m_strips)
            height += strip->GetGapAbove() + strip->GetGapBelow() + strip->GetStaffHeight();
        m_nHeight = height;
    }
    return m_nHeight;
}

// Takes the overflow out of the gaps around the strips, each in proportion to its size: gaps
// totalling 200 with an overflow of 50 keep 0.75, so a gap of 40 becomes 30. Staff heights and the
// line's own gap are left alone. When the gaps together are smaller than the overflow nothing
// changes, so the caller can't assume that the line now fits.
void CPageLine::ShrinkGaps(std::int32_t overflow)
{
    std::int64_t sum = 0;
    for (const auto& strip : m_strips)
        sum += static_cast<std::int64_t>(strip->GetGapAbove()) + strip->GetGapBelow();
    if (sum < overflow || sum <= 0)
        return;
    const double keep = 1.0 - static_cast<double>(overflow) / static_cast<double>(sum);
    // The casts drop fractions, so slightly more than the overflow may be removed, but with
    // positive gaps not less.
    for (const auto& strip : m_strips)
        strip->SetGaps(static_cast<std::int32_t>(strip->GetGapAbove() * keep),
                       static_cast<std::int32_t>(strip->GetGapBelow() * keep));
    m_nHeight = 0;
}

// ---- Placement --------------------------------------------------------------------------

void CPageLine::PlaceInContext(CScoreDrawContext& dc)
{
    // The same extra space and gap that GetHeight and GetStripTop count before the first strip;
    // all three must change together.
    dc.AdvanceVerticalCursor(m_nExtraAbove + m_nGap);
    for (const auto& strip : m_strips)
        strip->PlaceInContext(dc);
    dc.AdvanceVerticalCursor(m_nGap);
    BuildLineRecords();
}

void CPageLine::PlaceStripsInContext(CScoreDrawContext& dc)
{
    for (const auto& strip : m_strips)
        strip->PlaceStripsInContext(dc);
}

void CPageLine::ReleaseRecords()
{
    for (int index : m_staffRecords)
        m_pools.staffLines.Release(index);
    m_staffRecords.clear();
}

// Gives each regular staff of the score a record with the vertical middle of its place on this
// line, whether the line shows it or not. Shown staves are placed first, hidden ones are then
// interpolated between them, and records of other staves are returned to the pool at the end.
void CPageLine::BuildLineRecords()
{
    ReleaseRecords();
    const CSystem* first = GetSystem();
    const CSystemManager* manager = first ? first->GetSystemManager() : nullptr;
    if (!manager || m_strips.empty())
        return;
    const int count = static_cast<int>(manager->GetStaffCount());
    // Maps a staff index to its pool index; -1 means the pool gave none, and the passes below skip
    // that staff.
    std::vector<int> records(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        const int index = m_pools.staffLines.Allocate();
        if (index < 0)
            continue;
        CStaffLineRecord& record = m_pools.staffLines.GetAt(index);
        record.staff = manager->GetStaff(i);
        record.line = this;
        records[static_cast<std::size_t>(i)] = index;
    }
    const auto recordOf = [&](int staffIndex) -> CStaffLineRecord* {
        if (staffIndex < 0 || staffIndex >= count || records[static_cast<std::size_t>(staffIndex)] < 0)
            return nullptr;
        return &m_pools.staffLines.GetAt(records[static_cast<std::size_t>(staffIndex)]);
    };
    // Counts from the top of the first strip's staff, which is why the gap above that strip is
    // left out. With heights of 40, a gap below of 20 and a gap above of 10, the middles are at 20
    // and 90.
    std::int32_t s = 0;
    for (std::size_t k = 0; k < m_strips.size(); ++k) {
        CMeasureStrip& strip = *m_strips[k];
        if (k > 0)
            s += strip.GetGapAbove();
        const std::int32_t height = strip.GetStaffHeight();
        s += height / 2;
        if (CStaffLineRecord* record = recordOf(strip.GetStaffIndex())) {
            record->strip = &strip;
            record->xOffset = 0;
            record->yOffset = s;
        }
        // Adds the rest of the height and not height / 2 again, so an odd height loses nothing: 41
        // is counted as 20 and 21.
        s += height - height / 2 + strip.GetGapBelow();
    }
    // Staves the line hides lie evenly between their shown neighbours.
    int prevIndex = 0;
    // Stands for a neighbour above the first shown staff, for hidden staves that come before it: a
    // height of 40 and a gap above of 10 give -30.
    std::int32_t prevY = -(m_strips.front()->GetStaffHeight() / 2) - m_strips.front()->GetGapAbove();
    for (int i = 0; i < count; ++i) {
        CStaffLineRecord* record = recordOf(i);
        if (!record)
            continue;
        if (record->strip) {
            prevIndex = i;
            prevY = record->yOffset;
            continue;
        }
        // Without a shown staff further down, the end of the last strip's lower gap serves as the
        // neighbour, one index past the last staff.
        int nextIndex = count;
        std::int32_t nextY = s;
        for (int j = i + 1; j < count; ++j) {
            const CStaffLineRecord* next = recordOf(j);
            if (next && next->strip) {
                nextIndex = j;
                nextY = next->yOffset;
                break;
            }
        }
        // Between a staff 0 at 20 and a staff 3 at 110 the step is 30, so staves 1 and 2 lie at 50
        // and 80. The divisor is at least 1, because nextIndex is beyond i and prevIndex isn't.
        record->yOffset = (nextY - prevY) / (nextIndex - prevIndex) * (i - prevIndex) + prevY;
        record->xOffset = 0;
    }
    // Sorting out the other staves has to wait until here, because a shown one also serves as a
    // neighbour in the interpolation above.
    for (int i = 0; i < count; ++i) {
        const int index = records[static_cast<std::size_t>(i)];
        if (index < 0)
            continue;
        const CStaff* staff = manager->GetStaff(i);
        if (staff && staff->IsRegular())
            m_staffRecords.push_back(index);
        else
            m_pools.staffLines.Release(index);
    }
}

// ---- Drawing --------------------------------------------------------------------------

void CPageLine::DrawBrackets(CScoreDrawContext& dc)
{
    // A group whose first flag isn't on this line starts at the top strip. The list must not be
    // empty, which Draw has checked before it calls this.
    const CMeasureStrip* bracketStart = m_strips.front().get();
    const CMeasureStrip* braceStart = m_strips.front().get();
    for (std::size_t k = 0; k < m_strips.size(); ++k) {
        const CMeasureStrip* strip = m_strips[k].get();
        const std::int32_t flags = strip->GetFlags();
        // First flags are read before last flags, so a group of a single strip starts and ends on
        // itself.
        if (flags & CMeasureStrip::kBracketFirst)
            bracketStart = strip;
        if (flags & CMeasureStrip::kBraceFirst)
            braceStart = strip;
        if (flags & CMeasureStrip::kBracketLast)
            dc.DrawSystemBracket(bracketStart, strip);
        if (flags & CMeasureStrip::kBraceLast) {
            bool withBracket = false;
            // The brace is told whether a strip it spans, both ends included, also belongs to a
            // bracket.
            for (int j = IndexOfStrip(braceStart); j >= 0 && j <= static_cast<int>(k); ++j)
                withBracket = withBracket || (m_strips[static_cast<std::size_t>(j)]->GetFlags() &
                                              (CMeasureStrip::kBracketMember | CMeasureStrip::kBracketFirst |
                                               CMeasureStrip::kBracketLast)) != 0;
            dc.DrawSystemBrace(braceStart, strip, withBracket);
        }
    }
}

bool CPageLine::GetPartName(const CMeasureStrip& strip, CString& text, bool& reduced) const
{
    // Ossia strips never get a name.
    if (strip.IsOssiaStrip() || !strip.GetStaff())
        return false;
    const CSystem* first = GetSystem();
    const CPart* part = first ? first->GetPart() : nullptr;
    const CScore* score = part ? part->GetScore() : nullptr;
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    // Without a document or a stored option the mode is 5, which matches no branch below and so
    // draws no names.
    const int mode = document && document->GetNumberedOptions().count(kOptionShowPartNames) != 0
                         ? document->GetNumberedOption(kOptionShowPartNames)
                         : 5;
    const bool firstOfPart = IsFirstLineOfPart();
    const CStaff& staff = *strip.GetStaff();
    reduced = true;
    // Mode 0 gives the full name on the part's first line and the short one afterwards, 1 the full
    // name on the first line only, 2 the short name on all lines, 3 the short name on the first
    // line only, and 4 a number on all lines, where staff number 0 reads "1.".
    if (firstOfPart && (mode == 0 || mode == 1)) {
        text = staff.GetOwnName();
        reduced = false;
    } else if ((mode == 0 && !firstOfPart) || mode == 2 || (mode == 3 && firstOfPart)) {
        text = staff.GetOwnShortName();
    } else if (mode == 4) {
        char number[16];
        std::snprintf(number, sizeof number, "%i.", staff.GetNumber() + 1);
        text = CString(number);
    } else {
        return false;
    }
    return true;
}

void CPageLine::DrawPartNames(CScoreDrawContext& dc)
{
    const std::int32_t x = m_nNameOffset + (m_pPage ? m_pPage->m_nLeftMargin : 0);
    for (const auto& strip : m_strips) {
        CString text;
        bool reduced = true;
        if (GetPartName(*strip, text, reduced))
            dc.DrawStaffName(strip.get(), text, x, reduced);
    }
}

// Draws from back to front: brackets and names, then all strips, then their boxes and the
// controller's curves, and last the marks. Each push at the start has its pop at the end, in
// reverse order, so a new early return must not come between them.
void CPageLine::Draw(CScoreDrawContext& dc, const CRect* clip, CScoreContext* controller)
{
    if (m_strips.empty())
        return;
    dc.PushStateColour(drawActive, -1, 0);
    DrawBrackets(dc);
    DrawPartNames(dc);
    dc.PushOrigin();
    // The indent is applied after the brackets and names, so their drawing doesn't receive the
    // shifted origin.
    dc.xOrigin += m_nLeftIndent;
    for (const auto& strip : m_strips)
        strip->Draw(dc, controller);
    const CPageLine* previousLine = GetPreviousLine();
    const CMeasureStrip* previousStrip = previousLine ? previousLine->GetFirstRegularStrip() : nullptr;
    const CMeasureStrip* firstRegular = GetFirstRegularStrip();
    const bool controllersShown = controller && !controller->AreControllersInvisible();
    // A separate pass, so the boxes of one strip aren't covered by the drawing of the next.
    for (const auto& strip : m_strips) {
        strip->DrawBoxes(dc, controller);
        if (strip->ShowsLyrics())
            strip->DrawLyrics(dc);
        if (controllersShown && controller->IsEditingVelocity())
            strip->DrawVelocities(dc);
        // Tempo belongs to the line as a whole, so it is drawn once, on the first regular strip,
        // which also gets its counterpart from the line before, or null.
        if (controllersShown && controller->IsEditingTempo() && strip.get() == firstRegular)
            strip->DrawTempo(dc, previousStrip);
    }
    m_strips.back()->DrawLineBoxes(dc, clip != nullptr);
    if (controller)
        DrawControllerMarks(dc, *controller);
    dc.PopOrigin();
    dc.PopColours(1);
}

void CPageLine::DrawControllerMarks(CScoreDrawContext& dc, CScoreContext& controller)
{
    if (controller.GetLine() != this)
        return;
    if (controller.IsNudgeMode() && controller.GetStrip())
        controller.GetStrip()->DrawHitAreas(dc);
    if (controller.IsPropertiesMode()) {
        // The record offsets count from the top of the first strip's staff, so that strip has to
        // be selected before the markers are drawn.
        dc.SelectStaff(m_strips.front().get());
        for (int index : m_staffRecords) {
            CStaffLineRecord& record = m_pools.staffLines.GetAt(index);
            // Keeps the drawn rectangle for FindRecordAt, whose hit test depends on the markers
            // having been drawn.
            record.deviceRect = dc.DrawStaffMarker(record.xOffset, record.yOffset);
        }
    }
}

// Returns the squared distance from the point to the nearest strip, 0 when it lies inside one: 3
// to the left and 4 above at a zoom of 100 give 9 + 16 = 25. On equal distances the upper strip
// wins. A line without strips returns INT_MAX and leaves the caller's strip pointer as it was.
int CPageLine::NearestStrip(CPoint point, CScoreDrawContext& dc, CMeasureStrip*& strip)
{
    int best = INT_MAX;
    for (const auto& candidate : m_strips) {
        dc.SelectStaff(candidate.get());
        double d = 0;
        if (point.x < candidate->GetLeft())
            d += static_cast<double>(point.x - candidate->GetLeft()) * (point.x - candidate->GetLeft());
        else if (point.x > candidate->GetRight())
            d += static_cast<double>(point.x - candidate->GetRight()) * (point.x - candidate->GetRight());
        const double top = dc.StepToY((0x80000 | candidate->GetTopStep()));
        const double bottom = dc.StepToY((0x80000 | candidate->GetBottomStep()));
        // Vertical distances are brought back to a zoom of 100 before squaring: 8 at a zoom of 200
        // counts as 4.
        if (point.y < top)
            d += ((top - point.y) * 100 / dc.zoom) * ((top - point.y) * 100 / dc.zoom);
        else if (point.y > bottom)
            d += ((point.y - bottom) * 100 / dc.zoom) * ((point.y - bottom) * 100 / dc.zoom);
        if (d < best) {
            best = static_cast<int>(d);
            strip = candidate.get();
        }
    }
    return best;
}

bool CPageLine::StripAt(CPoint point, CScoreDrawContext& dc, CMeasureStrip*& strip)
{
    for (const auto& candidate : m_strips) {
        if (point.x < candidate->GetLeft() || point.x > candidate->GetRight())
            continue;
        dc.SelectStaff(candidate.get());
        const int step = dc.YToStepWord(point.y, false, 0x80000);
        // Both ends count as hits, so nine step values are accepted. A miss leaves the caller's
        // strip pointer unchanged.
        if (step >= 0x88000 && step <= 0x88008) {
            strip = candidate.get();
            return true;
        }
    }
    return false;
}

// ---- Lookups ---------------------------------------------------------------------------

CSystem* CPageLine::GetSystem() const
{
    return m_systems.empty() ? nullptr : m_systems.front().system;
}

CSystem* CPageLine::GetLastSystem() const
{
    return m_systems.empty() ? nullptr : m_systems.back().system;
}

CSystem* CPageLine::GetSystemAt(std::size_t i) const
{
    return i < m_systems.size() ? m_systems[i].system : nullptr;
}

CMeasureStrip* CPageLine::GetFirstStrip() const
{
    return m_strips.empty() ? nullptr : m_strips.front().get();
}

CMeasureStrip* CPageLine::GetLastStrip() const
{
    return m_strips.empty() ? nullptr : m_strips.back().get();
}

// Counts down over the regular strips only, as n isn't decremented for an ossia: in the order
// regular, ossia, regular, n = 1 gives the third strip. A negative or too large n gives null.
CMeasureStrip* CPageLine::GetRegularStrip(int n) const
{
    for (const auto& strip : m_strips)
        if (!strip->IsOssiaStrip() && n-- == 0)
            return strip.get();
    return nullptr;
}

int CPageLine::CountRegularStrips() const
{
    return static_cast<int>(std::count_if(m_strips.begin(), m_strips.end(),
                                          [](const auto& strip) { return !strip->IsOssiaStrip(); }));
}

int CPageLine::IndexOfStrip(const CMeasureStrip* strip) const
{
    for (std::size_t k = 0; k < m_strips.size(); ++k)
        if (m_strips[k].get() == strip)
            return static_cast<int>(k);
    return -1;
}

CMeasureStrip* CPageLine::FindStripOfStaff(const CStaff* staff) const
{
    for (const auto& strip : m_strips)
        if (strip->GetStaff() == staff)
            return strip.get();
    return nullptr;
}

// Also finds regular staves the line hides, for which FindStripOfStaff returns null; it has
// nothing to search before PlaceInContext has built the records.
CStaffLineRecord* CPageLine::FindRecordOfStaff(const CStaff* staff) const
{
    for (int index : m_staffRecords)
        if (m_pools.staffLines.GetAt(index).staff == staff)
            return &m_pools.staffLines.GetAt(index);
    return nullptr;
}

CStaffLineRecord* CPageLine::FindRecordAt(CPoint point) const
{
    for (int index : m_staffRecords)
        if (m_pools.staffLines.GetAt(index).deviceRect.PtInRect(point))
            return &m_pools.staffLines.GetAt(index);
    return nullptr;
}

std::int32_t CPageLine::GetTop() const
{
    return m_pPage ? m_pPage->GetLineTop(this) : 0;
}

// Gives the top of the strip's staff, below its upper gap, by adding up the strips before it. A
// strip that isn't on this line gets the position after the last strip's lower gap.
std::int32_t CPageLine::GetStripTop(const CMeasureStrip* strip) const
{
    std::int32_t top = GetTop() + m_nExtraAbove + m_nGap;
    for (const auto& candidate : m_strips) {
        if (candidate.get() == strip)
            return top + candidate->GetGapAbove();
        top += candidate->GetGapAbove() + candidate->GetStaffHeight() + candidate->GetGapBelow();
    }
    return top;
}

// The first line of a page isn't enough: the page must also be the part's first. GetPartName
// chooses between full and short names by this, and a line without a page counts as a later one.
bool CPageLine::IsFirstLineOfPart() const
{
    return m_pPage && m_pPage->IsFirstLine(this) && m_pPage->IsFirstPageOfPart();
}

bool CPageLine::IsFirstOnPage() const
{
    return m_pPage && m_pPage->IsFirstLine(this);
}

bool CPageLine::IsLastOnPage() const
{
    return m_pPage && m_pPage->IsLastLine(this);
}

CPageLine* CPageLine::GetPreviousLine() const
{
    return m_pPage ? m_pPage->GetPreviousLine(this, true) : nullptr;
}

} // namespace jx
