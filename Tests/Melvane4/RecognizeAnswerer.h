// Answers the dialogs of one recognition run in the running program as they
// come: Begin Recognition with its OK (or Cancel), the System Report
// (counted, photographed) with its OK.
#pragma once

#include "CRecognitionDlg.h"
#include "CSummaryAfterRecogDlg.h"
#include "DialogDriver.h"

#include <QTimer>

namespace jx::test {

class RecognizeAnswerer {
public:
    RecognizeAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            CDialog* dialog = DialogDriver::ModalDialog();
            if (dialog == nullptr || dialog == m_answered)
                return;
            m_answered = dialog;
            if (dynamic_cast<CRecognitionDlg*>(dialog) != nullptr) {
                ++m_begins;
                QTimer::singleShot(0, [dialog] { DialogDriver::Click(*dialog, m_cancelBegin ? IDCANCEL : IDOK); });
            } else if (auto* report = dynamic_cast<CSummaryAfterRecogDlg*>(dialog)) {
                ++m_reports;
                m_systems = report->m_nSystems;
                DialogDriver::SaveScreenshot(*report, "system-report-after-recognition.png");
                QTimer::singleShot(0, [dialog] { DialogDriver::Click(*dialog, IDOK); });
            }
        });
        m_timer.start(10);
    }
    int Begins() const { return m_begins; }
    int Reports() const { return m_reports; }
    int Systems() const { return m_systems; }
    static inline bool m_cancelBegin = false;

private:
    QTimer m_timer;
    CDialog* m_answered = nullptr;
    int m_begins = 0;
    int m_reports = 0;
    int m_systems = -1;
};

} // namespace jx::test
