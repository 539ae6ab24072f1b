/*
 * Reduces a one-bit page to a small grey picture and paints it centred, with an optional frame on
 * top. The public show calls drop the old picture first; BuildBitmap then picks a reduction from
 * the client size at that moment, fills m_grey and makes the bitmap. Painting only places and
 * draws that result, so a later resize moves the picture without rebuilding it. The paint frame
 * points back to this window, a link set on binding and cut in the destructor.
 */
#include "CPreviewWnd.h"

#include "Controls/JXQtPaintFrame.h"
#include "DibOperations.h"
#include "GDI/CBitmap.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "WinApi/WinApiSystem.h"

#include <QLabel>
#include <QPixmap>

#include <algorithm>

namespace jx {

namespace {

constexpr int kPreviewButtonFace = 15;

// Null when the window has no widget or one of another kind; dynamic_cast passes a null pointer
// through.
JXQtPaintFrame* PreviewPaintFrame(const CWnd& window)
{
    return dynamic_cast<JXQtPaintFrame*>(window.HandleWidget());
}

} // namespace

IMPLEMENT_DYNAMIC(CPreviewWnd, CStatic)

CPreviewWnd::CPreviewWnd() = default;

CPreviewWnd::~CPreviewWnd()
{
    // The owner is cleared only while it is still this window, so a frame that was bound to
    // another one since keeps its new owner.
    if (JXQtPaintFrame* frame = PreviewPaintFrame(*this); frame != nullptr && frame->GetOwner() == this)
        frame->SetOwner(nullptr);
}

void CPreviewWnd::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (JXQtPaintFrame* frame = PreviewPaintFrame(*this))
        frame->SetOwner(this);
}

// Both bitmaps go together, as the inverted one is derived from the same grey pixels. The
// selection and the inverted state survive and apply to the next picture too.
void CPreviewWnd::FreeBitmap()
{
    m_pBitmap.reset();
    m_pInvertedBitmap.reset();
    m_grey = PreviewGrey();
    m_bBitmapValid = 0;
    m_nPreviewWidth = m_nPreviewHeight = 0;
}

bool CPreviewWnd::ShowImage(const ImageBuffer* image, bool keepCopy)
{
    FreeBitmap();
    const bool hasData = image != nullptr && image->info != nullptr;
    // The copy is taken before the picture is built, so it is kept even when BuildBitmap refuses
    // the page.
    if (keepCopy && hasData) {
        m_gear.SetImage(image);
        m_gear.FitToWindow(HandleWidget());
        m_bHoldsCopy = 1;
    }
    bool shown = false;
    if (hasData)
        shown = BuildBitmap(image);
    Repaint();
    return shown;
}

bool CPreviewWnd::ShowImage(const CGear& gear) { return ShowImage(gear.GetImage(), false); }

bool CPreviewWnd::ShowImageFile(const char* path, int page)
{
    FreeBitmap();
    if (path == nullptr) {
        Repaint();
        return false;
    }
    CGear gear;
    gear.LoadPage(path, page);
    gear.SetColors(0, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1));
    // The local presenter may go at return: BuildBitmap has by then reduced the page into m_grey,
    // and no copy is asked for.
    return ShowImage(gear);
}

bool CPreviewWnd::ShowImageBuffer(ImageBuffer* image)
{
    FreeBitmap();
    bool shown = false;
    if (image != nullptr && image->info != nullptr && ImageGetBitCount(image) == 1) {
        // The picture is built from clear bits as ink.
        ImageInvert(image);
        shown = BuildBitmap(image);
        ImageInvert(image);
    }
    Repaint();
    return shown;
}

bool CPreviewWnd::BuildBitmap(const ImageBuffer* image)
{
    if (ImageGetBitCount(image) != 1)
        return false;
    const int width = ImageGetWidth(image);
    const int height = ImageGetHeight(image);
    CRect client;
    GetClientRect(&client);
    const int k = PreviewReductionFactor(width, height, client.Width(), client.Height());
    // Zero means that no reduction makes the page fit. Leaving here keeps the empty state set by
    // FreeBitmap, with a preview size of 0 by 0.
    if (k == 0)
        return false;
    m_grey = BuildPreviewGrey(ImageGetBits(image), ImageGetStride(image), width, height, k);
    if (m_grey.pixels.empty())
        return false;
    m_nReduction = k;
    m_nImageWidth = width;
    m_nImageHeight = height;
    m_nPreviewWidth = m_grey.width;
    m_nPreviewHeight = m_grey.height;
    m_pBitmap = std::make_unique<CBitmap>();
    m_pBitmap->CreateFromGray(m_grey.width, m_grey.height, m_grey.pixels.data());
    m_bBitmapValid = 1;
    // A label gets the plain picture; inversion and the selection frame are added only in OnDraw.
    if (auto* label = qobject_cast<QLabel*>(HandleWidget()); label != nullptr && m_pBitmap->GetPixmap() != nullptr)
        label->setPixmap(*m_pBitmap->GetPixmap());
    return true;
}

bool CPreviewWnd::FindContentBounds(CRect& bounds)
{
    if (m_bHoldsCopy == 0 || m_nReduction <= 0)
        return false;
    return PageContentBounds(m_gear.GetImage(), m_nReduction, bounds);
}

void CPreviewWnd::SetSelection(const CRect& selection)
{
    m_rcSelection = selection;
    Repaint();
}

void CPreviewWnd::SetInverted(bool inverted)
{
    m_bInverted = inverted ? 1 : 0;
    Repaint();
}

// A client 200 wide and a picture 150 wide give a left offset of 25. A picture wider than the
// client gives a negative offset and is cut on both sides.
void CPreviewWnd::PlaceBitmap()
{
    CRect client;
    GetClientRect(&client);
    m_nBitmapLeft = client.left + (client.Width() - m_nPreviewWidth) / 2;
    m_nBitmapTop = client.top + (client.Height() - m_nPreviewHeight) / 2;
}

CBitmap* CPreviewWnd::CurrentBitmap()
{
    if (m_bInverted == 0)
        return m_pBitmap.get();
    // Made on the first inverted paint and reused until FreeBitmap drops it; each grey value v
    // becomes 255 - v, so 0 turns into 255.
    if (!m_pInvertedBitmap) {
        std::vector<BYTE> inverted(m_grey.pixels);
        std::transform(inverted.begin(), inverted.end(), inverted.begin(),
                       [](BYTE v) { return static_cast<BYTE>(255 - v); });
        m_pInvertedBitmap = std::make_unique<CBitmap>();
        m_pInvertedBitmap->CreateFromGray(m_grey.width, m_grey.height, inverted.data());
    }
    return m_pInvertedBitmap.get();
}

void CPreviewWnd::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, GetSysColor(kPreviewButtonFace));
    // Runs even without a picture, because the selection frame below is placed from the same
    // origin.
    PlaceBitmap();
    if (m_bBitmapValid != 0) {
        if (CBitmap* bitmap = CurrentBitmap())
            dc->DrawBitmap(CRect(m_nBitmapLeft, m_nBitmapTop, m_nBitmapLeft + m_nPreviewWidth,
                                 m_nBitmapTop + m_nPreviewHeight),
                           bitmap, CRect());
    }
    if (m_rcSelection.IsRectNull())
        return;
    CRect frame = m_rcSelection;
    // A selection dragged leftwards or upwards has reversed sides. With the picture at (25, 5),
    // the selection (40, 30, 10, 10) becomes (10, 10, 40, 30) and is framed at (35, 15, 65, 35).
    frame.NormalizeRect();
    frame.OffsetRect(m_nBitmapLeft, m_nBitmapTop);
    CPen pen(PS_SOLID, kSelectionPenWidth, kSelectionColour);
    CPen* previous = dc->SelectObject(&pen);
    dc->MoveTo(frame.left, frame.top);
    dc->LineTo(frame.right, frame.top);
    dc->LineTo(frame.right, frame.bottom);
    dc->LineTo(frame.left, frame.bottom);
    dc->LineTo(frame.left, frame.top);
    // The pen is a local object and must be out of the device context before it is destroyed.
    dc->SelectObject(previous);
}

void CPreviewWnd::Repaint()
{
    if (QWidget* widget = HandleWidget())
        widget->update();
}

} // namespace jx
