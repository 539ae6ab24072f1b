#include "Controls/JXQtMdiArea.h"

#include "Controls/Shortcuts.h"
#include "Options/IPropertiesOwner.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMdiSubWindow>

namespace jx {

namespace {

IPropertiesOwner* MdiProgramOptions() { return *GetSettingsApp(); }

QList<QMdiSubWindow*> MdiVisibleSubWindows(const QMdiArea* area, const QList<QMdiSubWindow*>& kept = {})
{
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* window : area->subWindowList())
        if (window->isVisible() && !kept.contains(window))
            visible.append(window);
    return visible;
}

void MdiStackWindows(QMdiArea* area, const QList<QMdiSubWindow*>& windows)
{
    if (windows.isEmpty())
        return;
    const int height = area->height() / static_cast<int>(windows.size());
    for (int k = 0; k < windows.size(); ++k) {
        windows[k]->showNormal();
        windows[k]->setGeometry(0, k * height, area->width(), height);
    }
}

void MdiSideBySideWindows(QMdiArea* area, const QList<QMdiSubWindow*>& windows)
{
    if (windows.isEmpty())
        return;
    const int width = area->width() / static_cast<int>(windows.size());
    for (int k = 0; k < windows.size(); ++k) {
        windows[k]->showNormal();
        windows[k]->setGeometry(k * width, 0, width, area->height());
    }
}

} // namespace

JXQtMdiArea::JXQtMdiArea(QWidget* parent) : QMdiArea(parent)
{
    InstallShortcut(QKeySequence::NextChild, this, [this] { activateNextSubWindow(); },
                    Qt::WidgetWithChildrenShortcut);
    InstallShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this, [this] { activatePreviousSubWindow(); },
                    Qt::WidgetWithChildrenShortcut);
}

JXQtMdiWidget::JXQtMdiWidget(QWidget* parent) : QWidget(parent) {}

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
        MdiStackWindows(area, MdiVisibleSubWindows(area));
}

void MdiSideBySide(QMdiArea* area)
{
    if (MdiCanArrange(area))
        MdiSideBySideWindows(area, MdiVisibleSubWindows(area));
}

void MdiApplyArrangement(QMdiArea* area, const QList<QMdiSubWindow*>& kept)
{
    if (!MdiCanArrange(area))
        return;
    const IPropertiesOwner* options = MdiProgramOptions();
    const int arrangement = options != nullptr ? options->GetInt(kOptionMdiArrangement) : 0;
    if (arrangement == 0 || arrangement == 1) {
        const QList<QMdiSubWindow*> windows = MdiVisibleSubWindows(area, kept);
        if (arrangement == 0)
            MdiSideBySideWindows(area, windows);
        else
            MdiStackWindows(area, windows);
        return;
    }
    // Qt's tile and cascade take every window; the kept ones go back.
    QList<QRect> places;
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
