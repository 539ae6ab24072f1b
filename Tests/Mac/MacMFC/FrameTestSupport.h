// A main window for frame tests: a CMDIFrameWnd over a QMainWindow whose
// central widget is the MDI area, made the module's main window with
// program options for the window arrangement, and child frames created in it
// through LoadFrame.
#pragma once

#include "AfxState.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "Controls/JXQtMdiArea.h"
#include "MacMFCTestApp.h"
#include "Options/IPropertiesOwner.h"

#include <QMainWindow>
#include <QMdiSubWindow>

#include <memory>
#include <string>
#include <vector>

namespace jx::test {

// Who received a routed command, in order.
inline std::vector<std::string>& FrameTestReceivers()
{
    static std::vector<std::string> receivers;
    return receivers;
}

class TestMainFrame : public CMDIFrameWnd {
    DECLARE_MESSAGE_MAP()

public:
    TestMainFrame()
    {
        m_window = new QMainWindow;
        m_area = new JXQtMdiArea;
        m_window->setCentralWidget(m_area);
        m_hWnd = m_window;
        m_pWindowWidget = m_window;
        BindHandle();
    }
    ~TestMainFrame() override
    {
        Detach();
        delete m_window;
    }

    QMdiArea* GetMdiClient() override { return m_area; }
    QMdiArea* GetMdiArea() override { return m_area; }
    // Main frames are owned by the test.
    void PostNcDestroy() override {}

    void OnMainCommand() { FrameTestReceivers().push_back("main"); }

    QMainWindow* m_window;
    JXQtMdiArea* m_area;
};

class TestChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(TestChildFrame)
    DECLARE_MESSAGE_MAP()

public:
    void OnChildCommand() { FrameTestReceivers().push_back("child"); }
};

// Commands the test targets handle: the child frame, the main frame and the
// application take the first, the main frame and the application the
// second, only the application the third.
inline constexpr UINT kRoutedToChild = 33001;
inline constexpr UINT kRoutedToMain = 33002;
inline constexpr UINT kRoutedToApp = 33003;

// The main frame as the module's main window, with the arrangement options.
class FrameTestMain {
public:
    FrameTestMain()
    {
        m_previousMain = AfxGetModuleState()->m_pMainWnd;
        m_previousOptions = *GetSettingsApp();
        m_options.CreateMainSet(false);
        m_options.AddBool(kOptionMdiTabbed, false, false);
        m_options.AddInt(kOptionMdiArrangement, false, 0);
        *GetSettingsApp() = &m_options;
        m_main = std::make_unique<TestMainFrame>();
        AfxGetModuleState()->m_pMainWnd = m_main.get();
        TestApp()->m_pMainWnd = m_main.get();
        m_main->m_area->setFixedSize(900, 600);
        m_main->m_window->show();
    }
    ~FrameTestMain()
    {
        for (QMdiSubWindow* window : m_main->m_area->subWindowList()) {
            if (CFrameWnd* frame = CFrameWnd::FromWidget(window))
                frame->DestroyWindow();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TestApp()->m_pMainWnd = nullptr;
        AfxGetModuleState()->m_pMainWnd = m_previousMain;
        m_main.reset();
        *GetSettingsApp() = m_previousOptions;
    }

    // A child frame made as a document template makes it, shown in the area.
    TestChildFrame* AddChild()
    {
        auto* child = new TestChildFrame;
        if (!child->LoadFrame(0, WS_CHILD, m_main.get(), nullptr))
            return nullptr;
        m_main->m_area->addSubWindow(child->HandleWidget());
        child->ActivateFrame(-1);
        m_main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->HandleWidget()));
        return child;
    }

    IPropertiesOwner m_options;
    std::unique_ptr<TestMainFrame> m_main;

private:
    CWnd* m_previousMain = nullptr;
    IPropertiesOwner* m_previousOptions = nullptr;
};

} // namespace jx::test
