/*
 * Lays out the sub-windows of an MDI area and ties the layout to two program options. Qt does the
 * cascade and tile, while stacking and side by side go through MdiLineUp, which shares the area
 * out among the visible windows. MdiSetTabbed writes its option, and MdiApplyArrangement reads the
 * other one to lay the windows out again. In tabbed view the arranging functions do nothing.
 */
#include "Controls/JXQtMdiArea.h"

#include "Controls/Shortcuts.h"
#include "Options/IPropertiesOwner.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMdiSubWindow>

namespace jx {

namespace {

// May be null, so each caller tests the result before using it.
IPropertiesOwner* MdiProgramOptions() { return *GetSettingsApp(); }

QList<QMdiSubWindow*> MdiVisibleSubWindows(const QMdiArea* area, const QList<QMdiSubWindow*>& kept = {})
{
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* window : area->subWindowList())
        if (window->isVisible() && !kept.contains(window))
            visible.append(window);
    return visible;
}

// The windows shown normal in equal shares of the area, one below the other
// when stacked, else side by side.
void MdiLineUp(QMdiArea* area, const QList<QMdiSubWindow*>& windows, bool stacked)
{
    // MdiCanArrange counts hidden windows too, so the visible list can still be empty here, and
    // the shares below would divide by zero.
    if (windows.isEmpty())
        return;
    const int count = static_cast<int>(windows.size());
    // Whole-number shares: an area 1000 wide with three windows side by side gives each 333, at 0,
    // 333 and 666, and leaves one pixel free at the right.
    const int width = stacked ? area->width() : area->width() / count;
    const int height = stacked ? area->height() / count : area->height();
    for (int k = 0; k < count; ++k) {
        // A maximised or minimised window has to return to normal first, so that the geometry set
        // next is the one it shows.
        windows[k]->showNormal();
        windows[k]->setGeometry(stacked ? 0 : k * width, stacked ? k * height : 0, width, height);
    }
}

} // namespace

JXQtMdiArea::JXQtMdiArea(QWidget* parent) : QMdiArea(parent)
{
    // The shortcuts act while the focus is in the area or one of its children, not across the
    // whole program.
    InstallShortcut(QKeySequence::NextChild, this, [this] { activateNextSubWindow(); },
                    Qt::WidgetWithChildrenShortcut);
    InstallShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this, [this] { activatePreviousSubWindow(); },
                    Qt::WidgetWithChildrenShortcut);
}

JXQtMdiWidget::JXQtMdiWidget(QWidget* parent) : QWidget(parent) {}

// With an area 1200 wide and a fraction of 0.5, a base width of 400 grows to 600, and one of 700
// stays. The fractions count only when the direct parent is a sub-window inside an area.
QSize JXQtMdiWidget::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    const auto* subWindow = qobject_cast<const QMdiSubWindow*>(parentWidget());
    const QMdiArea* area = subWindow != nullptr ? subWindow->mdiArea() : nullptr;
    if (area == nullptr)
        return base;
    return QSize(std::max(base.width(), static_cast<int>(area->width() * m_dWidthFraction)),
                 std::max(base.height(), static_cast<int>(area->height() * m_dHeightFraction)));
}

void JXQtMdiWidget::enterEvent(QEnterEvent* event)
{
    // Hovering activates the window only while the program already has an active window or a focus
    // widget, so the mouse does not pull it in front of another program.
    if (QApplication::activeWindow() != nullptr || QApplication::focusWidget() != nullptr)
        activateWindow();
    QWidget::enterEvent(event);
}

bool MdiCanArrange(const QMdiArea* area) { return !area->subWindowList().isEmpty() && !MdiIsTabbed(area); }

bool MdiIsTabbed(const QMdiArea* area) { return area->viewMode() == QMdiArea::TabbedView; }

void MdiSetTabbed(QMdiArea* area, bool tabbed)
{
    if (IPropertiesOwner* options = MdiProgramOptions())
        options->SetBool(kOptionMdiTabbed, tabbed);
    if (tabbed) {
        area->setViewMode(QMdiArea::TabbedView);
        area->setTabsClosable(true);
    } else {
        area->setViewMode(QMdiArea::SubWindowView);
    }
}

void MdiCascade(QMdiArea* area)
{
    if (MdiCanArrange(area))
        area->cascadeSubWindows();
}

void MdiTile(QMdiArea* area)
{
    if (MdiCanArrange(area))
        area->tileSubWindows();
}

void MdiStack(QMdiArea* area)
{
    if (MdiCanArrange(area))
        MdiLineUp(area, MdiVisibleSubWindows(area), true);
}

void MdiSideBySide(QMdiArea* area)
{
    if (MdiCanArrange(area))
        MdiLineUp(area, MdiVisibleSubWindows(area), false);
}

void MdiApplyArrangement(QMdiArea* area, const QList<QMdiSubWindow*>& kept)
{
    if (!MdiCanArrange(area))
        return;
    const IPropertiesOwner* options = MdiProgramOptions();
    // Without program options the windows go side by side.
    const int arrangement = options != nullptr ? options->GetInt(kOptionMdiArrangement) : 0;
    if (arrangement == 0 || arrangement == 1) {
        MdiLineUp(area, MdiVisibleSubWindows(area, kept), arrangement == 1);
        return;
    }
    // Qt's tile and cascade take every window; the kept ones go back.
    QList<QRect> places;
    // Recorded before Qt moves anything, in the order of kept, so that index k below finds the
    // right place. A stored value outside 0 to 3 moves no window.
    for (const QMdiSubWindow* window : kept)
        places.append(window->geometry());
    if (arrangement == 2)
        MdiTile(area);
    else if (arrangement == 3)
        MdiCascade(area);
    for (int k = 0; k < kept.size(); ++k)
        kept[k]->setGeometry(places[k]);
}

} // namespace jx
