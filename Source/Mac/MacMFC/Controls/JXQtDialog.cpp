/*
 * Sets the form up on the dialog during construction and hands a reject to the owner's OnCancel,
 * or to QDialog when there is no owner.
 */
#include "Controls/JXQtDialog.h"

#include "Controls/CDialog.h"

namespace jx {

JXQtDialog::JXQtDialog(JXQtUI* form, QWidget* parent, CDialog* owner)
    : QDialog(parent, Qt::WindowFlags()), JXQtFormWidgetBase(form, this), m_owner(owner)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void JXQtDialog::reject()
{
    if (m_owner != nullptr)
        m_owner->OnCancel();
    else
        QDialog::reject();
}

} // namespace jx
