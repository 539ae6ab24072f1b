#include "Controls/JXQtDialog.h"

namespace jx {

JXQtDialog::JXQtDialog(JXQtUI* form, QWidget* parent, CDialog* owner)
    : QDialog(parent, Qt::WindowFlags()), JXQtFormWidgetBase(form, this), m_owner(owner)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

} // namespace jx
