/*
 * Wraps a Qt slider as a Win32 trackbar. ConnectSignals routes the slider's actions to
 * sliderActionHandler, which settles the new value and then emits sliderActionTriggered with a
 * scroll code borrowed from CScrollBar. The getters answer 0 and the setters do nothing while no
 * slider is bound.
 */
#include "Controls/CSliderCtrl.h"

#include "ControlID.h"
#include "Controls/CScrollBar.h"
#include "Controls/ControlCreation.h"
#include "Controls/JXQtSignalBlocker.h"

#include <QSlider>

namespace jx {

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

namespace {

QAbstractSlider* SliderCtrlWidget(const CWnd& control) { return qobject_cast<QAbstractSlider*>(control.HandleWidget()); }

} // namespace

CSliderCtrl::CSliderCtrl() { m_nKindTag = kKindSlider; }

CSliderCtrl::~CSliderCtrl()
{
    DestroyWindow();
    QObject::disconnect(m_actionConnection);
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("msctls_trackbar32", nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CSliderCtrl::CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateWithExStyle(*this, Create(style, rect, parent, id), exStyle);
}

BOOL CSliderCtrl::CreateWidget(QWidget* parentWidget, const RECT& /*rect*/, DWORD /*style*/, LPCSTR /*windowName*/,
                               UINT /*id*/)
{
    // The style is not consulted: a slider made here is vertical, from 0 to 100, and starts in the
    // middle.
    auto* slider = new QSlider(Qt::Vertical, parentWidget);
    slider->setRange(0, 100);
    slider->setValue(50);
    m_pControlWidget = slider;
    m_nKindTag = kKindSlider;
    return TRUE;
}

void CSliderCtrl::ConnectSignals()
{
    // Keeps a repeated call from leaving two connections, which would report every action twice.
    QObject::disconnect(m_actionConnection);
    if (QAbstractSlider* slider = SliderCtrlWidget(*this))
        m_actionConnection =
            QObject::connect(slider, &QAbstractSlider::actionTriggered, this, &CSliderCtrl::sliderActionHandler);
    CWnd::ConnectSignals();
}

void CSliderCtrl::sliderActionHandler(int action)
{
    QAbstractSlider* slider = SliderCtrlWidget(*this);
    if (slider == nullptr)
        return;
    // The release code belongs to scroll bars only.
    const UINT code = action == 8 ? SB_ENDSCROLL : CScrollBar::ScrollCodeForAction(action);
    const int position = slider->sliderPosition();
    {
        JXQtSignalBlocker blocker{slider};
        // During actionTriggered value() still holds the old value. Storing the position now lets
        // a receiver that calls GetPos see the new one: a step of 1 from 50 answers 51, not 50.
        // The blocker keeps this early change from being signalled by the widget.
        slider->setValue(position);
    }
    Q_EMIT sliderActionTriggered(code, static_cast<UINT>(position), this);
}

int CSliderCtrl::GetPos() const
{
    const QAbstractSlider* slider = SliderCtrlWidget(*this);
    return slider != nullptr ? slider->value() : 0;
}

int CSliderCtrl::GetRangeMin() const
{
    const QAbstractSlider* slider = SliderCtrlWidget(*this);
    return slider != nullptr ? slider->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    const QAbstractSlider* slider = SliderCtrlWidget(*this);
    return slider != nullptr ? slider->maximum() : 0;
}

void CSliderCtrl::SetPos(int position)
{
    if (QAbstractSlider* slider = SliderCtrlWidget(*this)) {
        JXQtSignalBlocker blocker{slider};
        slider->setValue(position);
    }
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL /*redraw*/)
{
    QAbstractSlider* slider = SliderCtrlWidget(*this);
    if (slider == nullptr)
        return;
    JXQtSignalBlocker blocker{slider};
    // Each call may move the other bound: from 0..100 to 200..300 the range passes through
    // 200..200. If the minimum exceeds the maximum, the maximum wins, so 10 and 5 give 5..5.
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
}

} // namespace jx
