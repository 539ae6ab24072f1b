/*
 * Keeps a scanned page and shows it in a tool window that follows a point in the score. SetImage
 * loads a page and GetScaledBitmap makes and caches its picture for one zoom, while the actual
 * drawing is left to the owner view. One flag word holds the zoom in its low byte and the modes
 * above it; Follow and SetZoomRow repaint at once when they are not told to skip. Showing the
 * window restores its place and flags from the profile, and hiding it stores them.
 */
#include "CZoomWnd.h"

#include "AfxState.h"
#include "CMelvane4View.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtUI.h"
#include "GDI/CBitmap.h"
#include "GDI/CDC.h"
#include "GDI/ImageBuffer.h"
#include "ProfileTextEntries.h"
#include "ScreenArea.h"
#include "WinApi/WinApiSystem.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <strings.h>

namespace jx {

namespace {

// Choosing a row clears the flag bits in mask and then sets those in value.
struct ZoomRow {
    std::uint32_t mask;
    std::uint32_t value;
    UINT command;
};
// The last row changes no bits, so choosing it keeps the zoom. Its command is 0, so a search for
// command 0 ends there.
constexpr ZoomRow kZoomRows[] = {{0xFF, 1, CZoomWnd::kCmdZoomNormal},
                                 {0xFF, 2, CZoomWnd::kCmdZoom50},
                                 {0xFF, 4, CZoomWnd::kCmdZoom25},
                                 {0, 0, 0}};

class ZoomWndForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CZoomWnd"));
        widget->resize(200, 200);
        auto* layout = new QVBoxLayout(widget);
        layout->setObjectName(QStringLiteral("verticalLayout"));
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* frame = new JXQtPaintFrame(widget);
        // The constructor and RepaintNow look the frame up by this name, so it has to stay the
        // same in all three places.
        frame->setObjectName(QStringLiteral("frame"));
        frame->setMinimumSize(200, 200);
        frame->setFrameShape(QFrame::NoFrame);
        frame->setFrameShadow(QFrame::Plain);
        frame->setLineWidth(0);
        layout->addWidget(frame);
        widget->setWindowTitle(QCoreApplication::translate("CZoomWnd", "Scan View Window"));
    }
};

// The guarded pointer turns null by itself when the window is destroyed, so GetScanViewWindow does
// not return a dangling one.
QPointer<QObject>& ZoomWndInstance()
{
    static QPointer<QObject> instance;
    return instance;
}

CZoomWnd::ContextMenuSource& ZoomWndMenuSource()
{
    static CZoomWnd::ContextMenuSource source;
    return source;
}

} // namespace

IMPLEMENT_DYNAMIC(CZoomWnd, CDialog)

CZoomWnd* GetScanViewWindow() { return static_cast<CZoomWnd*>(ZoomWndInstance().data()); }

void SetScanViewWindow(CZoomWnd* window) { ZoomWndInstance() = window; }

// Hands back the earlier source, so a caller can put it in place again later.
CZoomWnd::ContextMenuSource CZoomWnd::SetContextMenuSource(ContextMenuSource source)
{
    ContextMenuSource previous = std::move(ZoomWndMenuSource());
    ZoomWndMenuSource() = std::move(source);
    return previous;
}

CZoomWnd::CZoomWnd(CWnd* pParentWnd) : CDialog(pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(new ZoomWndForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
        // The form's paint frame draws through this window.
        if (auto* frame = widget->findChild<JXQtPaintFrame*>(QStringLiteral("frame"))) {
            frame->SetOwner(this);
            frame->setContextMenuPolicy(Qt::CustomContextMenu);
            // The frame reports a point in its own coordinates, but a popup menu needs screen
            // coordinates, so it is mapped here and OnRButtonDown receives a screen point.
            connect(frame, &QWidget::customContextMenuRequested, this,
                    [this, frame](const QPoint& at) { OnRButtonDown(0, CPoint(frame->mapToGlobal(at))); });
        }
        return widget;
    });
}

CZoomWnd::~CZoomWnd()
{
    // Only the registered window takes itself out, so destroying another one leaves the
    // registration alone.
    if (GetScanViewWindow() == this)
        SetScanViewWindow(nullptr);
}

// ---- Held image ------------------------------------------------------------------------------

BOOL CZoomWnd::SetImage(const char* fileName, int page)
{
    // A null name drops the held page and forgets the name, so the next request for the same file
    // loads again.
    if (fileName == nullptr) {
        m_strFileName.clear();
        m_nPage = 0;
        m_gear.FreeDIB();
        return FALSE;
    }
    // FALSE here means nothing changed, not that loading failed. The name is compared without
    // regard to case, and an image must still be held, so a page that failed before is tried
    // again.
    if (strcasecmp(fileName, m_strFileName.c_str()) == 0 && page == m_nPage && m_gear.GetImage() != nullptr)
        return FALSE;
    m_strFileName = fileName;
    m_nPage = page;
    m_gear.FreeDIB();
    if (m_strFileName.empty() || !QFileInfo::exists(QString::fromUtf8(fileName)))
        return FALSE;
    // Counts attempts on existing files, including those that fail.
    ++m_nLoads;
    if (m_gear.LoadPage(fileName, page) != kGearOk || m_gear.GetImage() == nullptr) {
        m_gear.FreeDIB();
        return FALSE;
    }
    // Marks the cached bitmap as stale. 0 is none of the percentages GetZoomPercent returns, so
    // the next request builds a bitmap of the new page.
    m_nBitmapZoom = 0;
    return TRUE;
}

// The window owns the returned bitmap, and it is destroyed when another zoom or page has to be
// built, so callers should not keep it.
CBitmap* CZoomWnd::GetScaledBitmap(int zoomPercent)
{
    if (m_gear.GetImage() == nullptr)
        return nullptr;
    if (m_pBitmap != nullptr && zoomPercent == m_nBitmapZoom)
        return m_pBitmap.get();
    const CSize size = m_gear.GetImageSize();
    // A page of 2480 by 3508 pixels at 25 percent becomes 620 by 877. A side that comes out as 0
    // gives no bitmap.
    const int width = MulDiv(size.cx, zoomPercent, 100);
    const int height = MulDiv(size.cy, zoomPercent, 100);
    if (width <= 0 || height <= 0 || m_gear.GetBits() == nullptr)
        return nullptr;
    // The bitmap takes set bits as paper: a page whose set bits are dark
    // (ink) is drawn inverted.
    const RGBQUAD* palette = ImageGetPalette(m_gear.GetImage());
    // Palette entry 1 is the colour of the set bits. It counts as ink when its three parts average
    // below 128: black sums to 0 and is ink, white sums to 765 and is paper. Without a palette,
    // set bits are taken as ink.
    const bool setIsInk =
        palette == nullptr || palette[1].rgbRed + palette[1].rgbGreen + palette[1].rgbBlue < 3 * 128;
    m_pBitmap = std::make_unique<CBitmap>();
    m_pBitmap->CreateFromMonochromeScaled(width, height, size.cx, size.cy, m_gear.GetBits(), FALSE,
                                          setIsInk ? TRUE : FALSE);
    m_nBitmapZoom = zoomPercent;
    return m_pBitmap.get();
}

CGear* CZoomWnd::GetImage() { return m_gear.GetImage() != nullptr ? &m_gear : nullptr; }

// ---- Tracking, zoom and modes -----------------------------------------------------------------

int CZoomWnd::GetZoomPercent() const
{
    // Any value other than 2 or 4 counts as full size, so flags without a zoom bit still give a
    // usable percentage.
    switch (m_dwFlags & kZoomMask) {
    case 2: return 50;
    case 4: return 25;
    default: return 100;
    }
}

void CZoomWnd::SetModeBits(std::uint32_t clearMask, std::uint32_t setBits)
{
    // Both arguments are limited to the second byte, so the zoom cannot be changed here. Flags
    // 0x0304 with clear 0xFFFF and set 0x0100 become 0x0104.
    m_dwFlags = (m_dwFlags & ~(clearMask & 0xFF00)) | (setBits & 0xFF00);
}

int CZoomWnd::ZoomRowOfCommand(UINT command)
{
    for (int row = 0; row < 4; ++row)
        if (kZoomRows[row].command == command)
            return row;
    return -1;
}

// Not zero exactly when the row's zoom bit is set in the flags; the last row and rows out of range
// give 0.
std::uint32_t CZoomWnd::GetZoomRowBit(int row) const
{
    return row < 0 || row > 3 ? 0 : kZoomRows[row].value & m_dwFlags;
}

int CZoomWnd::SetZoomRow(int row)
{
    if (row < 0 || row > 3)
        return -1;
    m_dwFlags = (m_dwFlags & ~kZoomRows[row].mask) | kZoomRows[row].value;
    // A pending skip is used up here: the zoom still changes, but the window is only marked for
    // painting, and the focus and the tracking value stay as they are.
    if ((m_dwFlags & kSkip) != 0) {
        m_dwFlags &= ~kSkip;
        Invalidate(FALSE);
        return row;
    }
    GiveFocusBack();
    m_nTrackValue = 0;
    RepaintNow();
    return row;
}

// A pending skip swallows one call and is cleared by it, so the next call works again. A null
// point keeps the last position and changes only the value.
BOOL CZoomWnd::Follow(const CPoint* point, int value)
{
    if ((m_dwFlags & kSkip) != 0) {
        m_dwFlags &= ~kSkip;
        return FALSE;
    }
    GiveFocusBack();
    if (point != nullptr)
        m_ptTrack = *point;
    m_nTrackValue = value;
    RepaintNow();
    return TRUE;
}

CRect CZoomWnd::PlaceInside(CRect rect, const CRect& workArea)
{
    // The right and bottom edges are handled first so that the left and top win when the rectangle
    // is too large. In a work area from 0 to 1000, a span of 300 to 1500 moves to -200 to 1000 and
    // then to 0 to 1200.
    if (rect.right > workArea.right)
        rect.OffsetRect(workArea.right - rect.right, 0);
    if (rect.bottom > workArea.bottom)
        rect.OffsetRect(0, workArea.bottom - rect.bottom);
    if (rect.left < workArea.left)
        rect.OffsetRect(workArea.left - rect.left, 0);
    if (rect.top < workArea.top)
        rect.OffsetRect(0, workArea.top - rect.top);
    return rect;
}

void CZoomWnd::GiveFocusBack()
{
    QWidget* widget = HandleWidget();
    // Acts only when this window is the active one; otherwise the main window would be raised over
    // whatever the user is working in.
    if (widget == nullptr || QApplication::activeWindow() != widget)
        return;
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->HandleWidget() != nullptr)
        main->HandleWidget()->activateWindow();
}

void CZoomWnd::RepaintNow()
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr || !widget->isVisible())
        return;
    // repaint draws before it returns, where update would only queue the drawing, so the picture
    // keeps up with the tracked point.
    if (auto* frame = widget->findChild<JXQtPaintFrame*>(QStringLiteral("frame")))
        frame->repaint();
}

// ---- Window handlers -----------------------------------------------------------------------------

BOOL CZoomWnd::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pWindowWidget->setWindowFlag(Qt::Tool);
    // The window shows what is under the mouse; it never takes the keys.
    m_pWindowWidget->setAttribute(Qt::WA_ShowWithoutActivating);
    FilterQtEvents({QEvent::Show, QEvent::Hide});
    return TRUE;
}

void CZoomWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return;
    if (!bShow) {
        const QRect frame = widget->frameGeometry();
        WriteProfileRectById(kProfileRect, CRect(frame));
        WriteProfileIntById(kProfileFlags, static_cast<int>(m_dwFlags));
        return;
    }
    const CRect work = GetPrimaryScreenWorkArea();
    // The starting place, at the right edge of the work area, for when the profile has no
    // rectangle to offer. PlaceInside then brings a rectangle saved on a larger screen back into
    // view.
    CRect rect(work.right - kDefaultSide, work.top + kDefaultTopGap, work.right, work.top + kDefaultTopGap + kDefaultSide);
    GetProfileRectById(kProfileRect, &rect);
    rect = PlaceInside(rect, work);
    // The whole flag word is replaced, so modes set before the window is shown give way to the
    // stored ones.
    m_dwFlags = static_cast<std::uint32_t>(GetProfileIntById(kProfileFlags));
    widget->move(rect.left, rect.top);
    widget->resize(std::max(rect.Width(), widget->minimumWidth()), std::max(rect.Height(), widget->minimumHeight()));
}

void CZoomWnd::OnClose()
{
    // Closing goes through the score view's toggle, which also gives the
    // split view back; without a view the window only hides.
    if (m_pOwnerView != nullptr) {
        JXQtActionManager::Instance()->PostCommand(kCmdShow);
        return;
    }
    m_bOpen = 0;
    ShowWindow(SW_HIDE);
}

// Cancelling the dialog takes the same way as closing it, so the view's toggle stays in step.
void CZoomWnd::OnCancel() { OnClose(); }

void CZoomWnd::OnRButtonDown(UINT /*flags*/, CPoint point)
{
    const ContextMenuSource& source = ZoomWndMenuSource();
    QMenu* menu = source ? source() : nullptr;
    // popup returns at once and does not wait for a choice. With no source set, or no menu from
    // it, the click does nothing.
    if (menu != nullptr)
        menu->popup(QPoint(point.x, point.y));
}

void CZoomWnd::OnDraw(CDC* dc)
{
    // The view chooses what part of the page is painted; without one, nothing is drawn here.
    if (m_pOwnerView != nullptr)
        m_pOwnerView->DrawScanWindow(dc);
}

} // namespace jx
