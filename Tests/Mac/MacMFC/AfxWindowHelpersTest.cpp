/*
 * Pins down what the window helpers do to Qt widgets. A style change is stored and reported only
 * when it alters the style word, while the cursor, activation and cancel helpers are called with
 * real windows and with null and must leave things as they were. CWnd objects are laid over plain
 * widgets to give the helpers their windows.
 */
#include "AfxWindowHelpers.h"

#include "CWnd.h"
#include "ControlID.h"
#include "WinApi/WinApiWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(AfxWindowHelpersTest, ModifyStyleStoresOnlyAChange)
{
    // A control keeps the style word it is given.
    QWidget form;
    auto* view = new QLineEdit(&form);
    SetControlID(view, 1, 0);
    view->setGeometry(30, 40, 100, 50);
    CWnd control(view);
    // Read rather than assumed, so the checks hold whatever bits the control starts with: setting
    // must give old | WS_VSCROLL, and removing must give back exactly old.
    const DWORD old = static_cast<DWORD>(GetWindowLongA(view, GWL_STYLE));

    EXPECT_TRUE(AfxModifyStyle(view, GWL_STYLE, 0, WS_VSCROLL, SWP_FRAMECHANGED));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(view, GWL_STYLE)), old | WS_VSCROLL);
    EXPECT_EQ(view->geometry(), QRect(30, 40, 100, 50));   // restyled, not moved
    EXPECT_FALSE(AfxModifyStyle(view, GWL_STYLE, 0, WS_VSCROLL, 0));   // already set
    EXPECT_TRUE(AfxModifyStyle(view, GWL_STYLE, WS_VSCROLL, 0, 0));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(view, GWL_STYLE)), old);
}

TEST(AfxWindowHelpersTest, NoClassNamesAndAnEmptyRegisteredClass)
{
    QWidget widget;
    EXPECT_FALSE(AfxCompareClassName(&widget, "Edit"));
    EXPECT_FALSE(AfxCompareClassName(&widget, ""));
    EXPECT_STREQ(AfxRegisterWndClass(0), "");
}

TEST(AfxWindowHelpersTest, SetCursorBringsNothingForwardWithoutAPopupBehind)
{
    QWidget top;
    CWnd frame(&top);
    auto* child = new QWidget(&top);
    CWnd view(child);
    // Gives the view a parent to be found from it. The frame has none, which is the separate case
    // after the loop.
    view.m_pParentWnd = &frame;
    for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_MOUSEMOVE}) {
        EXPECT_FALSE(AfxHandleSetCursor(&view, HTERROR, message)) << message;
        EXPECT_FALSE(AfxHandleSetCursor(&view, 1, message)) << message;
    }
    EXPECT_FALSE(AfxHandleSetCursor(&frame, HTERROR, WM_LBUTTONDOWN));   // no top-level parent
    EXPECT_FALSE(AfxHandleSetCursor(nullptr, HTERROR, WM_LBUTTONDOWN));
}

TEST(AfxWindowHelpersTest, ActivationAndCancelModesHaveNoVisibleEffect)
{
    QWidget top;
    auto* combo = new QComboBox(&top);
    combo->addItems({"a", "b"});
    top.show();
    // Lets Qt deliver the pending show events before the combo box is given the focus.
    QApplication::processEvents();
    combo->setFocus();
    CWnd frame(&top);
    AfxHandleActivate(&frame, 1, nullptr);
    AfxHandleActivate(nullptr, 1, nullptr);
    AfxCancelModes(&top);
    AfxCancelModes(nullptr);
    EXPECT_TRUE(top.isVisible());
    EXPECT_EQ(combo->currentIndex(), 0);
}

} // namespace
} // namespace jx
