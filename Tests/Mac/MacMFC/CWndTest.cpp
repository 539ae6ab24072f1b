/*
 * Checks how CWnd objects are tied to Qt widgets, looked up again, created, restyled and
 * destroyed. Attaching binds a widget to its window object, FromHandle goes back from the widget
 * to the object, and GetDlgItem finds a child by its control ID or makes a temporary window of the
 * class that fits the kind. The tests keep asking both sides, the CWnd and the widget, since a
 * binding left behind on either would point to something deleted. Widgets are deleted through Qt's
 * deferred deletes, so those have to be delivered before a test can see a widget gone.
 */
#include "CWnd.h"

#include "ControlID.h"
#include "Controls/CButton.h"
#include "Controls/CComboBox.h"
#include "Controls/CEdit.h"
#include "Controls/CListBox.h"
#include "Controls/CScrollBar.h"
#include "Controls/CSliderCtrl.h"
#include "Controls/CSpinButtonCtrl.h"
#include "Controls/CStatic.h"
#include "Controls/CTabCtrl.h"
#include "Controls/CTreeCtrl.h"
#include "WinApi/WinApiWindows.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

// Makes the handles that are small numbers, such as 1 or -1. No widget lies behind them, so they
// may be compared but not dereferenced.
HWND Special(std::intptr_t value) { return reinterpret_cast<HWND>(value); }

// Qt holds back deferred deletes until control is back in an event loop. Naming the event type
// delivers them at once, which a test without a loop needs.
void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(CWndBinding, FromHandleFindsOnlyBoundObjects)
{
    QWidget widget;
    EXPECT_EQ(CWnd::FromHandle(&widget), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    for (std::intptr_t v : {-2, -1, 1})
        EXPECT_EQ(CWnd::FromHandle(Special(v)), nullptr) << v;

    {
        CWnd window(&widget);
        EXPECT_EQ(window.m_hWnd, &widget);
        EXPECT_EQ(CWnd::FromHandle(&widget), &window);
        EXPECT_EQ(window.Detach(), &widget);
        EXPECT_EQ(CWnd::FromHandle(&widget), nullptr);
        EXPECT_EQ(window.m_hWnd, nullptr);
    }

    // FromHandle must check what the property holds before using it as a pointer; an integer under
    // the same name gives null.
    widget.setProperty("CWnd", 17);   // not a window pointer
    EXPECT_EQ(CWnd::FromHandle(&widget), nullptr);
}

TEST(CWndBinding, SpecialHandlesAreStoredButNotBound)
{
    CWnd bottom(Special(1));
    EXPECT_EQ(bottom.m_hWnd, Special(1));
    EXPECT_EQ(CWnd::FromHandle(bottom.m_hWnd), nullptr);
}

TEST(CWndBinding, UnbindingLeavesANewerBindingAlone)
{
    QWidget widget;
    CWnd first(&widget);
    CWnd second;
    second.Attach(&widget);
    // The widget is bound to the second window by now, so the first one's Detach may only clear
    // its own side. Clearing the widget's binding as well would lose the second window.
    first.Detach();
    EXPECT_EQ(CWnd::FromHandle(&widget), &second);
}

TEST(CWndBinding, AttachTakesTheParentWindowOfAControl)
{
    QWidget form;
    CWnd formWindow(&form);
    auto* edit = new QLineEdit(&form);
    SetControlID(edit, 5, 0);

    CEdit control;
    ASSERT_TRUE(control.Attach(edit));
    // Attach got nothing but the widget; the parent is found through the window bound to the form.
    EXPECT_EQ(control.GetParent(), &formWindow);
    EXPECT_EQ(control.m_pControlWidget, edit);
    EXPECT_EQ(control.GetDlgCtrlID(), 5);
}

TEST(CWndPlaceholders, StandForTheZOrderPositions)
{
    EXPECT_EQ(CWnd::wndTop.m_hWnd, Special(0));
    EXPECT_EQ(CWnd::wndBottom.m_hWnd, Special(1));
    EXPECT_EQ(CWnd::wndTopMost.m_hWnd, Special(-1));
    EXPECT_EQ(CWnd::wndNoTopMost.m_hWnd, Special(-2));

    QWidget parent;
    auto* first = new QWidget(&parent);
    auto* second = new QWidget(&parent);
    CWnd window(first);
    // Qt keeps sibling widgets in stacking order in children(): index 0 is the bottom and last()
    // the top.
    ASSERT_EQ(parent.children().indexOf(first), 0);

    EXPECT_TRUE(window.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(parent.children().last(), first) << "raised above its sibling";
    second->raise();
    EXPECT_TRUE(window.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_EQ(parent.children().last(), second) << "no change of order asked for";

    // The emulated function maps the handles to their window objects: an
    // insert-after handle without one fails.
    EXPECT_TRUE(jx::SetWindowPos(first, nullptr, 3, 4, 50, 60, SWP_NOZORDER));
    EXPECT_EQ(first->geometry(), QRect(3, 4, 50, 60));
    EXPECT_FALSE(jx::SetWindowPos(first, second, 0, 0, 0, 0, 0));
    // The window to be moved needs a bound object too, not just the one to insert after.
    EXPECT_FALSE(jx::SetWindowPos(second, nullptr, 0, 0, 0, 0, 0));
}

// A form with one widget of every control kind, under a window bound to it.
class CWndDlgItemTest : public ::testing::Test {
protected:
    // Only the form is bound here. Widgets made by Add stay unbound until a test attaches one or
    // GetDlgItem makes a window for it.
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        window = std::make_unique<CWnd>();
        window->Attach(form.get());
    }

    // Puts a plain QWidget on the form, or on the given parent, whatever the kind. The kind stored
    // with the control ID is thus all that GetDlgItem can choose a class by.
    QWidget* Add(int id, UINT kind, QWidget* parent = nullptr)
    {
        auto* widget = new QWidget(parent != nullptr ? parent : form.get());
        SetControlID(widget, id, kind);
        return widget;
    }

    // Declared before the window so that it is destroyed after it, and the window still has a live
    // widget when it goes.
    std::unique_ptr<QWidget> form;
    std::unique_ptr<CWnd> window;
};

TEST_F(CWndDlgItemTest, MakesATemporaryControlOfTheKindsClass)
{
    struct Case {
        UINT kind;
        const CRuntimeClass* cls;
    };
    const Case cases[] = {
        {kKindButton, RUNTIME_CLASS(CButton)},       {kKindCheckBox, RUNTIME_CLASS(CButton)},
        {kKindRadioButton, RUNTIME_CLASS(CButton)},  {kKindGroupRadioButton, RUNTIME_CLASS(CButton)},
        {kKindComboBox, RUNTIME_CLASS(CComboBox)},   {kKindEditComboBox, RUNTIME_CLASS(CComboBox)},
        {kKindEdit, RUNTIME_CLASS(CEdit)},           {kKindStatic, RUNTIME_CLASS(CStatic)},
        {kKindGroupBox, RUNTIME_CLASS(CStatic)},     {kKindListBox, RUNTIME_CLASS(CListBox)},
        {kKindScrollBar, RUNTIME_CLASS(CScrollBar)}, {kKindSlider, RUNTIME_CLASS(CSliderCtrl)},
        {kKindSpin, RUNTIME_CLASS(CSpinButtonCtrl)}, {kKindTreeCtrl, RUNTIME_CLASS(CTreeCtrl)},
        {kKindTabs, RUNTIME_CLASS(CTabCtrl)},        {kKindWidget, RUNTIME_CLASS(CWnd)},
    };
    // Each case gets an ID of its own, from 101 on, so that no lookup finds the control of an
    // earlier case in the child map.
    int id = 100;
    for (const Case& c : cases) {
        ++id;
        QWidget* widget = Add(id, c.kind);
        CWnd* item = window->GetDlgItem(id);
        ASSERT_NE(item, nullptr) << c.cls->m_lpszClassName;
        // Compares the class itself, so a base or derived class in its place would fail.
        EXPECT_EQ(item->GetRuntimeClass(), c.cls);
        EXPECT_EQ(item->m_hWnd, widget);
        // A control knows two widgets: its own, and in m_pWindowWidget the form it was looked up
        // on.
        EXPECT_EQ(item->m_pControlWidget, widget);
        EXPECT_EQ(item->m_pWindowWidget, form.get());
        EXPECT_EQ(item->GetControlKind(), c.kind);
        EXPECT_EQ(item->GetParent(), window.get());
        EXPECT_TRUE(item->IsTemporary());
        EXPECT_EQ(CWnd::FromHandle(widget), item);
        EXPECT_EQ(window->GetDlgItem(id), item) << "the second call finds it in the child map";
    }
}

TEST_F(CWndDlgItemTest, NullForUnknownIdsAndKindsWithoutClass)
{
    ::testing::internal::CaptureStderr();
    // IDs 1 and 2 have named kinds without a class, 3 has a kind made up here, and 4 has no widget
    // at all.
    Add(1, kKindListCtrl);
    Add(2, kKindProgressBar);
    Add(3, MakeControlKind("Zzzz"));
    EXPECT_EQ(window->GetDlgItem(1), nullptr);
    EXPECT_EQ(window->GetDlgItem(2), nullptr);
    EXPECT_EQ(window->GetDlgItem(3), nullptr);
    EXPECT_EQ(window->GetDlgItem(4), nullptr);
    ::testing::internal::GetCapturedStderr();
    // A failed lookup must not leave an entry in the child map, not even a null one.
    EXPECT_TRUE(window->m_children.empty());
}

TEST_F(CWndDlgItemTest, ABoundWidgetAnswersItsOwnWindow)
{
    QWidget* widget = Add(9, kKindEdit);
    CEdit member;
    member.Attach(widget);
    // The existing binding wins over making a temporary, so the caller gets the member object
    // itself.
    EXPECT_EQ(window->GetDlgItem(9), &member);
    EXPECT_FALSE(member.IsTemporary());
}

TEST_F(CWndDlgItemTest, TemporaryParentIsTheWindowOfTheWidgetsParent)
{
    QWidget* group = Add(20, kKindGroupBox);
    CStatic groupWindow;
    groupWindow.Attach(group);
    // The check box lies inside the group box, so the search has to go deeper than the form's
    // direct children. Its parent is then the group's window, while the window that was asked
    // keeps the temporary in its child map.
    Add(21, kKindCheckBox, group);
    CWnd* item = window->GetDlgItem(21);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetParent(), &groupWindow);
    EXPECT_EQ(window->FindDlgItem(21), item) << "kept by the window that made it";
}

TEST_F(CWndDlgItemTest, TemporariesDieWithTheirWindow)
{
    QWidget* widget = Add(30, kKindEdit);
    ASSERT_NE(window->GetDlgItem(30), nullptr);
    window.reset();   // LeakSanitizer would report a temporary left behind
    // The widget outlives the window here, so a binding left on it would lead to a deleted
    // temporary.
    EXPECT_EQ(CWnd::FromHandle(widget), nullptr) << "its binding is undone";
}

TEST_F(CWndDlgItemTest, ARebuiltFormGetsAFreshTemporary)
{
    QWidget* first = Add(40, kKindEdit);
    ASSERT_NE(window->GetDlgItem(40), nullptr);
    delete first;   // the form's widgets are made anew for each run
    QWidget* second = Add(40, kKindEdit);
    // The temporary made for the first widget must not come back under the same ID, since its
    // widget is gone.
    CWnd* item = window->GetDlgItem(40);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_hWnd, second);
}

TEST_F(CWndDlgItemTest, DestroyWindowDetachesChildren)
{
    QWidget* widget = Add(50, kKindEdit);
    CEdit member;
    // Binds the member to the widget with ID 50 and enters it in the window's child map, both of
    // which DestroyWindow has to undo.
    member.SubclassDlgItem(50, window.get());
    EXPECT_EQ(window->FindDlgItem(50), &member);

    // False only says that no widget was destroyed. The window and its children are unbound all
    // the same, as the next lines check.
    EXPECT_FALSE(window->DestroyWindow()) << "the form is not the window's own widget";
    EXPECT_EQ(member.GetParent(), nullptr);
    EXPECT_EQ(member.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandle(widget), nullptr);
    EXPECT_EQ(CWnd::FromHandle(form.get()), nullptr);
    EXPECT_FALSE(window->DestroyWindow()) << "nothing bound any more";
}

TEST_F(CWndDlgItemTest, SetDlgCtrlIdMovesTheChildEntry)
{
    Add(60, kKindEdit);
    CEdit member;
    ASSERT_TRUE(member.SubclassDlgItem(60, window.get()));
    // Returns the old ID, 60, and moves the entry in the parent's child map to 61, so that a
    // lookup by the old number finds nothing.
    EXPECT_EQ(member.SetDlgCtrlID(61), 60);
    EXPECT_EQ(member.GetDlgCtrlID(), 61);
    EXPECT_EQ(window->FindDlgItem(60), nullptr);
    EXPECT_EQ(window->FindDlgItem(61), &member);
    ControlID identity;
    // GetControlID gives 0 on success. Number and kind are stored together on the widget, so a
    // change of the number has to carry the kind along.
    ASSERT_EQ(GetControlID(member.m_hWnd, identity), 0);
    EXPECT_EQ(identity.kind, kKindEdit);

    // A real window keeps a plain number.
    EXPECT_EQ(window->SetDlgCtrlID(7), 0);
    EXPECT_EQ(window->GetDlgCtrlID(), 7);
    EXPECT_EQ(window->SetDlgCtrlID(8), 7);
    // The number must not turn the form into a control: it still counts as a window.
    EXPECT_TRUE(IsWindowHandle(form.get()));
}

// A control that makes a line edit, and can be told to fail OnCreate.
class TestEdit : public CWnd {
public:
    TestEdit() { m_nKindTag = kKindEdit; }
    // Makes the widget and nothing more. Binding it, giving it its ID and entering it with the
    // parent is left to Create.
    BOOL CreateWidget(QWidget* parentWidget, const RECT&, DWORD, LPCSTR, UINT) override
    {
        m_pControlWidget = new QLineEdit(parentWidget);
        return TRUE;
    }
    // Keeps a copy of the struct for checks after Create has returned. A result of -1 makes Create
    // fail.
    int OnCreate(LPCREATESTRUCT cs) override
    {
        created = *cs;
        return failCreate ? -1 : CWnd::OnCreate(cs);
    }
    // Takes the widget's size at the moment of the call, so that a later resize cannot blur the
    // comparison.
    void OnSize(UINT, int cx, int cy) override
    {
        sized = QSize(cx, cy);
        widgetSize = m_pControlWidget->size();
    }

    CREATESTRUCT created{};
    QSize sized{-1, -1};
    QSize widgetSize;
    bool failCreate = false;
};

TEST(CWndCreate, ControlIsBoundIdentifiedAndRegistered)
{
    QWidget form;
    CWnd parent(&form);
    TestEdit edit;
    ASSERT_TRUE(edit.Create("EDIT", nullptr, WS_VISIBLE | WS_TABSTOP, CRect(1, 2, 30, 40), &parent, 77));

    ASSERT_NE(edit.m_pControlWidget, nullptr);
    EXPECT_EQ(edit.m_hWnd, edit.m_pControlWidget);
    EXPECT_EQ(edit.m_pControlWidget->parentWidget(), &form);
    EXPECT_EQ(CWnd::FromHandle(edit.m_hWnd), &edit);
    EXPECT_EQ(edit.GetDlgCtrlID(), 77);
    // WS_CHILD was not among the styles passed; Create adds it.
    EXPECT_EQ(edit.GetStyle(), WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    EXPECT_EQ(parent.FindDlgItem(77), &edit);
    EXPECT_EQ(edit.GetParent(), &parent);
    EXPECT_EQ(edit.created.x, 1);
    // The struct carries a height and not the bottom edge: 40 - 2 = 38.
    EXPECT_EQ(edit.created.cy, 38);
    EXPECT_EQ(edit.sized, edit.widgetSize) << "OnSize gets the client size";
    EXPECT_FALSE(edit.m_pControlWidget->isHidden());
    EXPECT_EQ(edit.m_nWiring, 1);

    // A QPointer turns null when its widget is deleted. DestroyWindow clears the window's handle
    // at once but only schedules the deletion, so the widget goes when the deferred deletes run.
    QPointer<QWidget> widget = edit.m_pControlWidget;
    EXPECT_TRUE(edit.DestroyWindow()) << "its own widget is scheduled for deletion";
    EXPECT_EQ(edit.m_hWnd, nullptr);
    RunDeferredDeletes();
    EXPECT_TRUE(widget.isNull());
}

TEST(CWndCreate, FailedOnCreateUndoesEverything)
{
    QWidget form;
    CWnd parent(&form);
    TestEdit edit;
    edit.failCreate = true;
    // The widget exists by the time OnCreate fails, so Create has to take back the handle, the
    // parent, the child entry and the widget.
    EXPECT_FALSE(edit.Create("EDIT", nullptr, 0, CRect(), &parent, 5));
    EXPECT_EQ(edit.m_hWnd, nullptr);
    EXPECT_EQ(edit.m_pControlWidget, nullptr);
    EXPECT_EQ(edit.GetParent(), nullptr);
    EXPECT_EQ(parent.FindDlgItem(5), nullptr);
    RunDeferredDeletes();
    EXPECT_TRUE(form.children().isEmpty()) << "the widget made was deleted";
}

TEST(CWndCreate, BaseMakesNoWidget)
{
    CWnd window;
    // CWnd itself supplies no widget, so creation fails unless a derived class overrides
    // CreateWidget.
    EXPECT_FALSE(window.Create(nullptr, nullptr, 0, CRect(), nullptr, 1));
    EXPECT_EQ(window.m_hWnd, nullptr);
}

TEST(CWndStyle, ModifyStyleStoresOnlyChanges)
{
    QWidget form;
    auto* widget = new QWidget(&form);
    SetControlID(widget, 3, kKindEdit);
    // Hidden, the widget adds no WS_VISIBLE, which leaves WS_CHILD as the whole style.
    widget->hide();
    CWnd control(widget);
    EXPECT_EQ(control.GetStyle(), WS_CHILD);
    // Removes a bit that is not set and adds one that is: the style stays the same, so the result
    // is false.
    EXPECT_FALSE(control.ModifyStyle(WS_VISIBLE, WS_CHILD));
    EXPECT_TRUE(control.ModifyStyle(0, WS_TABSTOP));
    EXPECT_EQ(control.GetStyle(), WS_CHILD | WS_TABSTOP);
    // Both masks work in one call: WS_CHILD goes and WS_BORDER comes, while WS_TABSTOP from the
    // step before stays.
    EXPECT_TRUE(control.ModifyStyle(WS_CHILD, WS_BORDER));
    EXPECT_EQ(control.GetStyle(), WS_TABSTOP | WS_BORDER);

    // A real window's style is read from Qt and not stored; the flags still
    // reach SetWindowPos.
    auto* view = new QWidget(&form);
    view->hide();
    CWnd window(view);
    EXPECT_TRUE(window.ModifyStyle(0, WS_VSCROLL, SWP_SHOWWINDOW));
    EXPECT_FALSE(view->isHidden()) << "the flags reached SetWindowPos";
}

TEST(CWndCapture, OneProcessWideHolder)
{
    CWnd a;
    CWnd b;
    // SetCapture returns the former holder, first null and then a. Neither window has a widget, so
    // capture is kept by window object and needs no handle.
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(b.SetCapture(), &a);
    EXPECT_EQ(CWnd::GetCapture(), &b);
    EXPECT_TRUE(jx::ReleaseCapture());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

} // namespace
} // namespace jx
