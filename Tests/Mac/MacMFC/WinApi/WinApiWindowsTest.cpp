/*
 * Tests the window functions on live Qt widgets, where an HWND is the widget's own address. A
 * widget becomes a control when SetControlID gives it an identity; several functions then branch
 * on that, reading a stored style and id for controls and computing the style of windows from the
 * Qt state. Views count as both. Some answers also depend on shared state, namely the main window
 * in the module state, an environment variable and the caps lock provider, and a test that sets
 * one of these clears it again before it ends.
 */
#include "WinApi/WinApiWindows.h"

#include "AfxState.h"
#include "CWnd.h"
#include "CapsLockState.h"
#include "ControlID.h"
#include "WarningCapture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

// Makes a handle from a small number that is no widget address, so the functions must recognise it
// without dereferencing it.
HWND SpecialHandle(std::intptr_t value) { return reinterpret_cast<HWND>(value); }

// Builds a plain QWidget and makes it a control by giving it an id and a kind; no real edit or
// button class is involved. Its parent owns it, so it goes away with the form on the stack.
QWidget* NewControl(QWidget* parent, int id, UINT kind)
{
    auto* widget = new QWidget(parent);
    SetControlID(widget, id, kind);
    return widget;
}

TEST(WinApiHandles, SpecialValuesAreNeitherWindowsNorControls)
{
    for (std::intptr_t v : {-2, -1, 0, 1}) {
        EXPECT_FALSE(IsWindowHandle(SpecialHandle(v))) << v;
        EXPECT_FALSE(IsControlHandle(SpecialHandle(v))) << v;
        EXPECT_FALSE(IsWindow(SpecialHandle(v))) << v;
        EXPECT_EQ(GetWindowLongA(SpecialHandle(v), GWL_STYLE), 0) << v;
        EXPECT_EQ(GetParent(SpecialHandle(v)), nullptr) << v;
    }
}

TEST(WinApiHandles, ViewsPassBothTests)
{
    QWidget plain;
    QWidget form;
    QWidget* control = NewControl(&form, 1, kKindEdit);
    QWidget* view = NewControl(&form, 2, kKindView);
    EXPECT_TRUE(IsWindowHandle(&plain));
    EXPECT_FALSE(IsControlHandle(&plain));
    EXPECT_FALSE(IsWindowHandle(control));
    EXPECT_TRUE(IsControlHandle(control));
    EXPECT_TRUE(IsWindowHandle(view));
    EXPECT_TRUE(IsControlHandle(view));
}

TEST(WinApiStyles, WindowStyleFollowsTheQtState)
{
    QWidget frameless(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
    frameless.show();
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(&frameless, GWL_STYLE)), WS_VISIBLE);

    // Hiding drops WS_VISIBLE and disabling adds WS_DISABLED, so only WS_DISABLED remains.
    frameless.setEnabled(false);
    frameless.hide();
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(&frameless, GWL_STYLE)), WS_DISABLED);

    // Not shown, so WS_VISIBLE is absent; CustomizeWindowHint keeps Qt from adding its default
    // decorations, so the flags listed here are the ones that count.
    QWidget titled(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(&titled, GWL_STYLE)),
              WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);

    QWidget bordered(nullptr, Qt::Window | Qt::CustomizeWindowHint);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(&bordered, GWL_STYLE)), WS_BORDER | WS_THICKFRAME);

    // Nothing is stored for a window; its style stays computed.
    EXPECT_EQ(SetWindowLongA(&bordered, GWL_STYLE, 0x12345), static_cast<LONG>(WS_BORDER | WS_THICKFRAME));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(&bordered, GWL_STYLE)), WS_BORDER | WS_THICKFRAME);
}

TEST(WinApiStyles, ControlStylesAreStored)
{
    QWidget form;
    QWidget* control = NewControl(&form, 4, kKindEdit);
    // A control starts with 0x40000000, the Win32 value of WS_CHILD; the setter returns the style
    // it replaces.
    EXPECT_EQ(GetWindowLongA(control, GWL_STYLE), 0x40000000);
    EXPECT_EQ(SetWindowLongA(control, GWL_STYLE, 0x50000000), 0x40000000);
    EXPECT_EQ(GetWindowLongA(control, GWL_STYLE), 0x50000000);

    EXPECT_EQ(SetWindowLongA(control, GWL_EXSTYLE, 0x200), 0);
    EXPECT_EQ(GetWindowLongA(control, GWL_EXSTYLE), 0) << "the extended style always reads as 0";
    EXPECT_EQ(GetWindowLongA(control, 12345), 0);
}

TEST(WinApiStyles, IdIndexRewritesTheControlId)
{
    QWidget form;
    QWidget* control = NewControl(&form, 4, kKindButton);
    EXPECT_EQ(GetWindowLongA(control, GWL_ID), 4);
    EXPECT_EQ(SetWindowLongA(control, GWL_ID, 9), 4);
    EXPECT_EQ(GetDlgCtrlID(control), 9);
    ControlID identity;
    ASSERT_EQ(GetControlID(control, identity), 0);
    EXPECT_EQ(identity.kind, kKindButton);

    QWidget plain;
    EXPECT_EQ(SetWindowLongA(&plain, GWL_ID, 9), 0);
    EXPECT_FALSE(plain.property("WPID").isValid()) << "no identity is added";
}

TEST(WinApiDlgItem, KindsAreTriedInOrder)
{
    QWidget form;
    // The button is added first, so finding the edit shows that the order of kinds decides and not
    // the order of the children.
    QWidget* button = NewControl(&form, 1001, kKindButton);
    QWidget* edit = NewControl(&form, 1001, kKindEdit);
    EXPECT_EQ(GetDlgItem(&form, 1001), edit) << "'Edit' comes before 'Bton'";
    delete edit;
    EXPECT_EQ(GetDlgItem(&form, 1001), button);
}

TEST(WinApiDlgItem, MissReportsTheHiViewWarning)
{
    QWidget form;
    QWidget* list = NewControl(&form, 5, kKindListCtrl);
    // The warning depends on this variable, so it is set for the calls and removed before later
    // tests can read it.
    qputenv("JX_NOT_IMPLEMENTED", "warn");
    const std::string err = test::CapturedStderrOf([&] {
        EXPECT_EQ(GetDlgItem(&form, 5), nullptr) << "tables are not found this way";
        EXPECT_EQ(GetDlgItem(list, 5), nullptr) << "a control is no parent";
    });
    qunsetenv("JX_NOT_IMPLEMENTED");
    EXPECT_NE(err.find("NOT_IMPLEMENTED_WARN: HiView API at "), std::string::npos) << err;
}

TEST(WinApiWindows, BringWindowToTopNeedsAnMdiSubWindowForControls)
{
    QWidget form;
    QWidget* control = NewControl(&form, 1, kKindEdit);
    EXPECT_FALSE(BringWindowToTop(control));
    EXPECT_FALSE(BringWindowToTop(SpecialHandle(1)));
    EXPECT_TRUE(BringWindowToTop(&form));

    QMdiArea area;
    auto* inner = new QWidget;
    // addSubWindow wraps inner in a sub-window, and the area owns both. The enclosing window of
    // nested is thus two levels up, while a sub-window passed in finds itself.
    QMdiSubWindow* sub = area.addSubWindow(inner);
    QWidget* nested = NewControl(inner, 2, kKindEdit);
    EXPECT_EQ(GetEnclosingMdiSubWindow(nested), sub);
    EXPECT_EQ(GetEnclosingMdiSubWindow(sub), sub);
    EXPECT_TRUE(BringWindowToTop(nested));
}

TEST(WinApiWindows, ParentOfAControlIsItsWidgetElseTheMainWindow)
{
    QWidget form;
    QWidget* control = NewControl(&form, 1, kKindEdit);
    QWidget top;
    EXPECT_EQ(GetParent(control), &form);
    EXPECT_EQ(GetParent(&top), nullptr) << "no main window";

    QWidget mainWidget;
    CWnd main(&mainWidget);
    // The module state is shared, so the pointer is cleared at the end; otherwise it would outlive
    // main, which is a local.
    AfxGetModuleState()->m_pMainWnd = &main;
    EXPECT_EQ(GetParent(&top), &mainWidget);
    EXPECT_EQ(GetParent(&mainWidget), &mainWidget);
    AfxGetModuleState()->m_pMainWnd = nullptr;
}

TEST(WinApiWindows, SiblingOrderAndChildren)
{
    QWidget parent;
    // Qt keeps children in the order of creation, so the list is a, the QObject, b, control;
    // stepping from a to b has to skip the QObject.
    auto* a = new QWidget(&parent);
    new QObject(&parent);   // not a widget: skipped
    auto* b = new QWidget(&parent);
    QWidget* control = NewControl(&parent, 3, kKindEdit);

    EXPECT_EQ(GetTopWindow(&parent), a);
    EXPECT_EQ(GetWindow(&parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetNextWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), nullptr);
    EXPECT_EQ(GetWindow(control, GW_HWNDPREV), nullptr) << "only for windows";
    EXPECT_EQ(GetWindow(&parent, GW_HWNDNEXT), nullptr) << "no parent widget";
    EXPECT_EQ(GetWindow(a, 4), nullptr);
    EXPECT_TRUE(IsChild(&parent, b));
    EXPECT_FALSE(IsChild(a, b));
    EXPECT_FALSE(IsChild(&parent, nullptr));
}

TEST(WinApiWindows, EnableAnswersWhetherItWasDisabled)
{
    QWidget widget;
    // The result is the state before the call: an enabled widget gives FALSE even as it is being
    // disabled.
    EXPECT_FALSE(EnableWindow(&widget, FALSE));
    EXPECT_FALSE(IsWindowEnabled(&widget));
    EXPECT_TRUE(EnableWindow(&widget, TRUE));
    EXPECT_TRUE(IsWindowEnabled(&widget));
}

TEST(WinApiWindows, ScrollPositionOfSliders)
{
    QScrollBar bar;
    bar.setRange(0, 50);
    EXPECT_TRUE(SetScrollPos(&bar, SB_CTL, 20, TRUE));
    EXPECT_EQ(GetScrollPos(&bar, SB_VERT), 20);
    QWidget plain;
    EXPECT_EQ(GetScrollPos(&plain, SB_CTL), 0);
    // Both start at 5, so the zeros checked below must have been written by the call.
    int lo = 5;
    int hi = 5;
    GetScrollRange(&bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_TRUE(ShowScrollBar(&bar, SB_CTL, FALSE));
    EXPECT_FALSE(ShowScrollBar(&bar, SB_CTL, TRUE));
}

// Answers the next modal message box by pressing `press`, recording what it
// showed.
struct BoxAnswer {
    QMessageBox::StandardButton press = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString title;
    QString text;
    bool windowModal = false;

    void Arm()
    {
        // MessageBoxA blocks, so Arm has to be called first: the timer with 0 ms fires once the
        // box runs its event loop, and the lambda then presses the button from inside. It uses
        // this, so the BoxAnswer must live until the box has closed.
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            buttons = box->standardButtons();
            title = box->windowTitle();
            text = box->text();
            windowModal = box->windowModality() == Qt::WindowModal;
            if (press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(press)->click();
        });
    }
};

TEST(WinApiMessageBox, TypeGivesIconButtonsAndResult)
{
    struct Case {
        UINT type;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press = QMessageBox::NoButton;
        int result;
    };
    using B = QMessageBox;
    // The type combines a button set, an icon and flags: 0x24 is MB_YESNO (4) plus MB_ICONQUESTION
    // (0x20). A button set of 7 matches none of the known ones and falls back to a plain OK box.
    const Case cases[] = {
        {0x24, B::Question, B::Yes | B::No, B::Yes, IDYES},
        {0x24, B::Question, B::Yes | B::No, B::No, IDNO},
        {MB_OKCANCEL | MB_ICONSTOP, B::Critical, B::Ok | B::Cancel, B::Cancel, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONWARNING, B::Warning, B::Abort | B::Retry | B::Ignore, B::Ignore, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, B::NoIcon, B::Yes | B::No | B::Cancel, B::Cancel, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONINFORMATION, B::Information, B::Retry | B::Cancel, B::Retry, IDRETRY},
        {MB_OK | MB_SYSTEMMODAL, B::NoIcon, B::Ok, B::Ok, IDOK},
        {0x7, B::NoIcon, B::Ok, B::Ok, IDOK},
    };
    for (const Case& c : cases) {
        BoxAnswer answer;
        answer.press = c.press;
        answer.Arm();
        // The literal is split before the e because a hex escape takes every hex digit that
        // follows: \x9Fe would be read as one character. The bytes are UTF-8 and must arrive as
        // the same text in the box.
        EXPECT_EQ(MessageBoxA(nullptr, "Gr\xC3\xBC\xC3\x9F" "e", "Caption", c.type), c.result) << std::hex << c.type;
        EXPECT_EQ(answer.icon, c.icon) << std::hex << c.type;
        EXPECT_EQ(answer.buttons, c.buttons) << std::hex << c.type;
        EXPECT_EQ(answer.title, "Caption");
        EXPECT_EQ(answer.text, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"));
        EXPECT_TRUE(answer.windowModal);
    }
}

TEST(WinApiMessageBox, ClosedOtherwiseAnswersZero)
{
    BoxAnswer answer;
    answer.Arm();
    EXPECT_EQ(MessageBoxA(nullptr, "text", nullptr, MB_YESNO), 0);
}

TEST(WinApiKeyState, OnlyShiftControlAndCapsLockAreReported)
{
    // No key is held on the offscreen platform; caps lock comes from its provider.
    bool capsOn = true;
    // The provider reads capsOn by reference, so changing the variable later changes the answer;
    // it must be removed before capsOn goes out of scope.
    SetCapsLockProvider([&] { return capsOn; });
    struct Case {
        int key;
        SHORT expected;
    };
    // 0x14 is VK_CAPITAL; adding 0x100 shows that a key code is not cut to its low byte.
    const Case cases[] = {
        {VK_CAPITAL, 1}, {VK_SHIFT, 0}, {VK_CONTROL, 0}, {0x12 /* Alt */, 0}, {VK_LBUTTON, 0},
        {'A', 0},        {0x14 + 0x100, 0},                                   {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetKeyState(c.key), c.expected) << c.key;
    capsOn = false;
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    SetCapsLockProvider(nullptr);
}

} // namespace
} // namespace jx
