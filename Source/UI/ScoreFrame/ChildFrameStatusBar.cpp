/*
 * Moves a frame's existing status bar to the bottom of its MDI subwindow's box layout, and does
 * nothing if a piece is missing or the bar is already in that layout.
 */
#include "ChildFrameStatusBar.h"

#include "CFrameWnd.h"
#include "CStatusBarMac.h"

#include <QBoxLayout>
#include <QMdiSubWindow>

namespace jx {

void PlaceStatusBarBelowClient(CFrameWnd& frame, int height)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(frame.HandleWidget());
    QWidget* content = sub != nullptr ? sub->widget() : nullptr;
    auto* layout = content != nullptr ? qobject_cast<QBoxLayout*>(content->layout()) : nullptr;
    CStatusBarMac* bar = frame.GetExistingStatusBar();
    if (bar == nullptr || layout == nullptr || layout->indexOf(bar) >= 0)
        return;
    // Set to vertical so that the bar added last lands below the client, not beside it.
    layout->setDirection(QBoxLayout::TopToBottom);
    bar->setParent(content);
    bar->setFixedHeight(height);
    // The panes fill the bar's height.
    if (QLayout* panes = bar->layout())
        panes->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(bar);
    bar->show();
}

} // namespace jx
