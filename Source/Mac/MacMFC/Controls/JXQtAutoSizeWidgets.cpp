/*
 * Size hints that follow the content, so layouts can fit a list or scroll area to it yet still
 * shrink it.
 */
#include "Controls/JXQtAutoSizeWidgets.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace jx {

QSize JXQtAutoSizeListWidget::sizeHint() const
{
    const int rows = std::min(m_nMaximumRows, count());
    int height = 0;
    for (int row = 0; row < rows; ++row) {
        const int rowHeight = sizeHintForRow(row);
        // A hint of -1 means the row has none. Three rows of 20 with a frame of 1 give 62; without
        // any row height the frame is left out too.
        if (rowHeight != -1)
            height += rowHeight;
    }
    if (height > 0)
        height += 2 * frameWidth();
    return QSize(sizeHintForColumn(0) + 2 * frameWidth(), height);
}

QSize JXQtAutoSizeListWidget::minimumSizeHint() const { return QSize(QListWidget::minimumSizeHint().width(), 0); }

QSize JXQtAutoSizeScrollArea::sizeHint() const
{
    const QWidget* inner = widget();
    return inner != nullptr ? inner->sizeHint() : QScrollArea::sizeHint();
}

QSize JXQtAutoSizeScrollArea::minimumSizeHint() const
{
    QSize hint = QScrollArea::minimumSizeHint();
    // Only the scrolling direction may shrink to nothing; the other keeps Qt's minimum.
    if (IsHorizontal())
        hint.setWidth(0);
    else
        hint.setHeight(0);
    return hint;
}

void JXQtAutoSizeScrollArea::wheelEvent(QWheelEvent* event)
{
    // The wheel goes straight to the bar of the scrolling direction.
    QScrollBar* bar = IsHorizontal() ? horizontalScrollBar() : verticalScrollBar();
    QCoreApplication::sendEvent(bar, event);
}

} // namespace jx
