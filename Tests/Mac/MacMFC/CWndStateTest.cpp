/*
 * Tests a window's visible state against live Qt widgets: showing, maximising and restoring,
 * geometry, repainting, enabling, focus and the end of a modal loop. Each test binds a CWnd to a
 * widget, makes a call on the CWnd and checks the widget, or the other way round. Qt delivers much
 * of this through events, so the event queue has to be run between a change and the check that
 * depends on it. Several tests repeat a call on an unbound window, which must refuse or change
 * nothing.
 */
#include "CWnd.h"

#include "ControlID.h"
#include "GDI/CRgn.h"
#include "WinApi/WinApiWindows.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

void ProcessEvents() { QApplication::processEvents(); }

// A shown and active top-level form with an edit control and a second
// edit that can hold the focus.
class CWndShowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.setGeometry(100, 100, 300, 200);
        edit = new QLineEdit(&form);
        other = new QLineEdit(&form);
        other->move(0, 50);
        SetControlID(edit, 1, 0);
        form.show();
        form.activateWindow();
        ProcessEvents();
        control.Attach(edit);
    }

    QWidget form;
    // Both edits are children of form, which deletes them; the fixture must not.
    QLineEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    // Declared after form and so destroyed before it, while the edit it is attached to still
    // exists.
    CWnd control;
};

TEST_F(CWndShowTest, ControlsShowHideAndMoveTheFocus)
{
    ASSERT_EQ(QApplication::activeWindow(), &form) << "the offscreen platform activates windows";
    struct Case {
        int cmd;
        bool startVisible;
        bool startFocused;
        // FALSE marks the commands a control does not carry out: in each of those rows the final
        // visibility and focus equal the starting ones.
        BOOL result;
        bool visible;
        bool focused;
    };
    // The focus column is the subtle one. SW_RESTORE gives the focus to an edit that was already
    // visible, while SW_SHOWNA and SW_SHOWMINNOACTIVE take it from an edit that had it.
    const Case cases[] = {
        {SW_HIDE, true, false, TRUE, false, false},
        {SW_SHOWNORMAL, false, false, TRUE, true, false},
        {SW_SHOW, false, false, TRUE, true, false},
        {SW_SHOWMINIMIZED, false, false, FALSE, false, false},
        {SW_SHOWMAXIMIZED, false, false, FALSE, false, false},
        {SW_MINIMIZE, true, true, FALSE, true, true},
        {SW_SHOWNOACTIVATE, false, false, TRUE, true, false},
        {SW_SHOWNA, true, true, TRUE, true, false},
        {SW_SHOWMINNOACTIVE, true, true, TRUE, true, false},
        {SW_RESTORE, true, false, TRUE, true, true},
        {SW_SHOWDEFAULT, true, false, FALSE, true, false},
    };
    for (const Case& c : cases) {
        // Visibility comes before focus because Qt gives the focus only to a visible widget.
        // Focusing the other edit makes sure the tested one starts without it.
        edit->setVisible(c.startVisible);
        (c.startFocused ? edit : other)->setFocus();
        ProcessEvents();
        ASSERT_EQ(edit->hasFocus(), c.startFocused) << c.cmd;

        EXPECT_EQ(control.ShowWindow(c.cmd), c.result) << c.cmd;
        ProcessEvents();
        EXPECT_EQ(edit->isVisible(), c.visible) << c.cmd;
        EXPECT_EQ(edit->hasFocus(), c.focused) << c.cmd;
    }
}

TEST(CWndShow, UnboundWindowIsReportedAndRefused)
{
    CWnd window;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(window.ShowWindow(SW_SHOW));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "CWnd::ShowWindow() : not a window\n");
}

TEST(CWndShow, MaximiseThenRestoreReturnsToTheRectangle)
{
    QWidget top;
    top.setGeometry(120, 110, 320, 240);
    top.show();
    ProcessEvents();
    CWnd window(&top);
    CRect before;
    window.GetWindowRect(&before);

    EXPECT_TRUE(window.ShowWindow(SW_SHOWMAXIMIZED));
    ProcessEvents();
    EXPECT_TRUE(window.IsZoomed());
    // Maximising has to keep the earlier outer rectangle here, the same one the restore below must
    // bring back.
    EXPECT_EQ(window.m_rectRestore, before);
    CRect maximised;
    window.GetWindowRect(&maximised);
    // Without a real change of size the final comparison would pass even if restoring did nothing.
    EXPECT_NE(maximised, before);

    EXPECT_TRUE(window.ShowWindow(SW_RESTORE));
    ProcessEvents();
    CRect after;
    window.GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

// Here no maximise has stored a rectangle to return to, so the restore must not move the window to
// an unset one.
TEST(CWndShow, RestoreWithoutMaximisingKeepsTheRectangle)
{
    QWidget top;
    top.setGeometry(120, 110, 320, 240);
    top.show();
    ProcessEvents();
    CWnd window(&top);
    CRect before;
    window.GetWindowRect(&before);
    EXPECT_TRUE(window.ShowWindow(SW_RESTORE));
    ProcessEvents();
    CRect after;
    window.GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

TEST(CWndGeometry, MoveWindowPlacesTheOuterFrame)
{
    QWidget top;
    top.show();
    ProcessEvents();
    CWnd window(&top);
    // CRect holds edges and QRect holds a size: left 10 to right 310 is a width of 300, top 20 to
    // bottom 220 a height of 200.
    const CRect target(10, 20, 310, 220);
    window.MoveWindow(&target);
    ProcessEvents();
    CRect rect;
    window.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(10, 20, 310, 220));
    EXPECT_EQ(top.frameGeometry(), QRect(10, 20, 300, 200));
}

TEST(CWndGeometry, ClientAndScreenCoordinatesRoundTrip)
{
    QWidget top;
    top.setGeometry(100, 80, 300, 200);
    auto* child = new QWidget(&top);
    child->setGeometry(30, 40, 100, 50);
    top.show();
    ProcessEvents();
    CWnd window(child);

    CPoint point(5, 6);
    window.ClientToScreen(&point);
    EXPECT_EQ(QPoint(point.x, point.y), child->mapToGlobal(QPoint(5, 6)));
    window.ScreenToClient(&point);
    EXPECT_EQ(point, CPoint(5, 6));

    CRect rect(5, 6, 25, 16);
    window.ClientToScreen(&rect);
    EXPECT_EQ(rect.TopLeft(), CPoint(child->mapToGlobal(QPoint(5, 6)).x(), child->mapToGlobal(QPoint(5, 6)).y()));
    EXPECT_EQ(rect.Width(), 20) << "the size is kept";
    EXPECT_EQ(rect.Height(), 10);
    window.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(5, 6, 25, 16));

    CWnd unbound;
    CRect untouched(1, 2, 3, 4);
    unbound.ClientToScreen(&untouched);
    unbound.GetWindowRect(&untouched);
    // The unbound window has no position to convert with, so both calls must leave the caller's
    // rectangle alone.
    EXPECT_EQ(untouched, CRect(1, 2, 3, 4));
}

TEST(CWndGeometry, SavedGeometryRestoresThePlace)
{
    QWidget top;
    top.setGeometry(50, 60, 200, 150);
    top.show();
    ProcessEvents();
    CWnd window(&top);
    const QByteArray saved = window.SaveGeometry();
    EXPECT_FALSE(saved.isEmpty());
    // Moves and shrinks the widget, so the restore has something to undo.
    top.setGeometry(0, 0, 100, 100);
    EXPECT_TRUE(window.RestoreGeometry(saved));
    EXPECT_EQ(top.geometry(), QRect(50, 60, 200, 150));

    CWnd unbound;
    EXPECT_TRUE(unbound.SaveGeometry().isEmpty());
    EXPECT_FALSE(unbound.RestoreGeometry(saved));
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting.
        return false;
    }
    int paints = 0;
};

TEST(CWndRedraw, UpdateNowPaintsAtOnceInvalidateLater)
{
    QWidget top;
    top.resize(100, 100);
    top.show();
    ProcessEvents();
    PaintCounter counter;
    // Installed after the events of the first show have run, so those paints are not counted.
    top.installEventFilter(&counter);
    CWnd window(&top);

    const CRect part(0, 0, 10, 10);
    // The paint happens inside the call: the count is 1 before any event is processed. Without
    // RDW_UPDATENOW, as in the next call, it rises only once events run.
    EXPECT_TRUE(window.RedrawWindow(&part, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
    EXPECT_EQ(counter.paints, 1);

    EXPECT_TRUE(window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE));
    EXPECT_EQ(counter.paints, 1);
    ProcessEvents();
    EXPECT_EQ(counter.paints, 2);

    // The region is never looked at, so raw storage stands in for one.
    alignas(CRgn) unsigned char regionStorage[sizeof(CRgn)] = {};
    auto* region = reinterpret_cast<CRgn*>(regionStorage);
    EXPECT_TRUE(window.RedrawWindow(nullptr, region, RDW_INVALIDATE | RDW_UPDATENOW));
    window.Invalidate();
    window.InvalidateRect(&part);
    EXPECT_EQ(counter.paints, 2) << "a region draws nothing; invalidating paints later";
    ProcessEvents();
    // Qt merges pending updates, so the two invalidations above add one paint, from 2 to 3.
    EXPECT_EQ(counter.paints, 3);

    CWnd unbound;
    EXPECT_FALSE(unbound.RedrawWindow());
}

TEST(CWndState, EnabledVisibleMinimised)
{
    QWidget top;
    CWnd window(&top);
    EXPECT_FALSE(window.IsWindowVisible());
    top.show();
    ProcessEvents();
    EXPECT_TRUE(window.IsWindowVisible());
    // The result tells whether the window was disabled before the call, not whether the call
    // worked.
    EXPECT_FALSE(window.EnableWindow(FALSE)) << "was enabled";
    EXPECT_FALSE(top.isEnabled());
    EXPECT_TRUE(window.EnableWindow(TRUE)) << "was disabled";
    EXPECT_TRUE(window.ShowWindow(SW_MINIMIZE));
    ProcessEvents();
    EXPECT_TRUE(window.IsIconic());
    EXPECT_FALSE(window.IsZoomed());
}

TEST_F(CWndShowTest, SetFocusAnswersThePreviousFocus)
{
    // Gives the second edit a window object, so the focus can be reported as a CWnd and compared
    // by address.
    CWnd otherWindow(other);
    other->setFocus();
    ProcessEvents();
    EXPECT_EQ(CWnd::GetFocus(), &otherWindow);
    EXPECT_EQ(control.SetFocus(), &otherWindow);
    ProcessEvents();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(CWnd::GetFocus(), &control);
}

TEST(CWndModal, EndModalLoopStoresTheResultAndEndsTheLoop)
{
    CWnd window;
    // The flag is set by hand because no modal loop runs in this test; it is what makes
    // ContinueModal answer true until EndModalLoop is called.
    window.m_nFlags |= CWnd::kModalLoop;
    EXPECT_TRUE(window.ContinueModal());
    window.EndModalLoop(7);
    EXPECT_FALSE(window.ContinueModal());
    EXPECT_EQ(window.m_nModalResult, 7);
}

} // namespace
} // namespace jx
