/*
 * Checks how a window routes commands, notifications and messages through its message map.
 * OnCommand tells a menu command from a control notification by its last argument, which is 0 or
 * the control's handle; a notification goes to the control's own window object first and to the
 * parent's map only if the control does not take it. OnNotify looks up the sender's id together
 * with the code. The later tests call map entries directly to see that they reach overrides with
 * unpacked arguments, and check the answers of the base handlers.
 */
#include "CWnd.h"

#include "AfxState.h"
#include "CCmdUI.h"
#include "ControlID.h"
#include "MessageMap.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

constexpr UINT kRunnable = 4200;
constexpr UINT kDisabled = 4201;
constexpr UINT kUnhandled = 4202;
constexpr int kButtonId = 300;
// Read as a signed 32-bit number this is -16. It also does not fit in 16 bits, so a lookup that
// cut the code to a word would miss the entry.
constexpr UINT kNotifyCode = 0xFFFFFFF0;   // a negative code, as the controls send them

// A parent window with one command of each enable state, a control
// notification and a WM_NOTIFY handler.
class ParentWnd : public CWnd {
public:
    std::vector<std::string> calls;
    // Keeps the address the handler was given, so a test can check that it is the caller's own
    // variable and not a temporary copy.
    LRESULT* lastResult = nullptr;

    void OnRunnable() { calls.push_back("runnable"); }
    void OnDisabled() { calls.push_back("disabled"); }
    // Runs before the command itself: OnCommand asks this handler for the state and then skips
    // OnDisabled, which therefore never records a call.
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnButtonClicked() { calls.push_back("clicked"); }
    void OnButtonNotify(NMHDR*, LRESULT* result)
    {
        calls.push_back("notify");
        lastResult = result;
        *result = 7;
    }

    DECLARE_MESSAGE_MAP()
};

// kRunnable has a handler but no update entry and so counts as enabled. kUnhandled is left out on
// purpose, to have an id that finds nothing.
BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
    ON_COMMAND(kRunnable, OnRunnable)
    ON_COMMAND(kDisabled, OnDisabled)
    ON_UPDATE_COMMAND_UI(kDisabled, OnUpdateDisabled)
    ON_BN_CLICKED(kButtonId, OnButtonClicked)
    ON_NOTIFY(kNotifyCode, kButtonId, OnButtonNotify)
END_MESSAGE_MAP()

// A control that takes its own click back; plain controls are CWnd objects.
class ReflectingButton : public CWnd {
public:
    int reflected = 0;
    void OnReflectedClick() { ++reflected; }
    DECLARE_MESSAGE_MAP()
};

// The reflect entry sits in the control's own map and carries no id, since the control is the only
// possible sender.
BEGIN_MESSAGE_MAP(ReflectingButton, CWnd)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class CWndCommands : public ::testing::Test {
protected:
    // Binds the parent widget but gives the button only an id. Each test decides whether the
    // button also has a window object.
    CWndCommands()
    {
        parent.Attach(&parentWidget);
        SetControlID(button, kButtonId, kKindButton);
    }

    // A window handle is the QWidget pointer itself, so passing a control in an LPARAM is just a
    // cast.
    LPARAM Handle(QWidget* w) { return reinterpret_cast<LPARAM>(w); }

    // Members are destroyed in reverse order: the window object goes first, then the widget it is
    // attached to, which deletes the button as its child.
    QWidget parentWidget;
    QWidget* button = new QWidget(&parentWidget);
    ParentWnd parent;
};

TEST_F(CWndCommands, MenuCommandsRunOnlyWhenEnabled)
{
    EXPECT_FALSE(parent.OnCommand(MAKEWPARAM(0, 0), 0)) << "id 0";
    // An id without a handler must be reported as not taken, unlike the disabled command below,
    // which is taken but not run.
    EXPECT_FALSE(parent.OnCommand(MAKEWPARAM(kUnhandled, 0), 0));

    EXPECT_TRUE(parent.OnCommand(MAKEWPARAM(kRunnable, 0), 0));
    // Disabled by its update handler: consumed without running.
    EXPECT_TRUE(parent.OnCommand(MAKEWPARAM(kDisabled, 0), 0));
    EXPECT_EQ(parent.calls, std::vector<std::string>{"runnable"});
}

TEST_F(CWndCommands, ControlNotificationsGoToTheControlBeforeTheParent)
{
    // The id is in the low word and the code in the high word. BN_CLICKED is 0, so the value is
    // plain 300, the same as a menu command 300; only the handle passed beside it makes it a
    // notification.
    const WPARAM clicked = MAKEWPARAM(kButtonId, BN_CLICKED);
    // The parent has an entry for this click, yet it is not used as long as the button has no
    // window object.
    EXPECT_FALSE(parent.OnCommand(clicked, Handle(button))) << "a control without window object";

    CWnd plain;
    plain.Attach(button);
    EXPECT_TRUE(parent.OnCommand(clicked, Handle(button)));
    EXPECT_EQ(parent.calls, std::vector<std::string>{"clicked"});
    EXPECT_FALSE(parent.OnCommand(MAKEWPARAM(0, BN_CLICKED), Handle(button))) << "id 0";
    // The widget must be released here because the next window object attaches to the same button.
    plain.Detach();

    ReflectingButton reflecting;
    reflecting.Attach(button);
    EXPECT_TRUE(parent.OnCommand(clicked, Handle(button)));
    EXPECT_EQ(reflecting.reflected, 1);
    EXPECT_EQ(parent.calls.size(), 1u) << "the control took its notification";

    // Calls the reflection step directly. A handled click sets the result to 1; code 5 has no
    // reflect entry, and WM_CANCELMODE is no notification at all, so both are refused.
    LRESULT result = 0;
    EXPECT_TRUE(reflecting.OnChildNotify(WM_COMMAND, clicked, Handle(button), &result));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(reflecting.OnChildNotify(WM_COMMAND, MAKEWPARAM(kButtonId, 5), Handle(button), &result));
    EXPECT_FALSE(reflecting.OnChildNotify(WM_CANCELMODE, 0, 0, &result));
    reflecting.Detach();
}

TEST_F(CWndCommands, NotificationsReachTheHandlerOfTheSendersId)
{
    // The id field is 0 and the handler for id 300 is found all the same.
    NMHDR header{button, 0, kNotifyCode};
    LRESULT result = 0;
    EXPECT_TRUE(parent.OnNotify(kButtonId, reinterpret_cast<LPARAM>(&header), &result));
    EXPECT_EQ(parent.calls, std::vector<std::string>{"notify"});
    EXPECT_EQ(parent.lastResult, &result);
    EXPECT_EQ(result, 7);

    // The id comes from the sender's identity, not from the header.
    SetControlID(button, kButtonId + 1, kKindButton);
    // The header and the first argument now both say 300 while the button itself is 301. No entry
    // exists for 301, so the notification must be refused.
    header.idFrom = kButtonId;
    EXPECT_FALSE(parent.OnNotify(kButtonId, reinterpret_cast<LPARAM>(&header), &result));

    // A notification without its header is not taken (and not read).
    EXPECT_FALSE(parent.OnNotify(kButtonId, 0, &result));
}

TEST(CWndSafeOwner, NullMeansTheMainWindow)
{
    CWnd main;
    CWnd other;
    AFX_MODULE_STATE* state = AfxGetModuleState();
    // The module state is shared by the whole process and is about to point at a local window, so
    // the old value is saved and put back at the end.
    CWnd* const saved = state->m_pMainWnd;
    state->m_pMainWnd = &main;
    EXPECT_EQ(CWnd::GetSafeOwner(nullptr), &main);
    EXPECT_EQ(CWnd::GetSafeOwner(&other), &other);
    state->m_pMainWnd = saved;
}

// Map entries of a base class name the window core's handlers; overrides in
// a subclass are reached through them with the arguments each kind unpacks.
class HandlerBase : public CWnd {
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HandlerBase, CWnd)
    ON_WM_NCCREATE()
    ON_WM_CANCELMODE()
    ON_WM_ERASEBKGND()
    ON_WM_ENABLE()
    ON_WM_NCACTIVATE()
    ON_WM_INITMENU()
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

class HandlerDerived : public HandlerBase {
public:
    // This class has no map of its own. The calls recorded here arrive through the base class's
    // entries and virtual dispatch.
    std::vector<std::string> calls;
    BOOL OnNcCreate(LPCREATESTRUCT cs) override
    {
        // The record's contents are not looked at; the text only tells whether a pointer arrived.
        calls.push_back(cs != nullptr ? "nccreate" : "nccreate without record");
        return TRUE;
    }
    void OnCancelMode() override { calls.push_back("cancelmode"); }
    BOOL OnEraseBkgnd(CDC* dc) override
    {
        calls.push_back(dc == nullptr ? "erase" : "erase with dc");
        return TRUE;
    }
    void OnEnable(BOOL enable) override { calls.push_back(enable ? "enable" : "disable"); }
    BOOL OnNcActivate(BOOL active) override
    {
        calls.push_back(active ? "ncactive" : "ncinactive");
        return TRUE;
    }
    void OnInitMenu(CMenu* menu) override { calls.push_back(menu == nullptr ? "initmenu" : "initmenu with menu"); }
    // Records the direction, whether the activated window is this one, and whether another window
    // was given, so swapped arguments would show up in the text.
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override
    {
        calls.push_back(std::string(activate ? "activate" : "deactivate") + (activated == this ? " self" : "") +
                        (deactivated == nullptr ? "" : " from other"));
    }
};

TEST(CWndCoreHandlers, BaseEntriesReachOverrides)
{
    QWidget widget;
    QWidget otherWidget;
    HandlerDerived window;
    // Both widgets need a window object, because WM_MDIACTIVATE carries handles that have to be
    // turned back into CWnd pointers.
    window.Attach(&widget);
    CWnd other;
    other.Attach(&otherWidget);
    CREATESTRUCT cs{};

    struct Case {
        UINT message;
        WPARAM w;
        LPARAM l;
        const char* expected;
        LRESULT result;
    };
    // For WM_MDIACTIVATE the first parameter is the window losing activation and the second the
    // one gaining it. The second is this window's own widget, so the handler must see TRUE, itself
    // and the other window.
    const Case cases[] = {
        {WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs), "nccreate", 1},
        {WM_CANCELMODE, 0, 0, "cancelmode", 0},
        {WM_ERASEBKGND, 0, 0, "erase", 1},
        {WM_ENABLE, 0, 0, "disable", 0},
        {WM_NCACTIVATE, 1, 0, "ncactive", 1},
        {WM_INITMENU, 0, 0, "initmenu", 0},
        {WM_MDIACTIVATE, reinterpret_cast<WPARAM>(&otherWidget), reinterpret_cast<LPARAM>(&widget),
         "activate self from other", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The entry comes from the base class's map but is called on the derived object below.
        const AFX_MSGMAP_ENTRY* entry =
            AfxFindMessageEntry(HandlerBase::GetThisMessageMap()->lpEntries, c.message, 0, 0);
        ASSERT_NE(entry, nullptr);
        window.calls.clear();
        // Starts at -1, so a handler without a return value must be seen to store 0 and cannot
        // pass by leaving the variable alone.
        LRESULT result = -1;
        EXPECT_TRUE(AfxCallWndMsg(entry, &window, c.w, c.l, &result));
        EXPECT_EQ(window.calls, std::vector<std::string>{c.expected});
        EXPECT_EQ(result, c.result);
    }
}

// The base handlers leave the event to Qt and answer 0.
TEST(CWndCoreHandlers, BaseBodiesAnswerZero)
{
    // No widget is attached, so the base handlers have to answer without one, and with null
    // arguments too.
    CWnd window;
    EXPECT_FALSE(window.OnNcCreate(nullptr));
    EXPECT_FALSE(window.OnEraseBkgnd(nullptr));
    EXPECT_FALSE(window.OnQueryEndSession());
    EXPECT_FALSE(window.OnQueryNewPalette());
    EXPECT_FALSE(window.OnNcActivate(TRUE));
    EXPECT_EQ(window.OnMenuChar('a', 0, nullptr), 0);
    EXPECT_EQ(window.DefWindowProc(WM_ENABLE, 1, 2), 0);
}

} // namespace
} // namespace jx
