#include "JXQtContextMenuTitleAction.h"

#include "ContextMenuTitleStyle.h"

#include <QLabel>

namespace jx {

JXQtContextMenuTitleAction::JXQtContextMenuTitleAction(const QString& title, QObject* parent)
    : QWidgetAction(parent), m_title(title)
{
}

QWidget* JXQtContextMenuTitleAction::createWidget(QWidget* parent)
{
    auto* label = new QLabel(m_title, parent);
    label->setStyleSheet(ContextMenuTitleStyleSheet());
    return label;
}

void JXQtContextMenuTitleAction::deleteWidget(QWidget* widget)
{
    // The menu may still be dispatching an event to the label.
    widget->deleteLater();
}

} // namespace jx
