/*
 * Holds the run of measures that one staff shows on one page line, and lays out, draws and
 * hit-tests them. Layout fills lists of pool indices with boxes whose x counts from the strip's
 * left edge, and these lists serve both drawing and hit-testing. Draw measures texts first, lays
 * out again if the boxes no longer fit, and records the strip's place on the page, which the hit
 * tests subtract from page positions. The strip returns the indices it holds to the pools when it
 * lays out again or is destroyed.
 */
#include "CMeasureStrip.h"

#include "CPageLine.h"
#include "CScoreContext.h"
#include "CScoreDrawContext.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CChunk.h"
#include "Items/CClefChunk.h"
#include "Items/COssiaChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "ProgramFlag.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CMeasurePrefixOffsets.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

// The group mark is set for every strip, so ComputeGroupBounds always works out the group's first
// and last strip, whatever brackets the staff has. A null staff is accepted.
CMeasureStrip::CMeasureStrip(CStaff* staff, CPageLine* line, CLayoutPools& pools)
    : m_pools(pools), m_pStaff(staff), m_pLine(line),
      m_nFlags(static_cast<std::int32_t>(staff ? staff->GetBracketing() : 0) | kGroupMember)
{
}

CMeasureStrip::~CMeasureStrip()
{
    ReleaseVelocityMarkers();
    ReleaseTempoMarkers();
    ReleaseHitAreas();
    ReleaseBoxes(false);
}

void CMeasureStrip::AddMeasure(CMeasure* measure)
{
    if (!measure)
        return;
    const std::int32_t bottom = measure->GetParam(measureParamFirstLineStep);
    // Steps count lines and spaces alike, two to a line: five lines starting at 0x8000 end at
    // 0x8008, and a single line has top and bottom on the same step.
    const std::int32_t top = bottom + 2 * measure->GetParam(measureParamLineCount) - 2;
    if (m_measures.empty()) {
        // The first measure settles the spacing for the whole strip, at least 1; later measures
        // can only widen the step range.
        m_nStaffSpace = std::max<std::int32_t>(1, measure->GetParam(measureParamLineSpacing));
        m_nGapAbove = measure->GetParam(measureParamSpaceAbove);
        m_nGapBelow = measure->GetParam(measureParamSpaceBelow);
        m_nTopStep = top;
        m_nBottomStep = bottom;
    }
    m_nTopStep = std::max(m_nTopStep, top);
    m_nBottomStep = std::min(m_nBottomStep, bottom);
    m_measures.push_back(measure);
}

void CMeasureStrip::NormalizeSteps()
{
    // Applies to the range joined from all measures added so far. Three lines span 4 steps and get
    // the range of a five-line staff, while four lines span 6 and keep their own.
    if (m_nTopStep - m_nBottomStep <= 4) {
        m_nTopStep = 0x8008;
        m_nBottomStep = 0x8000;
    }
}

// Each row of the table holds the member, first and last mark of one kind of bracket. A strip that
// is a member but lacks an end mark takes it over when the staff that carries it is hidden. With A
// shown, B hidden and marked as brace start, and C shown, the strip of C becomes the first of the
// brace.
void CMeasureStrip::ComputeGroupBounds(const CStaff* previousShown, const CStaff* nextShown)
{
    static constexpr std::int32_t groups[3][3] = {
        {kGroupMember, kGroupFirst, kGroupLast},
        {kBracketMember, kBracketFirst, kBracketLast},
        {kBraceMember, kBraceFirst, kBraceLast},
    };
    for (const auto& group : groups) {
        if ((m_nFlags & group[0]) == 0)
            continue;
        // Walks from the own staff towards the neighbour shown in the line:
        // a hidden staff in between carrying the mark hands it over.
        const auto takesMark = [this](const CStaff* shown, std::int32_t mark, bool upward) {
            // With no neighbour shown on that side, the strip stands at the edge of the line and
            // closes the bracket itself.
            if (!shown)
                return true;
            for (const CStaff* staff = m_pStaff; ; staff = upward ? staff->GetPreviousStaff() : staff->GetNextStaff()) {
                if (!staff)
                    return true;
                // Tested before the mark, so a mark on the shown neighbour stays with that
                // neighbour.
                if (staff == shown)
                    return false;
                if ((static_cast<std::int32_t>(staff->GetBracketing()) & mark) != 0)
                    return true;
            }
        };
        if ((m_nFlags & group[1]) == 0 && takesMark(previousShown, group[1], true))
            m_nFlags |= group[1];
        if ((m_nFlags & group[2]) == 0 && takesMark(nextShown, group[2], false))
            m_nFlags |= group[2];
    }
}

bool CMeasureStrip::IsOssiaStrip() const
{
    return m_pStaff && !m_pStaff->IsRegular();
}

bool CMeasureStrip::IsTablatureStrip() const
{
    // The clef in force at the start of the staff's first measure decides.
    const CMeasure* first = m_pStaff ? m_pStaff->GetMeasure(0) : nullptr;
    const CClefChunk* clef = first ? first->GetStartClef() : nullptr;
    return clef && clef->GetKind() == clefTablature;
}

// Both ends of a range belong to it, and the first matching range decides. Zero means that x lies
// in no range.
std::int32_t CMeasureStrip::OssiaRangeAt(std::int32_t x) const
{
    for (const TOssiaRange& range : m_ossiaRanges)
        if (range.start <= x && x <= range.end)
            return range.value;
    return 0;
}

int CMeasureStrip::GetStaffIndex() const
{
    return m_pStaff ? m_pStaff->GetIndex() : -1;
}

int CMeasureStrip::GetStaffNumber() const
{
    return m_pStaff ? m_pStaff->GetNumber() : -1;
}

std::int32_t CMeasureStrip::GetClefWidth(std::size_t i) const
{
    return i < m_measures.size() ? m_measures[i]->GetStartClefWidth(m_nStaffSpace) : 0;
}

std::int32_t CMeasureStrip::GetKeyWidth(std::size_t i) const
{
    // The flag tells the measure that it opens the line, which is so only for index 0. An index
    // past the end has width 0.
    return i < m_measures.size() ? m_measures[i]->GetKeySignatureWidth(m_nStaffSpace, i == 0) : 0;
}

// A measure without a system counts as zero wide. Layout, drawing and hit-testing follow the same
// rule, so their running positions agree.
std::int32_t CMeasureStrip::GetTotalWidth() const
{
    std::int32_t total = 0;
    for (const CMeasure* measure : m_measures)
        total += measure->GetSystem() ? measure->GetSystem()->GetDisplayWidth() : 0;
    return total;
}

// ---- Layout ------------------------------------------------------------------------------

void CMeasureStrip::ReleaseBoxes(bool keepItemBoxes)
{
    // Each list is emptied right after its boxes are released, so no index can be given back to
    // the pool twice.
    for (int index : m_lyricBoxes)
        m_pools.boxes.Release(index);
    m_lyricBoxes.clear();
    if (keepItemBoxes)
        return;
    for (int index : m_boxes)
        m_pools.boxes.Release(index);
    m_boxes.clear();
    for (int index : m_barlineBoxes)
        m_pools.boxes.Release(index);
    m_barlineBoxes.clear();
    m_bLaidOut = false;
}

void CMeasureStrip::Layout(const std::vector<TLineSystem>& systems, bool partial)
{
    // A partial layout replaces only the lyric boxes; item and barline boxes stay as they are, and
    // so does the laid-out mark.
    ReleaseBoxes(partial);
    LayoutLyrics();
    if (partial)
        return;   // lyrics are the only partial layout
    LayoutMeasures(systems, partial);
    SortBoxesByArea();
    for (int index : m_boxes)
        m_pools.boxes.GetAt(index).SetStrip(this);
    for (int index : m_barlineBoxes)
        m_pools.boxes.GetAt(index).SetStrip(this);
    if (IsOssiaStrip())
        KeepOssiaBoxes();
    m_bLaidOut = true;
}

// Cuts an ossia strip down to the stretches that its ossia items cover. Barline boxes are not
// filtered, and a strip without any ossia item loses all its item boxes.
void CMeasureStrip::KeepOssiaBoxes()
{
    m_ossiaRanges.clear();
    for (int index : m_boxes) {
        const CChunkBox& box = m_pools.boxes.GetAt(index);
        if (!dynamic_cast<const COssiaChunk*>(box.GetOwner()))
            continue;
        // The ranges carry no value of their own: non-zero means content.
        TOssiaRange range;
        range.start = box.left;
        range.end = box.right;
        range.value = 1;
        m_ossiaRanges.push_back(range);
    }
    // A box survives when it starts or ends inside a range or covers one.
    const auto reaches = [this](const CChunkBox& box) {
        return std::any_of(m_ossiaRanges.begin(), m_ossiaRanges.end(), [&](const TOssiaRange& range) {
            return (range.start <= box.left && box.left <= range.end) ||
                   (range.start <= box.right && box.right <= range.end) ||
                   (box.left < range.start && box.right > range.end);
        });
    };
    std::vector<int> kept;
    kept.reserve(m_boxes.size());
    for (int index : m_boxes) {
        const CChunkBox& box = m_pools.boxes.GetAt(index);
        // With a range from 100 to 200, boxes 180 to 260 and 90 to 210 are kept, and box 210 to
        // 260 is released.
        if (dynamic_cast<const COssiaChunk*>(box.GetOwner()) || reaches(box))
            kept.push_back(index);
        else
            m_pools.boxes.Release(index);
    }
    m_boxes = std::move(kept);
}

bool CMeasureStrip::TextBoxesStale() const
{
    // A text laid out before it was measured (or with another size) has a
    // box of the wrong width.
    for (int index : m_boxes) {
        const CChunkBox& box = m_pools.boxes.GetAt(index);
        const CChunk* owner = box.GetOwner();
        if (!owner || (owner->GetTag() != CTextChunk::kTag && owner->GetTag() != CRehearsalChunk::kTag))
            continue;
        const auto* text = static_cast<const CTextChunk*>(owner);
        // A negative width means the text has not been measured yet, so it gives no reason for a
        // new layout.
        if (text->GetWidth() >= 0 && box.right - box.left != text->GetWidth())
            return true;
    }
    return false;
}

bool CMeasureStrip::ShowsLyrics() const
{
    const CMeasure* first = m_measures.empty() ? nullptr : m_measures.front();
    const CScore* score = first ? first->GetScore() : nullptr;
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    // The option belongs to the document; a strip whose score has none shows its lyrics.
    return !document || document->GetNumberedOption(kOptionLyricAppearance) == 0;
}

bool CMeasureStrip::HasLyricLines() const
{
    return std::any_of(m_measures.begin(), m_measures.end(),
                       [](const CMeasure* measure) { return measure->GetLyricLineCount() > 0; });
}

// The first measure's setting serves the whole strip, so the lyrics keep one height from end to
// end.
std::int32_t CMeasureStrip::GetLyricPosition() const
{
    return m_measures.empty() ? 0 : m_measures.front()->GetParam(measureParamLyricsPosition);
}

void CMeasureStrip::LayoutLyrics()
{
    // The counts must be fresh before HasLyricLines reads them just below.
    for (CMeasure* measure : m_measures)
        measure->CountLyricLines();
    if (!ShowsLyrics() || !HasLyricLines())
        return;
    std::int32_t x = 0;
    for (CMeasure* measure : m_measures) {
        for (std::size_t k = 0; k < measure->GetChunkCount(); ++k) {
            auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(k));
            // Grace notes get no lyric box, so DrawLyrics passes over them when it looks for the
            // previous and next event.
            if (!event || event->GetGrace() != graceNone)
                continue;
            const int index = m_pools.boxes.Allocate();
            // When the pool gives no index, the layout stops here and keeps the boxes made so far.
            if (index < 0)
                return;
            CChunkBox& box = m_pools.boxes.GetAt(index);
            const std::int32_t at = x + event->GetPageX();
            // The box is one unit wide and has no height: it marks the event's place in the strip
            // and the lyric line rather than the extent of the text.
            box.SetGeometry(event, at, GetLyricPosition(), at + 1, GetLyricPosition(), at);
            box.partFlags = kLyricBox;
            box.SetStrip(this);
            m_lyricBoxes.push_back(index);
        }
        x += measure->GetSystem() ? measure->GetSystem()->GetDisplayWidth() : 0;
    }
}

void CMeasureStrip::DrawLyrics(CScoreDrawContext& dc)
{
    dc.SelectStaff(this);
    dc.UseStaffOrigin();
    dc.SetCurrentStrip(this);
    const std::int32_t end = GetTotalWidth();
    for (std::size_t k = 0; k < m_lyricBoxes.size(); ++k) {
        CChunkBox& box = m_pools.boxes.GetAt(m_lyricBoxes[k]);
        auto* event = dynamic_cast<CVerticalEventChunk*>(box.GetOwner());
        if (!event)
            continue;
        // The neighbouring boxes go along with each event, null at either end of the strip,
        // together with the strip's total width.
        const CChunkBox* previous = k > 0 ? &m_pools.boxes.GetAt(m_lyricBoxes[k - 1]) : nullptr;
        const CChunkBox* next = k + 1 < m_lyricBoxes.size() ? &m_pools.boxes.GetAt(m_lyricBoxes[k + 1]) : nullptr;
        event->DrawLyrics(dc, box, previous, next, GetLyricPosition(), end);
    }
}

void CMeasureStrip::LayoutMeasures(const std::vector<TLineSystem>& systems, bool)
{
    const bool firstStrip = m_pLine && m_pLine->GetFirstStrip() == this;
    std::int32_t x = 0;
    for (std::size_t i = 0; i < m_measures.size(); ++i) {
        CMeasure& measure = *m_measures[i];
        const TLineSystem* record = i < systems.size() ? &systems[i] : nullptr;
        CMeasurePrefixOffsets offsets;
        // Each part of the measure's opening starts where the one before it ends: clef after the
        // start padding, key after the clef, time signature after the key, repeat after the time
        // signature. A measure without a line record keeps the default offsets.
        if (record) {
            offsets.clefOffset = record->startPad;
            offsets.keyOffset = record->clefEnd;
            offsets.timeOffset = record->keyEnd;
            offsets.repeatOffset = record->timeEnd;
            offsets.courtesyTimeDistance = record->courtesyTimeEnd;
            offsets.courtesyKeyDistance = record->courtesyKeyEnd;
        }
        const bool last = i + 1 == m_measures.size();
        // The barline's work for the whole line is done once, for the first strip.
        if (i == 0)
            measure.LayoutBarline(m_pools.boxes, true, x, m_nStaffSpace, m_boxes, m_barlineBoxes, firstStrip, true,
                                  false, offsets, m_bShowHidden);
        measure.LayoutItems(m_pools.boxes, x, m_nStaffSpace, m_boxes, i == 0, last, offsets, m_bShowHidden);
        // The position advances before the closing barline is placed, as that is set back from the
        // measure's end. With width 500 and end padding 20, the first barline lies at 480 and the
        // next measure's items start at 500.
        x += measure.GetSystem() ? measure.GetSystem()->GetDisplayWidth() : 0;
        measure.LayoutBarline(m_pools.boxes, false, x - (record ? record->endPad : 0), m_nStaffSpace, m_boxes,
                              m_barlineBoxes, firstStrip, false, last, offsets, m_bShowHidden);
    }
}

// Puts small boxes first. HitBox takes the first box that accepts, so a small item lying on a
// large one can still be picked. DrawBoxes follows the same order.
void CMeasureStrip::SortBoxesByArea()
{
    const auto area = [this](int index) {
        const CChunkBox& box = m_pools.boxes.GetAt(index);
        // Subtracting in 64 bits and capping each side at 65535 keeps both the difference and the
        // product from overflowing.
        const std::int64_t w = std::min<std::int64_t>(std::abs(static_cast<std::int64_t>(box.right) - box.left), 65535);
        const std::int64_t h = std::min<std::int64_t>(std::abs(static_cast<std::int64_t>(box.bottom) - box.top), 65535);
        return w * h;
    };
    // The sort is stable, so boxes of equal area keep the order in which they were laid out.
    std::stable_sort(m_boxes.begin(), m_boxes.end(), [&](int a, int b) { return area(a) < area(b); });
}

// ---- Placement and drawing -----------------------------------------------------------

void CMeasureStrip::PlaceInContext(CScoreDrawContext& dc)
{
    const auto& strips = m_pLine->GetStrips();
    // The strip needs its page line here. The group flags go in negated, telling the context
    // whether the group continues above and below this strip.
    dc.AddStaff(GetStaffIndex(), this, m_pLine->GetLeftIndent(), m_nGapAbove, m_nStaffSpace, m_nGapBelow,
                static_cast<int>(strips.size()), (m_nFlags & kGroupFirst) == 0, (m_nFlags & kGroupLast) == 0,
                m_pLine->GetFirstStrip() == this, m_pLine->GetLastStrip() == this, IsOssiaStrip(), GetStaffRanges(),
                m_nTopStep, m_nBottomStep);
    // A tablature staff draws rests and signatures small and takes notes on its lines.
    dc.SetStaffCompressed(m_pStaff && m_pStaff->IsTablature());
    dc.SetStripMeasures(this, MeasureStripMeasures(m_measures.begin(), m_measures.end()));
    // Kept without ownership and handed to the hit areas by BuildHitAreas, so the context has to
    // outlast their use of it.
    m_pLayout = &dc;
}

void CMeasureStrip::PlaceStripsInContext(CScoreDrawContext& dc)
{
    dc.SelectStaff(this);
    dc.UseStaffOrigin();
    const TStaffGeometry* staff = dc.CurrentStaff();
    if (!staff)
        return;
    // Divides the zoom out again: a staff at y 300 with zoom 200 is stored as 150. XToMeasure,
    // MeasureOffset and HitBox rely on the left edge set here, so they need the strip to have been
    // placed first.
    m_nTopY = static_cast<std::int32_t>(staff->y * 100 / dc.zoom);
    m_nLeft = m_nRight = dc.xOrigin;
    // Two steps make one staff space. A step range of 8 with spaces of 20 adds 80 to y 300, which
    // at zoom 200 gives 190.
    m_nBottomY = static_cast<std::int32_t>(
        (static_cast<double>((m_nTopStep - m_nBottomStep) / 2) * staff->space + staff->y) * 100 / dc.zoom);
}

StaffRanges CMeasureStrip::GetStaffRanges() const
{
    StaffRanges ranges;
    ranges.reserve(m_ossiaRanges.size());
    for (const TOssiaRange& range : m_ossiaRanges)
        ranges.emplace_back(range.start, range.end);
    return ranges;
}

// Output that is not the editing view gets one plain state, black or, with the colour printing
// option, active. In the editing view the state is built from whether the strip is active and
// which modes are on.
int CMeasureStrip::GetDrawingState(CScoreContext* controller)
{
    const int output = GetProgramPrefFlag(kOptionPrintColours, false) ? drawActive : drawBlack;
    if (!controller || controller->IsPrintPreview() || controller->m_bRenderingCopy)
        return output;
    const bool active = controller->IsStripActive(this);
    int state = active ? drawActive : 0;
    if (controller->IsNudgeMode())
        state |= kStateNudge;
    if (controller->IsHiddenSymbolsMode())
        state |= kStateHiddenSymbols;
    return state;
}

void CMeasureStrip::Draw(CScoreDrawContext& dc, CScoreContext* controller)
{
    dc.PushOrigin();
    dc.SelectStaff(this);
    dc.UseStaffOrigin();
    // Texts are measured before they are laid out: their boxes take the
    // measured size.
    for (CMeasure* measure : m_measures)
        measure->MeasureTexts(dc);
    const bool showHidden = controller && !controller->IsPrintPreview() && !controller->m_bRenderingCopy &&
                            controller->IsHiddenSymbolsMode();
    // Must follow the measuring above, since the text widths found there decide whether the boxes
    // are stale. Showing or hiding the hidden symbols also changes which boxes are needed.
    if (!m_bLaidOut || TextBoxesStale() || showHidden != m_bShowHidden) {
        m_bShowHidden = showHidden;
        Layout(m_pLine->GetSystems(), false);
        // A new layout may change the ossia ranges, so the context gets them again before they
        // serve as the clip.
        dc.SetStaffRanges(GetStaffRanges());
    }
    PlaceStripsInContext(dc);
    if (IsOssiaStrip())
        dc.ClipToRanges(GetStaffRanges());
    if (controller && controller->IsNudgeMode() && controller->GetStrip() == this) {
        // Handles are built on first need, and only for the strip that the controller has current
        // in nudge mode.
        if (!m_bHitAreasBuilt)
            BuildHitAreas();
        for (int index : m_hitAreas) {
            const CChunkHandle& area = m_pools.hitAreas.GetAt(index);
            if (area.GetPartner() != -1)
                dc.DrawHandleLink(m_pools.hitAreas, area);
        }
    }
    const int state = GetDrawingState(controller);
    dc.PushStateColour(state, -1, 0);
    // This second origin is moved along from measure to measure while the staff is drawn; dropping
    // it returns to the strip's left edge for the events.
    dc.PushOrigin();
    dc.SetCurrentStrip(this);
    for (CMeasure* measure : m_measures) {
        measure->DrawStaff(dc, static_cast<unsigned>(state), 0);
        const std::int32_t width = measure->GetSystem() ? measure->GetSystem()->GetDisplayWidth() : 0;
        dc.xOrigin += width;
        // Grows from the left edge, where PlaceStripsInContext put it, to the end of the last
        // measure. Every drawing starts it afresh.
        m_nRight += width;
    }
    dc.PopOrigin();
    for (CMeasure* measure : m_measures)
        measure->DrawEvents(dc);
    dc.PopOrigin();
    // Takes back the one state colour pushed above.
    dc.PopColours(1);
    if (IsOssiaStrip())
        dc.ResetClip();
}

void CMeasureStrip::DrawBoxes(CScoreDrawContext& dc, CScoreContext* controller)
{
    dc.SelectStaff(this);
    dc.UseStaffOrigin();
    dc.SetCurrentStrip(this);
    // The items take item flags, not colour states: a pass that draws at
    // full strength (black for printing, or the active look) draws them as
    // items of the strip being drawn, which are never faded.
    const int state = GetDrawingState(controller);
    const unsigned flags = (state & (drawBlack | drawActive)) != 0 ? unsigned(chunkDrawOnStrip) : 0u;
    for (int index : m_boxes)
        m_pools.boxes.GetAt(index).Draw(dc, flags, 0);
}

void CMeasureStrip::DrawHitAreas(CScoreDrawContext& dc)
{
    dc.SelectStaff(this);
    dc.UseStaffOrigin();
    for (int index : m_hitAreas)
        dc.DrawHandle(m_pools.hitAreas.GetAt(index));
}

void CMeasureStrip::DrawLineBoxes(CScoreDrawContext& dc, bool clipped)
{
    dc.SelectStaff(this);
    dc.UseStaffOrigin();
    dc.SetCurrentStrip(this);
    // Barlines have a list of their own, so they can be drawn apart from the items; the clipped
    // pass uses the active look, the other one black.
    for (int index : m_barlineBoxes)
        m_pools.boxes.GetAt(index).Draw(dc, clipped ? drawActive : drawBlack, 0);
}

// ---- Hit-testing -------------------------------------------------------------------------

bool CMeasureStrip::XToMeasure(std::int32_t x, CMeasure*& measure, std::int32_t* offset, bool clamp) const
{
    // Cleared first, so a failed search leaves a null measure. The offset is written only on
    // success and may be null.
    measure = nullptr;
    if (m_measures.empty())
        return false;
    const std::int64_t a = static_cast<std::int64_t>(x) - m_nLeft;
    if (a < 0) {
        if (!clamp)
            return false;
        // Left of the strip, clamping picks the first measure with a negative offset.
        measure = m_measures.front();
        if (offset)
            *offset = static_cast<std::int32_t>(a);
        return true;
    }
    std::int64_t s = 0;
    for (CMeasure* candidate : m_measures) {
        const std::int64_t width = candidate->GetSystem() ? candidate->GetSystem()->GetDisplayWidth() : 0;
        // A measure owns its left edge but not its right one: with widths 500 and 400, position
        // 500 is offset 0 of the second measure. A measure of zero width is never found here.
        if (a < s + width) {
            measure = candidate;
            if (offset)
                *offset = static_cast<std::int32_t>(a - s);
            return true;
        }
        s += width;
    }
    if (!clamp)
        return false;
    measure = m_measures.back();
    const std::int64_t lastWidth = measure->GetSystem() ? measure->GetSystem()->GetDisplayWidth() : 0;
    // Counted from the start of the last measure, so it exceeds that measure's width. With widths
    // 500 and 400, position 950 gives 950 - (900 - 400) = 450.
    if (offset)
        *offset = static_cast<std::int32_t>(a - (s - lastWidth));
    return true;
}

// Gives x relative to the given measure whether or not x lies in it. With the strip at 50 and a
// first measure 500 wide, x 530 is -20 in the second measure. False only when the strip does not
// hold the measure.
bool CMeasureStrip::MeasureOffset(const CMeasure* measure, std::int32_t x, std::int32_t& offset) const
{
    std::int64_t s = 0;
    for (const CMeasure* candidate : m_measures) {
        if (candidate == measure) {
            offset = static_cast<std::int32_t>(static_cast<std::int64_t>(x) - m_nLeft - s);
            return true;
        }
        s += candidate->GetSystem() ? candidate->GetSystem()->GetDisplayWidth() : 0;
    }
    return false;
}

bool CMeasureStrip::HitBox(std::int32_t x, std::int32_t stepWord, unsigned modeFlags, int tool, unsigned extra,
                           CChunkBox*& box) const
{
    box = nullptr;
    const std::int64_t rx = static_cast<std::int64_t>(x) - m_nLeft;
    // Box edges carry pitch in 256ths of a step word, so the word is scaled up, in 64 bits to
    // avoid overflow.
    const std::int64_t pitch = static_cast<std::int64_t>(stepWord) * 256;
    // Items come before barlines, and lyric boxes are not tested.
    for (const std::vector<int>* list : {&m_boxes, &m_barlineBoxes}) {
        for (int index : *list) {
            CChunkBox& candidate = m_pools.boxes.GetAt(index);
            // Left and right, or top and bottom, may come in either order, so both are sorted
            // before the test; the edges count as inside.
            const bool inside = rx >= std::min(candidate.left, candidate.right) &&
                                rx <= std::max(candidate.left, candidate.right) &&
                                pitch >= std::min(candidate.top, candidate.bottom) &&
                                pitch <= std::max(candidate.top, candidate.bottom);
            // A box under the point is passed over when its owner does not accept the tool, and
            // the search goes on to the larger boxes behind it.
            if (inside && candidate.GetOwner() &&
                candidate.GetOwner()->AcceptsTool(&candidate, modeFlags, tool, extra)) {
                box = &candidate;
                return true;
            }
        }
    }
    return false;
}

// ---- Hit areas ----------------------------------------------------------------------------

void CMeasureStrip::BuildHitAreas()
{
    // Old areas go back to the pool first, so building twice leaves no duplicates.
    ReleaseHitAreas();
    for (const std::vector<int>* list : {&m_boxes, &m_barlineBoxes})
        for (int index : *list) {
            CChunkBox& box = m_pools.boxes.GetAt(index);
            if (box.GetOwner())
                box.GetOwner()->BuildHandles(m_pools.hitAreas, m_hitAreas, box);
        }
    // The lyric line has a single handle for the whole strip, built by the event of the first
    // lyric box.
    if (!m_lyricBoxes.empty() && HasLyricLines())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(m_pools.boxes.GetAt(m_lyricBoxes.front()).GetOwner()))
            event->BuildLyricHandle(m_pools.hitAreas, m_hitAreas, GetLyricPosition());
    for (int index : m_hitAreas) {
        // CHitArea finds the strip through this link, both to move the owner and to take the area
        // off the list on release.
        m_pools.hitAreas.GetAt(index).SetStrip(this);
        m_pools.hitAreas.GetAt(index).SetLayout(m_pLayout);
    }
    m_bHitAreasBuilt = true;
}

void CMeasureStrip::ReleaseHitAreas()
{
    // The list is moved out before the first release, so the loop walks a copy that ForgetHitArea
    // cannot change.
    const std::vector<int> held = std::move(m_hitAreas);
    m_hitAreas.clear();
    for (int index : held)
        m_pools.hitAreas.Release(index);
    m_bHitAreasBuilt = false;
}

// Takes the first area less than 4 units away in both directions, not the closest: one at x 100
// answers to 97 through 103. Gives -1 when there is none.
int CMeasureStrip::FindHitAreaNear(std::int32_t x, std::int32_t pitchWord) const
{
    for (int index : m_hitAreas) {
        const CChunkHandle& area = m_pools.hitAreas.GetAt(index);
        if (std::abs(static_cast<std::int64_t>(area.x) - x) < 4 &&
            std::abs(static_cast<std::int64_t>(area.y) - pitchWord) < 4)
            return index;
    }
    return -1;
}

// Finds an area again from the values in CHitArea::GetReference, for instance after the areas were
// rebuilt with other indices. An area without an owner never matches.
int CMeasureStrip::FindHitAreaByKey(ScoreId owner, std::int32_t kind, std::int32_t number) const
{
    for (int index : m_hitAreas) {
        const CChunkHandle& area = m_pools.hitAreas.GetAt(index);
        if (area.GetOwner() && area.GetOwner()->GetId() == owner && area.kind == kind && area.role == number)
            return index;
    }
    return -1;
}

bool CMeasureStrip::HasHitArea(int index) const
{
    return std::find(m_hitAreas.begin(), m_hitAreas.end(), index) != m_hitAreas.end();
}

// Only takes the index off the list. Returning the record to the pool is left to the caller, as in
// CHitArea::Release; an unknown index changes nothing.
void CMeasureStrip::ForgetHitArea(int index)
{
    m_hitAreas.erase(std::remove(m_hitAreas.begin(), m_hitAreas.end(), index), m_hitAreas.end());
}

} // namespace jx
