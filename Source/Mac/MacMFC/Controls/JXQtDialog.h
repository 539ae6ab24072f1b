// The Qt side of every dialog: a QDialog with the dialog's generated form
// set up on it, kept by the dialog object that made it.
#pragma once

#include <QDialog>

#include "Controls/JXQtFormWidgetBase.h"

namespace jx {

class CDialog;

class JXQtDialog : public QDialog, public JXQtFormWidgetBase {
public:
    // Takes ownership of the form. Dialogs show no context-help button.
    JXQtDialog(JXQtUI* form, QWidget* parent, CDialog* owner);

    CDialog* GetOwner() const { return m_owner; }
    // Escape that reaches the dialog itself cancels through the dialog
    // object, as the window's close button does.
    void reject() override;

private:
    CDialog* m_owner;   // not owned
};

} // namespace jx
