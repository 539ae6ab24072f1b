// Tests that run File > Scan without scanning (trigger files) close the
// dialogs it opens: the Select Source dialog and the Scan dialog are
// cancelled as soon as either runs.
#pragma once

#include "CScanDlg.h"
#include "CScanSelectSourceDlg.h"
#include "DialogDriver.h"

#include <QTimer>

namespace jx::test {

class ScanDialogCloser {
public:
    ScanDialogCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            CDialog* dialog = DialogDriver::ModalDialog();
            if (dynamic_cast<CScanDlg*>(dialog) != nullptr)
                ++m_scanDialogs;
            else if (dynamic_cast<CScanSelectSourceDlg*>(dialog) == nullptr)
                return;
            dialog->EndDialog(IDCANCEL);
        });
        m_timer.start(10);
    }
    // How many Scan dialogs were cancelled.
    int ScanDialogs() const { return m_scanDialogs; }

private:
    QTimer m_timer;
    int m_scanDialogs = 0;
};

} // namespace jx::test
