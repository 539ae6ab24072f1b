// The System Manager's form, built in code: the staff list with its header
// and the voice boxes under it, the buttons and the "Apply" group on the
// right, the navigation buttons below, and the hidden in-place editors.
#pragma once

#include "Controls/JXQtUI.h"

namespace jx {

class JXQtEMFSystemDlg : public JXQtUI {
public:
    // The navigation widget goes into the form's bottom row.
    explicit JXQtEMFSystemDlg(QWidget* navigation) : m_pNavigation(navigation) {}

protected:
    void SetupForm(QWidget* widget) override;

private:
    QWidget* m_pNavigation;
};

} // namespace jx
