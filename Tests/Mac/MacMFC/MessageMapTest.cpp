/*
 * Exercises message-map dispatch from both entrances: OnCmdMsg for commands, updates and
 * notifications, and AfxCallWndMsg for window messages. Target classes append to a text log as
 * their handlers run, so one string comparison shows which handler ran, in what order and with
 * which unpacked arguments. Tables of cases drive most checks, and the same command table runs
 * against a class with an empty map. A fake window layer, installed around each fixture test,
 * replaces real windows and DCs and keeps a log of its own.
 */
#include "CCmdTarget.h"
#include "CCmdUI.h"
#include "Geometry.h"
#include "MessageMap.h"

#include <QObject>
#include <gtest/gtest.h>

#include <string>

using namespace jx;

namespace {

// The code travels in the low 16 bits of a packed command code, so map entries written with the
// negative value have to match on their low word: -551 is 0xFFFFFDD9, whose low word is 0xFDD9.
constexpr UINT kNotifyCode = 0xFDD9;   // stored as the low word of a negative code
constexpr int kNegativeNotify = -551;   // 0xFFFFFDD9
static_assert(static_cast<WORD>(kNegativeNotify) == kNotifyCode);

// Not const on purpose: the registered-message entry refers to this variable, and a test changes
// it to show that the lookup reads its current value.
UINT g_nRegisteredMessage = 0xC123;

struct FakeCreate {
    int value;
};

std::string Hex(UINT_PTR v) { return std::to_string(v); }

// Offers one handler per signature kind. Each handler that logs writes its decoded arguments, so a
// wrong unpacking shows as a different string and not merely as a missing call.
class CTestTarget : public CCmdTarget {
public:
    std::string log;

    void OnCmd100() { log += "cmd100;"; }
    void OnRange(UINT nID) { log += "range" + std::to_string(nID) + ";"; }
    void OnHighRange(UINT nID) { log += "high" + Hex(nID) + ";"; }
    // Virtual, so that a map entry naming this member can be shown to reach an override in a
    // derived class.
    virtual BOOL OnCmdEx(UINT nID)
    {
        log += "ex" + std::to_string(nID) + ";";
        return TRUE;
    }
    void OnUpdate100(CCmdUI* pCmdUI) { log += "upd" + std::to_string(pCmdUI->m_nID) + ";"; }
    void OnUpdatePassOn(CCmdUI* pCmdUI)
    {
        log += "pass;";
        // Asking to continue routing makes OnCmdMsg answer FALSE although the handler ran; the
        // "update passed on" case expects both effects.
        pCmdUI->ContinueRouting();
    }
    void OnNotify400(NMHDR* pHdr, LRESULT* pResult)
    {
        // Logs the code from the header, not the packed one, so the full 32 bits appear: -551 as
        // unsigned is 4294966745.
        log += "notify" + std::to_string(pHdr->code) + ";";
        *pResult = 7;
    }
    BOOL OnNotifyRangeEx(UINT nID, NMHDR*, LRESULT* pResult)
    {
        log += "notifyex" + std::to_string(nID) + ";";
        *pResult = 8;
        // The id 555 lies inside the mapped range 550 to 560, so a FALSE from OnCmdMsg there comes
        // from the handler and not from a failed lookup.
        return nID != 555;
    }
    void OnChange600() { log += "change600;"; }
    void OnMessage4() { log += "msg4;"; }
    void OnReflectClicked() { log += "reflectclick;"; }
    void OnReflectNotify(NMHDR*, LRESULT*) { log += "reflectnotify;"; }

    LRESULT OnUser(WPARAM w, LPARAM l)
    {
        log += "user" + std::to_string(w) + "," + std::to_string(l) + ";";
        // Only bit 32 is set, so a dispatch that narrowed the result to 32 bits would return 0.
        return LRESULT(0x100000000);
    }
    LRESULT OnRegistered(WPARAM w, LPARAM) { return LRESULT(w) + 1; }
    void OnSize(UINT nType, int cx, int cy)
    {
        log += "size" + std::to_string(nType) + "," + std::to_string(cx) + "," + std::to_string(cy) + ";";
    }
    void OnMouseMove(UINT nFlags, CPoint pt)
    {
        log += "move" + std::to_string(nFlags) + "," + std::to_string(pt.x) + "," + std::to_string(pt.y) + ";";
    }
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        log += "wheel" + std::to_string(nFlags) + "," + std::to_string(zDelta) + "," + std::to_string(pt.x) + "," +
               std::to_string(pt.y) + ";";
        // The answer doubles as the handled flag: a negative delta gives FALSE, and the caller's
        // result must then stay untouched.
        return zDelta > 0;
    }
    void OnHScroll(int nCode, int nPos, CWnd* pBar)
    {
        log += "hscroll" + std::to_string(nCode) + "," + std::to_string(nPos) + "," +
               Hex(reinterpret_cast<UINT_PTR>(pBar)) + ";";
    }
    int OnCreate(FakeCreate* pCreate)
    {
        log += "create" + std::to_string(pCreate->value) + ";";
        // Returned as int; it must arrive as LRESULT -1, not as 0xFFFFFFFF. OnHitTest is the
        // opposite case, an unsigned result that must not be sign-extended.
        return -1;
    }
    void OnDrawItem(int nID, void*) { log += "draw" + std::to_string(nID) + ";"; }
    UINT OnHitTest(CPoint) { return 0xFFFFFFFF; }
    // For the entry kind used here zero means handled and any other value means not handled; tests
    // set the field to choose.
    LRESULT OnMaybe() { return maybe; }
    // The reflected form gets no window argument, and its brush value differs from OnCtlColor's,
    // so the result alone tells which of the two ran.
    HBRUSH CtlColor(CDC* pDC, UINT nCtlType)
    {
        log += "ctl" + Hex(reinterpret_cast<UINT_PTR>(pDC)) + "," + std::to_string(nCtlType) + ";";
        return reinterpret_cast<HBRUSH>(0x77);
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlType)
    {
        log += "ctlcolor" + Hex(reinterpret_cast<UINT_PTR>(pDC)) + "," + Hex(reinterpret_cast<UINT_PTR>(pWnd)) + "," +
               std::to_string(nCtlType) + ";";
        return reinterpret_cast<HBRUSH>(0x99);
    }
    virtual void OnPaint() { log += "paint;"; }

    LRESULT maybe = 0;

    DECLARE_MESSAGE_MAP()
};

// The order and overlap of entries matter to the cases below. Id 102 has a command entry but no
// update entry; 57602 shares OnCmd100 yet must not refresh the cursor; the high range straddles
// 0x80000000, where a signed comparison would find it empty. The raw entry for message 4 repeats
// the id and code 0x300 of ON_EN_CHANGE(600), so only the message separates them. WM_USER + 4
// carries a command signature, which the window-message path must not call.
BEGIN_MESSAGE_MAP(CTestTarget, CCmdTarget)
    ON_COMMAND(100, OnCmd100)
    ON_UPDATE_COMMAND_UI(100, OnUpdate100)
    ON_UPDATE_COMMAND_UI(101, OnUpdatePassOn)
    ON_COMMAND(102, OnCmd100)
    ON_COMMAND(57602, OnCmd100)
    ON_COMMAND_RANGE(200, 210, OnRange)
    ON_COMMAND_RANGE(0x7FFFFFF0u, 0x80000010u, OnHighRange)
    ON_COMMAND_EX(300, OnCmdEx)
    ON_NOTIFY(kNegativeNotify, 400, OnNotify400)
    ON_NOTIFY_EX_RANGE(kNegativeNotify, 550, 560, OnNotifyRangeEx)
    ON_EN_CHANGE(600, OnChange600)
    JX_MSG_ENTRY(4, 0x300, 600, 600, AfxSig_cmd, OnMessage4)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectClicked)
    ON_NOTIFY_REFLECT(kNegativeNotify, OnReflectNotify)
    ON_MESSAGE(WM_USER + 2, OnUser)
    ON_REGISTERED_MESSAGE(g_nRegisteredMessage, OnRegistered)
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_CREATE()
    ON_WM_DRAWITEM()
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
    ON_WM_CTLCOLOR_REFLECT()
    JX_MSG_ENTRY(WM_NCHITTEST, 0, 0, 0, AfxSig_u_pt, OnHitTest)
    JX_MSG_ENTRY(WM_USER + 3, 0, 0, 0, AfxSig_l_v_unhandled, OnMaybe)
    JX_MSG_ENTRY(WM_USER + 4, 0, 0, 0, AfxSig_cmd, OnCmd100)
END_MESSAGE_MAP()

// Hides one base entry, overrides two virtual handlers and adds nothing else.
class CDerivedTarget : public CTestTarget {
public:
    // Has no counterpart in the base under this name: the base entry for id 100 is hidden by the
    // derived map being searched first, not by a C++ override.
    void OnDerived100() { log += "derived100;"; }
    BOOL OnCmdEx(UINT nID) override
    {
        log += "derivedex" + std::to_string(nID) + ";";
        // The base version answers TRUE, so a FALSE reaching the caller proves that the override's
        // answer is used.
        return FALSE;
    }
    void OnPaint() override { log += "derivedpaint;"; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTarget, CTestTarget)
    ON_COMMAND(100, OnDerived100)
END_MESSAGE_MAP()

class CEmptyMapTarget : public CTestTarget {
    DECLARE_MESSAGE_MAP()
};

// With no entries of its own, the map holds just its terminator, and each lookup has to go on to
// the base map.
BEGIN_MESSAGE_MAP(CEmptyMapTarget, CTestTarget)
END_MESSAGE_MAP()

// A Qt object first and the command target second, as the dialogs are laid
// out: the command-target part sits at a non-zero offset.
class CQtFirstTarget : public QObject, public CTestTarget {
public:
    // Stores the address the handler sees as its own object; a dispatch that skipped the
    // base-to-derived adjustment would store a shifted one.
    void OnOwn() { seenThis = this; }
    void OnPaint() override { seenThis = this; }

    const void* seenThis = nullptr;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CQtFirstTarget, CTestTarget)
    ON_COMMAND(700, OnOwn)
END_MESSAGE_MAP()

// Records what the dispatch asks of the window layer; windows and DCs are
// plain numbers here and never dereferenced.
struct FakeWindowLayer {
    // Static because the layer is a table of plain function pointers without a context argument;
    // whoever compares it must clear it first.
    static inline std::string log;
    static CWnd* WindowFromHandle(HWND h) { return reinterpret_cast<CWnd*>(h); }
    static CDC* DCFromHandle(HDC h) { return static_cast<CDC*>(h); }
    static BOOL IsOwnHandle(CCmdTarget*, HWND) { return FALSE; }
    static CDC* NewTempDC(HDC h)
    {
        log += "newdc;";
        // Handle plus one keeps a temporary DC distinguishable from its handle: 0x200 becomes
        // 0x201, logged as 513.
        return reinterpret_cast<CDC*>(reinterpret_cast<UINT_PTR>(h) + 1);
    }
    static void DeleteTempDC(CDC*) { log += "deldc;"; }
    // The fixed value 0x5000 shows up in a target's log as 20480 when a temporary window was
    // passed.
    static CWnd* NewTempWindow(HWND) { log += "newwnd;"; return reinterpret_cast<CWnd*>(0x5000); }
    static void DeleteTempWindow(CWnd*) { log += "delwnd;"; }
    static void RefreshCursor(CCmdTarget*) { log += "cursor;"; }
    // Initialised by position, so the functions must stay in the member order of AFX_WINDOW_LAYER.
    static constexpr AFX_WINDOW_LAYER kLayer = {WindowFromHandle, DCFromHandle, IsOwnHandle, NewTempDC,
                                                DeleteTempDC,     NewTempWindow, DeleteTempWindow, RefreshCursor};
};

class MessageMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeWindowLayer::log.clear();
        // The layer is global to the dispatch code; the previous one is kept so that TearDown can
        // put it back for other tests.
        m_pOldLayer = AfxSetWindowLayer(&FakeWindowLayer::kLayer);
    }
    void TearDown() override { AfxSetWindowLayer(m_pOldLayer); }

    // The window procedure's map walk, without its cache.
    static const AFX_MSGMAP_ENTRY* FindWindowEntry(const CCmdTarget& target, UINT nMsg)
    {
        // Goes from the most derived map to the root, whose base function is null, and returns the
        // first match; that order lets a derived entry hide a base one.
        for (const AFX_MSGMAP* pMap = target.GetMessageMap(); pMap != nullptr;
             pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
            if (const AFX_MSGMAP_ENTRY* p = AfxFindMessageEntry(pMap->lpEntries, nMsg, 0, 0))
                return p;
        }
        return nullptr;
    }

    const AFX_WINDOW_LAYER* m_pOldLayer = nullptr;
};

// Selects what RunCommand passes as the extra pointer; None also serves the cases where a needed
// record is deliberately absent.
enum class Extra { None, CmdUI, Notify };

// One OnCmdMsg call and its outcome: the answer, the target's log and the window layer's log,
// where "cursor;" means the cursor was refreshed after the command.
struct CommandCase {
    const char* name;
    UINT nID;
    UINT nCode;
    Extra extra;
    BOOL expected;
    const char* log;
    const char* layerLog;
};

// Message in the high word, notification code in the low one: WM_NOTIFY (0x4E) with 0xFDD9 gives
// 0x004EFDD9. The code must fit 16 bits or it would spill into the message.
constexpr UINT Notify(UINT message, UINT code) { return (message << 16) | code; }

// Cases a class with an empty map must answer exactly as its base.
const CommandCase kBaseCommands[] = {
    {"command", 100, 0, Extra::None, TRUE, "cmd100;", "cursor;"},
    {"update matches only update entries", 100, AFX_UPDATE_CODE, Extra::CmdUI, TRUE, "upd100;", ""},
    {"update without an update entry", 102, AFX_UPDATE_CODE, Extra::CmdUI, FALSE, "", ""},
    {"update passed on", 101, AFX_UPDATE_CODE, Extra::CmdUI, FALSE, "pass;", ""},
    {"update with null state object", 100, AFX_UPDATE_CODE, Extra::None, TRUE, "", ""},
    {"close document leaves the cursor", 57602, 0, Extra::None, TRUE, "cmd100;", ""},
    {"range first", 200, 0, Extra::None, TRUE, "range200;", "cursor;"},
    {"range last", 210, 0, Extra::None, TRUE, "range210;", "cursor;"},
    {"past the range", 211, 0, Extra::None, FALSE, "", ""},
    {"range test is unsigned", 0x80000005u, 0, Extra::None, TRUE, "high2147483653;", "cursor;"},
    {"id -1 above every range", 0xFFFFFFFFu, 0, Extra::None, FALSE, "", ""},
    {"extended command", 300, 0, Extra::None, TRUE, "ex300;", "cursor;"},
    {"notification", 400, Notify(WM_NOTIFY, kNotifyCode), Extra::Notify, TRUE, "notify4294966745;", ""},
    {"notification range ex answering FALSE", 555, Notify(WM_NOTIFY, kNotifyCode), Extra::Notify, FALSE,
     "notifyex555;", ""},
    {"notification without record", 400, Notify(WM_NOTIFY, kNotifyCode), Extra::None, FALSE, "", ""},
    {"control notification: high word 0 is WM_COMMAND", 600, 0x300, Extra::None, TRUE, "change600;", "cursor;"},
    {"high word is the message", 600, 0x00040300, Extra::None, TRUE, "msg4;", "cursor;"},
    {"notification code of another message", 400, kNotifyCode, Extra::None, FALSE, "", ""},
    {"reflected control notification", 0, Notify(WM_REFLECT_BASE + WM_COMMAND, BN_CLICKED), Extra::None, TRUE,
     "reflectclick;", "cursor;"},
    {"reflected notification", 0, Notify(WM_REFLECT_BASE + WM_NOTIFY, kNotifyCode), Extra::Notify, TRUE,
     "reflectnotify;", ""},
    {"unknown id", 999, 0, Extra::None, FALSE, "", ""},
};

BOOL RunCommand(CCmdTarget& target, const CommandCase& c, CCmdUI& ui, LRESULT& result)
{
    // The header holds the unpacked negative code, while nCode carries only its low word, as the
    // packed form requires.
    NMHDR hdr = {nullptr, c.nID, static_cast<UINT>(kNegativeNotify)};
    AFX_NOTIFY notify = {&result, &hdr};
    ui.m_nID = c.nID;
    // Both pointees live until OnCmdMsg returns, and the result belongs to the caller, who can
    // read it afterwards.
    void* pExtra = c.extra == Extra::CmdUI ? static_cast<void*>(&ui)
                   : c.extra == Extra::Notify ? static_cast<void*>(&notify)
                                              : nullptr;
    return target.OnCmdMsg(c.nID, static_cast<int>(c.nCode), pExtra, nullptr);
}

template <class Target> void CheckBaseCommands()
{
    for (const CommandCase& c : kBaseCommands) {
        SCOPED_TRACE(c.name);
        // A new target and state object for each case keep logs and flags from leaking into the
        // next one.
        Target target;
        CCmdUI ui;
        LRESULT result = 0;
        // SetUp runs once per test, not once per table row, so the shared log has to be emptied
        // here.
        FakeWindowLayer::log.clear();
        EXPECT_EQ(RunCommand(target, c, ui, result), c.expected);
        EXPECT_EQ(target.log, c.log);
        EXPECT_EQ(FakeWindowLayer::log, c.layerLog);
        // Also holds for the handler that asked to continue routing: the dispatch must leave the
        // flag cleared for the next use of the object.
        EXPECT_EQ(ui.m_bContinueRouting, FALSE);
    }
}

TEST_F(MessageMapTest, CommandsFollowTheirKinds) { CheckBaseCommands<CTestTarget>(); }

TEST_F(MessageMapTest, EmptyMapBehavesAsItsBase) { CheckBaseCommands<CEmptyMapTarget>(); }

TEST_F(MessageMapTest, NotificationResultReachesTheCaller)
{
    CTestTarget target;
    CCmdUI ui;
    LRESULT result = 0;
    // RunCommand reads only the id, code and extra kind; the expected logs are left blank because
    // this test looks at the result alone.
    const CommandCase notify = {"", 400, Notify(WM_NOTIFY, kNotifyCode), Extra::Notify, TRUE, "", ""};
    EXPECT_TRUE(RunCommand(target, notify, ui, result));
    EXPECT_EQ(result, 7);
}

TEST_F(MessageMapTest, DerivedEntryHidesBaseAndOverridesAreReachedThroughBaseEntries)
{
    CDerivedTarget target;
    // Id 100 exists in both maps and the derived one wins; 300 and 205 are found only by going on
    // to the base map.
    EXPECT_TRUE(target.OnCmdMsg(100, 0, nullptr, nullptr));
    // ON_COMMAND_EX names the base's virtual: the override runs and its FALSE is the answer.
    EXPECT_FALSE(target.OnCmdMsg(300, 0, nullptr, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(205, 0, nullptr, nullptr));
    EXPECT_EQ(target.log, "derived100;derivedex300;range205;");

    // Starts non-zero so that the final check shows a void handler's call storing 0, not merely
    // leaving the value alone.
    LRESULT result = 5;
    ASSERT_TRUE(AfxCallWndMsg(FindWindowEntry(target, WM_PAINT), &target, 0, 0, &result));
    EXPECT_EQ(target.log, "derived100;derivedex300;range205;derivedpaint;");
    EXPECT_EQ(result, 0);
}

TEST_F(MessageMapTest, HandlersOfAClassWithAQtFirstBaseSeeTheWholeObject)
{
    CQtFirstTarget target;
    CCmdTarget* pAsTarget = &target;
    // Guards the premise: if the two addresses were equal, the checks below would pass even
    // without any pointer adjustment.
    ASSERT_NE(static_cast<void*>(pAsTarget), static_cast<void*>(&target));

    EXPECT_TRUE(pAsTarget->OnCmdMsg(700, 0, nullptr, nullptr));
    EXPECT_EQ(target.seenThis, &target);

    // Reset so that the paint check cannot be satisfied by the address left from the command.
    target.seenThis = nullptr;
    // A null result pointer is accepted here; the caller simply gets no value.
    EXPECT_TRUE(AfxCallWndMsg(FindWindowEntry(target, WM_PAINT), pAsTarget, 0, 0, nullptr));
    EXPECT_EQ(target.seenThis, &target);

    EXPECT_TRUE(pAsTarget->OnCmdMsg(205, 0, nullptr, nullptr));
    EXPECT_EQ(target.log, "range205;");
}

TEST_F(MessageMapTest, HandlerInfoFindsWithoutCalling)
{
    CTestTarget target;
    // Passing a handler info turns the call into a query: target and member pointer are filled in,
    // while no handler runs and the cursor is not refreshed.
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    EXPECT_TRUE(target.OnCmdMsg(100, 0, nullptr, &info));
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_EQ(info.pmf, AfxFindMessageEntry(CTestTarget::GetThisMessageMap()->lpEntries, WM_COMMAND, 0, 100)->pfn);
    EXPECT_EQ(target.log, "");
    EXPECT_EQ(FakeWindowLayer::log, "");

    AFX_CMDHANDLERINFO none = {nullptr, nullptr};
    EXPECT_FALSE(target.OnCmdMsg(999, 0, nullptr, &none));
    // A failed query leaves the record as it was.
    EXPECT_EQ(none.pTarget, nullptr);
}

// One AfxCallWndMsg call; handled is its return value, separate from the result it stores.
struct WindowCase {
    const char* name;
    UINT nMsg;
    WPARAM wParam;
    LPARAM lParam;
    BOOL handled;
    LRESULT result;   // -99: left unchanged
    const char* log;
};

// Passed by address through LPARAM, so these objects need to outlive the table that points at
// them.
FakeCreate g_create = {42};
// Window 0x300 is logged as 768; DC 0x200 as 513, because the handler gets the temporary DC.
AFX_CTLCOLOR g_ctlColor = {reinterpret_cast<HWND>(0x300), reinterpret_cast<HDC>(0x200), 6};

// Several rows differ only in how the same bits are widened. The low word of WORD(-3) is 0xFFFD:
// the mouse-move point reads it as -3, the wheel point as 65533. The scroll position 0xFFFF
// becomes -1, and the mouse-move flags 0x100000001 are cut to 32 bits, leaving 1.
const WindowCase kWindowCases[] = {
    {"generic message keeps 64 bits", WM_USER + 2, 3, -4, TRUE, LRESULT(0x100000000), "user3,-4;"},
    {"size", WM_SIZE, 2, MAKELPARAM(640, 480), TRUE, 0, "size2,640,480;"},
    {"point of l is signed", WM_MOUSEMOVE, 0x100000001, MAKELPARAM(WORD(-3), WORD(-7)), TRUE, 0,
     "move1,-3,-7;"},
    {"wheel point is unsigned", WM_MOUSEWHEEL, MAKEWPARAM(8, 120), MAKELPARAM(WORD(-3), 2), TRUE, 1,
     "wheel8,120,65533,2;"},
    {"wheel answering FALSE is not handled", WM_MOUSEWHEEL, MAKEWPARAM(8, WORD(-120)), 0, FALSE, -99,
     "wheel8,-120,0,0;"},
    {"scroll: signed words and the bar's window", WM_HSCROLL, MAKEWPARAM(5, 0xFFFF), 0x1234, TRUE, 0,
     "hscroll5,-1,4660;"},
    {"create: int result sign-extended", WM_CREATE, 0, reinterpret_cast<LPARAM>(&g_create), TRUE, -1,
     "create42;"},
    {"draw item answers 1", WM_DRAWITEM, 9, 0, TRUE, 1, "draw9;"},
    {"unsigned result", WM_NCHITTEST, 0, 0, TRUE, LRESULT(0xFFFFFFFF), ""},
    {"kind 65 answering zero", WM_USER + 3, 0, 0, TRUE, 0, ""},
    {"command kind calls nothing", WM_USER + 4, 0, 0, TRUE, 0, ""},
    {"control colour with a temporary window", WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&g_ctlColor), TRUE,
     0x99, "ctlcolor513,768,6;"},
    {"reflected control colour", WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&g_ctlColor), TRUE,
     0x77, "ctl513,6;"},
};

TEST_F(MessageMapTest, WindowMessagesUnpackByKind)
{
    for (const WindowCase& c : kWindowCases) {
        SCOPED_TRACE(c.name);
        CDerivedTarget target;   // entries found in the base map
        const AFX_MSGMAP_ENTRY* pEntry = FindWindowEntry(target, c.nMsg);
        // Fatal, because the entry is handed straight to AfxCallWndMsg on the next call.
        ASSERT_NE(pEntry, nullptr);
        // A marker that no handler returns; seeing it afterwards means nothing was stored.
        LRESULT result = -99;
        EXPECT_EQ(AfxCallWndMsg(pEntry, &target, c.wParam, c.lParam, &result), c.handled);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(target.log, c.log);
    }
}

TEST_F(MessageMapTest, KindSixtyFiveNonZeroIsNotHandledAndStoresNothing)
{
    CTestTarget target;
    // Any non-zero value would do; the table above covers zero, which counts as handled.
    target.maybe = 3;
    LRESULT result = -99;
    EXPECT_FALSE(AfxCallWndMsg(FindWindowEntry(target, WM_USER + 3), &target, 0, 0, &result));
    EXPECT_EQ(result, -99);
}

TEST_F(MessageMapTest, ControlColourTemporariesLiveForTheCallOnly)
{
    CTestTarget target;
    ASSERT_TRUE(AfxCallWndMsg(FindWindowEntry(target, WM_CTLCOLOR), &target, 0,
                              reinterpret_cast<LPARAM>(&g_ctlColor), nullptr));
    // The fake layer binds 0x300 to a window, so no temporary window is made.
    EXPECT_EQ(FakeWindowLayer::log, "newdc;deldc;");

    // Static storage, since the dispatch keeps a pointer to the table. Its only difference is a
    // window lookup that finds nothing, which forces a temporary window.
    static constexpr AFX_WINDOW_LAYER kUnbound = {
        [](HWND) -> CWnd* { return nullptr; }, FakeWindowLayer::DCFromHandle, FakeWindowLayer::IsOwnHandle,
        FakeWindowLayer::NewTempDC, FakeWindowLayer::DeleteTempDC, FakeWindowLayer::NewTempWindow,
        FakeWindowLayer::DeleteTempWindow, FakeWindowLayer::RefreshCursor};
    // Needs no restoring here: TearDown reinstalls the layer saved before the test.
    AfxSetWindowLayer(&kUnbound);
    FakeWindowLayer::log.clear();
    target.log.clear();
    ASSERT_TRUE(AfxCallWndMsg(FindWindowEntry(target, WM_CTLCOLOR), &target, 0,
                              reinterpret_cast<LPARAM>(&g_ctlColor), nullptr));
    EXPECT_EQ(target.log, "ctlcolor513,20480,6;");
    // Temporaries are released in reverse order of creation, window before DC, and both are gone
    // once the call returns.
    EXPECT_EQ(FakeWindowLayer::log, "newdc;newwnd;delwnd;deldc;");
}

TEST_F(MessageMapTest, RegisteredMessagesMatchTheVariable)
{
    const AFX_MSGMAP_ENTRY* pEntries = CTestTarget::GetThisMessageMap()->lpEntries;
    EXPECT_EQ(AfxFindRegisteredMessageEntry(pEntries, 0xC124), nullptr);
    const AFX_MSGMAP_ENTRY* pEntry = AfxFindRegisteredMessageEntry(pEntries, 0xC123);
    // Checked before the variable is altered, so a fatal exit cannot leave the changed number
    // behind.
    ASSERT_NE(pEntry, nullptr);
    // The entry's message field is not the number.
    EXPECT_EQ(AfxFindMessageEntry(pEntries, 0xC123, 0, 0), nullptr);

    CTestTarget target;
    LRESULT result = 0;
    EXPECT_TRUE(AfxCallWndMsg(pEntry, &target, 41, 0, &result));
    // The handler returns wParam + 1, so 41 gives 42.
    EXPECT_EQ(result, 42);

    const UINT nSaved = g_nRegisteredMessage;
    // The same entry now answers to the new number and no longer to the old one, so the number is
    // read at lookup time and not copied into the map.
    g_nRegisteredMessage = 0xC124;
    EXPECT_EQ(AfxFindRegisteredMessageEntry(pEntries, 0xC124), pEntry);
    EXPECT_EQ(AfxFindRegisteredMessageEntry(pEntries, 0xC123), nullptr);
    g_nRegisteredMessage = nSaved;
}

TEST_F(MessageMapTest, RootMapIsEmpty)
{
    const AFX_MSGMAP* pRoot = CCmdTarget::GetThisMessageMap();
    EXPECT_EQ(pRoot->pfnGetBaseMap, nullptr);
    // The first entry is already the terminator, so a search of the root finds nothing, and its
    // null base function ends the walk.
    EXPECT_EQ(pRoot->lpEntries[0].nSig, static_cast<UINT>(AfxSig_end));
    EXPECT_EQ(CTestTarget::GetThisMessageMap()->pfnGetBaseMap(), pRoot);
}

TEST(WaitCursorTest, BracketsReachTheInstalledOperation)
{
    // Static so that the lambda needs no capture; only a captureless lambda converts to the plain
    // function pointer the setter takes.
    static std::string calls;
    calls.clear();
    const AFX_WAITCURSOR_PROC pfnOld = AfxSetWaitCursorProc([](int n) { calls += std::to_string(n) + ";"; });
    {
        // The inner scope makes the destructor run before the old operation is restored. The calls
        // nest: constructor 1, begin 1, end -1, destructor -1.
        CWaitCursor wait;
        CTestTarget target;
        target.BeginWaitCursor();
        target.EndWaitCursor();
    }
    AfxSetWaitCursorProc(pfnOld);
    EXPECT_EQ(calls, "1;1;-1;-1;");
}

} // namespace
