/*
 * Drives one shared test application through its duties: posted tasks, file-open events,
 * exceptions, message boxes, profile entries, the recent-file list, idle and exit. Posted tasks,
 * file-open events and the closing of the main window are only queued at first; the tests call
 * sendPostedEvents to run them and check the state before or after. Because the application object
 * is shared, the fixture swaps in a message box recorder and afterwards clears the members and
 * profile sections the tests have touched. The last test needs no fixture and looks at the list of
 * runtime classes.
 */
#include "CWinApp.h"

#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CArchiveException.h"
#include "CCmdUI.h"
#include "CFileException.h"
#include "CRecentFileList.h"
#include "CWnd.h"
#include "Commands/JXQtActionManager.h"
#include "JXQtTaskEvent.h"
#include "MacMFCTestApp.h"

#include <QApplication>
#include <QFileOpenEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace jx {
namespace {

using test::TestApp;

// One entry per box, the type in decimal before the text: MB_ICONEXCLAMATION (0x30) with "Access
// denied" becomes "48 Access denied". A global because the handler is a plain function without
// context.
std::vector<std::string> g_appBoxes;

int AppTestMessageBox(const char* text, UINT type, UINT /*helpId*/)
{
    g_appBoxes.push_back(std::to_string(type) + " " + text);
    return IDOK;
}

// The test application with message boxes recorded instead of shown, and
// neither recent-file list nor recorded opens left behind.
class CWinAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_appBoxes.clear();
        TestApp()->m_openedFiles.clear();
        previousBox = AfxSetMessageBoxHandler(AppTestMessageBox);
    }
    void TearDown() override
    {
        // Tasks still queued run here, while the recorder is installed, so they can neither show a
        // real box nor run in the next test.
        QCoreApplication::sendPostedEvents();
        AfxSetMessageBoxHandler(previousBox);
        delete TestApp()->m_pRecentFileList;
        // The application lives on after the test, so the pointer must not keep the address of the
        // deleted list.
        TestApp()->m_pRecentFileList = nullptr;
        TestApp()->m_nNumPreviewPages = 0;
        TestApp()->m_pOpenResult = nullptr;
        // A null entry name removes the whole section, so the next test reads no stored files or
        // preview count.
        TestApp()->WriteProfileString("Recent File List", nullptr, nullptr);
        TestApp()->WriteProfileString("Settings", nullptr, nullptr);
    }

    AfxMessageBoxHandler previousBox = nullptr;
};

TEST_F(CWinAppTest, IsTheCurrentApplicationWithItsNames)
{
    EXPECT_EQ(AfxGetApp(), TestApp());
    EXPECT_EQ(AfxGetThread(), static_cast<CWinThread*>(TestApp()));
    EXPECT_STREQ(TestApp()->m_pszAppName, "MacMFCTests");
    EXPECT_STREQ(TestApp()->m_pszProfileName, "MacMFCTests");
    EXPECT_STREQ(TestApp()->m_pszRegistryKey, "MelvaneTests");
}

TEST_F(CWinAppTest, PostedTasksRunInPostingOrder)
{
    std::vector<int> order;
    PostTask([&] { order.push_back(1); });
    std::thread worker([&] { PostTask([&] { order.push_back(2); }); });
    // Joining before the next post fixes the order: the worker's task is in the queue before task
    // 3 is added.
    worker.join();
    PostTask([&] { order.push_back(3); });
    // Posting from the main thread must not run the task on the spot, even though the caller is
    // already on the thread that runs it.
    EXPECT_TRUE(order.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(CWinAppTest, FileOpenEventOpensTheFileFromTheEventLoop)
{
    // The bytes after "Gr" are UTF-8 for two non-ASCII letters. The literal is split before "e"
    // because a hex escape takes every hex digit that follows, and \x9Fe would be a single escape.
    QFileOpenEvent event(QString::fromUtf8("/scores/Gr\xC3\xBC\xC3\x9F" "e.lnf"));
    EXPECT_TRUE(QCoreApplication::sendEvent(qApp, &event)) << "the event is consumed";
    EXPECT_TRUE(TestApp()->m_openedFiles.empty()) << "not inside the event's delivery";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(TestApp()->m_openedFiles, std::vector<std::string>{"/scores/Gr\xC3\xBC\xC3\x9F" "e.lnf"});
}

// An exception out of a task reaches the user or the log; the tasks after it
// still run.
TEST_F(CWinAppTest, ExceptionsOfTasksAreReportedAndTheProgramGoesOn)
{
    std::vector<int> ran;
    PostTask([] { AfxThrowFileException(CFileException::diskFull); });
    PostTask([] { AfxThrowArchiveException(CArchiveException::badClass); });
    PostTask([] { AfxThrowUserException(); });
    PostTask([] { throw std::runtime_error("not a class library exception"); });
    PostTask([] { throw 5; });
    PostTask([&] { ran.push_back(1); });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ran, std::vector<int>{1});
    // Five tasks throw but only two boxes appear, in posting order: the first text belongs to the
    // file exception, the second to the archive exception.
    EXPECT_EQ(g_appBoxes, (std::vector<std::string>{"48 The disk is full", "48 An unexpected error occurred."}))
        << "a refused input was shown already; other exceptions are logged";
}

// Throws a class library exception for the A key and a standard one for any other key, so one
// window covers both ways of reporting.
class ThrowingKeyWindow : public CWnd {
public:
    using CWnd::CWnd;
    void OnKeyDown(UINT ch, UINT, UINT) override
    {
        if (ch == 'A')
            AfxThrowFileException(CFileException::accessDenied);
        throw std::logic_error("handler failed");
    }
};

TEST_F(CWinAppTest, ExceptionsOfWindowHandlersEndTheEventThere)
{
    QWidget widget;
    ThrowingKeyWindow window(&widget);
    window.FilterQtEvents({QEvent::KeyPress});
    QKeyEvent keyA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_TRUE(QCoreApplication::sendEvent(&widget, &keyA)) << "the event counts as handled";
    QKeyEvent keyB(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    QCoreApplication::sendEvent(&widget, &keyB);
    // Only the A key leaves a box. The logic_error thrown for B ends inside the event's delivery
    // as well, but shows nothing to the user.
    EXPECT_EQ(g_appBoxes, std::vector<std::string>{"48 Access denied"});
}

TEST_F(CWinAppTest, MessageBoxesWarnWithTheApplicationsName)
{
    // This test needs real boxes, so the handler from before SetUp goes back in. TearDown sets the
    // same handler again, which changes nothing.
    AfxSetMessageBoxHandler(previousBox);
    struct Case {
        UINT type;
        QMessageBox::Icon icon;
    };
    // A type without icon bits still gets the warning icon for MB_YESNO, while MB_ABORTRETRYIGNORE
    // gets none. An icon named in the type is used as it is.
    const Case cases[] = {{MB_YESNO, QMessageBox::Warning},
                          {MB_ABORTRETRYIGNORE, QMessageBox::NoIcon},
                          {MB_OK | MB_ICONINFORMATION, QMessageBox::Information}};
    for (const Case& c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        bool parentless = false;
        // AfxMessageBox blocks in its own event loop, so the timer has to be armed before the call
        // and fires inside it. The click at the end closes the box and lets the call return, which
        // also keeps the captured locals alive for as long as the lambda needs them.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            title = box->windowTitle();
            parentless = box->parentWidget() == nullptr;
            box->buttons().front()->click();
        });
        AfxMessageBox("Text", c.type);
        EXPECT_EQ(icon, c.icon) << c.type;
        EXPECT_EQ(title, "MacMFCTests");
        EXPECT_TRUE(parentless) << "no active window and no main window";
    }
}

TEST_F(CWinAppTest, ProfileEntriesAndSections)
{
    CWinApp* app = TestApp();
    EXPECT_TRUE(app->WriteProfileInt("Section", "Int", -3));
    EXPECT_TRUE(app->WriteProfileString("Section", "Text", "v\xC3\xA4lue"));
    BYTE bytes[] = {0, 1, 255};
    EXPECT_TRUE(app->WriteProfileBinary("Section", "Bytes", bytes, 3));
    // A count of zero is refused even with a valid pointer, and so is a null section name in the
    // next line.
    EXPECT_FALSE(app->WriteProfileBinary("Section", "Empty", bytes, 0));
    EXPECT_FALSE(app->WriteProfileInt(nullptr, "Int", 1));

    EXPECT_EQ(app->GetProfileInt("Section", "Int", 9), -3);
    // A null entry name cannot be looked up and gives the default, 9.
    EXPECT_EQ(app->GetProfileInt("Section", nullptr, 9), 9);
    EXPECT_STREQ(app->GetProfileString("Section", "Text", "d"), "v\xC3\xA4lue");
    // GetProfileBinary hands over an array that the caller must free with delete[]. The buffer is
    // used only after the ASSERT, as a failed read would leave nothing to copy.
    BYTE* data = nullptr;
    UINT count = 0;
    ASSERT_TRUE(app->GetProfileBinary("Section", "Bytes", &data, &count));
    EXPECT_EQ(std::vector<BYTE>(data, data + count), (std::vector<BYTE>{0, 1, 255}));
    delete[] data;

    // A null text removes this one entry; the Int entry beside it must survive, as the read after
    // the next shows.
    EXPECT_TRUE(app->WriteProfileString("Section", "Text", nullptr));
    EXPECT_STREQ(app->GetProfileString("Section", "Text", "gone"), "gone");
    EXPECT_EQ(app->GetProfileInt("Section", "Int", 9), -3);
    EXPECT_TRUE(app->WriteProfileString("Section", nullptr, nullptr));
    EXPECT_EQ(app->GetProfileInt("Section", "Int", 9), 9) << "a null entry removes the whole section";
}

TEST_F(CWinAppTest, RecentFileCommandsOpenTheirEntryAndIgnoreOthers)
{
    CWinApp* app = TestApp();
    // Command 57616 + i stands for entry i, so File1 is 57616 and File2 is 57617. With a size of 4
    // the range ends at 57619: 57618 is an empty slot inside it, 57615 and 57620 lie just outside.
    app->WriteProfileString("Recent File List", "File1", "/scores/a.lnf");
    app->WriteProfileString("Recent File List", "File2", "/scores/b.lnf");
    app->LoadStdProfileSettings(4);
    ASSERT_NE(app->m_pRecentFileList, nullptr);
    EXPECT_EQ(app->m_pRecentFileList->m_nSize, 4);
    EXPECT_STREQ(app->m_pRecentFileList->m_strSectionName, "Recent File List");
    EXPECT_EQ(app->m_pRecentFileList->m_nMaxDisplayLength, 30);

    // Outside the list: nothing opens, nothing is removed.
    for (UINT id : {57615u, 57618u, 57620u, 57631u, 0u})
        EXPECT_TRUE(app->OnOpenRecentFile(id)) << id;
    EXPECT_TRUE(TestApp()->m_openedFiles.empty());

    // The test application opens nothing: the entry leaves the list.
    EXPECT_TRUE(app->OnOpenRecentFile(57617));
    EXPECT_EQ(TestApp()->m_openedFiles, std::vector<std::string>{"/scores/b.lnf"});
    EXPECT_TRUE(app->m_pRecentFileList->m_arrNames[1].IsEmpty());

    int document = 0;
    // A successful open is signalled by a non-null document, and then the entry stays in the list.
    // Only the null test matters: the address is that of an int and must not be dereferenced.
    // TearDown resets it before it can be used again.
    TestApp()->m_pOpenResult = reinterpret_cast<CDocument*>(&document);
    EXPECT_TRUE(app->OnOpenRecentFile(57616));
    EXPECT_STREQ(app->m_pRecentFileList->m_arrNames[0], "/scores/a.lnf");
}

TEST_F(CWinAppTest, ExitWritesTheListAndAPreviewCountOtherThanZero)
{
    CWinApp* app = TestApp();
    app->LoadStdProfileSettings(4);
    app->AddToRecentFileList("/scores/x.lnf");
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_STREQ(app->GetProfileString("Recent File List", "File1", ""), "/scores/x.lnf");
    // Reading back the default of -1 shows that no entry was written for a count of 0; a stored 0
    // would be returned as 0.
    EXPECT_EQ(app->GetProfileInt("Settings", "PreviewPages", -1), -1);

    app->m_nNumPreviewPages = 2;
    app->ExitInstance();
    EXPECT_EQ(app->GetProfileInt("Settings", "PreviewPages", -1), 2);
    app->LoadStdProfileSettings(0);
    EXPECT_EQ(app->m_nNumPreviewPages, 2);
}

TEST_F(CWinAppTest, WithoutAListTheFirstRecentFileCommandIsDisabled)
{
    CWinApp* app = TestApp();
    app->LoadStdProfileSettings(0);
    EXPECT_EQ(app->m_pRecentFileList, nullptr);
    // A new QAction is enabled, so the false at the end can only come from the update call.
    QAction action;
    CCmdUI ui;
    ui.m_nID = 57616;
    ui.m_pAction = &action;
    app->OnUpdateRecentFileMenu(&ui);
    EXPECT_FALSE(action.isEnabled());
}

TEST_F(CWinAppTest, ApplicationCommandsAreRegistered)
{
    CWnd* const main = AfxGetModuleState()->m_pMainWnd;
    // The registry is fetched while no main window is set, and the pointer is put back straight
    // after, before the checks run.
    AfxGetModuleState()->m_pMainWnd = nullptr;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    AfxGetModuleState()->m_pMainWnd = main;
    for (int id : {57665, 57616, 57617, 57631})
        EXPECT_NE(registry->FindAction(id), nullptr) << id;
}

TEST_F(CWinAppTest, RunAndIdleWithoutMainWindow)
{
    CWinApp* app = TestApp();
    EXPECT_EQ(app->Run(), 0) << "no main window: no event loop";
    // A true answer asks for another idle round: counts -1 and 0 ask for more, while 1 ends the
    // idle work.
    EXPECT_TRUE(app->OnIdle(0));
    EXPECT_TRUE(app->OnIdle(-1));
    EXPECT_FALSE(app->OnIdle(1));
    EXPECT_TRUE(app->SaveAllModified()) << "no document manager";
    EXPECT_EQ(app->OpenDocumentFile("/x"), nullptr);
    app->OnAppExit();   // no main window: nothing to close
}

TEST_F(CWinAppTest, ExitClosesTheMainWindowLater)
{
    QWidget widget;
    widget.show();
    CWnd main(&widget);
    TestApp()->m_pMainWnd = &main;
    TestApp()->OnAppExit();
    // OnAppExit must return with the window still open; the close happens when the queue is run.
    EXPECT_TRUE(widget.isVisible());
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(widget.isVisible());
    // The window object is a local, so the shared application must let go of it before the test
    // returns.
    TestApp()->m_pMainWnd = nullptr;
}

TEST_F(CWinAppTest, StandardIconsByMessageBoxIconType)
{
    // The final 0 carries no icon bits and must still give a usable icon. The caller owns each
    // returned icon, hence the unique_ptr.
    for (UINT type : {MB_ICONHAND, MB_ICONQUESTION, MB_ICONASTERISK, 0u}) {
        std::unique_ptr<QIcon> icon(TestApp()->LoadStandardIcon(type));
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->isNull()) << type;
    }
}

TEST(StaticObjects, SerializableClassesOfTheLibraryAreRegistered)
{
    // Follows the chain of runtime classes from its head. The names are copied into strings so
    // that std::find compares text and not pointers.
    std::vector<std::string> names;
    for (const CRuntimeClass* c = AfxGetClassList().m_pHead; c != nullptr; c = c->m_pNextClass)
        names.emplace_back(c->m_lpszClassName);
    for (const char* name : {"CStringArray", "CObList", "CDockState"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

} // namespace
} // namespace jx
