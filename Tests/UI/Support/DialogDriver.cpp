/*
 * Answers modal boxes from queues and plays test steps into a modal loop through zero-delay
 * timers. The constructor puts its own handlers in for message boxes, checked boxes and file
 * dialogs and keeps the earlier ones for the destructor, so drivers nest like a stack and must die
 * in reverse order of creation. A test queues its answers, then calls Run or RunCommand; each
 * handler records what was asked and takes one answer from the front. A missing answer, a leftover
 * answer, a step not run and a fired watchdog each fail the test.
 */
#include "DialogDriver.h"

#include "CWnd.h"
#include "Controls/CDialog.h"
#include "Controls/JXQtDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QObject>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace jx::test {

namespace {

// The driver whose queues answer the plain-function message box handler.
DialogDriver* g_activeDriver = nullptr;

} // namespace

DialogDriver::DialogDriver()
{
    m_previousDriver = g_activeDriver;
    // OnMessageBox uses this pointer without a null check, so it is set before the handler goes in
    // and changed back only after the handler has come out.
    g_activeDriver = this;
    m_previousMessageBox = AfxSetMessageBoxHandler(&DialogDriver::OnMessageBox);
    m_previousCheckedBox = CCheckedMessageBox::SetAnswerer([this](CCheckedMessageBox& box) {
        // Recorded before the queue is looked at, so an unexpected box is in the list too and its
        // text can go into the failure message.
        m_checkedBoxes.emplace_back(static_cast<const char*>(box.m_strMessage));
        if (m_checkedAnswers.empty()) {
            ADD_FAILURE() << "unexpected checked box: " << m_checkedBoxes.back();
            return IDCANCEL;
        }
        // A copy, because pop_front destroys the element that front refers to.
        const CheckedAnswer answer = m_checkedAnswers.front();
        m_checkedAnswers.pop_front();
        box.m_nCheck = answer.check;
        return answer.result;
    });
    m_previousFileDialog = JXQtFileDialog::SetAnswerer([this](const JXQtFileDialog::Request& request, QString&) {
        m_fileDialogs.push_back(request.title.toStdString());
        if (m_fileAnswers.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << m_fileDialogs.back();
            return QStringList();
        }
        QStringList files = m_fileAnswers.front();
        m_fileAnswers.pop_front();
        return files;
    });
}

DialogDriver::~DialogDriver()
{
    JXQtFileDialog::SetAnswerer(m_previousFileDialog);
    CCheckedMessageBox::SetAnswerer(m_previousCheckedBox);
    AfxSetMessageBoxHandler(m_previousMessageBox);
    g_activeDriver = m_previousDriver;
    EXPECT_TRUE(m_checkedAnswers.empty()) << m_checkedAnswers.size() << " checked box answers unused";
    EXPECT_TRUE(m_messageAnswers.empty()) << m_messageAnswers.size() << " message box answers unused";
    EXPECT_TRUE(m_fileAnswers.empty()) << m_fileAnswers.size() << " file dialog answers unused";
}

void DialogDriver::AnswerCheckedBox(int result, int check) { m_checkedAnswers.push_back({result, check}); }
void DialogDriver::AnswerMessageBox(int result) { m_messageAnswers.push_back(result); }
void DialogDriver::AnswerFileDialog(const QStringList& files) { m_fileAnswers.push_back(files); }

int DialogDriver::OnMessageBox(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    DialogDriver* driver = g_activeDriver;
    // A std::string must not be built from a null pointer, so a null text is recorded as an empty
    // one.
    driver->m_messageBoxes.emplace_back(text != nullptr ? text : "");
    if (driver->m_messageAnswers.empty()) {
        ADD_FAILURE() << "unexpected message box: " << driver->m_messageBoxes.back();
        return IDCANCEL;
    }
    const int answer = driver->m_messageAnswers.front();
    driver->m_messageAnswers.pop_front();
    return answer;
}

INT_PTR DialogDriver::Run(CDialog& dialog, std::vector<Step> steps, std::chrono::milliseconds watchdog)
{
    // Timers die with this object, so nothing reaches a finished run.
    QObject runScope;
    // Both are shared because each posted timer holds its own copy of the pointers. The steps are
    // held by reference, which works because they outlive runScope and with it the timers.
    auto next = std::make_shared<std::size_t>(0);
    auto post = std::make_shared<std::function<void()>>();
    *post = [&steps, next, post, &runScope] {
        QTimer::singleShot(0, &runScope, [&steps, next, post] {
            if (*next >= steps.size())
                return;
            // The index moves on before the call, so a step that closes the dialog still counts as
            // run. The next timer is posted only once the step returns: a step that opens a nested
            // modal box holds up the script until that box closes. With two steps the index goes
            // 0, 1, 2, and a third timer finds nothing left.
            steps[(*next)++]();
            (*post)();
        });
    };
    (*post)();
    // Set before DoModal, which blocks until the dialog ends. EndDialog makes it return, so Run
    // still reaches its checks.
    QTimer::singleShot(watchdog, &runScope, [this, &dialog] {
        m_timedOut = true;
        ADD_FAILURE() << "the dialog was still open when the watchdog fired";
        dialog.EndDialog(IDCANCEL);
    });
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(*next, steps.size()) << "the dialog closed before every step had run";
    // Break the step chain's cycle.
    *post = nullptr;
    return result;
}

void DialogDriver::RunCommand(const std::function<void()>& command, std::vector<Step> steps,
                              std::chrono::milliseconds watchdog)
{
    QObject runScope;
    // The steps are posted before the command starts, and the first event loop it enters picks
    // them up. If it opens no dialog and enters no loop, the index stays 0 and the check at the
    // end fails.
    auto next = std::make_shared<std::size_t>(0);
    auto post = std::make_shared<std::function<void()>>();
    *post = [&steps, next, post, &runScope] {
        QTimer::singleShot(0, &runScope, [&steps, next, post] {
            if (*next >= steps.size())
                return;
            steps[(*next)++]();
            (*post)();
        });
    };
    (*post)();
    QTimer::singleShot(watchdog, &runScope, [this] {
        m_timedOut = true;
        ADD_FAILURE() << "the command's dialog was still open when the watchdog fired";
        // Looked up when the timer fires, because the dialog does not exist yet when the timer is
        // set.
        if (CDialog* dialog = ModalDialog())
            dialog->EndDialog(IDCANCEL);
    });
    command();
    EXPECT_EQ(*next, steps.size()) << "the dialog closed before every step had run";
    *post = nullptr;
}

CDialog* DialogDriver::ModalDialog()
{
    // The cast gives null both when no modal widget is up and when it is one of Qt's own, such as
    // a QColorDialog.
    auto* dialog = dynamic_cast<JXQtDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr ? dialog->GetOwner() : nullptr;
}

void DialogDriver::WhenModal(const std::function<bool(QWidget*)>& attempt)
{
    constexpr int kPollMilliseconds = 5;
    constexpr int kPolls = 2000;
    // The function holds a pointer to itself, so it would never be freed unless both ways out
    // clear it. Clearing it there is harmless to the running code, which is the timer's lambda and
    // not this function.
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [attempt, poll](int left) {
        QTimer::singleShot(kPollMilliseconds, qApp, [attempt, poll, left] {
            QWidget* modal = QApplication::activeModalWidget();
            // An attempt that answers false has met some other modal widget, or one not ready yet,
            // and is asked again at the next poll.
            if (modal != nullptr && modal->isVisible() && attempt(modal)) {
                *poll = nullptr;
                return;
            }
            // With 2000 polls left at the start the count runs down to 0, which makes 2001
            // attempts 5 ms apart, about ten seconds.
            if (left > 0) {
                (*poll)(left - 1);
                return;
            }
            ADD_FAILURE() << "the awaited modal box did not open";
            *poll = nullptr;
        });
    };
    (*poll)(kPolls);
}

void DialogDriver::AcceptColour(const QColor& colour)
{
    // Returns at once and leaves the polling behind, so it is called before whatever opens the
    // colour dialog and blocks.
    WhenModal([colour](QWidget* modal) {
        auto* colours = qobject_cast<QColorDialog*>(modal);
        if (colours == nullptr)
            return false;
        colours->setCurrentColor(colour);
        colours->accept();
        return true;
    });
}

void DialogDriver::Click(CDialog& dialog, int id)
{
    CWnd* control = dialog.GetDlgItem(id);
    auto* button = control != nullptr ? qobject_cast<QAbstractButton*>(control->HandleWidget()) : nullptr;
    // An unknown id and a control that is not a button both end here. The assertion leaves only
    // this function; the calling step goes on.
    ASSERT_NE(button, nullptr) << "no button " << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

void DialogDriver::SaveScreenshot(CDialog& dialog, const char* name)
{
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (folder.isEmpty() || dialog.HandleWidget() == nullptr)
        return;
    dialog.HandleWidget()->grab().save(folder + "/" + name, "PNG");
}

} // namespace jx::test
