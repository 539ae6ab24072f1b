// The Scan dialog's window: its form, and a resize that hands the preview
// its new place and picture.
#pragma once

#include "Controls/JXQtDialog.h"

namespace jx {

class CScanDlg;

class JXQtScanDlg : public JXQtDialog {
public:
    JXQtScanDlg(QWidget* parent, CScanDlg* owner);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CScanDlg* m_scan;   // not owned
};

} // namespace jx
