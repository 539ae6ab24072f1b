// The drags between a press and its release: nudging the hit area under the
// pointer (found again after every relayout), the bands that select boxes
// or measures and scroll the view when they leave it, and what the bands
// leave behind on release.
#include "CScoreContext.h"

#include "CHitArea.h"
#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "CScoreSelection.h"
#include "SelectedChunkWalk.h"
#include "Items/CChunkBox.h"
#include "Items/CDurationChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// Carries the nudge and band drags from press to release. BeginNudge finds a handle near the
// pointer and opens a step, MoveNudge moves it and finds it again by its saved key, and
// ReleaseNudge tidies the line and ends the step. MoveBand collects a fresh selection at each move
// and changes the highlight only where it differs from the pending one; FinishRubberBand turns the
// pending selection into the current one. m_ptLast holds the last pointer record for AutoScroll,
// which moves the view while the pointer is outside it.
constexpr UINT kIdsNudgeShapeAndPosition = 44090;
// A handle is grabbed within this many device units on both axes.
constexpr int kHandleReach = 3;

// The tempo lines collect only on the strip they are drawn on.
bool StripOnlyTool(int tool)
{
    return tool == 16526 || tool == 16527 || tool == 16552;
}

} // namespace

// Selects the strip's staff in the shared draw context and leaves it selected, so later
// conversions use it too. A preferred pitch of 0 means no preference.
std::int32_t CScoreContext::PitchWordAt(CMeasureStrip* strip, std::int32_t deviceY, int preferredPitch)
{
    m_drawContext.SelectStaff(strip);
    return m_drawContext.YToPitchWord(deviceY, preferredPitch != 0, preferredPitch);
}

// ---- Nudge ------------------------------------------------------------------------------------------

int CScoreContext::FindSavedHitArea(CMeasureStrip* strip, bool rebuild)
{
    if (!strip)
        return -1;
    if (rebuild || !strip->AreHitAreasBuilt())
        strip->BuildHitAreas();
    // Searches by owner, kind and number, because an index doesn't outlast a rebuild of the areas.
    return strip->FindHitAreaByKey(m_savedHit.owner, m_savedHit.kind, m_savedHit.number);
}

void CScoreContext::BeginNudge(const TBandPoint& record, std::uint32_t flags)
{
    if (!m_pStrip->AreHitAreasBuilt())
        m_pStrip->BuildHitAreas();
    // The handles as they are drawn: on the strip's staff from its origin.
    m_drawContext.SelectStaff(m_pStrip);
    // Pairs with PopOrigin below; leaving the loop by break rather than return keeps the two
    // balanced.
    m_drawContext.PushOrigin();
    m_drawContext.UseStaffOrigin();
    CChunkHandlePool& pool = m_pStrip->GetHitAreaPool();
    int found = -1;
    for (int index : m_pStrip->GetHitAreas()) {
        const CChunkHandle& area = pool.GetAt(index);
        // A handle drawn at 100 is grabbed from 97 to 103 on each axis. Where several lie in
        // reach, the first in the list wins.
        if (std::abs(m_drawContext.XToDevice(area.x) - record.deviceX) <= kHandleReach &&
            std::abs(m_drawContext.PitchToY(area.y) - record.deviceY) <= kHandleReach) {
            found = index;
            break;
        }
    }
    m_drawContext.PopOrigin();
    if (m_pHitBox)
        SetHover(m_pHitBox, false, true);
    // Without a handle no drag mode is set and no step is opened, though the hover has already
    // been cleared.
    if (found < 0)
        return;
    CHitArea area(pool, found);
    m_savedHit = area.GetReference();
    m_ptLast = record;
    // Ctrl or Meta at the press decides for the whole drag whether one handle moves or its
    // counterparts on every strip.
    m_nDragMode = (flags & (kPointerCtrl | kPointerMeta)) != 0 ? dragNudgeAllStrips : dragNudge;
    area.BeginDrag();
    // The step stays open across all moves, until ReleaseNudge ends it.
    m_pTransaction->Begin(kIdsNudgeShapeAndPosition);
    UpdateAllViews();
}

bool CScoreContext::MoveNudge(const TBandPoint& record)
{
    const int index = FindSavedHitArea(m_pStrip);
    if (index < 0 || !m_pLine)
        return false;
    CChunkHandlePool& pool = m_pStrip->GetHitAreaPool();
    const std::int32_t areaPitch = pool.GetAt(index).y;
    // The handle's own bits under 0x2F000000 are passed as the preference for converting the
    // pointer's height; if they are all 0, there is none.
    const std::int32_t pitch = PitchWordAt(m_pStrip, record.deviceY, areaPitch & 0x2F000000);
    CEditTransaction& transaction = *m_pTransaction;
    if (m_nDragMode == dragNudge) {
        CHitArea(pool, index).MoveTo(record.pageX, pitch, transaction);
        m_pLine->LayoutStrips(false);
        // The move and the layout can make the areas out of date, so they are rebuilt before the
        // search.
        if (FindSavedHitArea(m_pStrip, true) >= 0)
            return true;
        // The object left what the strip shows (another measure, another
        // line): the gesture ends with the moves made so far.
        OnLButtonUp(CPoint(record.deviceX, record.deviceY));
        return false;
    }
    // Every strip of the part moves its handle of the kind and number.
    if (!m_pLayout || !m_pPart)
        return false;
    m_pLayout->ForEachPageLine(m_pPart, [](CPageLine& line) { line.LayoutStrips(false); });
    m_pLayout->ForEachPageLine(m_pPart, [&](CPageLine& line) {
        for (const auto& strip : line.GetStrips()) {
            strip->BuildHitAreas();
            CChunkHandlePool& strips = strip->GetHitAreaPool();
            for (int candidate : strip->GetHitAreas()) {
                const CChunkHandle& area = strips.GetAt(candidate);
                // Matches by kind and number without the owner, so each strip finds its own
                // counterpart. The break limits it to one handle per strip, and all of them go to
                // the same page x and pitch.
                if (area.kind == m_savedHit.kind && area.role == m_savedHit.number) {
                    CHitArea(strips, candidate).MoveTo(record.pageX, pitch, transaction);
                    break;
                }
            }
        }
    });
    // All lines are reset only after every strip has moved; the current line is then laid out
    // again at once.
    m_pLayout->ForEachPageLine(m_pPart, [](CPageLine& line) { line.ResetStrips(); });
    m_pLine->LayoutStrips(false);
    return true;
}

void CScoreContext::ReleaseNudge()
{
    CEditTransaction& transaction = *m_pTransaction;
    RelayoutAndSync();
    if (m_pLine) {
        // Freezing the widths and normalizing the voices happen before the step ends, so they
        // belong to the same step as the nudge.
        m_pLine->FreezeSystemWidths(transaction);
        // A nudged chord may now stand in another voice's place.
        for (const TLineSystem& column : m_pLine->GetSystems())
            if (CSystem* system = column.system)
                for (std::size_t s = 0; s < system->GetSlotCount(); ++s)
                    if (CMeasure* measure = system->GetMeasure(s))
                        measure->NormalizeVoicesHere(transaction);
    }
    ClearPartMarks(false, true);
    transaction.End();
    ResyncIfStale();
}

// ---- Bands ------------------------------------------------------------------------------------------

void CScoreContext::TrackBandOutside(const TBandPoint& record)
{
    m_ptLast = record;
    if (!m_pView)
        return;
    const CPoint scroll = m_pView->GetScrollPosition();
    // Device coordinates span the whole document; taking off the scroll position gives the place
    // in the window.
    const CPoint client(record.deviceX - scroll.x, record.deviceY - scroll.y);
    const CRect rect = m_pView->GetClientRect();
    // Stopped on every move and started again only outside, so coming back into the window ends
    // the scrolling.
    m_pView->StopViewTimer(kTimerAutoScroll);
    if (client.x < rect.left || client.x > rect.right || client.y <= rect.top || client.y > rect.bottom - 2)
        m_pView->StartViewTimer(kTimerAutoScroll, 0);
}

void CScoreContext::MoveBand(const TBandPoint& record, std::uint32_t flags)
{
    TrackBandOutside(record);
    if (!m_pPendingSelection)
        m_pPendingSelection = std::make_unique<CScoreSelection>();
    // The band reaches the pointer before it collects.
    UpdateRubberBand(record, VisibleRect());
    CPaletteManager& palette = CPaletteManager::Instance();
    const unsigned mode = palette.GetMode() & modeGroup;
    const int tool = palette.GetCurrentTool();
    // Collected from nothing each time, so boxes the band has drawn back from drop out by
    // themselves.
    auto fresh = std::make_unique<CScoreSelection>();
    fresh->SetBand(m_pRubberBand.get());
    // For the tempo line tools the collection stays on the current strip, however far the band
    // reaches.
    if (m_nDragMode == dragToolBand && StripOnlyTool(tool)) {
        if (m_pStrip)
            m_pStrip->CollectBoxesInBand(*fresh, m_drawContext, mode, tool, 0);
    } else if (m_nDragMode == dragSelectBand || m_nDragMode == dragToolBand) {
        SelectBoxesInBand(*fresh, mode, tool, (flags & (kPointerCtrl | kPointerMeta)) != 0 ? 1 : 0);
    } else {
        // Any other band mode collects measures and also starts a 50 ms redraw timer.
        SelectMeasuresInBand(*fresh);
        if (m_pView)
            m_pView->StartViewTimer(kTimerBandRedraw, 50);
    }
    // Only differences are redrawn: going from A, B, C to B, C, D clears A and highlights D, while
    // B and C stay untouched.
    const std::unique_ptr<CScoreSelection> gone = m_pPendingSelection->Subtract(*fresh);
    const std::unique_ptr<CScoreSelection> added = fresh->Subtract(*m_pPendingSelection);
    for (CChunkBox* box : gone->GetBoxes())
        SetHover(box, false, false);
    for (CMeasure* measure : gone->GetMeasures())
        measure->UnhighlightMeasure();
    for (CChunkBox* box : added->GetBoxes())
        SetHover(box, true, false);
    for (CMeasure* measure : added->GetMeasures())
        measure->HighlightMeasure();
    m_pPendingSelection = std::move(fresh);
}

void CScoreContext::AutoScroll()
{
    if (!m_pView)
        return;
    const CRect client = m_pView->GetClientRect();
    const CPoint scroll = m_pView->GetScrollPosition();
    const CPoint limit = m_pView->GetScrollMaximum();
    const CPoint point(m_ptLast.deviceX - scroll.x, m_ptLast.deviceY - scroll.y);
    CPoint target = scroll;
    // Scrolls by half the overshoot, held within 0 and the limit: 20 units left of the window at
    // scroll 100 gives 90. An overshoot of 1 halves to 0 and doesn't move the view.
    if (point.x < client.left && scroll.x > 0)
        target.x = std::max(0, scroll.x + (point.x - client.left) / 2);
    else if (point.x > client.right && scroll.x < limit.x)
        target.x = std::min(limit.x, scroll.x + (point.x - client.right) / 2);
    if (point.y < client.top && scroll.y > 0)
        target.y = std::max(0, scroll.y + (point.y - client.top) / 2);
    else if (point.y > client.bottom && scroll.y < limit.y)
        target.y = std::min(limit.y, scroll.y + (point.y - client.bottom) / 2);
    if (target.x == scroll.x && target.y == scroll.y)
        return;
    m_pView->ScrollPanesTo(target);
    // The pointer keeps its place in the window: in the document it moved
    // with the scroll.
    m_ptLast = PointRecord(CPoint(m_ptLast.deviceX + target.x - scroll.x, m_ptLast.deviceY + target.y - scroll.y));
    // Only the band is stretched here; the selection isn't collected again in this method.
    UpdateRubberBand(m_ptLast, VisibleRect());
}

void CScoreContext::ReleaseToolBand()
{
    if (m_pPendingSelection) {
        // The hover is cleared while the pending selection still lists the boxes; after the reset
        // they could no longer be reached from it.
        for (CChunkBox* box : m_pPendingSelection->GetBoxes())
            SetHover(box, false, false);
        m_pPendingSelection.reset();
    }
    ClearPartMarks(true, false);
    m_pSelection.reset();
    ClearPartMarks(false, true);
    ClearSelection(false);
}

void CScoreContext::FinishRubberBand(bool byTool, bool byArea)
{
    ResyncIfStale();
    if (m_pSelection) {
        ClearPartMarks(true, false);
        m_pSelection->ClearBoxes();
    }
    // A selection left by MoveBand is reused as it is; byTool and byArea count only when there is
    // none, as after a press without a move.
    if (!m_pPendingSelection) {
        m_pPendingSelection = std::make_unique<CScoreSelection>();
        m_pPendingSelection->SetBand(m_pRubberBand.get());
        if (m_pRubberBand) {
            if (byTool)
                SelectBoxesInBand(*m_pPendingSelection, CPaletteManager::Instance().GetMode() & modeGroup,
                                  CPaletteManager::Instance().GetCurrentTool(), 0);
            if (byArea)
                SelectMeasuresInBand(*m_pPendingSelection);
        }
        // An empty collection is dropped, so the move below leaves m_pSelection null rather than
        // empty.
        if (m_pPendingSelection->IsEmpty())
            m_pPendingSelection.reset();
    }
    // The earlier selection is replaced even when the band caught nothing.
    m_pSelection = std::move(m_pPendingSelection);
    if (!m_pSelection)
        return;
    m_pSelection->SetBand(m_pRubberBand.get());
    if (!m_pSelection->GetBoxes().empty())
        m_pSelection->CollectObjects(CPaletteManager::Instance());
    m_pSelection->MarkSelected();
}

// ---- Selection moves --------------------------------------------------------------------------------

void CScoreContext::ShiftSelectionVertically(int steps)
{
    ResyncIfStale();
    if (!m_pPart || !m_pTransaction)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    // One step covers all the selected stems and rests, so the shift forms a single edit.
    transaction.Begin(kIdsNudgeShapeAndPosition);
    for (std::uint32_t tag : {CStemChunk::kTag, CRestChunk::kTag})
        ForEachSelectedChunk(m_pPart, tag, [&](CChunk* chunk) {
            // The cast relies on both tags in the loop belonging to duration chunks; a tag added
            // there must satisfy this too.
            static_cast<CDurationChunk*>(chunk)->ShiftPitch(transaction, steps, 0);
        });
    transaction.End();
    RelayoutAndSync();
}

} // namespace jx
