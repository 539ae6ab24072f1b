/*
 * Forwards each paint event of the viewport to the owning view's OnDraw, with both of the area's
 * own scroll bars kept off.
 */
#include "Document/JXQtScrollArea.h"

#include "Document/CView.h"
#include "GDI/CDC.h"

#include <QPainter>
#include <QPaintEvent>

namespace jx {

JXQtScrollArea::JXQtScrollArea(CView* owner, QWidget* parent) : QAbstractScrollArea(parent), m_pOwner(owner)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
}

// The view applies its scroll position itself: no OnPrepareDC here.
void JXQtScrollArea::paintEvent(QPaintEvent* event)
{
    if (m_pOwner == nullptr)
        return;
    // In a scroll area, drawing in paintEvent has to go to the viewport, not to the area itself.
    QPainter painter(viewport());
    CDC dc(m_pOwner, &painter, event);
    m_pOwner->OnDraw(&dc);
    dc.Detach();
}

} // namespace jx
