/*
 * Displays the document's current page at a zoom level, lets the mouse select, move, draw, deskew
 * and zoom on it, and prints the pages. OnUpdate rebuilds scaled pixmaps of the page and of a
 * floating selection, and OnDraw paints them with the tool's outline on top. Adding the scroll
 * position turns client points into content points, and ToImage turns those into image pixels; the
 * tracker rectangle is kept in content points, the brush points in image pixels. Button presses,
 * moves and releases drive the tracker, and finished work is burnt into the page through
 * RedrawCurrentPage. The selection image belongs to the document, and OnUpdate brings the view's
 * rectangle and floating bitmap into step with it.
 */
#include "CImageView.h"

#include "AfxState.h"
#include "CCmdUI.h"
#include "CCursor.h"
#include "CFrameWnd.h"
#include "CImageDoc.h"
#include "CPrintInfo.h"
#include "CStatusBarMac.h"
#include "Commands/JXQtActionManager.h"
#include "CWinApp.h"
#include "GDI/CBitmap.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "JXQtTaskEvent.h"
#include "WinApi/WinApiClipboard.h"
#include "WinApi/WinApiCursors.h"
#include "WinApi/WinApiWindows.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <functional>
#include <QPointer>
#include <QWidget>
#include <cmath>

namespace jx {

IMPLEMENT_DYNCREATE(CImageView, CScrollView)
IMPLEMENT_DYNCREATE(CImageFrame, CMDIChildWnd)

namespace {

// Constructing the global below during static initialisation hands RegisterCommands to the action
// manager; the commands themselves are added when that function is run.
struct ImageViewCommandsRegistration {
    ImageViewCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::ImageView, &CImageView::RegisterCommands);
    }
};
const ImageViewCommandsRegistration g_imageViewCommandsRegistration;

enum ImageViewCommand : UINT {
    cmdViewCrop = 32805,
    cmdViewCopy = 57634,
    cmdViewPaste = 57637,
    cmdViewCut = 57635,
    cmdViewErase = 57632,
    cmdViewSelectAll = 57642,
    cmdViewCancel = 2,
    cmdViewPrint = 57607,
    cmdViewLineWidth = 33194,
};

constexpr UINT kTextPageStatus = 24695;
// Serves both as the width of the band along the window edge that starts scrolling and as the
// distance scrolled per mouse move, so a change affects both.
constexpr int kEdgeScrollBand = 10;
constexpr COLORREF kViewBackground = 0xEBEBEB;
// Indexed by pane number. OnCreate starts at pane 1, so the entry for pane 0 is a placeholder.
constexpr int kViewPaneWidths[CStatusBarMac::kPaneCount] = {0, 100, 100, 100, 0, 0, 0, 0, 0, 30};

CImageView::CreateProc g_imageViewCreateProc = nullptr;

// Wait feedback for the length of a scope.
struct ImageViewWait {
    ImageViewWait() { BeginImageWait(); }
    ~ImageViewWait() { EndImageWait(); }
    // A copy would call EndImageWait a second time for a single BeginImageWait, so copying is
    // ruled out.
    ImageViewWait(const ImageViewWait&) = delete;
    ImageViewWait& operator=(const ImageViewWait&) = delete;
};

// The image scaled to the size; a one-bit image is averaged into grey so
// that thin lines stay visible at small zooms.
QPixmap* ScaledPagePixmap(const ImageBuffer* image, int width, int height)
{
    // The caller owns the returned pixmap. Null comes back when the conversion fails or a side is
    // not positive, so callers must test it.
    QImage picture = ImageToQImage(image);
    if (picture.isNull() || width <= 0 || height <= 0)
        return nullptr;
    if (ImageGetBitCount(image) == 1)
        picture = picture.convertToFormat(QImage::Format_Grayscale8);
    // At the page's own size the pixels are taken over unfiltered.
    if (picture.width() != width || picture.height() != height)
        picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return new QPixmap(QPixmap::fromImage(picture));
}

// A new bilevel copy of a grey image at its computed threshold; null on
// failure.
ImageBuffer* ImageViewThresholdedCopy(const ImageBuffer* grey)
{
    // A copy whose conversion failed is freed here. Callers free a good one with ImageFree and
    // fall back to the grey original on null.
    ImageBuffer* result = ImageAlloc();
    if (result != nullptr && ImageBinarize(result, grey, ImageComputeThreshold(grey)) != kImageOk) {
        ImageFree(result);
        result = nullptr;
    }
    return result;
}

// Black where the picture is dark, transparent where it is white.
QImage WhiteTransparent(const QImage& picture)
{
    QImage result(picture.size(), QImage::Format_ARGB32);
    // The fixed 32-bit format lets the scan lines be read as QRgb below. On a grey pixel the three
    // channels are equal, so blue alone stands for the brightness: white 255 gets alpha 0, a light
    // 200 gets 55 and black gets 255.
    const QImage grey = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < grey.height(); ++y) {
        const QRgb* source = reinterpret_cast<const QRgb*>(grey.constScanLine(y));
        QRgb* target = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < grey.width(); ++x)
            target[x] = qRgba(0, 0, 0, 255 - qBlue(source[x]));
    }
    return result;
}

// A device context painting into the pixmap for its lifetime.
struct PixmapDC {
    // The pixmap must outlive this object, since Qt does not allow a paint device to be destroyed
    // while a painter is active on it.
    explicit PixmapDC(QPixmap* pixmap) { dc.Attach(new QPainter(pixmap)); }
    ~PixmapDC() { dc.DeleteDC(); }
    PixmapDC(const PixmapDC&) = delete;
    PixmapDC& operator=(const PixmapDC&) = delete;
    CDC dc;
};

} // namespace

static CImageView::RecognizeProc& ImageViewRecognizeProc()
{
    // A static inside the function is constructed on first use, so the handler can be set even
    // while other files' globals are still being initialised.
    static CImageView::RecognizeProc proc;
    return proc;
}

void CImageView::SetCreateProc(CreateProc proc) { g_imageViewCreateProc = proc; }

// Returns the handler that was set before, so that a caller can put it back later.
CImageView::RecognizeProc CImageView::SetRecognizeProc(RecognizeProc proc)
{
    RecognizeProc previous = std::move(ImageViewRecognizeProc());
    ImageViewRecognizeProc() = std::move(proc);
    return previous;
}

void CImageView::OnRecognition()
{
    CDocument* document = GetDocument();
    const RecognizeProc& recognize = ImageViewRecognizeProc();
    if (document == nullptr || !recognize)
        return;
    // Recognition is given the path and not the page in memory, so pending changes are offered for
    // saving first. The answer also decides at the end whether the document may be closed.
    const bool saved = document->SaveModified() != FALSE;
    CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr)
        frame->ShowWindow(SW_HIDE);
    const bool made = recognize(document->GetPathName());
    // The document closes only when saving was not refused and recognition succeeded; otherwise
    // the hidden frame comes back. As in MFC, closing destroys the frame and this view with it, so
    // no member may be used afterwards.
    if (saved && made)
        document->OnCloseDocument();
    else if (frame != nullptr)
        frame->ShowWindow(SW_SHOW);
}

CImageView::CImageView() = default;

CImageView::~CImageView()
{
    // The view owns the two scaled bitmaps; the images they were made from belong to the document.
    delete m_pFloatingBitmap;
    delete m_pPageBitmap;
}

CImageDoc* CImageView::GetDocument() const { return static_cast<CImageDoc*>(m_pDocument); }

int CImageView::ToolMode() const { return GetDocument() != nullptr ? GetDocument()->GetToolMode() : 0; }

// Zoom is in percent and must not be 0. Multiplying first keeps the precision, and the division
// truncates: content 101 is image pixel 202 at 50 % and 50 at 200 %.
CPoint CImageView::ToImage(CPoint content) const
{
    return CPoint(content.x * 100 / GetZoom(), content.y * 100 / GetZoom());
}

// Converts the corners separately and does not normalise, so a rectangle that holds a line keeps
// its start and end points.
CRect CImageView::ToImage(const CRect& content) const
{
    const CPoint topLeft = ToImage(CPoint(content.left, content.top));
    const CPoint bottomRight = ToImage(CPoint(content.right, content.bottom));
    return CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

// ---- Status ---------------------------------------------------------------------------------------

CStatusBarMac* CImageView::StatusBar() const
{
    CFrameWnd* frame = GetParentFrame();
    return frame != nullptr ? frame->m_pStatusBar : nullptr;
}

void CImageView::SetPane(int pane, const CString& text)
{
    if (CStatusBarMac* bar = StatusBar())
        bar->SetPaneText(pane, text);
}

// Needs an attached document. The document counts pages from 0 and the status bar from 1.
void CImageView::ShowPageStatus()
{
    CImageDoc* document = GetDocument();
    CString text;
    CString format;
    format.LoadString(kTextPageStatus);
    text.Format(format, document->GetCurrentPageIndex() + 1,
                document->GetPageCount());
    SetPane(kPanePage, text);
}

void CImageView::ShowCursorStatus(CPoint imagePoint)
{
    CString text;
    text.Format("%d,%d", imagePoint.x, imagePoint.y);
    SetPane(kPaneCursor, text);
}

void CImageView::ShowSizeStatus(int cx, int cy)
{
    CString text;
    // A distance can be negative, as when a floating image is moved left or up; only its magnitude
    // is shown.
    text.Format("%dx%d", std::abs(cx), std::abs(cy));
    SetPane(kPaneSize, text);
}

void CImageView::ShowZoomStatus()
{
    CString text;
    text.Format("%d%%", GetZoom());
    SetPane(kPaneZoom, text);
}

// ---- Creation and update ------------------------------------------------------------------------

int CImageView::OnCreate(LPCREATESTRUCT cs)
{
    if (CScrollView::OnCreate(cs) == -1)
        return -1;
    FilterQtEvents({QEvent::KeyPress});
    // The cursor position is shown while no button is held.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(HandleWidget()))
        area->viewport()->setMouseTracking(true);
    else if (QWidget* widget = HandleWidget())
        widget->setMouseTracking(true);
    if (g_imageViewCreateProc != nullptr)
        g_imageViewCreateProc();
    CFrameWnd* frame = GetParentFrame();
    // A frame that already has a status bar keeps it and its pane widths.
    if (frame != nullptr && frame->m_pStatusBar == nullptr)
        if (CStatusBarMac* bar = frame->GetStatusBar(CStatusBarMac::kPaneCount))
            for (int pane = 1; pane < CStatusBarMac::kPaneCount; ++pane)
                bar->SetPaneWidth(pane, kViewPaneWidths[pane]);
    return 0;
}

// Ignores the hint and rebuilds everything from the document, so a change to the page or the zoom
// needs no more than UpdateAllViews to show up.
void CImageView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/)
{
    CImageDoc* document = GetDocument();
    const ImageBuffer* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    if (page == nullptr)
        return;
    const bool bilevel = document->IsCurrentPageBilevel();
    if (!bilevel && !m_bConversionOffered) {
        // Offered once per view, after the view has shown the page.
        m_bConversionOffered = true;
        // The task captures nothing, so it does not depend on this view still existing when it
        // runs; the main window is looked up at that time.
        PostTask([] {
            if (CWnd* main = AfxGetMainWnd())
                main->SendMessage(WM_COMMAND, kCommandConvertToBilevel, 0);
        });
    }
    const CSize total(ToContent(ImageGetWidth(page)), ToContent(ImageGetHeight(page)));
    SetScrollSizes(1, total);
    if (m_pPageBitmap == nullptr)
        m_pPageBitmap = new CBitmap;
    // If the conversion fails, the previous page pixmap stays in place.
    if (QPixmap* pixmap = ScaledPagePixmap(page, total.cx, total.cy))
        m_pPageBitmap->SetPixmap(pixmap);
    // The order matters: with another tool the rectangle is emptied here, and the next step then
    // discards a floating image that has no rectangle left. Changing the tool thus drops an
    // unplaced selection.
    if (ToolMode() != CImageDoc::kToolSelect)
        m_tracker.rect.SetRectEmpty();
    if (document->GetSelectionImage() != nullptr && m_tracker.rect.IsRectEmpty())
        document->DiscardSelection();
    if (document->GetSelectionImage() == nullptr) {
        delete m_pFloatingBitmap;
        m_pFloatingBitmap = nullptr;
        m_bThresholdedFloat = FALSE;
    } else {
        RenderFloating();
    }
    ShowZoomStatus();
    ShowPageStatus();
    ShowSizeStatus(ImageGetWidth(page), ImageGetHeight(page));
    Invalidate();
    if (m_bZoomPending) {
        CRect client;
        GetClientRect(&client);
        // Runs after SetScrollSizes, because the target lies in the range of the new zoom. The
        // clicked point is centred: content x 1200 in a client 800 wide scrolls to 800, while x
        // 300 would give -100 and is held at 0.
        ScrollToDevicePosition(CPoint(std::max(0, ToContent(m_zoomPoint.x) - client.Width() / 2),
                                      std::max(0, ToContent(m_zoomPoint.y) - client.Height() / 2)));
        m_bZoomPending = false;
    }
    // Commands such as crop, copy and cut depend on the rectangle, which may just have been
    // emptied.
    if (JXQtActionManager* registry = JXQtActionManager::Instance())
        registry->UpdateAllActions();
}

void CImageView::RenderFloating()
{
    CImageDoc* document = GetDocument();
    const ImageBuffer* selection = document->GetSelectionImage();
    if (selection == nullptr)
        return;
    ImageBuffer* shown = nullptr;
    // On a one-bit page a grey selection is shown thresholded, the same way BurnOverlay later
    // writes it, so the user sees the result before placing it.
    if (document->IsCurrentPageBilevel() && ImageGetBitCount(selection) != 1) {
        shown = ImageViewThresholdedCopy(selection);
        m_bThresholdedFloat = TRUE;
    } else {
        m_bThresholdedFloat = FALSE;
    }
    const ImageBuffer* source = shown != nullptr ? shown : selection;
    QPixmap* pixmap = ScaledPagePixmap(source, ToContent(ImageGetWidth(source)), ToContent(ImageGetHeight(source)));
    // Frees only the temporary thresholded copy; the selection itself stays with the document.
    ImageFree(shown);
    if (pixmap == nullptr)
        return;
    if (m_pFloatingBitmap == nullptr)
        m_pFloatingBitmap = new CBitmap;
    m_pFloatingBitmap->SetPixmap(pixmap);
}

// ---- Drawing ------------------------------------------------------------------------------------

void CImageView::OnDraw(CDC* pDC)
{
    CImageDoc* document = GetDocument();
    const ImageBuffer* page = document != nullptr ? document->GetCurrentPage() : nullptr;
    if (page == nullptr)
        return;
    const CPoint scroll = GetDeviceScrollPosition();
    const CSize size(ToContent(ImageGetWidth(page)), ToContent(ImageGetHeight(page)));
    if (m_pPageBitmap != nullptr && m_pPageBitmap->GetPixmap() != nullptr)
        pDC->DrawBitmap(CRect(CPoint(-scroll.x, -scroll.y), size), m_pPageBitmap, CRect());
    if (m_pFloatingBitmap != nullptr && m_pFloatingBitmap->GetPixmap() != nullptr) {
        // The tracker frame lies one content pixel outside the image on every side, so shrinking a
        // copy of it by 1 gives the area the image fills.
        CRect target = m_tracker.rect;
        target.NormalizeRect();
        target.DeflateRect(1, 1);
        target.OffsetRect(-scroll.x, -scroll.y);
        if (document->GetSelectionRop() == CImageDoc::kRopOpaque) {
            pDC->DrawBitmap(target, m_pFloatingBitmap, CRect());
        } else {
            // Makes the white parts transparent so that the page shows through them. The bitmap is
            // temporary and is built again on each paint.
            CBitmap clear;
            clear.SetPixmap(new QPixmap(QPixmap::fromImage(WhiteTransparent(m_pFloatingBitmap->GetPixmap()->toImage()))));
            pDC->DrawBitmap(target, &clear, CRect());
        }
    }
    const int mode = ToolMode();
    // Relies on the order of the enum: 1 to 4 are select, line, brush and deskew, while no tool
    // and zoom have nothing to overlay.
    if (mode >= CImageDoc::kToolSelect && mode <= CImageDoc::kToolDeskew) {
        // Shifts the origin so that the overlay can draw in content coordinates. It must be put
        // back, because the background below is filled in client coordinates.
        const CPoint origin = pDC->SetViewportOrg(-scroll.x, -scroll.y);
        DrawToolOverlay(pDC);
        pDC->SetViewportOrg(origin.x, origin.y);
    }
    CRect client;
    GetClientRect(&client);
    // Page edges in client coordinates. A page 620 wide, not scrolled, in a client 800 wide leaves
    // a strip from 620 to 800 to fill.
    const int right = size.cx - scroll.x;
    const int bottom = size.cy - scroll.y;
    if (right < client.right)
        pDC->FillSolidRect(right, 0, client.right - right, client.bottom, kViewBackground);
    // Stops at the page's right edge, because the strip on the right already covers the full
    // height including the corner.
    if (bottom < client.bottom)
        pDC->FillSolidRect(0, bottom, std::min(right, client.right), client.bottom - bottom, kViewBackground);
}

void CImageView::DrawToolOverlay(CDC* pDC)
{
    CImageDoc* document = GetDocument();
    // Scales the pen with the zoom and rounds up, so a pen of width 1 at 25 % is still drawn 1
    // pixel wide instead of vanishing.
    const int penWidth = static_cast<int>(std::ceil(GetZoom() / 100.0 * document->GetPenWidth()));
    switch (ToolMode()) {
    case CImageDoc::kToolSelect:
        m_tracker.DrawOutline(pDC, nullptr, FALSE);
        break;
    case CImageDoc::kToolLine:
        // While it is dragged the line is previewed in black; the chosen pen colour is used when
        // BurnOverlay writes it.
        if (m_tracker.IsTracking())
            m_tracker.DrawLine(pDC, penWidth, RGB(0, 0, 0), 10);
        break;
    case CImageDoc::kToolBrush:
        if (!m_brushPoints.empty()) {
            CPen pen(PS_SOLID, penWidth, document->GetPenColor());
            CPen* old = pDC->SelectObject(&pen);
            pDC->MoveTo(ToContent(m_brushPoints.front().x), ToContent(m_brushPoints.front().y));
            // Starts at the first point again, so a stroke of one point still draws a line to
            // itself. The points are image pixels and need scaling, unlike the tracker rectangle.
            for (const CPoint& point : m_brushPoints)
                pDC->LineTo(ToContent(point.x), ToContent(point.y));
            // The local pen must be deselected before it is destroyed at the end of the block.
            pDC->SelectObject(old);
        }
        break;
    case CImageDoc::kToolDeskew:
        if (m_tracker.IsTracking())
            m_tracker.DrawLine(pDC, 1, RGB(255, 0, 0), 10);
        break;
    default:
        break;
    }
}

BOOL CImageView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    // OnDraw places the floating image from the current scroll position, so scrolling repaints the
    // whole view while there is one.
    if (m_pFloatingBitmap != nullptr)
        Invalidate();
    return CScrollView::OnScrollBy(sizeScroll, bDoScroll);
}

// ---- Editing the page ---------------------------------------------------------------------------

void CImageView::ResetSelection()
{
    // A selection consists of the scaled bitmap, the document's image and the rectangle, and all
    // three are cleared together.
    delete m_pFloatingBitmap;
    m_pFloatingBitmap = nullptr;
    if (GetDocument() != nullptr)
        GetDocument()->DiscardSelection();
    m_tracker.rect.SetRectEmpty();
    Invalidate();
}

// Turns the marked area into a floating image. The area is copied into the document's selection
// unless one is floating already or pImage is given, which is only tested for null. With bCut the
// source area is then painted white, after the copy, as the pixels would otherwise be lost. FALSE
// means the copy failed and nothing was erased.
BOOL CImageView::LiftSelection(BOOL bCut, ImageBuffer* pImage)
{
    CImageDoc* document = GetDocument();
    CRect rect = m_tracker.rect;
    rect.DeflateRect(1, 1);
    const CRect imageRect = ToImage(rect);
    if (pImage == nullptr && document->GetSelectionImage() == nullptr &&
        !document->CopyRectToSelection(imageRect))
        return FALSE;
    RenderFloating();
    if (bCut)
        EraseRect(imageRect);
    return TRUE;
}

// Edits the page by way of a 32-bit pixmap: the page is converted, the callback draws on it, and
// the document turns the result back into a page in the same slot. No undo image is saved here, so
// callers that want one call SaveUndoImage first.
bool CImageView::RedrawCurrentPage(const std::function<void(CBitmap&)>& draw)
{
    CImageDoc* document = GetDocument();
    const ImageBuffer* page = document->GetCurrentPage();
    if (page == nullptr)
        return false;
    const BITMAPINFOHEADER* info = ImageGetInfo(page);
    // Copied before drawing, because info points into the old page, which is replaced at the end,
    // and the resolution has to be handed on to the new one.
    const int xResolution = info->biXPelsPerMeter;
    const int yResolution = info->biYPelsPerMeter;
    CBitmap bitmap;
    bitmap.SetPixmap(new QPixmap(QPixmap::fromImage(ImageToQImage(page).convertToFormat(QImage::Format_RGB32))));
    draw(bitmap);
    return document->SetPageFromBitmap(document->GetCurrentPageSlot(), &bitmap, xResolution, yResolution);
}

void CImageView::EraseRect(const CRect& imageRect)
{
    const bool erased = RedrawCurrentPage([&](CBitmap& bitmap) {
        PixmapDC painter(bitmap.GetPixmap());
        CBrush white(RGB(255, 255, 255));
        painter.dc.FillRect(&imageRect, &white);
    });
    // UpdateAllViews reaches this view as well, so OnUpdate rebuilds the page pixmap with the
    // white area.
    if (erased)
        GetDocument()->UpdateAllViews(nullptr);
}

// Writes what the current tool has pending into the page bitmap. Everything here is in image
// pixels, so the pen width is used unscaled, unlike in DrawToolOverlay.
void CImageView::BurnOverlay(CBitmap* pBitmap)
{
    CImageDoc* document = GetDocument();
    PixmapDC painter(pBitmap->GetPixmap());
    CDC* dc = &painter.dc;
    const COLORREF colour = document->GetPenColor();
    switch (ToolMode()) {
    case CImageDoc::kToolSelect: {
        const ImageBuffer* selection = document->GetSelectionImage();
        if (selection == nullptr)
            return;
        CRect rect = m_tracker.rect;
        rect.DeflateRect(1, 1);
        const CRect target = ToImage(rect);
        ImageBuffer* thresholded = nullptr;
        // Repeats the thresholding of RenderFloating, so that the placed pixels match those shown.
        if (document->IsCurrentPageBilevel() && ImageGetBitCount(selection) != 1)
            thresholded = ImageViewThresholdedCopy(selection);
        QImage picture = ImageToQImage(thresholded != nullptr ? thresholded : selection);
        ImageFree(thresholded);
        if (document->GetSelectionRop() != CImageDoc::kRopOpaque)
            picture = WhiteTransparent(picture);
        CBitmap floating;
        floating.SetPixmap(new QPixmap(QPixmap::fromImage(picture)));
        // The rectangle gives only the position; the size is the picture's own. Its right and
        // bottom edges, converted back from the zoom, could be a pixel off and would rescale the
        // image.
        dc->DrawBitmap(CRect(target.left, target.top, target.left + picture.width(), target.top + picture.height()),
                       &floating, CRect());
        Invalidate();
        break;
    }
    case CImageDoc::kToolLine: {
        // The tracker's rectangle holds the line's two end points in content coordinates, so a
        // second tracker is made with them in image pixels.
        CSelectionTracker line(ToImage(m_tracker.rect));
        line.DrawLine(dc, document->GetPenWidth(), colour, R2_COPYPEN);
        break;
    }
    case CImageDoc::kToolBrush:
        DrawBrushStroke(dc, document->GetPenWidth(), colour);
        break;
    default:
        break;
    }
}

void CImageView::DrawBrushStroke(CDC* pDC, int width, COLORREF colour)
{
    if (m_brushPoints.empty())
        return;
    pDC->SetROP2(R2_COPYPEN);
    CPen pen(PS_SOLID, width, colour);
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(m_brushPoints.front());
    // A click without a move leaves one point; a line to itself makes it a dot. The loop below
    // starts at index 1 and would draw nothing.
    if (m_brushPoints.size() == 1)
        pDC->LineTo(m_brushPoints.front());
    for (std::size_t i = 1; i < m_brushPoints.size(); ++i)
        pDC->LineTo(m_brushPoints[i]);
    pDC->SelectObject(old);
    // Empties the stroke once it is written, so that it is neither burnt again nor drawn as an
    // overlay.
    m_brushPoints.clear();
}

void CImageView::PlaceOverlay()
{
    CImageDoc* document = GetDocument();
    if (document->GetCurrentPage() == nullptr)
        return;
    // BurnOverlay reads the document's selection image, so callers must discard it only after this
    // method has returned.
    RedrawCurrentPage([this](CBitmap& bitmap) { BurnOverlay(&bitmap); });
    Invalidate();
    document->SetModifiedFlag(TRUE);
    // Needed besides Invalidate, which alone would repaint the old page pixmap; the update makes a
    // new one.
    document->UpdateAllViews(nullptr);
}

// ---- Zoom -----------------------------------------------------------------------------------------

void CImageView::ZoomAt(CPoint contentPoint, int index)
{
    ImageViewWait wait;
    // Converted before the index changes, as ToImage works with the current zoom: content 400 at
    // 100 % is image pixel 400, but read at 200 % it would be 200. OnUpdate then scrolls to this
    // point and clears the pending flag.
    m_zoomPoint = ToImage(contentPoint);
    m_nZoomIndex = index;
    m_bZoomPending = true;
    GetDocument()->UpdateAllViews(nullptr);
}

void CImageView::OnZoomLevel(UINT id)
{
    // The level is the distance from the first zoom command. An id outside the range is ignored,
    // one below the first as a negative index.
    const int index = static_cast<int>(id - kCommandZoomFirst);
    if (index < 0 || index >= kZoomCount)
        return;
    m_nZoomIndex = index;
    GetDocument()->UpdateAllViews(nullptr);
}

void CImageView::OnUpdateZoomLevel(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(pCmdUI->m_nID == kCommandZoomFirst + static_cast<UINT>(m_nZoomIndex));
}

// ---- Mouse and keys -------------------------------------------------------------------------------

void CImageView::OnLButtonDown(UINT /*flags*/, CPoint point)
{
    CImageDoc* document = GetDocument();
    if (document == nullptr || document->GetCurrentPage() == nullptr)
        return;
    { const CPoint scroll = GetDeviceScrollPosition(); point.Offset(scroll.x, scroll.y); }
    switch (ToolMode()) {
    case CImageDoc::kToolSelect: {
        const int code = m_tracker.HitTest(point);
        if (code != CSelectionTracker::hitNothing) {
            // The first press inside the rectangle lifts the area with a cut, so dragging with the
            // left button moves the pixels and leaves white behind.
            if (code == CSelectionTracker::hitMiddle && document->GetSelectionImage() == nullptr) {
                ImageViewWait wait;
                Invalidate();
                // Set when the area is lifted and not on later presses, so the distance shown in
                // OnMouseMove still counts from the place it was taken from.
                m_dragOrigin = m_tracker.rect.TopLeft();
                LiftSelection(TRUE, nullptr);
            } else if (code != CSelectionTracker::hitMiddle && document->GetSelectionImage() != nullptr) {
                return;   // a floating image is not resized
            }
        } else if (document->GetSelectionImage() != nullptr) {
            {
                ImageViewWait wait;
                // A press outside the floating image places it. The burning has to come before the
                // discard, which takes away the image it reads, and the update after the discard
                // then shows the page without a selection.
                PlaceOverlay();
                document->DiscardSelection();
                delete m_pFloatingBitmap;
                m_pFloatingBitmap = nullptr;
                m_bThresholdedFloat = FALSE;
            }
            document->UpdateAllViews(nullptr);
        }
        // Gets the hit code found before the lifting or placing above, so that the drag continues
        // what the user pressed on.
        m_tracker.BeginTrack(point, this, code, 0);
        break;
    }
    case CImageDoc::kToolBrush:
        m_brushPoints.clear();
        // The stroke starts with the pressed point, so a click alone already makes a dot. The case
        // then falls through to start tracking like the line tools.
        m_brushPoints.push_back(ToImage(point));
        [[fallthrough]];
    case CImageDoc::kToolLine:
    case CImageDoc::kToolDeskew:
        m_tracker.BeginTrack(point, this, m_tracker.HitTest(point), 0);
        Invalidate();
        break;
    case CImageDoc::kToolZoom:
        if (m_nZoomIndex < kZoomCount - 1)
            ZoomAt(point, m_nZoomIndex + 1);
        break;
    default:
        break;
    }
}

void CImageView::OnRButtonDown(UINT /*flags*/, CPoint point)
{
    CImageDoc* document = GetDocument();
    if (document == nullptr || document->GetCurrentPage() == nullptr)
        return;
    { const CPoint scroll = GetDeviceScrollPosition(); point.Offset(scroll.x, scroll.y); }
    if (ToolMode() == CImageDoc::kToolSelect) {
        const int code = m_tracker.HitTest(point);
        if (code == CSelectionTracker::hitMiddle && document->GetSelectionImage() == nullptr) {
            m_dragOrigin = m_tracker.rect.TopLeft();
            // Lifts without a cut: dragging with the right button moves a copy and leaves the page
            // as it was.
            LiftSelection(FALSE, nullptr);
            Invalidate();
        } else if (document->GetSelectionImage() != nullptr && code != CSelectionTracker::hitMiddle) {
            return;
        }
        m_tracker.BeginTrack(point, this, code, 0);
    } else if (ToolMode() == CImageDoc::kToolZoom && m_nZoomIndex >= 2) {
        // Steps down no further than level 1; level 0 is reached by the zoom commands, the minus
        // key or the wheel.
        ZoomAt(point, m_nZoomIndex - 1);
    }
}

void CImageView::OnRButtonUp(UINT /*flags*/, CPoint /*point*/)
{
    // Ends the drag of a floating image; presses on other parts are not finished here.
    if (m_tracker.hit == CSelectionTracker::hitMiddle)
        m_tracker.EndTrack(TRUE);
}

void CImageView::ScrollNearEdges(CPoint clientPoint)
{
    CRect client;
    GetClientRect(&client);
    // In a client 800 wide, x 795 lies beyond 790 and scrolls right by 10. In a window so small
    // that both bands overlap, right and bottom win.
    const bool nearLeft = clientPoint.x < client.left + kEdgeScrollBand;
    const bool nearRight = clientPoint.x > client.right - kEdgeScrollBand;
    const bool nearTop = clientPoint.y < client.top + kEdgeScrollBand;
    const bool nearBottom = clientPoint.y > client.bottom - kEdgeScrollBand;
    CSize step(0, 0);
    if (nearLeft && !nearRight)
        step.cx = -kEdgeScrollBand;
    else if (nearRight)
        step.cx = kEdgeScrollBand;
    if (nearTop && !nearBottom)
        step.cy = -kEdgeScrollBand;
    else if (nearBottom)
        step.cy = kEdgeScrollBand;
    if (step.cx != 0 || step.cy != 0)
        OnScrollBy(step, TRUE);
}

void CImageView::OnMouseMove(UINT flags, CPoint point)
{
    CImageDoc* document = GetDocument();
    if (document == nullptr || document->GetCurrentPage() == nullptr)
        return;
    const bool left = (flags & MK_LBUTTON) != 0;
    // With no button held only the cursor position is updated and no tool is affected.
    if (!left && (flags & MK_RBUTTON) == 0) {
        const CPoint scroll = GetDeviceScrollPosition();
        ShowCursorStatus(ToImage(CPoint(point.x + scroll.x, point.y + scroll.y)));
        return;
    }
    // Scrolls before the point is converted, so that the conversion uses the new scroll position
    // and the rectangle or stroke follows the mouse.
    ScrollNearEdges(point);
    { const CPoint scroll = GetDeviceScrollPosition(); point.Offset(scroll.x, scroll.y); }
    switch (ToolMode()) {
    case CImageDoc::kToolSelect:
        // A floating image follows either button, while a new rectangle is drawn with the left one
        // only.
        if (m_pFloatingBitmap != nullptr) {
            m_tracker.Track(point);
            Invalidate();
            ShowCursorStatus(ToImage(point));
            // The distance from where the area was lifted, in image pixels: 100 content pixels at
            // 50 % show as 200.
            const CPoint moved = ToImage(CPoint(m_tracker.rect.left - m_dragOrigin.x, m_tracker.rect.top - m_dragOrigin.y));
            ShowSizeStatus(moved.x, moved.y);
        } else if (left) {
            m_tracker.Track(point);
            Invalidate();
            if (!m_tracker.rect.IsRectEmpty()) {
                const CRect shown = ToImage(m_tracker.rect);
                ShowCursorStatus(shown.TopLeft());
                ShowSizeStatus(shown.Width(), shown.Height());
            }
        }
        break;
    case CImageDoc::kToolLine:
    case CImageDoc::kToolDeskew:
        if (left) {
            m_tracker.Track(point);
            Invalidate();
            const CRect line = ToImage(m_tracker.rect);
            ShowCursorStatus(line.TopLeft());
            ShowSizeStatus(line.right, line.bottom);
        }
        break;
    case CImageDoc::kToolBrush:
        if (left) {
            m_tracker.Track(point);
            // Moves the tracker's start along with the mouse, so its rectangle does not span the
            // stroke; the path itself is kept in m_brushPoints.
            m_tracker.rect.left = point.x;
            m_tracker.rect.top = point.y;
            m_brushPoints.push_back(ToImage(point));
            ShowCursorStatus(m_brushPoints.back());
            Invalidate();
        }
        break;
    default:
        break;
    }
}

void CImageView::OnLButtonUp(UINT /*flags*/, CPoint /*point*/)
{
    CImageDoc* document = GetDocument();
    if (document == nullptr)
        return;
    switch (ToolMode()) {
    case CImageDoc::kToolSelect:
        m_tracker.EndTrack(TRUE);
        // A new rectangle is clipped to the page plus the one-pixel frame: on a page 620 wide, a
        // right edge dragged to 900 becomes 621, and shrinking by 1 later gives 620. Without
        // overlap it becomes empty. A floating image is exempt and may reach over the page edge.
        if (document->GetSelectionImage() == nullptr && document->GetCurrentPage() != nullptr) {
            const ImageBuffer* page = document->GetCurrentPage();
            CRect pageRect(0, 0, ToContent(ImageGetWidth(page)), ToContent(ImageGetHeight(page)));
            pageRect.InflateRect(1, 1);
            CRect within;
            within.IntersectRect(&m_tracker.rect, &pageRect);
            m_tracker.rect = within;
            if (!within.IsRectEmpty())
                ShowCursorStatus(ToImage(within.TopLeft()));
        }
        Invalidate();
        break;
    case CImageDoc::kToolLine:
    case CImageDoc::kToolBrush: {
        ImageViewWait wait;
        m_tracker.EndTrack(ToolMode() == CImageDoc::kToolBrush);
        // The undo image has to be taken before the page is changed. If that fails, the line or
        // stroke is dropped and the page stays as it is.
        if (document->SaveUndoImage())
            PlaceOverlay();
        m_tracker.rect.SetRectEmpty();
        m_brushPoints.clear();
        break;
    }
    case CImageDoc::kToolDeskew: {
        ImageViewWait wait;
        m_tracker.EndTrack(FALSE);
        // The corners are the two ends of the drawn line, read out before the rectangle is
        // cleared.
        const CRect line = ToImage(m_tracker.rect);
        m_tracker.rect.SetRectEmpty();
        document->Deskew(line.TopLeft(), line.BottomRight());
        break;
    }
    default:
        break;
    }
}

void CImageView::OnKeyDown(UINT ch, UINT repeat, UINT flags)
{
    CImageDoc* document = GetDocument();
    if (document != nullptr && document->GetCurrentPage() != nullptr) {
        // A negative key state has its high bit set, which means that the key is down.
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (ch) {
        case VK_LEFT:
            // The low byte is the horizontal scroll code and the high byte the vertical one; 0xFF
            // stands for no scrolling in that direction.
            OnScroll(MAKEWORD(shift ? SB_PAGELEFT : SB_LINELEFT, 0xFF), 0);
            break;
        case VK_RIGHT:
            OnScroll(MAKEWORD(shift ? SB_PAGERIGHT : SB_LINERIGHT, 0xFF), 0);
            break;
        case VK_UP:
            OnScroll(MAKEWORD(0xFF, shift ? SB_PAGEUP : SB_LINEUP), 0);
            break;
        case VK_DOWN:
            OnScroll(MAKEWORD(0xFF, shift ? SB_PAGEDOWN : SB_LINEDOWN), 0);
            break;
        case VK_ADD:
            // Goes through the zoom command's handler; the limit keeps the next id within the zoom
            // levels.
            if (m_nZoomIndex <= kZoomCount - 2)
                OnZoomLevel(kCommandZoomFirst + 1 + static_cast<UINT>(m_nZoomIndex));
            break;
        case VK_SUBTRACT:
            if (m_nZoomIndex > 0)
                OnZoomLevel(kCommandZoomFirst - 1 + static_cast<UINT>(m_nZoomIndex));
            break;
        default:
            break;
        }
    }
    CScrollView::OnKeyDown(ch, repeat, flags);
}

BOOL CImageView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    if ((flags & 0x8008) == MK_CONTROL && GetDocument() != nullptr) {
        // One event changes the zoom by one level, however large delta is. The base class receives
        // the event afterwards in any case.
        if (delta <= 0 && m_nZoomIndex > 0)
            OnZoomLevel(kCommandZoomFirst - 1 + static_cast<UINT>(m_nZoomIndex));
        else if (delta > 0 && m_nZoomIndex <= kZoomCount - 2)
            OnZoomLevel(kCommandZoomFirst + 1 + static_cast<UINT>(m_nZoomIndex));
    }
    return CScrollView::OnMouseWheel(flags, delta, point);
}

UINT CImageView::CursorAt(CPoint clientPoint) const
{
    // Indexed by the tracker's hit code, so the order must follow those codes up to hitBottomLeft.
    // CursorAt returns 0 where the base class is to choose the cursor.
    static constexpr UINT kHitCursors[] = {IDC_ARROW,  IDC_SIZEALL, IDC_SIZEWE,   IDC_SIZEWE,   IDC_SIZENS,
                                           IDC_SIZENS, IDC_SIZENWSE, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENESW};
    switch (ToolMode()) {
    case CImageDoc::kToolSelect: {
        const CPoint scroll = GetDeviceScrollPosition();
        const int code = m_tracker.HitTest(CPoint(clientPoint.x + scroll.x, clientPoint.y + scroll.y));
        // Outside a floating image the framework's cursor stays.
        if (code != CSelectionTracker::hitMiddle && GetDocument()->GetSelectionImage() != nullptr)
            return 0;
        return code >= 0 && code <= CSelectionTracker::hitBottomLeft ? kHitCursors[code] : IDC_ARROW;
    }
    case CImageDoc::kToolLine:
    case CImageDoc::kToolBrush:
    case CImageDoc::kToolDeskew:
        return kCursorPen;
    case CImageDoc::kToolZoom:
        return kCursorZoom;
    default:
        return 0;
    }
}

BOOL CImageView::OnSetCursor(CWnd* window, UINT hitTest, UINT message)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(HandleWidget());
    // In a scroll area the page is shown in the viewport, so the position is taken relative to it
    // and the cursor is set on it.
    QWidget* surface = area != nullptr ? area->viewport() : HandleWidget();
    if (hitTest != HTCLIENT || surface == nullptr || GetDocument() == nullptr)
        return CScrollView::OnSetCursor(window, hitTest, message);
    const QPoint at = surface->mapFromGlobal(QCursor::pos());
    const UINT id = CursorAt(CPoint(at.x(), at.y()));
    if (id == 0)
        return CScrollView::OnSetCursor(window, hitTest, message);
    CCursor* cursor = LoadCursorA(nullptr, id);
    // An id that LoadCursorA cannot supply is made as a pixmap cursor instead.
    if (cursor == nullptr)
        cursor = CNamedPixMapCursor::Create(id);
    ::jx::SetCursor(cursor, surface);
    return TRUE;
}

// ---- Activation ---------------------------------------------------------------------------------

void CImageView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CImageDoc* document = GetDocument();
    // The status panes and the editing interface are brought up on activation with a page; the
    // base class is told of deactivation too.
    if (bActivate && document != nullptr && document->GetCurrentPage() != nullptr) {
        const ImageBuffer* page = document->GetCurrentPage();
        ShowZoomStatus();
        ShowPageStatus();
        ShowSizeStatus(ImageGetWidth(page), ImageGetHeight(page));
        CImageDoc::ActivateEditorUI();
    }
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---- Commands -----------------------------------------------------------------------------------

void CImageView::OnUpdateCrop(CCmdUI* pCmdUI)
{
    // Also registered for copy and cut, which need a marked area just as crop does.
    pCmdUI->Enable(ToolMode() == CImageDoc::kToolSelect && !m_tracker.rect.IsRectEmpty());
}

void CImageView::OnCrop()
{
    if (m_tracker.rect.IsRectEmpty())
        return;
    ImageViewWait wait;
    GetDocument()->CropToRect(ToImage(m_tracker.rect), TRUE);
    m_tracker.rect.SetRectEmpty();
}

void CImageView::OnCopy()
{
    if (ToolMode() != CImageDoc::kToolSelect || m_tracker.rect.IsRectEmpty())
        return;
    ImageViewWait wait;
    // Finishes a drag still in progress before the rectangle is read.
    m_tracker.EndTrack(TRUE);
    GetDocument()->CopyRectToClipboard(ToImage(m_tracker.rect));
}

void CImageView::OnCut()
{
    if (ToolMode() != CImageDoc::kToolSelect || m_tracker.rect.IsRectEmpty())
        return;
    ImageViewWait wait;
    CImageDoc* document = GetDocument();
    m_tracker.EndTrack(TRUE);
    // Floating pixels are no longer part of the page, so they go to the clipboard straight from
    // the selection image, and no undo image is saved.
    if (document->GetSelectionImage() != nullptr) {
        const QImage picture = ImageToQImage(document->GetSelectionImage());
        if (OpenClipboard(nullptr)) {
            QPixmap pixmap = QPixmap::fromImage(picture);
            // Windows expects the clipboard to be emptied by its new owner before data is set.
            EmptyClipboard();
            SetClipboardData(CF_DIB, &pixmap);
            CloseClipboard();
        }
        // From here a marked area that does not float is handled in order: undo image, copy, then
        // white fill. If the undo image cannot be saved, the page is neither copied nor erased.
        document->DiscardSelection();
    } else if (document->SaveUndoImage()) {
        const CRect imageRect = ToImage(m_tracker.rect);
        document->CopyRectToClipboard(imageRect);
        CRect erased = m_tracker.rect;
        erased.DeflateRect(1, 1);
        EraseRect(ToImage(erased));
    }
    m_tracker.rect.SetRectEmpty();
    document->SetModifiedFlag(TRUE);
    Invalidate();
}

void CImageView::OnErase()
{
    if (ToolMode() != CImageDoc::kToolSelect || m_tracker.rect.IsRectEmpty())
        return;
    ImageViewWait wait;
    CImageDoc* document = GetDocument();
    m_tracker.EndTrack(TRUE);
    if (document->GetSelectionImage() != nullptr) {
        // Dropping the floating image is enough, because it is not yet part of the page.
        document->DiscardSelection();
    } else if (document->SaveUndoImage()) {
        CRect erased = m_tracker.rect;
        erased.DeflateRect(1, 1);
        EraseRect(ToImage(erased));
    }
    m_tracker.rect.SetRectEmpty();
    document->SetModifiedFlag(TRUE);
    Invalidate();
}

void CImageView::OnUpdatePaste(CCmdUI* pCmdUI) { pCmdUI->Enable(IsClipboardFormatAvailable(CF_DIB)); }

void CImageView::OnPaste()
{
    ImageViewWait wait;
    CImageDoc* document = GetDocument();
    m_tracker.EndTrack(TRUE);
    m_tracker.rect.SetRectEmpty();
    // Without an undo image nothing is pasted.
    if (!document->SaveUndoImage())
        return;
    // The pasted image floats at the visible top-left: the rectangle is
    // there before the document's update, which drops a selection image
    // that has no rectangle.
    const CPoint scroll = GetDeviceScrollPosition();
    m_tracker.rect.SetRect(scroll.x, scroll.y, scroll.x + 2, scroll.y + 2);
    CDC dc;
    if (!document->PasteFromClipboard(&dc) || document->GetSelectionImage() == nullptr) {
        m_tracker.rect.SetRectEmpty();
        Invalidate();
        return;
    }
    const ImageBuffer* selection = document->GetSelectionImage();
    // Now that the size is known, the provisional rectangle is replaced. A 200 x 100 image at 50
    // %, scrolled to (0, 30), spans (0, 30) to (100, 80), and the frame added below makes it (-1,
    // 29) to (101, 81).
    m_tracker.rect.SetRect(scroll.x, scroll.y, scroll.x + ToContent(ImageGetWidth(selection)),
                           scroll.y + ToContent(ImageGetHeight(selection)));
    m_tracker.rect.InflateRect(1, 1);
    RenderFloating();
    Invalidate();
}

void CImageView::OnSelectAll()
{
    CImageDoc* document = GetDocument();
    const ImageBuffer* page = document->GetCurrentPage();
    if (page == nullptr)
        return;
    document->SetToolMode(CImageDoc::kToolSelect);
    document->UpdateAllViews(nullptr);
    // Replays a mouse drag from the page's upper left to its lower right corner, so the tracker
    // ends up as after a selection drawn by hand. The update above comes first, since it may empty
    // the rectangle.
    m_tracker.BeginTrack(CPoint(0, 0), this, m_tracker.HitTest(CPoint(0, 0)), 0);
    m_tracker.Track(CPoint(ToContent(ImageGetWidth(page)), ToContent(ImageGetHeight(page))));
    m_tracker.EndTrack(TRUE);
    Invalidate();
}

void CImageView::OnCancel()
{
    if (!m_tracker.rect.IsRectEmpty()) {
        m_tracker.EndTrack(TRUE);
        m_tracker.rect.SetRectEmpty();
    }
    m_brushPoints.clear();
    m_bThresholdedFloat = FALSE;
    // The rectangle is empty by now, so OnUpdate finds a selection image without one and discards
    // it together with the floating bitmap.
    OnUpdate(nullptr, 0, nullptr);
}

// ---- Printing -----------------------------------------------------------------------------------

BOOL CImageView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CImageDoc* document = GetDocument();
    // At least 1, so that the page range stays valid without a document or pages.
    pInfo->SetMaxPage(static_cast<UINT>(std::max(1, document != nullptr ? document->GetPageCount() : 1)));
    return DoPreparePrinting(pInfo);
}

void CImageView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CImageDoc* document = GetDocument();
    // Print pages count from 1 and document pages from 0. A page without height is skipped, as the
    // aspect ratio divides by it.
    const ImageBuffer* page = document != nullptr ? document->GetPage(static_cast<int>(pInfo->m_nCurPage) - 1) : nullptr;
    if (page == nullptr || ImageGetHeight(page) <= 0)
        return;
    const CRect area = pInfo->m_rectDraw;
    const double aspect = static_cast<double>(ImageGetWidth(page)) / ImageGetHeight(page);
    int width = area.Width();
    int height = area.Height();
    // Fits the page into the print area without distortion and centres it. A 2480 x 3508 page has
    // the aspect 0.707; in an area of 2000 x 2000 it becomes 1413 wide and 2000 high, with a left
    // margin of 293.
    if (height * aspect < width)
        width = static_cast<int>(height * aspect);
    else
        height = static_cast<int>(width / aspect);
    const int left = area.left + (area.Width() - width) / 2;
    const int top = area.top + (area.Height() - height) / 2;
    CBitmap bitmap;
    QPixmap* pixmap = ScaledPagePixmap(page, width, height);
    if (pixmap == nullptr)
        return;
    bitmap.SetPixmap(pixmap);
    pDC->DrawBitmap(CRect(left, top, left + width, top + height), &bitmap, CRect());
}

void CImageView::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CImageView, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // The zoom commands have consecutive ids and share one handler, which works out the level from
    // the id.
    for (int i = 0; i < kZoomCount; ++i)
        Registrar::RegisterCommand(registry, static_cast<int>(kCommandZoomFirst) + i, &CImageView::OnZoomLevel,
                                   &CImageView::OnUpdateZoomLevel);
    Registrar::RegisterCommand(registry, cmdViewCrop, &CImageView::OnCrop, &CImageView::OnUpdateCrop);
    Registrar::RegisterCommand(registry, cmdViewCopy, &CImageView::OnCopy, &CImageView::OnUpdateCrop);
    Registrar::RegisterCommand(registry, cmdViewPaste, &CImageView::OnPaste, &CImageView::OnUpdatePaste);
    Registrar::RegisterCommand(registry, cmdViewCut, &CImageView::OnCut, &CImageView::OnUpdateCrop);
    // Registered without an update handler, so OnErase itself checks the tool and the rectangle.
    Registrar::RegisterCommand(registry, cmdViewErase, &CImageView::OnErase);
    Registrar::RegisterCommand(registry, cmdViewSelectAll, &CImageView::OnSelectAll);
    Registrar::RegisterCommand(registry, cmdViewCancel, &CImageView::OnCancel);
    Registrar::RegisterCommand(registry, cmdViewPrint, &CImageView::OnFilePrint);
    Registrar::RegisterCommand(registry, cmdViewLineWidth, &CImageView::OnLineWidth);
}

} // namespace jx
