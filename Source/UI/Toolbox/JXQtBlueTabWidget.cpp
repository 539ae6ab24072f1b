/*
 * Keeps the tabs equally wide by remembering the largest width hint in the tab bar.
 */
#include "JXQtBlueTabWidget.h"

namespace jx {

QSize JXQtBlueTabBar::tabSizeHint(int index) const
{
    // Hints of 60, 90 and 70 asked in turn give 60, 90 and 90; the first tab gets 90 when next
    // asked.
    const QSize hint = QTabBar::tabSizeHint(index);
    if (hint.width() > m_nWidest)
        m_nWidest = hint.width();
    return QSize(m_nWidest, hint.height());
}

JXQtBlueTabWidget::JXQtBlueTabWidget(QWidget* parent) : QTabWidget(parent)
{
    auto* bar = new JXQtBlueTabBar(this);
    bar->setObjectName(QStringLiteral("qt_tabwidget_tabbar"));
    bar->setDrawBase(false);
    // QTabWidget requires its bar to be replaced before tabs are added.
    setTabBar(bar);
}

} // namespace jx
