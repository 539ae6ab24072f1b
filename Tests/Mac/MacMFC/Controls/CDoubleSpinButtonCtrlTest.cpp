/*
 * Checks a spin control for fractional values against a real QDoubleSpinBox, which the control
 * either creates under a parent window or borrows through Attach. The tests change range and
 * position through the control and read the result back from it, while a counter on the widget's
 * valueChanged shows that program changes stay silent. Attached widgets live on the stack, so the
 * tests detach the control before they end.
 */
#include "Controls/CDoubleSpinButtonCtrl.h"

#include "ControlID.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(CDoubleSpinButtonCtrl, CreateMakesADoubleSpinBox)
{
    QWidget form;
    CWnd parent(&form);
    CDoubleSpinButtonCtrl control;
    CWnd& window = control;
    ASSERT_TRUE(window.Create("msctls_updown32", nullptr, 0, CRect(0, 0, 40, 20), &parent, 33));

    auto* spin = dynamic_cast<QDoubleSpinBox*>(control.m_hWnd);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->parentWidget(), &form);
    EXPECT_EQ(spin->minimum(), 0.0);
    EXPECT_EQ(spin->maximum(), 100.0);
    EXPECT_EQ(spin->singleStep(), 1.0);
    EXPECT_EQ(spin->value(), 0.0);
    ControlID identity;
    ASSERT_EQ(GetControlID(spin, identity), 0);
    EXPECT_EQ(identity, (ControlID{33, kKindDoubleSpin}));
    EXPECT_EQ(parent.FindDlgItem(33), &control);
    control.DestroyWindow();
}

TEST(CDoubleSpinButtonCtrl, ValuesAndRangeAreSetQuietly)
{
    QDoubleSpinBox spin;
    SetControlID(&spin, 1, 0);
    int valueChanges = 0;
    QObject::connect(&spin, &QDoubleSpinBox::valueChanged, [&] { ++valueChanges; });
    CDoubleSpinButtonCtrl control;
    ASSERT_TRUE(control.Attach(&spin));

    control.SetRange(-10.0, 10.0);
    EXPECT_EQ(control.SetPos(3.75), 0.0);
    EXPECT_EQ(control.GetPos(), 3.75);
    // The return value loses its fraction although the stored value keeps it: 3.75 comes back as
    // 3, while GetPos still answered 3.75.
    EXPECT_EQ(control.SetPos(-2.5), 3.0) << "the previous value, truncated";
    EXPECT_EQ(control.SetPos(1.0), -2.0) << "truncated toward zero";

    control.SetRange(5.0, 8.0);   // pulls the value up to the new minimum
    EXPECT_EQ(control.GetPos(), 5.0);
    EXPECT_EQ(valueChanges, 0);
    // The silence must not outlast the call, or later edits by the user would go unnoticed.
    EXPECT_FALSE(spin.signalsBlocked());
    control.Detach();
}

TEST(CDoubleSpinButtonCtrl, WithoutADoubleSpinBoxNothingHappens)
{
    CDoubleSpinButtonCtrl unbound;
    EXPECT_EQ(unbound.SetPos(4.0), 0.0);
    EXPECT_EQ(unbound.GetPos(), 0.0);
    unbound.SetRange(1.0, 2.0);

    QSpinBox integer;
    integer.setValue(7);
    SetControlID(&integer, 2, 0);
    CDoubleSpinButtonCtrl control;
    // Attach accepts a widget of another type, so the later calls have to cope with it themselves.
    ASSERT_TRUE(control.Attach(&integer));
    EXPECT_EQ(control.SetPos(4.0), 0.0);
    EXPECT_EQ(control.GetPos(), 0.0);
    // Had this range reached the QSpinBox, its 7 would have been pulled up to 50.
    control.SetRange(50.0, 60.0);
    EXPECT_EQ(integer.value(), 7);
    control.Detach();
}

} // namespace
} // namespace jx
