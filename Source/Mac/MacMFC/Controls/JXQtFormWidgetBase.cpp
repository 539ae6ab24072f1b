/*
 * Builds a non-null form on the widget during construction and deletes the wrapper at the end.
 */
#include "Controls/JXQtFormWidgetBase.h"

#include "Controls/JXQtUI.h"

namespace jx {

JXQtFormWidgetBase::JXQtFormWidgetBase(JXQtUI* form, QWidget* widget) : m_form(form)
{
    if (m_form != nullptr)
        m_form->Setup(widget);
}

JXQtFormWidgetBase::~JXQtFormWidgetBase() { delete m_form; }

} // namespace jx
