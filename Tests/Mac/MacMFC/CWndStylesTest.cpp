/*
 * Checks how CWnd::SetWindowPos moves and sizes a control, a child view and a top-level window,
 * each bound to a Qt widget. The tests leave out the move or the size with SWP_ flags and read the
 * result back from Qt. Controls and child views are placed relative to their parent, a top-level
 * window by its outer frame.
 */
#include "CWnd.h"

#include "ControlID.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CWndSetWindowPos, ControlMovesAndSizesInItsParent)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    SetControlID(edit, 1, 0);
    edit->setGeometry(10, 10, 50, 20);
    CWnd control(edit);

    // With SWP_NOSIZE the two zeros for the size are ignored, so the edit stays 50 by 20.
    EXPECT_TRUE(control.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(edit->geometry(), QRect(30, 40, 50, 20));
    EXPECT_TRUE(control.SetWindowPos(nullptr, 0, 0, 70, 25, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(edit->geometry(), QRect(30, 40, 70, 25));
}

TEST(CWndSetWindowPos, ChildWindowKeepsItsPlaceWhenNotMoved)
{
    QWidget top;
    top.setGeometry(200, 150, 300, 200);
    auto* view = new QWidget(&top);
    view->setGeometry(30, 40, 100, 50);
    top.show();
    QApplication::processEvents();
    CWnd window(view);

    // Restyling repositions without moving: the view must not jump by its
    // parent's place on the screen.
    EXPECT_TRUE(window.ModifyStyle(0, WS_VSCROLL, SWP_FRAMECHANGED));
    EXPECT_EQ(view->geometry(), QRect(30, 40, 100, 50));
    EXPECT_TRUE(window.SetWindowPos(nullptr, 0, 0, 120, 60, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(view->geometry(), QRect(30, 40, 120, 60));
    // Moving and hiding go together in one call, and the size of 120 by 60 survives both.
    EXPECT_TRUE(window.SetWindowPos(nullptr, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_EQ(view->geometry(), QRect(5, 6, 120, 60));
    EXPECT_TRUE(view->isHidden());
}

TEST(CWndSetWindowPos, TopLevelWindowIsPlacedByItsFrame)
{
    QWidget top;
    top.setGeometry(200, 150, 300, 200);
    top.show();
    QApplication::processEvents();
    CWnd window(&top);
    const QSize frame = top.frameGeometry().size();

    EXPECT_TRUE(window.SetWindowPos(nullptr, 15, 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    QApplication::processEvents();
    EXPECT_EQ(top.frameGeometry(), QRect(QPoint(15, 25), frame));
    // The size includes the frame, so frameGeometry and not the client area has to come out as 400
    // by 300.
    EXPECT_TRUE(window.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER));
    QApplication::processEvents();
    EXPECT_EQ(top.frameGeometry(), QRect(15, 25, 400, 300));

    CWnd unbound;
    EXPECT_FALSE(unbound.SetWindowPos(nullptr, 0, 0, 1, 1, 0));
}

} // namespace
} // namespace jx
