// The mouse of the score view: what a press does in each editor mode, the
// move and release of the drag it starts, the right button and the view
// timers of a gesture. A gesture is one undoable step: the release closes
// every step the gesture left open.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "CPaletteManager.h"
#include "CScoreSelection.h"
#include "CTextEditor.h"
#include "Items/CChunkBox.h"
#include "Items/CDurationChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

constexpr UINT kIdsPointerChangeVoice = 44095;
// Right release in Zoom mode: out by the square root of two.
constexpr double kZoomOutFactor = 0.7071067811865475;
// Period of the redraw timer that a right press in select mode starts. OnTimer stops that timer at
// its first firing, so this works as a single delay and not as a steady rate.
constexpr unsigned kBandRedrawPeriod = 50;

// Ctrl and Meta count alike. Callers add their own conditions: a left press also wants Shift up
// and no print preview before it picks.
bool PickKeys(std::uint32_t flags)
{
    return (flags & (CScoreContext::kPointerCtrl | CScoreContext::kPointerMeta)) != 0;
}

} // namespace

// Page coordinates are the device coordinates brought back to 100 percent zoom: at zoom 200 a
// device x of 300 gives a page x of 150. A zoom of zero or less counts as 100, which keeps the
// division defined. The cast drops fractions toward zero.
TBandPoint CScoreContext::PointRecord(CPoint device) const
{
    TBandPoint record;
    record.deviceX = device.x;
    record.deviceY = device.y;
    const double zoom = m_drawContext.zoom > 0 ? m_drawContext.zoom : 100.0;
    record.pageX = static_cast<std::int32_t>(device.x * 100.0 / zoom);
    record.pageY = static_cast<std::int32_t>(device.y * 100.0 / zoom);
    return record;
}

// Returns true only when the current page really changed. A negative page number means the point
// lies on no page, and the current page then stays.
bool CScoreContext::ChangePageAt(const TBandPoint& record)
{
    const int page = m_drawContext.PageAtPoint(CPoint(record.pageX, record.pageY));
    if (page < 0 || page == m_nPage)
        return false;
    m_nPage = page;
    // A stamp of zero cannot match a nonzero layout counter, so the old layout no longer passes as
    // current. While the counter itself is still 0, the cursor is not synchronised.
    m_nLayoutStamp = 0;
    if (m_pScore && m_pScore->GetLayoutCounter() != 0)
        SyncCursor();
    return true;
}

// The loop ends because every End takes the nesting down by one. Both button releases call this
// last, after their own branches have closed what they know about, so a gesture cannot leave a
// step open for the next one.
void CScoreContext::CloseOpenSteps()
{
    if (!m_pTransaction)
        return;
    while (m_pTransaction->GetNesting() > 0)
        m_pTransaction->End();
}

// ---- Left button ------------------------------------------------------------------------------------

bool CScoreContext::OnLButtonDown(CPoint device, std::uint32_t flags)
{
    // A press in the open editor places its caret; elsewhere it ends the editing.
    if (m_pTextEditor) {
        if (!m_pTextEditor->PlaceCaretAt(device, true))
            EndTextEditing(true);
        // The press is used up even when it only closed the editor, so leaving a text does not
        // also apply a tool at that spot.
        return true;
    }
    const TBandPoint record = PointRecord(device);
    ChangePageAt(record);
    // Ctrl with Shift is not a pick. It goes on to PressInMode with its flags intact, where select
    // mode reads Ctrl as keeping the earlier selection.
    const bool pick = PickKeys(flags) && (flags & kPointerShift) == 0 && !IsPrintPreview();
    HitTest(record, false, pick ? 1 : 0);
    if (!m_pStrip)
        return true;
    // PressInMode sets a drag mode in some branches only. Without this reset a press that starts
    // no drag could let the next move carry on an older one.
    m_nDragMode = dragNone;
    m_pCaret->eraseSkip = 1;
    const std::uint32_t mode = CPaletteManager::Instance().GetMode();
    // Hand and zoom keep working while velocities or tempo are edited. Otherwise those two
    // displays take the press before picking and before the palette's modes.
    const bool handOrZoom = (mode & (modeHand | modeZoom)) != 0;
    if (m_bVelocityEdit && !handOrZoom) {
        BeginVelocityDrag(record);
        return true;
    }
    if (m_bTempoEdit && !handOrZoom) {
        BeginTempoDrag(record);
        return true;
    }
    if (pick) {
        PickTool(record);
        return true;
    }
    PressInMode(record, flags);
    return true;
}

void CScoreContext::OnLButtonDown(const TBandPoint& record, bool pick)
{
    // Only the device coordinates travel on; PointRecord works out the page coordinates again. A
    // pick is expressed as a held Ctrl so that both overloads share one path.
    OnLButtonDown(CPoint(record.deviceX, record.deviceY), pick ? kPointerCtrl : 0);
}

// The mode bits are tested one after another, not as alternatives, so one press can run several
// branches and their order matters. The mode is read once at the start, so a branch that alters
// the palette does not change which later branches run.
void CScoreContext::PressInMode(const TBandPoint& record, std::uint32_t flags)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    const std::uint32_t mode = palette.GetMode();
    const bool playing = m_pPlayback->IsPlaying();
    const bool preview = IsPrintPreview();
    const bool hidden = (mode & modeHiddenSymbols) != 0;
    if ((mode & modeInsert) != 0 && !playing && m_pTransaction)
        ApplyTool(record, true);
    if ((mode & modeDelete) != 0 && !playing && m_pTransaction)
        DeleteByGroup(record);
    if ((mode & modeNudge) != 0 && !playing && m_pTransaction)
        BeginNudge(record, flags);
    if ((mode & (modePaste | modePasteReplace)) != 0 && !playing) {
        // An object under the pointer takes the paste in preference to the bare point.
        const std::int32_t replace = (mode & modePasteReplace) != 0 ? 1 : 0;
        if (m_pHitBox && m_pHitBox->GetOwner())
            PasteAtObject(m_pHitBox->GetOwner(), replace);
        else
            PasteAtPoint(record, replace);
    }
    if ((mode & modeVoice) != 0 && !preview && m_pHitBox && m_pHitBox->GetOwner() &&
        m_pHitBox->GetOwner()->AcceptsTool(m_pHitBox, mode & modeGroup, palette.GetCurrentTool(), 0))
        ChangeVoiceOfHitBox();
    if ((mode & modeSelect) != 0 && !preview) {
        m_nDragMode = dragSelectBand;
        // Without Ctrl the earlier selection is dropped, and its marks are cleared while it still
        // exists. With Ctrl it survives into the new band.
        if (m_pSelection && (flags & kPointerCtrl) == 0) {
            ClearPartMarks(true, false);
            m_pSelection.reset();
        }
        ResyncIfStale();
        ClearPartMarks(true, false);
        DropPendingSelection();
        FinishRubberBand(true, false);
        StartRubberBand(record);
    }
    if ((mode & modeZoom) != 0) {
        m_nDragMode = dragZoomBand;
        StartRubberBand(record);
    } else {
        ResyncIfStale();
        ClearPartMarks(false, true);
    }
    // With hidden symbols on, the dialog is tried before the visibility toggle, and a true result
    // ends the press. Without them it runs last and its result is not needed. The two tests
    // exclude each other, so one press opens at most one dialog.
    if ((mode & modeProperties) != 0 && hidden && OpenObjectProperties(record))
        return;
    // The hide-by-click of a tool click with no tool chosen has toggled the
    // object already; toggling here too would undo it.
    if ((mode & modeInsert) != 0 && hidden && !preview && palette.AnySelected(kFirstTool, kLastTool) && m_pHitBox &&
        m_pHitBox->GetOwner() &&
        m_pHitBox->GetOwner()->AcceptsTool(m_pHitBox, mode & 0x31BF58, palette.GetCurrentTool(), 0))
        ToggleHitBoxVisibility();
    if ((mode & modeProperties) != 0 && !hidden)
        OpenObjectProperties(record);
}

// Expects a hit box with an owner, which PressInMode has tested. The voice change and the tidying
// of the measure's voices share one step, so a single undo takes back both.
void CScoreContext::ChangeVoiceOfHitBox()
{
    CChunk* owner = m_pHitBox->GetOwner();
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsPointerChangeVoice);
    // The context counts voices from 1 and the chunk from 0, so voice 1 is passed as 0.
    owner->SetVoice(transaction, m_nVoice - 1);
    if (auto* duration = dynamic_cast<CDurationChunk*>(owner))
        if (CMeasure* measure = duration->GetMeasure())
            measure->NormalizeVoicesHere(transaction);
    transaction.End();
    if (CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr)
        manager->RecalcTimes();
    RelayoutAndSync();
}

// An open text editor takes the move entirely. Otherwise the position display and the caret follow
// the pointer in every drag mode, and only then does the mode decide what else moves.
bool CScoreContext::OnMouseMove(CPoint device, std::uint32_t flags)
{
    if (m_pTextEditor) {
        const bool leftHeld = (flags & kPointerLeft) != 0;
        m_pTextEditor->ExtendSelectionTo(device, leftHeld ? 1 : 0);
        return leftHeld;
    }
    ResyncIfStale();
    const TBandPoint record = PointRecord(device);
    if (m_pView)
        m_pView->ShowPointerPosition(CPoint(record.pageX, record.pageY));
    UpdateCaret(device);
    switch (m_nDragMode) {
    case dragNone:
        return HoverAt(record, flags);
    case dragNudge:
    case dragNudgeAllStrips:
        return !m_pPlayback->IsPlaying() && MoveNudge(record);
    case dragVelocity:
        return MoveVelocityDrag(record);
    case dragTempo:
        return MoveTempoDrag(record);
    case dragSelectBand:
    case dragMeasureBand:
    case dragToolBand:
        MoveBand(record, flags);
        return false;
    case dragZoomBand:
        TrackBandOutside(record);
        UpdateRubberBand(record, VisibleRect());
        return false;
    // Modes without a case of their own, such as dragZoomOut, only remember the point; their work
    // is done on release.
    default:
        m_ptLast = record;
        return false;
    }
}

bool CScoreContext::HoverAt(const TBandPoint& record, std::uint32_t flags)
{
    m_ptLast = record;
    const bool pageChanged = ChangePageAt(record);
    // Both results are stored before they are combined, so the hit test runs even when the page
    // has already changed.
    const bool stripChanged = HitTest(record, false, PickKeys(flags) && !IsPrintPreview() ? 1 : 0);
    CPaletteManager& palette = CPaletteManager::Instance();
    const std::uint32_t before = palette.GetMode();
    if ((before & (modeHand | modeZoom)) == 0 && m_pStrip) {
        // Bit 0x2: the pointer is on the other side of the middle line than
        // bit 0x1 says, which turns the stem of a new note.
        const bool upper = StepWordAt(record.deviceY) >= 0x88004;
        // The bit is set when the two sides differ: with 0x1 set, an upper pointer gives 0 and a
        // lower one gives 0x2; with 0x1 clear it is the reverse.
        palette.SetModeFlags(0x2, upper != ((before & 0x1) != 0) ? 0x2 : 0);
        // Refreshing only on a changed mode word spares the command bars an update at each mouse
        // move.
        if (palette.GetMode() != before && m_pView)
            m_pView->RefreshCommandStates();
    }
    return pageChanged || stripChanged;
}

void CScoreContext::OnLButtonUp(CPoint /*device*/)
{
    ResyncIfStale();
    // Kept in a local because branches below reset m_nDragMode before the later tests run.
    const int drag = m_nDragMode;
    const bool playing = m_pPlayback->IsPlaying();
    if (drag == dragSelectBand || drag == dragToolBand)
        FinishRubberBand(true, false);
    if (drag == dragSelectBand) {
        if (m_pSelection)
            m_pSelection->MarkSelected();
        ResyncIfStale();
        ClearSelection(false);
        ClearPartMarks(false, true);
    }
    if (drag == dragToolBand) {
        CPaletteManager& palette = CPaletteManager::Instance();
        if (!playing && (palette.GetMode() & modeInsert) != 0 && m_pSelection && m_pTransaction)
            ApplyRangeTool(palette.GetCurrentTool(), (palette.GetMode() & modeHiddenSymbols) != 0);
        // Runs even when the tool was not applied, for instance during playback, so the band does
        // not outlive the button.
        ReleaseToolBand();
    }
    if (drag == dragZoomBand) {
        if (m_pRubberBand && m_pView) {
            const TBandPoint a = m_pRubberBand->GetStart(), b = m_pRubberBand->GetCurrent();
            CRect band(a.deviceX, a.deviceY, b.deviceX, b.deviceY);
            // The band may have been drawn in any direction: from (300, 200) to (100, 50) it
            // becomes left 100, top 50, right 300, bottom 200.
            band.NormalizeRect();
            m_pView->ZoomToBand(band);
        }
        m_pRubberBand.reset();
    }
    if ((drag == dragNudge || drag == dragNudgeAllStrips) && !playing && m_pTransaction &&
        m_pTransaction->IsStepOpen())
        ReleaseNudge();
    if (drag == dragVelocity) {
        m_nDragMode = dragNone;
        if (m_pTransaction && m_pTransaction->GetNesting() > 0)
            m_pTransaction->End();
        ResyncIfStale();
    }
    if (drag == dragTempo) {
        m_nDragMode = dragNone;
        if (m_pTransaction && m_pTransaction->GetNesting() > 0)
            m_pTransaction->End();
        UpdatePageLines();
        RelayoutAndSync();
        // If the stamp still lags behind the score's counter after the first pass, the layout is
        // done once more.
        if (m_pScore && m_nLayoutStamp != static_cast<std::uint32_t>(m_pScore->GetLayoutCounter()))
            RelayoutAndSync();
    }
    if (m_pView)
        m_pView->StopViewTimer(kTimerAutoScroll);
    m_nDragMode = dragNone;
    m_pCaret->eraseSkip = 3;
    CloseOpenSteps();
}

void CScoreContext::OnMouseLeave()
{
    ResyncIfStale();
    if (m_pHitBox)
        SetHover(m_pHitBox, false, true);
    // A move to a point outside the view, with no buttons or keys, sends the caret and position
    // display down their usual path.
    OnMouseMove(CPoint(-1, -1), 0);
}

// ---- Right button -----------------------------------------------------------------------------------

void CScoreContext::OnRButtonDown(CPoint device, std::uint32_t flags)
{
    // With the editor open the press does nothing; the release decides between its text styles and
    // closing it.
    if (m_pTextEditor)
        return;
    const TBandPoint record = PointRecord(device);
    ChangePageAt(record);
    HitTest(record, false, 0);
    if (!m_pStrip || IsEditingControllers())
        return;
    m_nDragMode = dragNone;
    m_pCaret->eraseSkip = 1;
    const std::uint32_t mode = CPaletteManager::Instance().GetMode();
    if ((mode & modeInsert) != 0 && !m_pPlayback->IsPlaying() && m_pTransaction)
        ApplyTool(record, false);
    if ((mode & modeZoom) != 0)
        m_nDragMode = dragZoomOut;
    if ((mode & modeSelect) != 0 && !IsPrintPreview()) {
        m_nDragMode = dragMeasureBand;
        if ((flags & kPointerCtrl) == 0 && m_pSelection) {
            ClearPartMarks(true, false);
            m_pSelection.reset();
        }
        ResyncIfStale();
        ClearPartMarks(true, false);
        StartRubberBand(record);
        DropPendingSelection();
        FinishRubberBand(false, true);
        // The measures are taken at the press already, so a right click without any movement still
        // selects.
        if (m_pSelection)
            SelectMeasuresInBand(*m_pSelection);
        UpdateAllViews();
        if (m_pView)
            m_pView->StartViewTimer(kTimerBandRedraw, kBandRedrawPeriod);
    }
}

void CScoreContext::OnRButtonDown(const TBandPoint& record)
{
    // No flags are passed, so in select mode this press always drops the earlier selection.
    OnRButtonDown(CPoint(record.deviceX, record.deviceY), 0);
}

void CScoreContext::OnRButtonUp(CPoint device)
{
    ResyncIfStale();
    // Inside the editor the button chooses its text style.
    if (m_pTextEditor) {
        if (m_pTextEditor->GetRect().PtInRect(device))
            OpenEditorTextStyles();
        else
            EndTextEditing(true);
        return;
    }
    const TBandPoint record = PointRecord(device);
    // Two right clicks halve the zoom, for example 100 to about 70.7 and then 50.
    if (m_nDragMode == dragZoomOut && m_pView)
        m_pView->ZoomAround(CPoint(record.pageX, record.pageY), kZoomOutFactor);
    if (m_nDragMode == dragSelectBand || m_nDragMode == dragMeasureBand) {
        if (!m_pSelection)
            m_pSelection = std::make_unique<CScoreSelection>();
        m_pSelection->ClearBoxes();
        // The band is handed over as a plain pointer while m_pRubberBand still owns it, so this
        // call and FinishRubberBand must come before the reset.
        m_pSelection->SetBand(m_pRubberBand.get());
        FinishRubberBand(false, true);
        ResyncIfStale();
        m_pRubberBand.reset();
        m_nDragMode = dragNone;
        m_pCaret->eraseSkip = 1;
        ClearPartMarks(false, true);
    }
    if (m_pView) {
        m_pView->StopViewTimer(kTimerAutoScroll);
        // A release quicker than the redraw period finds this timer still pending.
        m_pView->StopViewTimer(kTimerBandRedraw);
    }
    UpdateAllViews();
    m_nDragMode = dragNone;
    m_pCaret->eraseSkip = 3;
    CloseOpenSteps();
}

// ---- Timers -----------------------------------------------------------------------------------------

void CScoreContext::OnTimer(int id)
{
    if (id == kTimerAutoScroll) {
        AutoScroll();
    } else if (id == kTimerFretEntry) {
        EndFretEntry();
    } else if (id == kTimerBandRedraw) {
        UpdateAllViews();
        // Stopping here is what makes the redraw happen once per press.
        if (m_pView)
            m_pView->StopViewTimer(kTimerBandRedraw);
    }
}

} // namespace jx
