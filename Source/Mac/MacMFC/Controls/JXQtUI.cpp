/*
 * Remembers the widget before building on it, so that GetButtonBox can search its children later.
 */
#include "Controls/JXQtUI.h"

#include <QDialogButtonBox>

namespace jx {

void JXQtUI::Setup(QWidget* widget)
{
    m_widget = widget;
    SetupForm(widget);
}

QDialogButtonBox* JXQtUI::GetButtonBox() const
{
    return m_widget.isNull() ? nullptr : m_widget->findChild<QDialogButtonBox*>();
}

} // namespace jx
