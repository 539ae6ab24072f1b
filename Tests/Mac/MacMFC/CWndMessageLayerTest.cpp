/*
 * Exercises how a command reaches its handler and what happens around that call: the cursor
 * refresh after a handled command, the lookup that only reports a target, the mapping from widget
 * handles to bound windows, and the window and device context lent to a control-colour handler.
 * CursorWnd records its cursor calls, so a refresh is read from that list and not from the screen.
 * RecordCtlColor is a free function, so it leaves its findings in the shared g_seen, which has to
 * be reset before each call that is checked.
 */
#include "CWndMessageLayer.h"

#include "CCmdTarget.h"
#include "CWnd.h"
#include "MessageMap.h"
#include "GDI/CDC.h"

#include <QImage>
#include <QPainter>

#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

constexpr UINT kPlainCommand = 4100;
constexpr UINT kCloseDocument = 57602;

// A window subclass that handles two commands and records its cursor calls.
class CursorWnd : public CWnd {
public:
    struct Call {
        CWnd* window;
        UINT hitTest;
        UINT message;
    };
    std::vector<Call> cursorCalls;
    int commands = 0;

    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override
    {
        cursorCalls.push_back({window, hitTest, message});
        return TRUE;
    }
    void OnPlainCommand() { ++commands; }

    DECLARE_MESSAGE_MAP()
};

// Both commands run the same handler, so the counter shows that a command was handled and only
// cursorCalls shows whether a refresh followed.
BEGIN_MESSAGE_MAP(CursorWnd, CWnd)
    ON_COMMAND(kPlainCommand, OnPlainCommand)
    ON_COMMAND(kCloseDocument, OnPlainCommand)
END_MESSAGE_MAP()

class PlainTarget : public CCmdTarget {
public:
    int commands = 0;
    void OnPlainCommand() { ++commands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PlainTarget, CCmdTarget)
    ON_COMMAND(kPlainCommand, OnPlainCommand)
END_MESSAGE_MAP()

TEST(CWndMessageLayer, CommandRefreshesTheWindowCursorUnlessExcludedOrCaptured)
{
    QWidget widget;
    CursorWnd window;
    window.Attach(&widget);

    ASSERT_TRUE(window.OnCmdMsg(kPlainCommand, 0, nullptr, nullptr));
    // Stops the test unless there is exactly one entry, because the next lines index element 0.
    ASSERT_EQ(window.cursorCalls.size(), 1u);
    EXPECT_EQ(window.cursorCalls[0].window, &window);
    EXPECT_EQ(window.cursorCalls[0].hitTest, 1u);
    EXPECT_EQ(window.cursorCalls[0].message, 0u);

    window.cursorCalls.clear();
    EXPECT_TRUE(window.OnCmdMsg(kCloseDocument, 0, nullptr, nullptr));
    EXPECT_EQ(window.commands, 2);
    EXPECT_TRUE(window.cursorCalls.empty()) << "closing a document leaves the cursor";

    // Any window holding the capture keeps the cursor, not only the target.
    CWnd holder;
    holder.SetCapture();
    EXPECT_TRUE(window.OnCmdMsg(kPlainCommand, 0, nullptr, nullptr));
    EXPECT_EQ(window.commands, 3);
    EXPECT_TRUE(window.cursorCalls.empty()) << "the capture holder decides the cursor";
    // Released before the lookup below; with the capture still held, an empty cursor list there
    // would prove nothing about lookups.
    CWnd::ReleaseCapture();

    // Passing this record turns the call into a lookup: pTarget receives the window and the
    // command count stays at 3.
    AFX_CMDHANDLERINFO info = {nullptr, nullptr};
    EXPECT_TRUE(window.OnCmdMsg(kPlainCommand, 0, nullptr, &info));
    EXPECT_EQ(info.pTarget, &window);
    EXPECT_EQ(window.commands, 3) << "a lookup runs no handler";
    EXPECT_TRUE(window.cursorCalls.empty()) << "a lookup refreshes no cursor";
}

TEST(CWndMessageLayer, TargetsThatAreNotWindowsHaveNoCursor)
{
    PlainTarget target;
    EXPECT_TRUE(target.OnCmdMsg(kPlainCommand, 0, nullptr, nullptr));
    EXPECT_EQ(target.commands, 1);
    EXPECT_FALSE(AfxIsOwnHandle(&target, nullptr));
}

TEST(CWndMessageLayer, HandlesBecomeTheirWindows)
{
    QWidget bound;
    QWidget other;
    CWnd window(&bound);
    CWnd unbound;
    EXPECT_EQ(AfxWindowFromHandle(&bound), &window);
    EXPECT_EQ(AfxWindowFromHandle(&other), nullptr);
    EXPECT_TRUE(AfxIsOwnHandle(&window, &bound));
    EXPECT_FALSE(AfxIsOwnHandle(&window, &other));
    // Neither side has a handle here, and that must not count as a match.
    EXPECT_FALSE(AfxIsOwnHandle(&unbound, nullptr)) << "no handle is nobody's own";
    EXPECT_EQ(AfxDCFromHandle(reinterpret_cast<HDC>(0x40)), nullptr);
}

// What a control-colour handler was handed.
struct CtlColorSeen {
    CWnd* window = nullptr;
    HWND handle = nullptr;
    // The window found for the handle while the handler ran; if it equals the window passed in,
    // that window was bound during the call.
    CWnd* boundDuringCall = nullptr;
    CDC* dc = nullptr;
    QPainter* painter = nullptr;
    UINT type = 0;
};
CtlColorSeen g_seen;

// Reads handle, binding and painter during the call, since a temporary window or DC is gone
// afterwards. The window and dc pointers it keeps are only good for comparing.
LRESULT RecordCtlColor(CCmdTarget*, CDC* dc, CWnd* window, UINT type)
{
    g_seen.window = window;
    g_seen.handle = window != nullptr ? window->m_hWnd : nullptr;
    g_seen.boundDuringCall = window != nullptr ? CWnd::FromHandle(window->m_hWnd) : nullptr;
    g_seen.dc = dc;
    g_seen.painter = dc != nullptr ? dc->m_hDC : nullptr;
    g_seen.type = type;
    return 0;
}

TEST(CWndMessageLayer, HandleWithoutWindowGetsATemporaryForTheCall)
{
    QWidget host;
    CWnd target(&host);
    QWidget control;
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    // Declared after the image, so the painter is destroyed first and never outlives what it
    // paints on.
    QPainter painter(&image);
    AFX_CTLCOLOR record = {&control, &painter, 4};

    g_seen = {};
    AfxCallCtlColor(&target, reinterpret_cast<LPARAM>(&record), TRUE, RecordCtlColor);
    ASSERT_NE(g_seen.window, nullptr);
    EXPECT_EQ(g_seen.handle, &control);
    EXPECT_EQ(g_seen.boundDuringCall, g_seen.window);
    // The DC handle is the painter: a DC is lent it for the call and gives
    // it back still painting.
    ASSERT_NE(g_seen.dc, nullptr);
    EXPECT_EQ(g_seen.painter, &painter);
    EXPECT_TRUE(painter.isActive());
    EXPECT_EQ(g_seen.type, 4u);
    EXPECT_EQ(CWnd::FromHandle(&control), nullptr) << "the temporary is unbound and gone after the call";
    // Qt answers an invalid QVariant for a property that was never set or was removed, so the
    // temporary left none behind on the widget.
    EXPECT_FALSE(control.property("CWnd").isValid());

    // A handle that has a window passes that window, which stays bound.
    CWnd controlWindow(&control);
    // Clears the first call's record, so the values checked next can only come from the second
    // call.
    g_seen = {};
    AfxCallCtlColor(&target, reinterpret_cast<LPARAM>(&record), TRUE, RecordCtlColor);
    EXPECT_EQ(g_seen.window, &controlWindow);
    EXPECT_EQ(CWnd::FromHandle(&control), &controlWindow);

    record.hWnd = nullptr;
    g_seen = {};
    AfxCallCtlColor(&target, reinterpret_cast<LPARAM>(&record), TRUE, RecordCtlColor);
    EXPECT_EQ(g_seen.window, nullptr) << "no handle, no window";
}

} // namespace
} // namespace jx
