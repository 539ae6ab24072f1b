#include "Controls/JXQtPaintFrame.h"

#include "CWnd.h"
#include "GDI/CDC.h"

#include <QPainter>

namespace jx {

JXQtPaintFrame::JXQtPaintFrame(QWidget* parent) : QFrame(parent) {}

void JXQtPaintFrame::paintEvent(QPaintEvent* event)
{
    if (m_pOwner == nullptr)
        return;
    // The DC owns the painter and ends it when it goes.
    CDC dc(m_pOwner, new QPainter(this), event);
    m_pOwner->OnDraw(&dc);
    QFrame::paintEvent(event);
}

} // namespace jx
