/*
 * Checks the calls that reach a form's controls by id: check states, radio groups, and item text
 * and numbers. The fixture builds a real widget form, gives each control its id and then attaches
 * the window, so the tests act through the window and read the result from the Qt controls.
 * Missing ids, controls of the wrong kind and a window without a form are covered as well.
 */
#include "CWnd.h"

#include "CString.h"
#include "ControlID.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

// A form bound to a window, with a check box, a checkable push button that
// shares the check box's id, three radio buttons and an edit field.
class CWndDialogItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<QWidget>();
        // The push button is created before the check box with the same id. A search in creation
        // order would find it first, so the check box winning shows that the kind of control
        // decides.
        push = Add<QPushButton>(1);
        push->setCheckable(true);
        check = Add<QCheckBox>(1);
        for (int i = 0; i < 3; ++i)
            radios[i] = Add<QRadioButton>(10 + i);
        edit = Add<QLineEdit>(3);
        window.Attach(form.get());
    }

    template <class W>
    W* Add(int id)
    {
        auto* widget = new W(form.get());
        SetControlID(widget, id, 0);
        return widget;
    }

    // Owns all the controls, which are its children; the raw pointers below are only for looking
    // at them. It is declared before the window, so the window object is destroyed first.
    std::unique_ptr<QWidget> form;
    CWnd window;
    QPushButton* push = nullptr;
    QCheckBox* check = nullptr;
    QRadioButton* radios[3] = {};
    QLineEdit* edit = nullptr;
};

TEST_F(CWndDialogItemsTest, CheckDlgButtonPrefersCheckBoxesAndBlocksSignals)
{
    int toggles = 0;
    QObject::connect(check, &QCheckBox::toggled, [&] { ++toggles; });

    window.CheckDlgButton(1, 1);
    EXPECT_TRUE(check->isChecked());
    EXPECT_FALSE(push->isChecked()) << "check boxes are searched before push buttons";
    EXPECT_EQ(window.IsDlgButtonChecked(1), 1u);
    // The state changed but the toggled signal did not arrive, so code connected to the box does
    // not react to a change made by the program.
    EXPECT_EQ(toggles, 0);

    window.CheckDlgButton(1, 2);   // not a check state: nothing
    EXPECT_TRUE(check->isChecked());
    window.CheckDlgButton(1, 0);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(window.IsDlgButtonChecked(1), 0u);
    EXPECT_EQ(toggles, 0);
}

TEST_F(CWndDialogItemsTest, IsDlgButtonCheckedAnswersTwoWithoutAButton)
{
    // 2 is neither of the two check states, so callers can tell a missing button from an unchecked
    // one.
    EXPECT_EQ(window.IsDlgButtonChecked(99), 2u);
    EXPECT_EQ(window.IsDlgButtonChecked(3), 2u) << "an edit field is no button";
    CWnd unbound;
    EXPECT_EQ(unbound.IsDlgButtonChecked(1), 2u);
}

TEST_F(CWndDialogItemsTest, CheckRadioButtonChecksOneOfTheRange)
{
    // One button of the group starts checked, so the call has to clear it as well as set the new
    // one.
    radios[0]->setChecked(true);
    int toggles = 0;
    QObject::connect(radios[1], &QRadioButton::toggled, [&] { ++toggles; });

    window.CheckRadioButton(10, 12, 11);
    EXPECT_FALSE(radios[0]->isChecked());
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_FALSE(radios[2]->isChecked());
    EXPECT_EQ(toggles, 1) << "signals are not blocked";
    EXPECT_EQ(window.IsDlgButtonChecked(11), 1u);
}

TEST_F(CWndDialogItemsTest, ItemTextAndNumbers)
{
    // The value travels as unsigned 4294967271 but is written as a signed number, which gives
    // "-25" and reads back as -25.
    window.SetDlgItemInt(3, static_cast<UINT>(-25));
    EXPECT_EQ(edit->text(), "-25");
    EXPECT_EQ(window.GetDlgItemInt(3), -25);

    // Reading a number stops at the first character that is not a digit, so "12abc" gives 12 and
    // not 0.
    window.SetDlgItemText(3, "12abc");
    EXPECT_EQ(window.GetDlgItemInt(3), 12);

    window.SetDlgItemText(3, "Gr\xC3\xBC\xC3\x9F" "e");
    CString text;
    // The two non-ASCII letters take two bytes each in UTF-8: 1 + 1 + 2 + 2 + 1 = 7 for five
    // letters.
    EXPECT_EQ(window.GetDlgItemText(3, text), 7) << "the length counts bytes";
    EXPECT_STREQ(text, "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST_F(CWndDialogItemsTest, MissingItemGivesZeroAndEmptyText)
{
    ::testing::internal::CaptureStderr();   // the lookup reports the miss
    // Starts with a text so that the empty result shows the string was cleared and not just left
    // alone.
    CString text("old");
    EXPECT_EQ(window.GetDlgItemText(42, text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(window.GetDlgItemInt(42), 0);
    // Writing to an id that does not exist must simply return.
    window.SetDlgItemText(42, "x");
    ::testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace jx
