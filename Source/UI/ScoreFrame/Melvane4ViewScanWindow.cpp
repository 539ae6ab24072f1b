// The score view's side of the Scan View Window: it feeds the window the
// page image under the mouse, draws the window's content, switches its
// mode, shows, hides and zooms it, and opens it by itself for Long View.
#include "CMelvane4View.h"

#include "CCmdUI.h"
#include "CEMFSplitter.h"
#include "CMelvane4Doc.h"
#include "CMidiPlayRangeDialog.h"
#include "CPaletteManager.h"
#include "CZoomWnd.h"
#include "Commands/JXQtActionManager.h"
#include "GDI/CBitmap.h"
#include "GDI/CDC.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "WinApi/WinApiSystem.h"

#include <QCursor>
#include <QWidget>

#include <string>

namespace jx {

namespace {

// Keeps a separate window in step with the mouse over the score. Tracking stores the point in the
// window and the image index in m_nScanImage; drawing later reads both and centres either the page
// image or the score itself on that point. While both panes show, pane 0 hands the window's
// commands to the other pane, and showing the window folds the splitter to the score alone. Layout
// edits are bracketed by a sample of the recognized-layout parameter and a check afterwards, which
// can open the window.
constexpr COLORREF kScanImageBackground = 0xC0FFFF;
constexpr COLORREF kScanScoreBackground = 0xCCCCCC;
// The palette manager's nudge bit, cleared while the score is drawn small.
constexpr std::uint32_t kScanNudgeBit = 0x8;
// The score's parameter 0: its layout is still the one recognition found.
constexpr int kScanRecognizedLayoutParam = 0;

} // namespace

// Passes set through only while the window is open, in either of its two modes, and holds an
// image; a false set gives false whatever the window's state.
bool CMelvane4View::IsScanWindowFollowingImage(bool set) const
{
    const CZoomWnd* window = GetScanViewWindow();
    return set && window != nullptr && window->IsOpen()
           && (window->GetModeBits() & (CZoomWnd::kImageMode | CZoomWnd::kScoreMode)) != 0
           && const_cast<CZoomWnd*>(window)->GetImage() != nullptr;
}

void CMelvane4View::TrackScanWindow(CPoint point)
{
    CZoomWnd* window = GetScanViewWindow();
    if (window == nullptr || !window->IsOpen() || (window->GetTrackingBits() & CZoomWnd::kTracking) == 0)
        return;
    window->SetOwnerView(this);
    const int previous = m_nScanImage;
    if ((window->GetModeBits() & CZoomWnd::kScoreMode) != 0) {
        const CPoint device = DevicePoint(point);
        window->Follow(&device, 0);
        // Score mode pins the index to 0, so DrawScanWindow loads the part's image 0, whose scaled
        // width then sets the size of the drawn score.
        m_nScanImage = 0;
    } else if (m_pContext != nullptr) {
        // A negative index means no image under the mouse: the window's image is dropped here, and
        // DrawScanWindow does not load another.
        int image = -1;
        const CPoint imagePoint = m_pContext->MapPointToImage(DevicePoint(point), image);
        m_nScanImage = image;
        if (image < 0)
            window->SetImage(nullptr, 0);
        else
            window->Follow(&imagePoint, 0);
    }
    if (m_nScanImage != previous)
        window->Follow(nullptr, 0);
}

void CMelvane4View::DrawScanWindow(CDC* pDC)
{
    CZoomWnd* window = GetScanViewWindow();
    if (pDC == nullptr || window == nullptr || window->HandleWidget() == nullptr || !window->IsWindowVisible())
        return;
    // Nothing is drawn while this view holds the mouse capture.
    if (HandleWidget() != nullptr && CWnd::GetCapture() == this)
        return;
    const CPoint track = window->GetTrackPoint();
    const int zoom = window->GetZoomPercent();
    CPart* part = m_pContext != nullptr ? m_pContext->GetPart() : nullptr;
    std::string file;
    int page = 0;
    // SetImage gets the page one higher than GetInfo reports it, so page 0 goes in as 1;
    // TrackScanWindow passes 0 only together with a null image.
    if (part != nullptr && m_nScanImage >= 0 && part->PageImages().GetInfo(m_nScanImage, file, page))
        window->SetImage(file.c_str(), page + 1);
    CBitmap* bitmap = window->GetScaledBitmap(zoom);
    const QWidget* frame = window->HandleWidget()->findChild<QWidget*>(QStringLiteral("frame"));
    const CSize size = frame != nullptr ? CSize(frame->width(), frame->height()) : CSize(200, 200);
    const CRect client(0, 0, size.cx, size.cy);

    CGear* image = window->GetImage();
    // Score mode needs the bitmap for its width. If the bitmap, the image or the context is
    // missing, control falls through to the image drawing below, which paints at least the
    // background.
    if ((window->GetModeBits() & CZoomWnd::kScoreMode) != 0 && bitmap != nullptr && image != nullptr
        && m_pContext != nullptr) {
        pDC->FillSolidRect(&client, kScanScoreBackground);
        CScoreDrawContext& draw = m_pContext->GetDrawContext();
        const int pageIndex = m_pContext->GetPageIndex();
        const double viewZoom = m_pContext->GetZoom();
        const int pageWidth = draw.PageRectDevice(pageIndex).Width();
        if (pageWidth <= 0)
            return;
        // The page laid over the bitmap: the page as wide as the image is
        // at the window's zoom.
        const double scale = static_cast<double>(bitmap->GetSize().cx) / pageWidth;
        // The tracked point is in the view's device pixels and shrinks or grows with the page.
        // With a bitmap 850 wide and a page 1700 wide the scale is 0.5, and the point (600, 400)
        // becomes (300, 200).
        const CPoint centre(static_cast<int>(track.x * scale), static_cast<int>(track.y * scale));
        CPaletteManager& palette = CPaletteManager::Instance();
        palette.SaveState();
        // The mode is kept here as well as in the palette's saved state, and is written back in
        // full after the drawing.
        const std::uint32_t mode = palette.GetMode();
        palette.SetModeFlags(kScanNudgeBit, 0);
        // This is the view's own context, not a copy for the window, so its zoom must be put back
        // below or the main view would go on at the window's scale.
        m_pContext->SetZoom(viewZoom * scale);
        // The origin shift brings the tracked point to the middle, and the clip moves the opposite
        // way to stay over the visible area. In a 200 by 200 window a centre of (300, 200) gives
        // the origin (-200, -100) and a clip from (200, 100) to (400, 300).
        const CPoint oldOrigin = pDC->SetViewportOrg(size.cx / 2 - centre.x, size.cy / 2 - centre.y);
        CRect clip(client);
        clip.OffsetRect(centre.x - size.cx / 2, centre.y - size.cy / 2);
        m_pContext->Draw(pDC, clip);
        pDC->SetViewportOrg(oldOrigin.x, oldOrigin.y);
        palette.RestoreSavedState();
        palette.SetModeFlags(0xFFFFFFFF, mode);
        m_pContext->SetZoom(viewZoom);
        return;
    }
    pDC->FillSolidRect(&client, kScanImageBackground);
    if (bitmap == nullptr)
        return;
    // The tracked point of the page sits in the middle of the window.
    const CSize bitmapSize = bitmap->GetSize();
    // Here the tracked point is in unscaled image pixels. At 50 percent x = 800 lies at 400 in the
    // bitmap, so a window 200 wide puts the left edge at -300 and the point at 100.
    const int left = size.cx / 2 - MulDiv(track.x, zoom, 100);
    const int top = size.cy / 2 - MulDiv(track.y, zoom, 100);
    pDC->DrawBitmap(CRect(left, top, left + bitmapSize.cx, top + bitmapSize.cy), bitmap,
                    CRect(0, 0, bitmapSize.cx, bitmapSize.cy));
}

// The two modes exclude each other: each command clears the other's bit while setting its own, and
// an unknown id leaves the window untouched.
void CMelvane4View::SetScanWindowMode(UINT id)
{
    CZoomWnd* window = GetScanViewWindow();
    if (window == nullptr)
        return;
    if (id == CZoomWnd::kCmdImageView)
        window->SetModeBits(CZoomWnd::kScoreMode, CZoomWnd::kImageMode);
    else if (id == CZoomWnd::kCmdLnfView)
        window->SetModeBits(CZoomWnd::kImageMode, CZoomWnd::kScoreMode);
    else
        return;
    // The window follows the mouse where it is now.
    if (const QWidget* widget = HandleWidget(); widget != nullptr && widget->isVisible())
        TrackScanWindow(CPoint(widget->mapFromGlobal(QCursor::pos())));
    // TrackScanWindow sends this only when the image index changes; after a mode switch it is sent
    // regardless, even if the view is hidden and was not tracked.
    window->Follow(nullptr, 0);
}

void CMelvane4View::ShowScanWindow()
{
    CZoomWnd* window = GetScanViewWindow();
    if (window == nullptr)
        return;
    if (CEMFSplitter* splitter = GetSplitter();
        splitter != nullptr && splitter->GetVisiblePanes() == CEMFSplitter::visibleBoth)
        splitter->ShowScoreOnly();
    window->SetOwnerView(this);
    // The open flag and the visibility are separate states: tracking asks for the first, drawing
    // for the second, so both are set together.
    window->SetOpen(1);
    window->ShowWindow(SW_SHOWNOACTIVATE);
}

// The show command is a toggle, while a zoom command only ever brings the window up. Callers that
// want it open or closed must therefore check its state before sending kCmdShow.
void CMelvane4View::OnScanWindowCommand(UINT id)
{
    CEMFSplitter* splitter = GetSplitter();
    const int visible = splitter != nullptr ? splitter->GetVisiblePanes() : CEMFSplitter::visibleScoreOnly;
    if (visible == CEMFSplitter::visibleBoth && GetPaneNumber() == 0 && GetOtherPane() != this) {
        GetOtherPane()->OnScanWindowCommand(id);
        return;
    }
    CZoomWnd* window = GetScanViewWindow();
    if (window == nullptr)
        return;
    if (id == CZoomWnd::kCmdShow) {
        if (window->IsWindowVisible()) {
            window->SetOpen(0);
            window->ShowWindow(SW_HIDE);
            // Undoes the folding done by ShowScanWindow; with both panes already in sight the
            // splitter stays where it is.
            if (splitter != nullptr && visible != CEMFSplitter::visibleBoth)
                splitter->CenterSplitter();
        } else {
            ShowScanWindow();
        }
        return;
    }
    // The zoom row is set first, so a visible window changes its zoom too; a result of -1 ends the
    // command without showing anything.
    if (window->SetZoomRow(CZoomWnd::ZoomRowOfCommand(id)) == -1 || window->IsWindowVisible())
        return;
    ShowScanWindow();
}

void CMelvane4View::OnUpdateScanWindowCommand(CCmdUI* pCmdUI)
{
    const CZoomWnd* window = GetScanViewWindow();
    pCmdUI->Enable(window != nullptr);
    if (window == nullptr)
        return;
    if (pCmdUI->m_nID == CZoomWnd::kCmdShow)
        pCmdUI->SetCheck(window->IsWindowVisible() ? 1 : 0);
    else
        pCmdUI->SetRadio(window->GetZoomRowBit(CZoomWnd::ZoomRowOfCommand(pCmdUI->m_nID)) != 0);
}

void CMelvane4View::OnUpdateScanWindowMode(CCmdUI* pCmdUI)
{
    const CZoomWnd* window = GetScanViewWindow();
    pCmdUI->Enable(window != nullptr);
    const std::uint32_t bit = pCmdUI->m_nID == CZoomWnd::kCmdImageView ? CZoomWnd::kImageMode : CZoomWnd::kScoreMode;
    pCmdUI->SetRadio(window != nullptr && (window->GetModeBits() & bit) != 0);
}

// Must run before the edit, with AfterEdit following it: only the two readings together tell that
// this edit took the parameter from nonzero to zero.
void CMelvane4View::SampleRecognizedLayout()
{
    const CScore* score = GetScore();
    m_bRecognizedLayoutBefore = score != nullptr && score->GetParam(kScanRecognizedLayoutParam) != 0;
}

void CMelvane4View::AfterEdit(bool markOnly)
{
    OpenScanWindowAfterLayoutEdit(markOnly);
    // An edit can add or remove measures: the range shown must follow.
    if (const CMelvane4Doc* document = GetDocument())
        CMidiPlayRangeDialog::Follow(document->GetMidi());
}

void CMelvane4View::OpenScanWindowAfterLayoutEdit(bool markOnly)
{
    const CScore* score = GetScore();
    if (!m_bRecognizedLayoutBefore || score == nullptr || score->GetParam(kScanRecognizedLayoutParam) != 0)
        return;
    // Cleared at once, so a further AfterEdit without a new sample does not open the window again.
    m_bRecognizedLayoutBefore = false;
    CMelvane4View* pane = GetEditingPane();
    if (!IsPrintPreview()) {
        const CZoomWnd* window = GetScanViewWindow();
        if (window != nullptr && !window->IsOpen())
            pane->OnScanWindowCommand(CZoomWnd::kCmdShow);
    } else if (markOnly && pane->m_pPreview != nullptr) {
        // During the preview the window is not opened; the saved state is changed instead, so
        // OnReturnToMainView restores a first pane of size 0 and then shows the window.
        pane->m_pPreview->nSplitterSize = 0;
        pane->m_pPreview->bShowScanWindow = true;
    }
}

void CMelvane4View::AutoOpenScanWindow()
{
    CEMFSplitter* splitter = GetSplitter();
    const CZoomWnd* window = GetScanViewWindow();
    if (splitter == nullptr || window == nullptr || splitter->GetVisiblePanes() != CEMFSplitter::visibleBoth
        || window->IsOpen())
        return;
    // Both panes carry the flag, so LeaveAutoScanWindow finds it whichever pane it is called on.
    m_bAutoScanWindow = true;
    GetOtherPane()->m_bAutoScanWindow = true;
    OnScanWindowCommand(CZoomWnd::kCmdShow);
}

void CMelvane4View::LeaveAutoScanWindow()
{
    CEMFSplitter* splitter = GetSplitter();
    const CZoomWnd* window = GetScanViewWindow();
    // The command toggles, so a window already closed must not get it, or it would open again. A
    // window not opened automatically, or one beside two visible panes, is left alone; the flags
    // are cleared in every case.
    if (m_bAutoScanWindow && window != nullptr && window->IsOpen() && splitter != nullptr
        && splitter->GetVisiblePanes() != CEMFSplitter::visibleBoth)
        OnScanWindowCommand(CZoomWnd::kCmdShow);
    m_bAutoScanWindow = false;
    GetOtherPane()->m_bAutoScanWindow = false;
}

void CMelvane4View::RegisterScanWindowCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // The handlers receive the command id, which lets one handler serve the zoom steps and the
    // toggle.
    for (const UINT id : {CZoomWnd::kCmdZoomNormal, CZoomWnd::kCmdZoom50, CZoomWnd::kCmdZoom25, CZoomWnd::kCmdShow})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnScanWindowCommand,
                                   &CMelvane4View::OnUpdateScanWindowCommand);
    for (const UINT id : {CZoomWnd::kCmdImageView, CZoomWnd::kCmdLnfView})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::SetScanWindowMode,
                                   &CMelvane4View::OnUpdateScanWindowMode);
}

} // namespace jx
