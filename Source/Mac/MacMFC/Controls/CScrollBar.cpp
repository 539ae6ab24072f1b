#include "Controls/CScrollBar.h"

#include "ControlID.h"
#include "Controls/JXQtSignalBlocker.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>

namespace jx {

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

QAbstractSlider* Slider(const CScrollBar& bar) { return qobject_cast<QAbstractSlider*>(bar.HandleWidget()); }

// A scroll area decides whether to show its bars only when their policy is
// set: setting it again makes it look at the new range.
void RefreshScrollArea(QAbstractSlider* slider)
{
    QWidget* container = slider->parentWidget();
    auto* area = container != nullptr ? qobject_cast<QAbstractScrollArea*>(container->parentWidget()) : nullptr;
    if (area == nullptr)
        return;
    area->setVerticalScrollBarPolicy(area->verticalScrollBarPolicy());
    area->setHorizontalScrollBarPolicy(area->horizontalScrollBarPolicy());
}

} // namespace

CScrollBar::CScrollBar() { m_nKindTag = kKindScrollBar; }

int CScrollBar::GetScrollPos() const
{
    QAbstractSlider* slider = Slider(*this);
    return slider != nullptr ? slider->value() : 0;
}

int CScrollBar::SetScrollPos(int position, BOOL /*redraw*/)
{
    if (QAbstractSlider* slider = Slider(*this)) {
        JXQtSignalBlocker blocker{slider};
        slider->setValue(position);
    }
    return TRUE;
}

void CScrollBar::GetScrollRange(LPINT minimum, LPINT maximum) const
{
    QAbstractSlider* slider = Slider(*this);
    if (minimum != nullptr)
        *minimum = slider != nullptr ? slider->minimum() : 0;
    if (maximum != nullptr)
        *maximum = slider != nullptr ? slider->maximum() : 0;
}

void CScrollBar::SetScrollRange(int minimum, int maximum, BOOL /*redraw*/)
{
    QAbstractSlider* slider = Slider(*this);
    if (slider == nullptr)
        return;
    {
        JXQtSignalBlocker blocker{slider};
        slider->setRange(minimum, maximum);
    }
    RefreshScrollArea(slider);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL /*redraw*/)
{
    QAbstractSlider* slider = Slider(*this);
    if (info == nullptr || slider == nullptr)
        return FALSE;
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
        RefreshScrollArea(slider);
    }
    if ((info->fMask & SIF_POS) != 0)
        slider->setValue(info->nPos);
    return TRUE;
}

} // namespace jx
