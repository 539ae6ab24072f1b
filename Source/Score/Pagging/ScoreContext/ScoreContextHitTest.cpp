// What lies under the pointer: the page line, strip and item box, the
// hovered box drawn highlighted, the insertion caret, and the selection
// operations the pointer handlers and the view's commands share.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScoreLayout.h"
#include "CScorePage.h"
#include "CScoreSelection.h"
#include "Items/CChunkBox.h"
#include "Items/CDurationChunk.h"
#include "Items/CMeasureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

// The mode bits under which owners are asked whether they take the tool.
constexpr unsigned kHitModeMask = 0x31BF58;
// Passes that paint a box in the erase colour to clear its soft edges.
constexpr int kUnhoverPasses = 10;
constexpr int kToolCluster = 16409;

} // namespace

bool CScoreContext::IsClusterToolActive()
{
    return CPaletteManager::Instance().IsToolActive(kToolCluster);
}

// Staff steps are measured against the staff selected in the drawing context, so m_pStrip is
// selected before the conversion. m_pStrip must not be null here; HitTest makes sure of that
// before it calls.
std::int32_t CScoreContext::StepWordAt(std::int32_t deviceY)
{
    m_drawContext.SelectStaff(m_pStrip);
    return m_drawContext.YToStepWord(deviceY, false, 0x80000);
}

// The result says whether the current strip changed, not whether a box was hit; the box is left in
// m_pHitBox. A view that is not an editing pane changes nothing and reports false.
bool CScoreContext::HitTest(const TBandPoint& record, bool nearest, int flags)
{
    if (m_pView && !m_pView->IsEditingPane())
        return false;
    ResyncIfStale();
    CMeasureStrip* const before = m_pStrip;
    CPaletteManager& palette = CPaletteManager::Instance();
    // While a temporary mode is active the page line and strip stay as they are, and only the box
    // under the pointer is looked up again. While controllers are being edited it is the other way
    // round: the strip follows the pointer but no box is sought.
    const bool locked = palette.IsTemporaryModeActive();
    const bool editing = !IsEditingControllers();
    if (!locked && m_pPage) {
        CMeasureStrip* strip = nullptr;
        CPageLine* line = nullptr;
        const CPoint point(record.pageX, record.deviceY);
        const bool found = nearest ? m_pPage->FindNearestStrip(point, m_drawContext, strip, line)
                                   : m_pPage->FindStripAt(point, m_drawContext, strip, line);
        // If nothing is found, the former line and strip stay current. The indices are set
        // together with the pointers, so m_nLine and m_nStrip keep naming the same line and strip.
        if (found && strip && line) {
            m_pLine = line;
            m_nLine = m_pPage->IndexOfLine(line);
            m_pStrip = strip;
            m_nStrip = line->IndexOfStrip(strip);
        }
    }
    // A hovered box belongs to the strip that was just left, so its highlight is removed before a
    // box of the new strip is sought.
    if (m_pStrip != before && m_pHitBox) {
        SetHover(m_pHitBox, false, true);
        m_pHitBox = nullptr;
    }
    if (!m_pStrip)
        return m_pStrip != before;
    const std::int32_t step = StepWordAt(record.deviceY);
    if (editing) {
        CChunkBox* box = nullptr;
        if (m_pStrip->HitBox(record.pageX, step, palette.GetMode() & kHitModeMask, palette.GetCurrentTool(),
                             static_cast<unsigned>(flags), box)) {
            ResyncIfStale();
            // A pointer moving inside the same box causes no drawing. On a change the old box is
            // restored first, then the new one is highlighted and remembered.
            if (box != m_pHitBox) {
                if (m_pHitBox)
                    SetHover(m_pHitBox, false, true);
                SetHover(box, true, true);
                m_pHitBox = box;
            }
            return m_pStrip != before;
        }
    }
    if (!m_pHitBox)
        return m_pStrip != before;
    // With the Cluster tool the last notehead stays the target of the next click.
    if ((palette.GetMode() & modeInsert) != 0 && IsClusterToolActive())
        return m_pStrip != before;
    // Reached when no box was hit, or none was sought because controllers are edited: the old
    // highlight goes.
    SetHover(m_pHitBox, false, true);
    m_pHitBox = nullptr;
    return m_pStrip != before;
}

// Changes the owner's highlight state first and then redraws its boxes on the box's own strip, so
// the drawing shows the new state. A null box is ignored.
void CScoreContext::SetHover(CChunkBox* box, bool on, bool markActive)
{
    if (!box)
        return;
    CChunk* owner = box->GetOwner();
    if (owner) {
        if (on)
            owner->Highlight();
        else
            owner->Unhighlight();
    }
    // Without a painter the highlight state has already changed, so a repaint of the whole score
    // shows it instead. Without a view only the state changes.
    CDC* dc = m_pView ? m_pView->OpenPainter() : nullptr;
    if (!dc) {
        if (m_pView)
            m_pView->RepaintScore();
        return;
    }
    const bool showActive = ReadOption(kOptionShowActiveStaff, 0) != 0;
    // The caret is kept out of the drawing and then gets back the state it had, so hovering does
    // not turn on a hidden caret.
    const bool caretWasVisible = m_pCaret->visible;
    m_pCaret->visible = false;
    m_drawContext.BeginDraw(dc, false, false);
    CMeasureStrip* strip = showActive && markActive ? m_pStrip : nullptr;
    if (owner) {
        // Drawing over the highlight once would leave its edges, so the box is painted repeatedly
        // with 0x20 before the normal drawing below.
        if (!on)
            for (int pass = 0; pass < kUnhoverPasses; ++pass)
                owner->DrawBoxesOnStrip(box->GetStrip(), m_drawContext, strip, 0x20, 0);
        owner->DrawBoxesOnStrip(box->GetStrip(), m_drawContext, strip, 0, 0);
    }
    m_drawContext.EndDraw();
    m_pCaret->visible = caretWasVisible;
    m_pView->ClosePainter(dc);
}

void CScoreContext::HoverCurrentBox()
{
    if (m_pHitBox)
        SetHover(m_pHitBox, true, true);
}

// ---- Selection ---------------------------------------------------------------------------------------

void CScoreContext::ClearSelection(bool full)
{
    ResyncIfStale();
    // Without full only the rubber band and the drag mode are dropped; the selection itself stays.
    if (full) {
        // Pending items are redrawn unselected one by one, so they must still exist when this
        // runs; the list is released only afterwards.
        if (m_pPendingSelection) {
            for (CChunk* item : m_pPendingSelection->GetObjects())
                MarkSelectionItem(item, false);
            m_pPendingSelection.reset();
        }
        if (m_pSelection) {
            m_pSelection->ClearSelectedFlags();
            m_pSelection.reset();
        }
    }
    m_pRubberBand.reset();
    m_nDragMode = 0;
    m_pCaret->eraseSkip = 1;
}

// Unlike ClearSelection, this does not touch the listed items. It can therefore be used after an
// operation that may have replaced them, as the stem commands do before they clear the rest.
void CScoreContext::DropPendingSelection()
{
    m_pPendingSelection.reset();
}

bool CScoreContext::SelectMeasuresInBand(CScoreSelection& selection)
{
    ResyncIfStale();
    if (!m_pLayout || !m_pPart)
        return false;
    for (int i = 0; i < m_pLayout->GetPageCount(); ++i)
        if (CScorePage* page = m_pLayout->GetPage(i); page && page->GetPart() == m_pPart)
            page->CollectMeasuresInBand(selection, m_drawContext);
    // Done once after all pages are collected, because a band can take in measures from more than
    // one page of the part.
    if (CSystemManager* manager = m_pPart->GetSystemManager())
        selection.FillMeasureBlock(*manager);
    return false;
}

bool CScoreContext::SelectBoxesInBand(CScoreSelection& selection, unsigned mode, int tool, unsigned flags)
{
    ResyncIfStale();
    if (!m_pLayout || !m_pPart)
        return false;
    for (int i = 0; i < m_pLayout->GetPageCount(); ++i)
        if (CScorePage* page = m_pLayout->GetPage(i); page && page->GetPart() == m_pPart)
            page->CollectBoxesInBand(selection, m_drawContext, mode, tool, flags);
    return false;
}

// A pending selection, if there is one, becomes the selection as it is and the filters are not
// applied. Otherwise the current part is searched staff by staff, where -1 lets everything
// through: staffFilter 1 with voiceFilter -1 takes all voices of the second staff. Returns null
// when nothing matches, and the former selection is gone then too.
CScoreSelection* CScoreContext::SelectAll(int staffFilter, int voiceFilter, int tagFilter)
{
    ResyncIfStale();
    // The selected flags sit on the items, so they are cleared while the old list still names
    // them; the list is replaced below.
    if (m_pSelection)
        m_pSelection->ClearSelectedFlags();
    if (!m_pPendingSelection) {
        m_pPendingSelection = std::make_unique<CScoreSelection>();
        CSystemManager* manager = m_pPart && SyncCursor() ? m_pPart->GetSystemManager() : nullptr;
        for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s) {
            if (staffFilter != -1 && staffFilter != static_cast<int>(s))
                continue;
            CStaff* staff = manager->GetStaff(static_cast<int>(s));
            for (std::size_t k = 0; staff && k < manager->GetSystemCount(); ++k) {
                CMeasure* measure = staff->GetMeasure(k);
                for (std::size_t c = 0; measure && c < measure->GetChunkCount(); ++c) {
                    CMeasureChunk* chunk = measure->GetChunk(c);
                    if (!chunk || (tagFilter != -1 && chunk->GetTag() != static_cast<std::uint32_t>(tagFilter)) ||
                        (voiceFilter != -1 && chunk->GetVoice() != voiceFilter))
                        continue;
                    m_pPendingSelection->AddObject(chunk);
                }
            }
        }
        // An empty list is dropped, so that a null m_pSelection means nothing is selected.
        if (m_pPendingSelection->IsEmpty())
            m_pPendingSelection.reset();
    }
    m_pSelection = std::move(m_pPendingSelection);
    if (m_pSelection)
        m_pSelection->MarkSelected();
    return m_pSelection.get();
}

// The caller owns the copy, which is a separate list from the current selection. Null means there
// is no selection.
std::unique_ptr<CScoreSelection> CScoreContext::CopySelection() const
{
    if (!m_pSelection)
        return nullptr;
    return std::make_unique<CScoreSelection>(*m_pSelection);
}

// Only paints the item in the wanted state; the selected flags are handled by the selection
// itself. Without a painter the whole score is repainted instead.
void CScoreContext::MarkSelectionItem(CChunk* item, bool on)
{
    CDC* dc = item && m_pView ? m_pView->OpenPainter() : nullptr;
    if (!dc) {
        if (item && m_pView)
            m_pView->RepaintScore();
        return;
    }
    m_pCaret->visible = false;
    m_drawContext.BeginDraw(dc, false, false);
    // State 1 draws the item selected; 0 as it normally stands.
    item->DrawBoxes(m_drawContext, nullptr, on ? 0x01 : 0, 0);
    m_drawContext.EndDraw();
    m_pView->ClosePainter(dc);
}

} // namespace jx
