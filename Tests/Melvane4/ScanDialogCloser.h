// Tests that run File > Scan or File > Recognize without scanning or
// recognizing (trigger files) close the dialogs they open: the Select
// Source, Scan and Begin Recognition dialogs are cancelled as soon as one
// runs.
#pragma once

#include "CRecognitionDlg.h"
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
            if (auto* recognition = dynamic_cast<CRecognitionDlg*>(dialog)) {
                ++m_recognitionDialogs;
                recognition->OnCancel();
                return;
            }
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
    int RecognitionDialogs() const { return m_recognitionDialogs; }

private:
    QTimer m_timer;
    int m_scanDialogs = 0;
    int m_recognitionDialogs = 0;
};

} // namespace jx::test
