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

QList<QMdiSubWindow*> MdiVisibleSubWindows(const QMdiArea* area)
{
    QList<QMdiSubWindow*> visible;
    for (QMdiSubWindow* window : area->subWindowList())
        if (window->isVisible())
            visible.append(window);
    return visible;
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
    if (!MdiCanArrange(area))
        return;
    const QList<QMdiSubWindow*> visible = MdiVisibleSubWindows(area);
    if (visible.isEmpty())
        return;
    const int height = area->height() / static_cast<int>(visible.size());
    for (int k = 0; k < visible.size(); ++k) {
        visible[k]->showNormal();
        visible[k]->setGeometry(0, k * height, area->width(), height);
    }
}

void MdiSideBySide(QMdiArea* area)
{
    if (!MdiCanArrange(area))
        return;
    const QList<QMdiSubWindow*> visible = MdiVisibleSubWindows(area);
    if (visible.isEmpty())
        return;
    const int width = area->width() / static_cast<int>(visible.size());
    for (int k = 0; k < visible.size(); ++k) {
        visible[k]->showNormal();
        visible[k]->setGeometry(k * width, 0, width, area->height());
    }
}

void MdiApplyArrangement(QMdiArea* area)
{
    if (!MdiCanArrange(area))
        return;
    const IPropertiesOwner* options = MdiProgramOptions();
    switch (options != nullptr ? options->GetInt(kOptionMdiArrangement) : 0) {
    case 0:
        MdiSideBySide(area);
        break;
    case 1:
        MdiStack(area);
        break;
    case 2:
        MdiTile(area);
        break;
    case 3:
        MdiCascade(area);
        break;
    default:
        break;
    }
}

} // namespace jx
