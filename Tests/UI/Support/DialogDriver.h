// Runs a dialog's modal loop with a test's steps posted into it, and answers
// every message box, checked box and file dialog those steps bring up, so
// that no test ever waits on a user. A run still open when the watchdog
// fires is ended with IDCANCEL and fails the test.
#pragma once

#include "AfxMessageBox.h"
#include "CCheckedMessageBox.h"
#include "Controls/JXQtFileDialog.h"
#include "WinTypes.h"

#include <QStringList>

class QColor;
class QWidget;

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace jx {
class CDialog;
}

namespace jx::test {

class DialogDriver {
public:
    using Step = std::function<void()>;

    // Generous: a sanitizer build on a loaded machine runs a long dialog
    // script for tens of seconds; only a dialog that never closes reaches it.
    static constexpr std::chrono::milliseconds kWatchdog{30000};

    // Installs the answerers; the destructor brings back the ones before.
    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Answers queued in the order the boxes will come. A box with no answer
    // left is cancelled and fails the test.
    void AnswerCheckedBox(int result, int check = 0);
    void AnswerMessageBox(int result);
    // An empty list cancels the file dialog.
    void AnswerFileDialog(const QStringList& files);

    // Runs `DoModal`; each step is posted after the previous one has run and
    // the loop has handled what it posted. Steps left when the dialog ends
    // fail the test.
    INT_PTR Run(CDialog& dialog, std::vector<Step> steps, std::chrono::milliseconds watchdog = kWatchdog);

    // Runs a command that opens its own modal dialog: the steps are posted
    // into that dialog's loop as with Run and reach it through
    // ModalDialog(); a dialog still open at the watchdog is cancelled.
    void RunCommand(const std::function<void()>& command, std::vector<Step> steps,
                    std::chrono::milliseconds watchdog = kWatchdog);
    // The dialog whose modal loop runs now, or null.
    static CDialog* ModalDialog();

    // For boxes of Qt's own (font, colour and plain message boxes) and
    // dialogs opened from within a step: the attempt runs from the event
    // loop until it answers true, which it does once the modal widget it
    // waits for is up and handled; it fails the test after ten seconds.
    static void WhenModal(const std::function<bool(QWidget*)>& attempt);
    // The colour dialog that opens next is answered with the colour.
    static void AcceptColour(const QColor& colour);

    // Clicks the dialog's button with that control id through the mouse.
    static void Click(CDialog& dialog, int id);
    // With MELVANE_SCREENSHOT_DIR set, the dialog's picture is saved there.
    static void SaveScreenshot(CDialog& dialog, const char* name);

    // What was asked, in order: the checked boxes' messages, the message
    // boxes' texts and the file dialogs' titles.
    const std::vector<std::string>& CheckedBoxes() const { return m_checkedBoxes; }
    const std::vector<std::string>& MessageBoxes() const { return m_messageBoxes; }
    const std::vector<std::string>& FileDialogs() const { return m_fileDialogs; }
    bool TimedOut() const { return m_timedOut; }

private:
    struct CheckedAnswer {
        int result;
        int check;
    };
    static int OnMessageBox(const char* text, UINT type, UINT helpId);

    std::deque<CheckedAnswer> m_checkedAnswers;
    std::deque<int> m_messageAnswers;
    std::deque<QStringList> m_fileAnswers;
    std::vector<std::string> m_checkedBoxes;
    std::vector<std::string> m_messageBoxes;
    std::vector<std::string> m_fileDialogs;
    bool m_timedOut = false;
    AfxMessageBoxHandler m_previousMessageBox = nullptr;
    CCheckedMessageBox::Answerer m_previousCheckedBox;
    JXQtFileDialog::Answerer m_previousFileDialog;
    DialogDriver* m_previousDriver = nullptr;
};

} // namespace jx::test
