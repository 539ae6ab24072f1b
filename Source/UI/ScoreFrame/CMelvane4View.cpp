/*
 * Shows a score in one pane of the splitter and connects window events with the score context that
 * lays out, draws and edits it. The context is built on the first update that finds a document
 * with a score; later updates arrive as hints that choose how much to redo. The editing pane draws
 * the live score and feeds the status bar and rulers, while the image pane draws from cached
 * pages. Zooming and some scrolling are copied to the other pane under a flag set in both, which
 * keeps the copy from coming back. While the document is busy, painting shows a waiting text and a
 * timer polls for the end.
 */
#include "CMelvane4View.h"
#include "CMidi.h"
#include "Playback/PlayHints.h"

#include "CEMFSplitter.h"
#include "CFrameWnd.h"
#include "CMelvane4Doc.h"
#include "CMidiConsole.h"
#include "CMidiPlayRangeDialog.h"
#include "CScoreLayout.h"
#include "CStatusBarMac.h"
#include "CTaskDlg.h"
#include "CTextEditor.h"
#include "Commands/JXQtActionManager.h"
#include "MidiThread.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <QAbstractScrollArea>

#include <cmath>
#include <cstdlib>

namespace jx {

IMPLEMENT_DYNCREATE(CMelvane4View, CScrollZoomView)

namespace {

// The zoom command of 100 %.
constexpr UINT kViewZoom100Command = CScrollZoomView::kFirstZoomCommand + 9;
// Page units (1/360 mm) per centimetre and per inch.
constexpr double kViewUnitsPerCentimetre = 3600.0;
// 25.4 mm of 360 units each make 9144.
constexpr double kViewUnitsPerInch = 9144.0;
// Widths of the status-bar panes 1 to 9.
constexpr int kViewPaneWidths[10] = {0, 70, 100, 200, 30, 30, 30, 30, 30, 35};
// The page line step in page units.
constexpr int kViewLineStep = 36;

} // namespace

CMelvane4View::CMelvane4View()
{
    // A pane starts without zoom, so that its first update takes the other
    // pane's or 100 %.
    m_dZoom = 0;
    // Both insets are the width of a ruler band: painting shifts the pages by them and
    // GetClientRect takes them off.
    m_nInsetX = CScoreRuler::kBand;
    m_nInsetY = CScoreRuler::kBand;
    m_topRuler.SetOwner(this);
    m_leftRuler.SetOwner(this);
    // Tasks posted to the view hold the weak reference; the shared one
    // deletes nothing.
    m_self = std::shared_ptr<CMelvane4View>(this, [](CMelvane4View*) {});
    m_weakSelf = m_self;
}

// The order matters: the text being typed is stored while the context and document can still be
// reached, then the weak references expire, and the context goes last.
CMelvane4View::~CMelvane4View()
{
    if (GetCapture() == this)
        ReleaseCapture();
    // Closing the view keeps the text being typed.
    if (m_pContext != nullptr && GetDocument() != nullptr)
        m_pContext->EndTextEditing(true);
    // From here on a posted task that locks its weak reference gets null and not a view that is
    // half destroyed.
    m_self.reset();
    m_pContext.reset();
}

CMelvane4Doc* CMelvane4View::GetDocument() const { return dynamic_cast<CMelvane4Doc*>(m_pDocument); }

CScore* CMelvane4View::GetScore() const
{
    const CMelvane4Doc* document = GetDocument();
    return document != nullptr ? document->GetScore() : nullptr;
}

CEMFSplitter* CMelvane4View::GetSplitter() const { return dynamic_cast<CEMFSplitter*>(GetParent()); }

// Returns this view itself when there is no other pane, so the result is not null and callers
// compare it with this to learn whether they are alone.
CMelvane4View* CMelvane4View::GetOtherPane() const
{
    auto* self = const_cast<CMelvane4View*>(this);
    const CEMFSplitter* splitter = GetSplitter();
    if (splitter == nullptr)
        return self;
    auto* first = dynamic_cast<CMelvane4View*>(splitter->GetPane(0, 0));
    if (first != nullptr && first != this)
        return first;
    if (splitter->GetPaneCountAlong() > 1)
        if (auto* second = dynamic_cast<CMelvane4View*>(splitter->GetSecondPane()))
            return second;
    return self;
}

CMelvane4View* CMelvane4View::GetEditingPane() { return IsEditingPane() ? this : GetOtherPane(); }

CStatusBarMac* CMelvane4View::GetStatusBar() const
{
    CFrameWnd* frame = GetParentFrame();
    return frame != nullptr ? frame->m_pStatusBar : nullptr;
}

// Returning -1 makes the creation of the window fail. The start timer set here is answered by
// OnStartTimer.
int CMelvane4View::OnCreate(LPCREATESTRUCT cs)
{
    if (CScrollZoomView::OnCreate(cs) == -1)
        return -1;
    InstallTypedKeysFilter();
    // Hover, the insertion caret and the rulers' arrow follow the pointer
    // while no button is held.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(HandleWidget()))
        area->viewport()->setMouseTracking(true);
    SetTimer(kStartTimer, kStartPoll);
    CFrameWnd* frame = GetParentFrame();
    // Only a view that finds the frame without a bar makes one, so the second pane reuses the
    // first pane's. The width table needs an entry for each pane number below kPaneCount; entry 0
    // is not read.
    if (frame != nullptr && frame->m_pStatusBar == nullptr)
        if (CStatusBarMac* bar = frame->GetStatusBar(CStatusBarMac::kPaneCount))
            for (int pane = 1; pane < CStatusBarMac::kPaneCount; ++pane)
                bar->SetPaneWidth(pane, kViewPaneWidths[pane]);
    return 0;
}

// Builds the context on demand and reports whether there is one. Without a document or score it
// answers false and can be called again later, as OnUpdate does at its start.
bool CMelvane4View::EnsureContext()
{
    if (m_pContext != nullptr)
        return true;
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr || document->GetScore() == nullptr)
        return false;
    m_pContext = std::make_unique<CScoreContext>(document->GetScore(), document->GetTransaction(), this,
                                                 document->GetLayout());
    // A pane not zoomed yet has the factor 0, which the context must not get, so 1.0 stands in.
    m_pContext->SetZoom(m_dZoom > 0 ? m_dZoom : 1.0);
    m_pContext->SetDialogFactory(&m_dialogs);
    return true;
}

// The zoom is settled first, then the place of the bar, then the full update, whose scroll sizes
// depend on the client area. Only the editing pane goes on to the voice buttons, console, play
// range and drum banner.
void CMelvane4View::OnInitialUpdate()
{
    // A score coming into view replaces the start screen.
    CTaskDlg::CloseTaskWindow();
    if (!IsEditingPane())
        ShowScrollBar(SB_HORZ, false);
    CScrollZoomView::OnInitialUpdate();
    const CMelvane4View* other = GetOtherPane();
    // A factor above 0 means the other pane has its zoom already, and this one joins it. For the
    // first pane both are still 0, so it starts at 100 %.
    if (other != this && other->m_dZoom > 0) {
        SetZoomFactor(other->m_dZoom);
    } else {
        // The zoom command keeps the visible centre, which needs a zoom.
        CScrollZoomView::SetZoomFactor(1.0);
        CScrollZoomView::OnZoomCommand(kViewZoom100Command);
    }
    ApplyPanesOption();
    OnUpdate(nullptr, hintAll, nullptr);
    SetTimer(kMinuteTimer, kMinute);
    if (!IsEditingPane())
        return;
    // The frame may have been activated before the controller existed.
    ShowVoiceOnButtons();
    // Nor did the frame know its view then: the console and the play range
    // follow the score of the window that opened, the active one.
    if (auto* document = dynamic_cast<CMelvane4Doc*>(GetDocument())) {
        CMidiConsole::FollowDocument(*document);
        CMidiPlayRangeDialog::Follow(document->GetMidi());
    }
    if (m_pDrumBanner == nullptr && WantsDrumPatternBanner())
        ShowDrumPatternBanner()->show();
}

// Places the bar by program option when the document opens: 0 shows both panes, 1 the images, 2
// the score, other values leave the bar alone. It acts only if some part has a page image and
// every part reports its images as found; one part that does not is enough to leave the panes as
// they are.
void CMelvane4View::ApplyPanesOption()
{
    const CScore* score = GetScore();
    CEMFSplitter* splitter = GetSplitter();
    if (score == nullptr || splitter == nullptr || !IsEditingPane())
        return;
    bool hasImages = false, allFound = true;
    for (std::size_t k = 0; k < score->GetPartCount(); ++k) {
        const CPageImageList& images = score->GetPart(k)->PageImages();
        for (int slot = 0; slot < images.GetSize(); ++slot)
            hasImages = hasImages || images.GetAt(slot) != nullptr;
        allFound = allFound && images.AllFound();
    }
    if (!hasImages || !allFound)
        return;
    switch (GetProgramOption(kOptionPanesShown, 0)) {
    case 0: splitter->CenterSplitter(); break;
    // The image pane is second side by side and first when stacked, hence 0.0 or 1.0 for the first
    // pane's share.
    case 1: splitter->SetSplitPosition(splitter->m_nSplitMode == CEMFSplitter::splitVertical ? 0.0 : 1.0); break;
    case 2: splitter->ShowScoreOnly(); break;
    default: break;
    }
    // Sent after the bar has moved; each view with a context answers by rebuilding its page
    // bitmaps.
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, hintImages);
}

// The hint chooses the cheapest sufficient work: a full refresh, the bitmaps, the play marks or
// just the page lines. Hints that are not listed do nothing.
void CMelvane4View::OnUpdate(CView* /*pSender*/, LPARAM lHint, CObject* pHint)
{
    if (!EnsureContext())
        return;
    CScore* score = GetScore();
    // A changed layout counter means the context still describes an older layout. SyncCursor is
    // tried only then, and if it fails the update is dropped so that nothing is drawn from old
    // positions.
    if (static_cast<std::uint32_t>(score->GetLayoutCounter()) != m_pContext->GetLayoutStamp() && !m_pContext->SyncCursor())
        return;
    switch (lHint) {
    case hintAll: {
        int width = 0, height = 0;
        m_pContext->GetExtentDevice(width, height);
        CRect client;
        CScrView::GetClientRect(&client);
        // At a zoom of 0.5 the step is 36 * 0.5 = 18. At very small zooms the product truncates to
        // 0, and the lower bound of 1 keeps line scrolling moving.
        const int line = std::max(1, static_cast<int>(kViewLineStep * m_dZoom));
        // A quarter of the window is added as margin: an extent of 3000 in a client 800 wide
        // scrolls over 3200.
        SetScrollSizes(CSize(width + client.Width() / 4, height + client.Height() / 4), CSize(line, line));
        UpdateStatusPanes();
        UpdateRulers();
        Invalidate(FALSE);
        RefreshCommandStates();
        break;
    }
    case hintImages:
        m_pContext->RebuildPageBitmaps();
        Invalidate(FALSE);
        break;
    case hintPlayPosition:
        // The cast gives null if the hint object is missing or of another type.
        ShowPlayHighlight(dynamic_cast<const CPlayHighlight*>(pHint));
        break;
    case hintPlayTime:
        ShowPlayTimeInStatusBar(dynamic_cast<const CPlayTimeHint*>(pHint));
        ShowPlayMeasure(dynamic_cast<const CPlayTimeHint*>(pHint));
        break;
    case hintPages:
        m_pContext->UpdatePageLines();
        Invalidate(FALSE);
        break;
    default: break;
    }
}

void CMelvane4View::ShowPlayTimeInStatusBar(const CPlayTimeHint* hint)
{
    CStatusBarMac* bar = GetStatusBar();
    if (bar == nullptr || !IsEditingPane() || hint == nullptr || hint->GetMidi() == nullptr)
        return;
    // Measure, beat and tick of the play position while it plays; the
    // pointer's position takes the pane again once playback stopped.
    CString text;
    // When nothing plays the text stays empty, which clears the last play position from the pane.
    if (hint->IsPlaying() && hint->GetPerformanceTime() >= 0)
        text.Format(" Playing %s", static_cast<const char*>(hint->GetMidi()->FormatTime(hint->GetPerformanceTime())));
    bar->SetPaneText(kPanePosition, text);
}

void CMelvane4View::UpdateStatusPanes()
{
    CStatusBarMac* bar = GetStatusBar();
    if (bar == nullptr || !IsEditingPane() || m_pContext == nullptr)
        return;
    CString text;
    text.Format(" Page %d / %d", m_pContext->GetPageNumberInPart() + 1, m_pContext->GetPageCountInPart());
    bar->SetPaneText(kPanePage, text, FALSE);
    text.Format(" %s", static_cast<const char*>(m_pContext->GetPageFormatName()));
    bar->SetPaneText(kPaneFormat, text, FALSE);
    text.Format("%3d%%", static_cast<int>(std::ceil(GetZoomPercent())));
    bar->SetPaneText(kPaneZoom, text, TRUE);
}

// Units 1 gives centimetres and 0 inches: 5400 page units read 1.5 cm, 4572 read 0.50 inches.
// Other values give an empty text. The sign is dropped, so a point left of or above the page
// corner shows its distance.
CString CMelvane4View::FormatPosition(CPoint pagePoint, int units)
{
    CString text;
    if (units == 1)
        text.Format(" %.1lf,%.1lf cm", std::abs(pagePoint.x / kViewUnitsPerCentimetre),
                    std::abs(pagePoint.y / kViewUnitsPerCentimetre));
    else if (units == 0)
        text.Format(" %.2lf,%.2lf inches", std::abs(pagePoint.x / kViewUnitsPerInch),
                    std::abs(pagePoint.y / kViewUnitsPerInch));
    return text;
}

void CMelvane4View::ShowPositionInStatusBar(CPoint pagePoint)
{
    if (CStatusBarMac* bar = GetStatusBar())
        bar->SetPaneText(kPanePosition, FormatPosition(pagePoint, GetProgramOption(kOptionPageUnits, 1)));
}

// The size of a hundredth of the chosen unit at the present zoom: at 1.0 that is 3600 / 100 = 36
// for centimetres and 91.44 for inches.
double CMelvane4View::GetRulerScale() const
{
    switch (GetProgramOption(kOptionPageUnits, 1)) {
    case 1: return m_dZoom * kViewUnitsPerCentimetre / 100;
    case 0: return m_dZoom * kViewUnitsPerInch / 100;
    default: return 1.0;
    }
}

CPoint CMelvane4View::GetRulerPageOrigin() const
{
    return m_pContext != nullptr ? m_pContext->GetCurrentPageOrigin() : CPoint(0, 0);
}

CSize CMelvane4View::GetRulerPageSize() const
{
    if (m_pContext == nullptr)
        return CSize(0, 0);
    const CPoint size = m_pContext->GetPageSize();
    return CSize(size.x, size.y);
}

// The whole window with the ruler bands, so the base class is asked; this class's own
// GetClientRect leaves the bands out.
CSize CMelvane4View::GetRulerClientSize() const
{
    CRect client;
    CScrView::GetClientRect(&client);
    return CSize(client.Width(), client.Height());
}

// The context takes the new position first; the update that follows refills the rulers from it, so
// the handle shows where the context put it.
void CMelvane4View::ChangeRulerPosition(int id, int position)
{
    if (m_pContext == nullptr)
        return;
    m_pContext->SetRulerHandlePosition(id, position);
    UpdateAllViews();
}

namespace {

// A ruler filled by the controller.
class ViewRulerHandles : public IRulerHandleSink {
public:
    explicit ViewRulerHandles(CScoreRuler& ruler) : m_ruler(ruler) {}
    void AddHandle(std::int32_t id, std::int32_t position, int flagA, int flagB, std::uint32_t light,
                   std::uint32_t dark, std::uint32_t fill) override
    {
        // The order differs on the two sides: position comes before id here, and the colours go as
        // fill, dark, light. The types in each group match, so the compiler would not notice a
        // swap.
        m_ruler.AddColouredMarker(position, id, flagA, flagB, fill, dark, light);
    }

private:
    CScoreRuler& m_ruler;
};

} // namespace

// Works only in the editing pane, and not before the splitter has numbered it. The markers are
// cleared before the context is tested, so old ones do not linger without a context, and refilling
// does not double them.
void CMelvane4View::UpdateRulers()
{
    if (!IsEditingPane() || m_nPaneCount == 0)
        return;
    m_topRuler.ClearMarkers();
    m_leftRuler.ClearMarkers();
    if (m_pContext == nullptr)
        return;
    ViewRulerHandles left(m_leftRuler);
    ViewRulerHandles top(m_topRuler);
    m_pContext->SetRulerHandles(left, top);
}

// The admission object lives until the body has returned or thrown, so the whole body runs under
// it.
bool CMelvane4View::RunAdmittedWorker(const std::function<bool()>& body)
{
    const CMidiThreadAdmission admitted;
    return body();
}

// Busy stops both the painting of the score and the updating of command states, so a call with
// true needs a matching call with false, also when the work fails.
void CMelvane4View::SetBusy(bool busy)
{
    if (CMelvane4Doc* document = GetDocument())
        document->SetBusy(busy);
    if (JXQtActionManager* registry = JXQtActionManager::Instance())
        registry->m_updatesEnabled = !busy;
}

// Puts white sheets with a black edge under the score and needs the context, which OnDraw has
// tested. The clip is in document coordinates.
void CMelvane4View::DrawPages(CDC* pDC, const CRect& clip)
{
    const CScoreLayout* layout = GetDocument() != nullptr ? GetDocument()->GetLayout() : nullptr;
    if (layout == nullptr)
        return;
    CScoreDrawContext& dc = m_pContext->GetDrawContext();
    CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush paper;
    paper.CreateSolidBrush(RGB(255, 255, 255));
    CPen* oldPen = pDC->SelectObject(&frame);
    CBrush* oldBrush = pDC->SelectObject(&paper);
    for (int k = 0; k < layout->GetPageCount(); ++k) {
        const CRect page = dc.PageRectDevice(k);
        CRect visible;
        // The intersection is empty for pages outside the clip, so only pages in sight are drawn.
        if (visible.IntersectRect(&page, &clip))
            pDC->Rectangle(page.left, page.top, page.right, page.bottom);
    }
    // The old objects go back before the local pen and brush are destroyed; a device context must
    // not be left holding deleted objects.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
    if (IsEditingPane())
        m_pContext->Draw(pDC, clip);
    else
        m_pContext->DrawFromPageCache(pDC, clip);
}

// Paints from back to front: background, pages with the score, caret, rubber band and finally the
// rulers, which cover whatever scrolled beneath them.
void CMelvane4View::OnDraw(CDC* pDC)
{
    if (m_pContext == nullptr || pDC == nullptr)
        return;
    // The scroll area paints without preparing the context: the origin
    // leaves room for the rulers and follows the scroll position.
    OnPrepareDC(pDC);
    const CPoint scroll = CScrView::GetScrollPosition();
    CRect client;
    CScrView::GetClientRect(&client);
    // The visible part of the document, in the coordinates OnPrepareDC set.
    CRect visible(client);
    // Scrolled by 100, the window begins at 100 less the inset, since the origin was shifted right
    // to leave room for the ruler.
    visible.OffsetRect(scroll.x - m_nInsetX, scroll.y - m_nInsetY);
    pDC->FillSolidRect(&visible, kBackground);
    const CMelvane4Doc* document = GetDocument();
    // Returning here keeps the painting away from a score that is being worked on. The timer
    // started here repaints once the work is over; setting it again on a further paint only
    // restarts it.
    if (document != nullptr && document->IsBusy()) {
        pDC->TextOut(visible.left, visible.top, CString("Please Wait..."));
        SetTimer(kBusyTimer, kBusyPoll);
        return;
    }
    // Comes before the drawing so that the pages are not painted from a layout that has changed
    // since.
    m_pContext->ResyncIfStale();
    DrawPages(pDC, visible);
    // The ghost note of the insertion caret stands over the pages.
    if (IsEditingPane())
        m_pContext->DrawCaretInPaint(pDC);
    if (IsEditingPane() && m_pContext->GetRubberBand() != nullptr) {
        // The band being dragged, over the pages in document coordinates.
        CScoreDrawContext& dc = m_pContext->GetDrawContext();
        dc.BeginDraw(pDC, false, false);
        m_pContext->DrawRubberBand(visible, CPoint(0, 0));
        dc.EndDraw();
    }
    // The rulers stay fixed to the window, so they are drawn with the origin at its corner; the
    // scrolled origin is put back afterwards.
    const CPoint origin = pDC->SetViewportOrg(CPoint(0, 0));
    m_topRuler.Draw(pDC);
    m_leftRuler.Draw(pDC);
    pDC->SetViewportOrg(origin);
}

// Paints before it returns, where Invalidate alone would wait for the event loop. Calling it from
// within painting would recurse.
void CMelvane4View::RedrawNow()
{
    Invalidate(FALSE);
    if (QWidget* widget = HandleWidget())
        widget->repaint();
}

// The start and blink timers are finished at once, and the busy timer is handled at the end. The
// remaining ids go to the base class, except the minute timer, then to the context and the
// document.
void CMelvane4View::OnTimer(UINT_PTR id)
{
    if (id == kStartTimer) {
        OnStartTimer();
        return;
    }
    if (id == CTextEditor::kBlinkTimer) {
        Invalidate(FALSE);
        return;
    }
    if (id != kBusyTimer) {
        if (id != kMinuteTimer)
            CScrollZoomView::OnTimer(id);
        if (m_pContext != nullptr) {
            m_pContext->OnTimer(static_cast<int>(id));
            if (m_pContext->GetRubberBand() != nullptr)
                Invalidate(FALSE);
        }
        // Every pane and window of the document ticks its minute: one of
        // them counts it, so that the autosave keeps the minutes it is set to.
        if (CMelvane4Doc* document = GetDocument(); document && (id != kMinuteTimer || CountsDocumentMinutes()))
            document->OnViewTimer(static_cast<UINT>(id));
        return;
    }
    const CMelvane4Doc* document = GetDocument();
    // Still busy: the timer keeps running and asks again at its next tick.
    if (document != nullptr && document->IsBusy())
        return;
    // The work is over, so polling stops and both panes repaint, since each may be showing the
    // waiting text.
    KillTimer(kBusyTimer);
    Invalidate(FALSE);
    if (CMelvane4View* other = GetOtherPane(); other != this)
        other->Invalidate(FALSE);
}

// True only for the first editing pane in the document's list of views. With two windows of two
// panes, four views tick but one counts; without an editing pane none does.
bool CMelvane4View::CountsDocumentMinutes()
{
    CMelvane4Doc* document = GetDocument();
    POSITION pos = document ? document->GetFirstViewPosition() : nullptr;
    while (pos != nullptr)
        if (auto* view = dynamic_cast<CMelvane4View*>(document->GetNextView(pos)); view && view->IsEditingPane())
            return view == this;
    return false;
}

// The context gets the factor the base class has stored, not the argument, so the two agree even
// if the base changed it.
void CMelvane4View::SetZoomFactor(double z)
{
    CScrollZoomView::SetZoomFactor(z);
    if (m_pContext != nullptr) {
        m_pContext->SetZoom(m_dZoom);
        m_pContext->SyncCursor();
    }
    if (GetDocument() != nullptr)
        UpdateAllViews();
    else
        OnUpdate(nullptr, hintAll, nullptr);
}

// The image pane draws the score's pages at the score pane's zoom and place,
// so a zoom of either pane is the other's: left to itself, the other pane
// kept its old zoom after a zoom command, or zoomed a forwarded wheel about
// another place of its own.
void CMelvane4View::ShareZoomWithOtherPane()
{
    // Does nothing for a lone pane or while a copy is under way.
    CMelvane4View* other = GetOtherPane();
    if (other == this || m_bMirroring)
        return;
    const CPoint position = CScrView::GetScrollPosition();
    // Set in both panes, because scrolling the other one could run its scroll handler, which would
    // otherwise scroll this one back.
    m_bMirroring = other->m_bMirroring = true;
    // The zoom goes first: it sets the other pane's scroll sizes, and the position copied next
    // belongs to that zoom.
    other->SetZoomFactor(m_dZoom);
    other->ScrollToX(SB_THUMBTRACK, position.x);
    other->ScrollToY(SB_THUMBTRACK, position.y);
    m_bMirroring = other->m_bMirroring = false;
}

// The wheel forwarded from the other pane zooms nothing here: that pane
// shares its zoom.
void CMelvane4View::ZoomIn(UINT flags, CPoint point)
{
    if (m_bMirroring)
        return;
    CScrollZoomView::ZoomIn(flags, point);
    ShareZoomWithOtherPane();
}

void CMelvane4View::ZoomOut(UINT flags, CPoint point)
{
    if (m_bMirroring)
        return;
    CScrollZoomView::ZoomOut(flags, point);
    ShareZoomWithOtherPane();
}

void CMelvane4View::OnZoomCommand(UINT id)
{
    CScrollZoomView::OnZoomCommand(id);
    ShareZoomWithOtherPane();
}

// The current page: the fit commands fit it.
CSize CMelvane4View::GetContentSize() const
{
    if (m_pContext == nullptr)
        return CSize(0, 0);
    const CPoint size = m_pContext->GetPageSize();
    return CSize(size.x, size.y);
}

CPoint CMelvane4View::GetContentOrigin() const
{
    return m_pContext != nullptr ? m_pContext->GetPageOrigin(false) : CPoint(0, 0);
}

// The tool buttons on the status bar are enabled together with the activation and disabled when
// the view loses it.
void CMelvane4View::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    if (CStatusBarMac* bar = GetStatusBar()) {
        const BOOL on = bActivate ? TRUE : FALSE;
        bar->EnableToolButtons(on, on, on, on, on);
    }
    if (bActivate) {
        ShowVoiceOnButtons();
        UpdateAllViews();
    }
    CScrollZoomView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Tells whether this view must copy a scroll itself: horizontal when the panes are side by side,
// vertical when they are stacked. A lone pane has nothing to copy to.
bool CMelvane4View::SharesAxisWithOtherPane(bool horizontal) const
{
    const CEMFSplitter* splitter = GetSplitter();
    if (splitter == nullptr || GetOtherPane() == this)
        return false;
    const bool sideBySide = splitter->m_nSplitMode == CEMFSplitter::splitVertical;
    return horizontal == sideBySide;
}

// The base class scrolls first, so the position copied is the one reached.
void CMelvane4View::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    CScrollZoomView::OnHScroll(code, position, bar);
    if (m_bMirroring || !SharesAxisWithOtherPane(true))
        return;
    CMelvane4View* other = GetOtherPane();
    m_bMirroring = other->m_bMirroring = true;
    // The position is read back because the handler's argument holds one only for the thumb codes;
    // a line or page step carries none. The thumb code makes the other pane go to an absolute
    // place.
    other->ScrollToX(SB_THUMBTRACK, CScrView::GetScrollPosition().x);
    m_bMirroring = other->m_bMirroring = false;
}

// The same copy for the vertical axis, in effect when the panes are stacked.
void CMelvane4View::OnVScroll(UINT code, UINT position, CScrollBar* bar)
{
    CScrollZoomView::OnVScroll(code, position, bar);
    if (m_bMirroring || !SharesAxisWithOtherPane(false))
        return;
    CMelvane4View* other = GetOtherPane();
    m_bMirroring = other->m_bMirroring = true;
    other->ScrollToY(SB_THUMBTRACK, CScrView::GetScrollPosition().y);
    m_bMirroring = other->m_bMirroring = false;
}

void CMelvane4View::ScrollToPoint(CPoint devicePoint, int placement, bool /*redraw*/)
{
    ScrollToDevicePoint(devicePoint, placement);
}

CRect CMelvane4View::GetClientRect() const
{
    // The score area right of and below the rulers, from its own corner.
    CRect client;
    CScrView::GetClientRect(&client);
    // Starts at (0, 0), not at the inset. A pane narrower than the ruler band gives a width of 0
    // and not a negative one.
    return CRect(0, 0, std::max(0, client.Width() - m_nInsetX), std::max(0, client.Height() - m_nInsetY));
}

void CMelvane4View::RefreshCommandStates()
{
    if (JXQtActionManager* registry = JXQtActionManager::Instance())
        registry->UpdateAllActions();
}

// The null sender includes this view, so callers need no refresh of their own.
void CMelvane4View::UpdateAllViews()
{
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, hintAll);
}

} // namespace jx
