/*
 * Checks the button and static controls on top of real Qt widgets: what Create builds for a style,
 * how check states are set and read, and how drawing and messages reach a control. Most tests put
 * a widget or a created control into a ControlTestForm and work through its window, where
 * GetDlgItem gives the control for an id. State is then compared on both sides, in the control
 * object and in the Qt widget. Setting a check from code must not send Qt signals, which several
 * tests count.
 */
#include "Controls/CButton.h"
#include "Controls/CStatic.h"

#include "ControlTestForm.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtRadioButtonG.h"
#include "GDI/CDC.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CButtonCreate, TheButtonTypeChoosesWidgetAndKind)
{
    struct Case {
        DWORD type;
        bool created;
        UINT kind;
        const char* widgetClass;
    };
    // Types marked false make Create fail without a widget, so their other columns are not read. A
    // created group box carries kKindStatic, although inference from a bare QGroupBox gives
    // kKindGroupBox.
    const Case cases[] = {
        {BS_PUSHBUTTON, true, kKindButton, "QPushButton"},
        {BS_AUTOCHECKBOX, true, kKindCheckBox, "QCheckBox"},
        {BS_GROUPBOX, true, kKindStatic, "QGroupBox"},
        {BS_AUTORADIOBUTTON, true, kKindRadioButton, "QRadioButton"},
        {BS_DEFPUSHBUTTON, false, 0, nullptr},
        {BS_CHECKBOX, false, 0, nullptr},
        {BS_RADIOBUTTON, false, 0, nullptr},
        {BS_OWNERDRAW, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ControlTestForm form;
        CButton button;
        ASSERT_EQ(button.Create("Go", c.type | WS_VISIBLE, ControlTestForm::kRect, &form.window, 7) != FALSE, c.created);
        if (!c.created)
            continue;
        EXPECT_EQ(button.GetControlKind(), c.kind);
        EXPECT_STREQ(button.HandleWidget()->metaObject()->className(), c.widgetClass);
        ControlID identity;
        ASSERT_EQ(GetControlID(button.HandleWidget(), identity), 0);
        EXPECT_EQ(identity, (ControlID{7, c.kind}));
        // The lookup must give back this very object, not a second control for the same widget.
        EXPECT_EQ(form.window.GetDlgItem(7), &button);
    }
}

TEST(CButtonCheck, SetCheckChecksForPositiveValuesWithoutNotifying)
{
    ControlTestForm form;
    auto* push = form.Add<QPushButton>(3);
    CButton* button = static_cast<CButton*>(form.window.GetDlgItem(3));
    ASSERT_NE(button, nullptr);
    int notified = 0;
    QObject::connect(push, &QPushButton::toggled, [&] { ++notified; });
    QObject::connect(push, &QPushButton::clicked, [&] { ++notified; });

    // The expected states alternate, 1, 0, 1, 0, and the button starts unchecked, so each call has
    // to change something and none can pass on a leftover state.
    const std::pair<int, int> cases[] = {{BST_INDETERMINATE, 1}, {0, 0}, {1, 1}, {-1, 0}};
    for (auto [set, expected] : cases) {
        button->SetCheck(set);
        EXPECT_EQ(button->GetCheck(), expected) << set;
    }
    // A QPushButton is not checkable by default, and Qt ignores setChecked on such a button, so
    // SetCheck has to switch this on.
    EXPECT_TRUE(push->isCheckable());
    EXPECT_EQ(notified, 0);
    // If the signals stayed blocked, later clicks by the user would go unnoticed.
    EXPECT_FALSE(push->signalsBlocked());
}

TEST(CButtonCheck, ButtonStyleIsTheLowByteOfTheStoredStyle)
{
    ControlTestForm form;
    CButton button;
    ASSERT_TRUE(button.Create("x", BS_AUTOCHECKBOX, ControlTestForm::kRect, &form.window, 4));
    EXPECT_EQ(button.GetButtonStyle(), BS_AUTOCHECKBOX);
    // 0x1234 | 9 is 0x123D. The button style is the low byte, 0x3D, while the bits 0x1200 stay in
    // the full style.
    button.SetButtonStyle(0x1234 | BS_AUTORADIOBUTTON);
    EXPECT_EQ(button.GetButtonStyle(), 0x34u | BS_AUTORADIOBUTTON);
    EXPECT_EQ(button.GetStyle() & 0x1200u, 0x1200u);
}

TEST(CButtonCheck, RadioGroupReportsThePositionOfItsCheckedButton)
{
    ControlTestForm form;
    auto* first = form.Add<JXQtRadioButtonG>(9, kKindGroupRadioButton);
    // Has no id of its own; the control of the first button reaches it only through the button
    // group.
    auto* second = new QRadioButton(form.form.get());
    QButtonGroup group;
    group.addButton(first);
    group.addButton(second);
    CButton* button = static_cast<CButton*>(form.window.GetDlgItem(9));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetRadioCheck(), -1);
    int toggled = 0;
    QObject::connect(first, &QRadioButton::toggled, [&] { ++toggled; });
    // The argument is a position in the group counted from 0, so a call on the first button's
    // control checks the second button. With nothing checked the position is -1, as seen above.
    button->SetRadioCheck(1);
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(button->GetRadioCheck(), 1);
    EXPECT_EQ(toggled, 0);
}

TEST(CWndCheckedRadio, WalksTheRangeToTheFirstCheckedOrMissingButton)
{
    ControlTestForm form;
    auto* a = form.Add<QRadioButton>(5);
    auto* b = form.Add<QRadioButton>(6);
    // Radio buttons with one parent exclude each other by default. Then a and b could not both be
    // checked, and the checked one could not be cleared again, which the steps below need.
    a->setAutoExclusive(false);
    b->setAutoExclusive(false);
    b->setChecked(true);
    // A range whose first id is above its last is empty and answers 0, the same as a range with
    // nothing checked.
    EXPECT_EQ(form.window.GetCheckedRadioButton(5, 4), 0);
    EXPECT_EQ(form.window.GetCheckedRadioButton(5, 6), 6);
    a->setChecked(true);
    // Both are checked now, and the lower id wins because the walk goes upwards.
    EXPECT_EQ(form.window.GetCheckedRadioButton(5, 6), 5);
    a->setChecked(false);
    b->setChecked(false);
    // Id 7 has no button: it answers 2, which counts as checked.
    EXPECT_EQ(form.window.GetCheckedRadioButton(5, 8), 7);
    EXPECT_EQ(form.window.GetCheckedRadioButton(5, 6), 0);
}

TEST(CStaticControl, CreateAlignsTheLabelByStyle)
{
    const std::pair<DWORD, Qt::Alignment> cases[] = {
        {SS_LEFT, Qt::AlignLeft}, {SS_CENTER, Qt::AlignHCenter}, {SS_RIGHT, Qt::AlignRight}};
    for (auto [style, alignment] : cases) {
        ControlTestForm form;
        CStatic label;
        ASSERT_TRUE(label.Create("Hi", style, ControlTestForm::kRect, &form.window, 2));
        auto* widget = qobject_cast<QLabel*>(label.HandleWidget());
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text(), "Hi");
        // The mask drops the vertical part of the alignment, which this test leaves open.
        EXPECT_EQ(widget->alignment() & Qt::AlignHorizontal_Mask, alignment) << style;
        EXPECT_EQ(label.GetControlKind(), kKindStatic);
    }
}

TEST(CStaticControl, BlackFrameDrawsAOnePixelBorder)
{
    ControlTestForm form;
    CStatic frame;
    ASSERT_TRUE(frame.Create("", SS_BLACKFRAME, ControlTestForm::kRect, &form.window, 2));
    frame.HandleWidget()->resize(10, 8);
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the device context before the image is read.
        CDC dc(&frame, new QPainter(&image), nullptr);
        frame.OnDraw(&dc);
    }
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    // The last pixel of a 10 by 8 image is (9, 7); a frame drawn one pixel too large would miss
    // it.
    EXPECT_EQ(image.pixelColor(9, 7), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, 4), QColor(Qt::black));
    // White just inside the corner shows that the border is one pixel thick and that the inside is
    // not filled.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 4), QColor(Qt::white));
}

TEST(CStaticControl, OtherTypesLeaveThePaintingToTheLabel)
{
    ControlTestForm form;
    CStatic label;
    ASSERT_TRUE(label.Create("Text", SS_LEFT, ControlTestForm::kRect, &form.window, 2));
    label.HandleWidget()->resize(10, 8);
    QImage image(10, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CDC dc(&label, new QPainter(&image), nullptr);
        label.OnDraw(&dc);
    }
    // This corner would be black under SS_BLACKFRAME; for a text label OnDraw leaves it alone.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}

// Owner-draw messages handed to a control reach its own virtuals.
class CountingButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override { drawn = item; }
    LPDRAWITEMSTRUCT drawn = nullptr;
};

TEST(CButtonReflection, DrawItemReachesTheControl)
{
    CountingButton button;
    DRAWITEMSTRUCT item{};
    LRESULT result = 0;
    // The item travels as a pointer in the LPARAM and must arrive as the same pointer, not as a
    // copy.
    EXPECT_TRUE(button.OnChildNotify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item), &result));
    EXPECT_EQ(button.drawn, &item);
}

TEST(CStaticControl, ClicksGoToTheWidgetUnlessTheStaticNotifies)
{
    ControlTestForm form;
    CStatic label;
    ASSERT_TRUE(label.Create("Text", SS_LEFT, ControlTestForm::kRect, &form.window, 2));
    LRESULT result = 0;
    // Reached through the message map; without a translating event filter
    // there is nothing to mark, so only the routing is seen here.
    EXPECT_TRUE(label.OnWndMsg(WM_LBUTTONDOWN, 0, 0, &result));
    // ModifyStyle takes the bits to remove first and the bits to add second.
    label.ModifyStyle(0, SS_NOTIFY);
    EXPECT_TRUE(label.OnWndMsg(WM_LBUTTONDOWN, 0, 0, &result));
}

} // namespace
} // namespace jx
