/*
 * Checks which windows CWinThread::OnIdle updates, which window counts as the main one, how thread
 * messages reach a message map and when Delete frees the object, and also the starting values of
 * CPrintInfo. The recording windows note each message in WindowProc before passing it to the base
 * class, so the tests read from those lists who was updated. The tests call the thread objects'
 * methods directly and start no thread.
 */
#include "Threads/CWinThread.h"

#include "CFrameWnd.h"
#include "CPrintInfo.h"
#include "CWnd.h"
#include "MessageMap.h"

#include <QPrintDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

class IdleRecordingWindow : public CWnd {
public:
    using CWnd::CWnd;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> messages;
};

UINT g_threadTestRegistered = 0xC123;

class MessageMapThread : public CWinThread {
public:
    // The handlers compute differently, 2 + 3 = 5 against 4 * 10 = 40, so the result shows which
    // one ran.
    LRESULT OnPlain(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
    LRESULT OnRegistered(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 10); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MessageMapThread, CWinThread)
    ON_MESSAGE(0x0401, OnPlain)
    ON_REGISTERED_MESSAGE(g_threadTestRegistered, OnRegistered)
END_MESSAGE_MAP()

TEST(CWinThread, IdleUpdatesTheMainWindowOnlyForCountsUpToZero)
{
    CWinThread thread;
    QWidget widget;
    IdleRecordingWindow main(&widget);
    thread.m_pMainWnd = &main;
    // Count 1 sends nothing, while 0 and -1 send one message each, hence two entries at the end.
    // Of these counts only the negative one asks for more idle time by returning TRUE.
    EXPECT_FALSE(thread.OnIdle(1));
    EXPECT_TRUE(main.messages.empty());
    EXPECT_FALSE(thread.OnIdle(0));
    EXPECT_TRUE(thread.OnIdle(-1));
    EXPECT_EQ(main.messages, (std::vector<UINT>{0x363, 0x363}));
}

// A frame over a plain widget that notes the messages it receives.
class IdleRecordingFrame : public CFrameWnd {
public:
    IdleRecordingFrame()
    {
        // BindHandle takes no argument, so the handle has to be in place first.
        m_hWnd = &widget;
        BindHandle();
    }
    // Members are destroyed before the base destructor runs, so the handle is detached while the
    // widget still exists.
    ~IdleRecordingFrame() override { Detach(); }
    // An MFC frame deletes itself here; these frames live on the stack, so the override does
    // nothing.
    void PostNcDestroy() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    QWidget widget;
    std::vector<UINT> messages;
};

TEST(CWinThread, IdleUpdatesTheOtherFramesThatShowOrAreAboutTo)
{
    CWinThread thread;
    IdleRecordingFrame main, shown, pending, hidden;
    thread.m_pMainWnd = &main;
    shown.widget.show();
    // This frame's widget is never shown; the show delay alone is enough to get it updated. The
    // hidden frame has neither and receives nothing.
    pending.m_nShowDelay = SW_SHOW;
    EXPECT_FALSE(thread.OnIdle(0));
    EXPECT_EQ(main.messages, std::vector<UINT>{0x363});
    EXPECT_EQ(shown.messages, std::vector<UINT>{0x363});
    EXPECT_EQ(pending.messages, std::vector<UINT>{0x363});
    EXPECT_TRUE(hidden.messages.empty());
}

TEST(CWinThread, MainWindowIsTheActiveOneFirst)
{
    CWinThread thread;
    CWnd main;
    CWnd active;
    thread.m_pMainWnd = &main;
    EXPECT_EQ(thread.GetMainWnd(), &main);
    thread.m_pActiveWnd = &active;
    EXPECT_EQ(thread.GetMainWnd(), &active);
}

TEST(CWinThread, ThreadMessagesGoThroughItsMessageMap)
{
    MessageMapThread thread;
    MSG plain{nullptr, 0x0401, 2, 3, 0, {0, 0}};
    MSG registered{nullptr, 0xC123, 4, 0, 0, {0, 0}};
    MSG unknown{nullptr, 0x0402, 1, 1, 0, {0, 0}};
    EXPECT_EQ(thread.DispatchThreadMessageEx(&plain), 5);
    EXPECT_EQ(thread.DispatchThreadMessageEx(&registered), 40);
    EXPECT_EQ(thread.DispatchThreadMessageEx(&unknown), 0);
    // TRUE means the map had an entry for the message; 0x0402 has none, so it gives FALSE here and
    // 0 from the dispatch above.
    EXPECT_TRUE(thread.PreTranslateMessage(&plain));
    EXPECT_FALSE(thread.PreTranslateMessage(&unknown));
}

TEST(CWinThread, DeleteHonoursAutoDelete)
{
    auto* kept = new CWinThread;
    // With the flag off, Delete must leave the object alone, or the explicit delete below would
    // free it twice. The second object keeps the default and is freed by Delete itself.
    kept->m_bAutoDelete = FALSE;
    kept->Delete();
    delete kept;
    (new CWinThread)->Delete();   // the sanitizer would report a leak
}

TEST(CPrintInfo, StartsAtPageOneWithTheFullPageRange)
{
    CPrintInfo info;
    EXPECT_TRUE(info.m_bContinuePrinting);
    EXPECT_EQ(info.m_nCurPage, 1u);
    EXPECT_EQ(info.m_nJobNumber, -1);
    ASSERT_NE(info.m_pPD, nullptr);
    EXPECT_EQ(info.m_pPD->minPage(), 1);
    EXPECT_EQ(info.m_pPD->maxPage(), 0xFFFF);
}

} // namespace
} // namespace jx
