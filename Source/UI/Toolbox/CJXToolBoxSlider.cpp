/*
 * Draws a horizontal slider from theme pictures and turns drags into values. The object is both a
 * Qt widget and the CWnd bound to it, and Setup makes that binding, so it belongs before any use.
 * A drag goes through OnMouseMove, ValueAt and SetValue to ApplyValue, which clamps, stores,
 * notifies and repaints; painting goes back from value to pixels in HandleRect. The pressed and
 * hover flags set by the mouse handlers choose the handle's picture.
 */
#include "CJXToolBoxSlider.h"

#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"
#include "WinApi/WinApiCursors.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kSliderArrowCursor = 32512;

// A picture that was not loaded draws nothing, so the slider also paints without a theme.
void DrawSliderPicture(QPainter& painter, const QRect& rect, const CBitmap& picture)
{
    if (const QPixmap* pixmap = picture.GetPixmap(); pixmap != nullptr && !pixmap->isNull())
        painter.drawPixmap(rect, *pixmap);
}

} // namespace

IMPLEMENT_DYNAMIC(CJXToolBoxSlider, CWnd)

CJXToolBoxSlider::CJXToolBoxSlider(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

CJXToolBoxSlider::~CJXToolBoxSlider()
{
    // A capture left behind would point to a destroyed window.
    if (CWnd::GetCapture() == this)
        CWnd::ReleaseCapture();
    // The widget is going: the window part must not try to unbind it later.
    Detach();
}

void CJXToolBoxSlider::Setup(int command, QSize handleSize, QSize fixedSize)
{
    m_nCommand = command;
    // The widget is its own window and control; both pointers are set before BindHandle ties them
    // together.
    m_hWnd = this;
    m_pControlWidget = this;
    BindHandle();
    // May be null when no action has this command, so it is tested before each trigger.
    m_pAction = JXQtActionManager::Instance()->FindAction(command);
    FilterQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Leave});
    if (const CTheme* theme = GetCurrentTheme()) {
        // The theme's fader parts: groove, groove, knob, hover, pressed,
        // disabled; kept here in the order of Picture.
        constexpr int kThemeIndex[pictureCount] = {2, 3, 5, 4, 0, 1};
        for (int k = 0; k < pictureCount; ++k)
            m_pictures[k].LoadBitmap(theme->GetFaderBitmapId(command, kThemeIndex[k]));
    }
    m_handleSize = handleSize;
    setFixedSize(fixedSize);
}

void CJXToolBoxSlider::SetValue(int value, bool silent)
{
    // Listeners may set the value again from within ValueChanged or the action. While dragging,
    // the mini console answers with SetPosition on this same slider; that inner call is dropped
    // here, which ends the loop.
    if (m_bBusy)
        return;
    m_bBusy = true;
    ApplyValue(value, silent);
    m_bBusy = false;
}

void CJXToolBoxSlider::ApplyValue(int value, bool silent)
{
    // A range given upside down pins the value at the minimum.
    const int clamped = std::max(m_nMinimum, std::min(value, m_nMaximum));
    // An unchanged value causes no signal, no action and no repaint.
    if (clamped == m_nValue)
        return;
    const int old = m_nValue;
    // Stored before the signal, so a listener that asks for the value gets the new one.
    m_nValue = clamped;
    if (!silent)
        emit ValueChanged(old, clamped);
    // The silent flag holds back only ValueChanged; the action is triggered either way.
    if (m_pAction != nullptr)
        m_pAction->trigger();
    InvalidateRect(nullptr);
}

int CJXToolBoxSlider::ValueAt(int x) const
{
    const int span = width() - m_handleSize.width();
    // A track no wider than its handle has nowhere to move it.
    if (span <= 0)
        return m_nMinimum;
    // Half the handle is taken off so that its centre follows the pointer. With width 180, handle
    // 14 and range 0 to 1660, x = 90 gives 83 * 1660 / 166 = 830. At x = 0 the result is -70,
    // which ApplyValue clamps to 0. The product is formed in 64 bits, as ticks times pixels may
    // exceed an int.
    const long long offset = x - m_handleSize.width() / 2;
    return m_nMinimum + static_cast<int>(static_cast<long long>(m_nMaximum - m_nMinimum) * offset / span);
}

QRect CJXToolBoxSlider::HandleRect() const
{
    const int range = m_nMaximum - m_nMinimum;
    // The reverse of ValueAt: with the same sizes 830 puts the left edge at 166 * 830 / 1660 = 83.
    // An empty range would divide by zero, so the handle stays at the left.
    const int left = range == 0 ? 0
                                : static_cast<int>(static_cast<long long>(width() - m_handleSize.width()) *
                                                   (m_nValue - m_nMinimum) / range);
    const int top = (height() - m_handleSize.height()) / 2;
    return QRect(QPoint(left, top), m_handleSize);
}

// ---- Mouse -------------------------------------------------------------------------------------

void CJXToolBoxSlider::OnLButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    InvalidateRect(nullptr);
    m_bPressed = true;
    update();
    // Keeps the moves coming when the pointer leaves the slider during a drag. The press itself
    // does not change the value; the first move does.
    SetCapture();
}

void CJXToolBoxSlider::OnLButtonUp(UINT /*flags*/, CPoint /*point*/)
{
    InvalidateRect(nullptr);
    CWnd::ReleaseCapture();
    m_bPressed = false;
    // Triggered at each release, even if the value did not change.
    if (m_pAction != nullptr)
        m_pAction->trigger();
}

void CJXToolBoxSlider::OnMouseMove(UINT flags, CPoint point)
{
    // Both tests are needed: a button pressed elsewhere and dragged across the slider must not
    // move the handle.
    if ((flags & MK_LBUTTON) != 0 && m_bPressed) {
        SetValue(ValueAt(point.x), false);
        InvalidateRect(nullptr);
        m_bHover = true;
        update();
        return;
    }
    InvalidateRect(nullptr);
    if (!m_bHover) {
        m_bHover = true;
        update();
    }
}

void CJXToolBoxSlider::OnMouseLeave()
{
    // m_bPressed stays set, so a drag goes on outside the slider until the button is released.
    m_bHover = false;
    update();
    InvalidateRect(nullptr);
}

BOOL CJXToolBoxSlider::OnSetCursor(CWnd* /*window*/, UINT /*hitTest*/, UINT /*message*/)
{
    ::jx::SetCursor(LoadCursorA(nullptr, kSliderArrowCursor), this);
    return TRUE;
}

// ---- Painting ----------------------------------------------------------------------------------

void CJXToolBoxSlider::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const bool enabled = isEnabled();
    DrawSliderPicture(painter, rect(), m_pictures[enabled ? trackEnabled : trackDisabled]);
    // The first match wins: disabled, pressed, hover, normal. A handle being dragged is under the
    // pointer too, yet shows as pressed.
    const Picture handle = !enabled   ? handleDisabled
                           : m_bPressed ? handlePressed
                           : m_bHover   ? handleHover
                                        : handleNormal;
    DrawSliderPicture(painter, HandleRect(), m_pictures[handle]);
}

} // namespace jx
