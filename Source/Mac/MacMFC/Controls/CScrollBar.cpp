/*
 * Wraps a Qt slider or scroll bar as a Win32 scroll bar. User actions arrive through the
 * connections made in ConnectSignals, are translated to SB_ codes and leave as
 * scrollActionTriggered with the slider's position. Changes made by the program take the other
 * way, straight to the widget with its signals blocked. m_nPage is remembered between calls,
 * because a Win32 range includes the last page while a Qt range stops where that page begins.
 */
#include "Controls/CScrollBar.h"

#include "ControlID.h"
#include "Controls/JXQtSignalBlocker.h"
#include "Controls/SliderImageStyle.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QScrollBar>
#include <QSlider>

namespace jx {

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

QAbstractSlider* ScrollBarSlider(const CWnd& bar) { return qobject_cast<QAbstractSlider*>(bar.HandleWidget()); }

// A scroll area decides whether to show its bars only when their policy is
// set: setting it again makes it look at the new range.
void ScrollBarRefreshArea(QAbstractSlider* slider)
{
    // Qt puts a scroll area's bar inside a container widget, so the area is the grandparent. A bar
    // that stands alone ends at the null check.
    QWidget* container = slider->parentWidget();
    auto* area = container != nullptr ? qobject_cast<QAbstractScrollArea*>(container->parentWidget()) : nullptr;
    if (area == nullptr)
        return;
    area->setVerticalScrollBarPolicy(area->verticalScrollBarPolicy());
    area->setHorizontalScrollBarPolicy(area->horizontalScrollBarPolicy());
}

} // namespace

CScrollBar::CScrollBar() { m_nKindTag = kKindScrollBar; }

CScrollBar::~CScrollBar()
{
    DestroyWindow();
    DropConnections();
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("SCROLLBAR", nullptr, style | WS_CHILD, rect, parent, id);
}

BOOL CScrollBar::CreateWidget(QWidget* parentWidget, const RECT& /*rect*/, DWORD style, LPCSTR /*windowName*/,
                              UINT /*id*/)
{
    // Only the SBS_VERT bit of the style is looked at; without it the bar is horizontal.
    const Qt::Orientation orientation = (style & SBS_VERT) != 0 ? Qt::Vertical : Qt::Horizontal;
    m_pControlWidget = new QScrollBar(orientation, parentWidget);
    m_nPage = 100;
    m_nKindTag = kKindScrollBar;
    return TRUE;
}

void CScrollBar::DropConnections()
{
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
}

void CScrollBar::ConnectSignals()
{
    // Dropped first, since a second call would otherwise connect twice and report each action two
    // times.
    DropConnections();
    if (QAbstractSlider* slider = ScrollBarSlider(*this)) {
        m_connections.push_back(
            QObject::connect(slider, &QAbstractSlider::actionTriggered, this, &CScrollBar::sliderActionHandler));
        // Qt has no slider action for letting go of the thumb, so the release is reported from its
        // own signal with the final position.
        m_connections.push_back(QObject::connect(slider, &QAbstractSlider::sliderReleased, this, [this, slider] {
            Q_EMIT scrollActionTriggered(SB_THUMBPOSITION, static_cast<UINT>(slider->sliderPosition()), this);
        }));
    }
    CWnd::ConnectSignals();
}

UINT CScrollBar::ScrollCodeForAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    case 8:
        return SB_THUMBPOSITION;
    // Any other value, SliderNoAction among them, counts as the end of scrolling.
    default:
        return SB_ENDSCROLL;
    }
}

void CScrollBar::sliderActionHandler(int action)
{
    QAbstractSlider* slider = ScrollBarSlider(*this);
    // Qt emits actionTriggered before value() follows, so the new place is read from
    // sliderPosition(), which is already up to date.
    const int position = slider != nullptr ? slider->sliderPosition() : 0;
    Q_EMIT scrollActionTriggered(ScrollCodeForAction(action), static_cast<UINT>(position), this);
}

int CScrollBar::GetScrollPos() const
{
    QAbstractSlider* slider = ScrollBarSlider(*this);
    return slider != nullptr ? slider->value() : 0;
}

int CScrollBar::SetScrollPos(int position, BOOL /*redraw*/)
{
    if (QAbstractSlider* slider = ScrollBarSlider(*this)) {
        JXQtSignalBlocker blocker{slider};
        slider->setValue(position);
    }
    return TRUE;
}

void CScrollBar::GetScrollRange(LPINT minimum, LPINT maximum) const
{
    QAbstractSlider* slider = ScrollBarSlider(*this);
    // Either pointer may be null when the caller wants one bound only.
    if (minimum != nullptr)
        *minimum = slider != nullptr ? slider->minimum() : 0;
    if (maximum != nullptr)
        *maximum = slider != nullptr ? slider->maximum() : 0;
}

void CScrollBar::SetScrollRange(int minimum, int maximum, BOOL /*redraw*/)
{
    QAbstractSlider* slider = ScrollBarSlider(*this);
    if (slider == nullptr)
        return;
    {
        JXQtSignalBlocker blocker{slider};
        slider->setRange(minimum, maximum);
    }
    ScrollBarRefreshArea(slider);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL /*redraw*/)
{
    QAbstractSlider* slider = ScrollBarSlider(*this);
    if (info == nullptr || slider == nullptr)
        return FALSE;
    // The order of the steps matters: the page comes before the range, which is computed from it,
    // and the range before the position, which setValue clamps to it.
    JXQtSignalBlocker blocker{slider};
    if ((info->fMask & SIF_PAGE) != 0) {
        m_nPage = static_cast<int>(info->nPage);
        slider->setPageStep(m_nPage);
    }
    if ((info->fMask & SIF_LINESIZE) != 0)
        slider->setSingleStep(info->nLineSize);
    if ((info->fMask & SIF_RANGE) != 0) {
        // The value range ends where the last page begins.
        slider->setRange(info->nMin, info->nMax - m_nPage + 1);
        ScrollBarRefreshArea(slider);
    }
    if ((info->fMask & SIF_POS) != 0)
        slider->setValue(info->nPos);
    return TRUE;
}

void CScrollBar::SetImages(int groove, int handle, int pressed, int hover, int disabled)
{
    QWidget* widget = HandleWidget();
    if (widget == nullptr)
        return;
    // The empty sheet also removes one set earlier on a widget that is not a QSlider.
    widget->setStyleSheet(qobject_cast<QSlider*>(widget) != nullptr
                              ? SliderImageStyleSheet(groove, handle, pressed, hover, disabled)
                              : QString());
}

} // namespace jx
