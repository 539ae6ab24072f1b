#include "CWnd.h"

#include "AfxState.h"
#include "CCursor.h"
#include "ControlID.h"
#include "MessageMap.h"
#include "Threads/CWinThread.h"

#include <QWidget>

#include <gtest/gtest.h>


#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace jx {
namespace {

constexpr UINT kPrivateMessage = 0x0400;
constexpr UINT kWheelMessage = 0x0401;
constexpr UINT kUnhandledKind65 = 0x0402;

UINT g_registeredA = 0;
UINT g_registeredB = 0;

// Records which of its handlers ran; the owner-draw and wheel handlers are
// reached through the base window's own map.
class RecordingWnd : public CWnd {
public:
    std::vector<std::string> calls;
    BOOL wheelAnswer = FALSE;
    LRESULT kind65Answer = 0;

    void OnDrawItem(int id, LPDRAWITEMSTRUCT item) override
    {
        calls.push_back("draw " + std::to_string(id) + " " + std::to_string(item->itemID));
    }
    LRESULT OnPrivate(WPARAM wParam, LPARAM)
    {
        calls.push_back("private");
        return static_cast<LRESULT>(wParam) * 2;
    }
    BOOL OnWheel(UINT, short, CPoint)
    {
        calls.push_back("wheel");
        return wheelAnswer;
    }
    LRESULT OnKind65()
    {
        calls.push_back("kind65");
        return kind65Answer;
    }
    LRESULT OnRegisteredA(WPARAM, LPARAM)
    {
        calls.push_back("A");
        return 10;
    }
    BOOL PreTranslateMessage(MSG*) override
    {
        calls.push_back("pretranslate");
        return FALSE;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_MESSAGE(kPrivateMessage, OnPrivate)
    JX_MSG_ENTRY(kWheelMessage, 0, 0, 0, ::jx::AfxSig_b_wheel, OnWheel)
    JX_MSG_ENTRY(kUnhandledKind65, 0, 0, 0, ::jx::AfxSig_l_v_unhandled, OnKind65)
    ON_REGISTERED_MESSAGE(g_registeredA, OnRegisteredA)
END_MESSAGE_MAP()

// A subclass with a map of its own that handles only a registered message.
class OtherWnd : public RecordingWnd {
public:
    LRESULT OnRegisteredB(WPARAM, LPARAM)
    {
        calls.push_back("B");
        return 20;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OtherWnd, RecordingWnd)
    ON_REGISTERED_MESSAGE(g_registeredB, OnRegisteredB)
END_MESSAGE_MAP()

TEST(CWndMessagesTest, WindowProcReachesHandlersThroughTheMapsAndOverrides)
{
    OtherWnd window;
    DRAWITEMSTRUCT item{};
    item.itemID = 5;
    // WM_DRAWITEM is in the base window's map; the override runs, result 1.
    EXPECT_EQ(window.WindowProc(WM_DRAWITEM, 12, reinterpret_cast<LPARAM>(&item)), 1);
    EXPECT_EQ(window.WindowProc(kPrivateMessage, 21, 0), 42);
    // Again, now from the cache under the subclass's map.
    EXPECT_EQ(window.WindowProc(kPrivateMessage, 4, 0), 8);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"draw 12 5", "private", "private"}));

    LRESULT result = 99;
    EXPECT_FALSE(window.OnWndMsg(0x0403, 0, 0, &result));   // nobody handles it
    EXPECT_FALSE(window.OnWndMsg(0x0403, 0, 0, &result));   // cached miss
    EXPECT_EQ(result, 99);
    EXPECT_EQ(window.WindowProc(0x0403, 0, 0), 0);
}

TEST(CWndMessagesTest, WheelAndKind65ResultsDecideWhetherTheMessageIsHandled)
{
    RecordingWnd window;
    LRESULT result = 99;
    EXPECT_FALSE(window.OnWndMsg(kWheelMessage, 0, 0, &result));
    window.wheelAnswer = TRUE;
    EXPECT_TRUE(window.OnWndMsg(kWheelMessage, 0, 0, &result));
    EXPECT_EQ(result, 1);

    result = 99;
    window.kind65Answer = 5;
    EXPECT_FALSE(window.OnWndMsg(kUnhandledKind65, 0, 0, &result));
    EXPECT_EQ(result, 99);   // nothing stored
    window.kind65Answer = 0;
    EXPECT_TRUE(window.OnWndMsg(kUnhandledKind65, 0, 0, &result));
    EXPECT_EQ(result, 0);
}

// Two (message, map) pairs placed in the same cache slot evict each other on
// every call and still both reach their own handlers.
TEST(CWndMessagesTest, RegisteredMessagesThatShareACacheSlotBothDispatch)
{
    RecordingWnd first;
    OtherWnd second;
    const auto low = [](const AFX_MSGMAP* map) {
        return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(map));
    };
    g_registeredA = 0xC123;
    // Same low nine bits after mixing with the map; 0x200 keeps the two
    // numbers apart even when the maps' addresses agree in those bits.
    g_registeredB = (g_registeredA ^ ((low(first.GetMessageMap()) ^ low(second.GetMessageMap())) & 0x1FF)) + 0x200;
    ASSERT_GE(g_registeredB, 0xC000u);
    ASSERT_NE(g_registeredB, g_registeredA);
    ASSERT_EQ((g_registeredA ^ low(first.GetMessageMap())) & 0x1FF,
              (g_registeredB ^ low(second.GetMessageMap())) & 0x1FF);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(first.WindowProc(g_registeredA, 0, 0), 10);
        EXPECT_EQ(second.WindowProc(g_registeredB, 0, 0), 20);
    }
    EXPECT_EQ(first.calls, (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"B", "B"}));
    // The registered number is what matches, not the entry's message field.
    EXPECT_EQ(second.WindowProc(g_registeredA, 0, 0), 10);
    g_registeredA = g_registeredB = 0;
}

TEST(CWndMessagesTest, CommandsAndNotificationsGoThroughOnCommandAndOnNotify)
{
    RecordingWnd window;
    LRESULT result = 99;
    EXPECT_FALSE(window.OnWndMsg(WM_COMMAND, 0, 0, &result));   // id 0 is never handled
    NMHDR header{nullptr, 0, 0};
    EXPECT_FALSE(window.OnWndMsg(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header), &result));
    EXPECT_FALSE(window.OnWndMsg(WM_NOTIFY, 0, 0, &result));
    EXPECT_EQ(result, 99);
}

// A control that takes back the owner-draw and control-colour messages its
// parent reflects to it.
class OwnerDrawControl : public CWnd {
public:
    int drawn = 0;
    HBRUSH brush = nullptr;
    UINT lastCtlType = 0;

    void OnReflectedDraw(UINT, LPARAM) { ++drawn; }
    HBRUSH CtlColor(CDC*, UINT ctlType)
    {
        lastCtlType = ctlType;
        return brush;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnerDrawControl, CWnd)
    JX_MSG_ENTRY(::jx::WM_REFLECT_BASE + ::jx::WM_DRAWITEM, 0, 0, 0, ::jx::AfxSig_one_w32_l, OnReflectedDraw)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST(CWndMessagesTest, ChildNotifyReflectsOwnerDrawAndControlColours)
{
    OwnerDrawControl control;
    LRESULT result = 0;
    EXPECT_TRUE(control.OnChildNotify(WM_DRAWITEM, 1, 0, &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(control.drawn, 1);
    EXPECT_FALSE(control.OnChildNotify(WM_MEASUREITEM, 1, 0, &result));   // no entry for it

    // No brush: not handled. A brush: handled with the brush, with or
    // without a result pointer; the type is the offset from the message box.
    EXPECT_FALSE(control.OnChildNotify(WM_CTLCOLOREDIT, 0, 0, &result));
    static int brushObject;
    control.brush = &brushObject;
    EXPECT_TRUE(control.OnChildNotify(WM_CTLCOLOREDIT, 0, 0, &result));
    EXPECT_EQ(result, reinterpret_cast<LRESULT>(&brushObject));
    EXPECT_EQ(control.lastCtlType, WM_CTLCOLOREDIT - WM_CTLCOLORMSGBOX);
    EXPECT_TRUE(control.OnChildNotify(WM_CTLCOLORSTATIC, 0, 0, nullptr));
    EXPECT_FALSE(control.OnChildNotify(WM_SIZE, 0, 0, &result));
}

// Writes its name into a shared log when it gets the private message.
class NamedWnd : public CWnd {
public:
    NamedWnd(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    LRESULT OnPrivate(WPARAM, LPARAM)
    {
        m_log.push_back(m_name);
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

BEGIN_MESSAGE_MAP(NamedWnd, CWnd)
    ON_MESSAGE(kPrivateMessage, OnPrivate)
END_MESSAGE_MAP()

TEST(CWndMessagesTest, SendMessageToDescendantsVisitsChildrenInIdOrder)
{
    std::vector<std::string> log;
    NamedWnd parent(log, "parent"), low(log, "low"), high(log, "high"), grandchild(log, "grandchild");
    parent.AddChild(3, &high);
    parent.AddChild(1, &low);
    high.AddChild(7, &grandchild);

    parent.SendMessageToDescendants(kPrivateMessage, 0, 0, TRUE);
    EXPECT_EQ(log, (std::vector<std::string>{"low", "grandchild", "high"}));
    log.clear();
    parent.SendMessageToDescendants(kPrivateMessage, 0, 0, FALSE);
    EXPECT_EQ(log, (std::vector<std::string>{"low", "high"}));

    high.RemoveChild(&grandchild);
    parent.RemoveChild(&low);
    parent.RemoveChild(&high);
}

TEST(CWndMessagesTest, PreTranslateWalkEndsAtTheMainWindow)
{
    QWidget mainWidget;
    RecordingWnd mainWindow;
    mainWindow.Attach(&mainWidget);
    CWnd* const previous = AfxGetModuleState()->m_pMainWnd;
    AfxGetModuleState()->m_pMainWnd = &mainWindow;
    MSG msg{};
    msg.hwnd = &mainWidget;
    // The main window is its own parent: asked once, then the walk ends.
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(nullptr, &msg));
    EXPECT_EQ(mainWindow.calls, std::vector<std::string>{"pretranslate"});
    AfxGetModuleState()->m_pMainWnd = previous;
    mainWindow.Detach();
}

TEST(CWndMessagesTest, AWindowOutsideTheMainWindowAlsoReachesItsPreTranslation)
{
    QWidget mainWidget;
    QWidget childWidget(&mainWidget);
    QWidget otherWidget;
    RecordingWnd mainWindow, child, other;
    mainWindow.Attach(&mainWidget);
    child.Attach(&childWidget);
    other.Attach(&otherWidget);
    CWnd* const previous = AfxGetModuleState()->m_pMainWnd;
    AfxGetModuleState()->m_pMainWnd = &mainWindow;
    MSG msg{};
    // Inside the main window: the walk asks the child, then the main window once.
    msg.hwnd = &childWidget;
    EXPECT_FALSE(AfxInternalPreTranslateMessage(&msg));
    EXPECT_EQ(child.calls.size(), 1u);
    EXPECT_EQ(mainWindow.calls.size(), 1u);
    // A separate top-level window: its own walk, then the main window.
    msg.hwnd = &otherWidget;
    EXPECT_FALSE(AfxInternalPreTranslateMessage(&msg));
    EXPECT_EQ(other.calls, std::vector<std::string>{"pretranslate"});
    EXPECT_EQ(mainWindow.calls.size(), 2u);
    AfxGetModuleState()->m_pMainWnd = previous;
    other.Detach();
    child.Detach();
    mainWindow.Detach();
}

TEST(CWndMessagesTest, NcDestroyForgetsTheMainWindow)
{
    QWidget widget;
    CWnd window(&widget);
    CWnd* const previous = AfxGetModuleState()->m_pMainWnd;
    AfxGetModuleState()->m_pMainWnd = &window;
    window.OnNcDestroy();
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    AfxGetModuleState()->m_pMainWnd = previous;
}

// A parent that takes every cursor request itself.
class CursorOwner : public CWnd {
public:
    BOOL OnSetCursor(CWnd*, UINT, UINT) override { return TRUE; }
};

TEST(CWndMessagesTest, BottomEdgeShowsTheVerticalResizeCursor)
{
    QWidget widget;
    CWnd window(&widget);
    EXPECT_FALSE(window.OnSetCursor(&window, HTCLIENT, 0));
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(window.OnSetCursor(&window, HTBOTTOM, 0));
    EXPECT_EQ(widget.cursor().shape(), Qt::SizeVerCursor);

    QWidget childWidget(&widget);
    CWnd child(&childWidget);
    CursorOwner owner;
    child.m_pParentWnd = &owner;
    EXPECT_TRUE(child.OnSetCursor(&child, HTBOTTOM, 0));
    EXPECT_FALSE(childWidget.testAttribute(Qt::WA_SetCursor));   // the parent decided
    child.m_pParentWnd = nullptr;
    ClearCursorRegistry();
}

TEST(CWndMessagesTest, HitTestIsTheClientAreaOfAControl)
{
    QWidget form;
    form.setGeometry(100, 100, 200, 200);
    auto* edit = new QWidget(&form);
    edit->setGeometry(10, 20, 50, 30);
    SetControlID(edit, 5, kKindEdit);
    CWnd formWindow(&form);
    CWnd* control = formWindow.GetDlgItem(5);
    ASSERT_NE(control, nullptr);
    const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(control->OnNcHitTest(CPoint(origin.x() + 49, origin.y() + 29)), HTCLIENT);
    EXPECT_EQ(control->OnNcHitTest(CPoint(origin.x() + 50, origin.y())), HTNOWHERE);
    EXPECT_EQ(formWindow.OnNcHitTest(CPoint(origin.x(), origin.y())), HTNOWHERE);   // not a control
}

} // namespace
} // namespace jx
