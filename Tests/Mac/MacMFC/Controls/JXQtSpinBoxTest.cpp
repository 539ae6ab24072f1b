/*
 * Checks JXQtSpinBox and the hidden line edit that mirrors it. Text set in the edit becomes the
 * value without a notification, and a value set on the spin box is copied to the edit and notifies
 * once. The inverted mode swaps the arrows, which affects both the steps and the arrows reported
 * as enabled.
 */
#include "Controls/JXQtSpinBox.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace jx {
namespace {

// Exposes the arrow state.
class SpinBox : public JXQtSpinBox {
public:
    using JXQtSpinBox::stepEnabled;
};

// Both halves of the key stroke are sent directly, so neither focus nor an event loop is needed.
void PressArrow(QWidget& widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

TEST(JXQtSpinBox, CompanionIsAHiddenChildEdit)
{
    JXQtSpinBox spin;
    QLineEdit* companion = spin.GetEdit();
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(companion->parent(), &spin);
    // A maximum size of 0 by 0 keeps the edit out of sight.
    EXPECT_EQ(companion->maximumSize(), QSize(0, 0));
}

TEST(JXQtSpinBox, CompanionAndSpinBoxFollowEachOther)
{
    JXQtSpinBox spin;
    spin.setRange(0, 50);
    QLineEdit* companion = spin.GetEdit();
    int valueChanges = 0;
    QObject::connect(&spin, &QSpinBox::valueChanged, [&] { ++valueChanges; });

    companion->setText("12");
    EXPECT_EQ(spin.value(), 12);
    EXPECT_EQ(valueChanges, 0) << "a value set through the edit does not notify";
    EXPECT_EQ(companion->text(), "12");

    spin.setValue(20);
    EXPECT_EQ(companion->text(), "20");
    // The new text in the edit comes back to the spin box as an echo. It finds 20 already set, so
    // the count stays at 1.
    EXPECT_EQ(valueChanges, 1) << "the echo through the companion changes nothing more";
    EXPECT_FALSE(spin.signalsBlocked());
}

TEST(JXQtSpinBox, DecoratedTextIsNotReadBackAsAValue)
{
    JXQtSpinBox spin;
    spin.setRange(0, 100);
    spin.setSuffix(" cm");
    spin.setValue(30);
    // The edit receives the text with its suffix. Were "30 cm" taken for a number on the way back,
    // the value could be lost.
    EXPECT_EQ(spin.GetEdit()->text(), "30 cm");
    EXPECT_EQ(spin.value(), 30);
}

TEST(JXQtSpinBox, InvertedArrowsRunBackwards)
{
    JXQtSpinBox spin;
    spin.setRange(0, 10);
    spin.SetInverted(true);

    // Inverted, Up means one less, and at 0 there is nothing below. The two Down presses then lead
    // to 2, and one Up back to 1.
    PressArrow(spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 0) << "up is disabled at the minimum";
    PressArrow(spin, Qt::Key_Down);
    PressArrow(spin, Qt::Key_Down);
    EXPECT_EQ(spin.value(), 2);
    PressArrow(spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 1);

    spin.SetInverted(false);
    // With the inversion off, steps count upwards again: 1 + 3 = 4.
    spin.stepBy(3);
    EXPECT_EQ(spin.value(), 4);
}

TEST(JXQtSpinBox, InvertedArrowStates)
{
    using SE = QAbstractSpinBox::StepEnabled;
    struct Case {
        int value;
        bool readOnly;
        bool wrapping;
        SE expected;
    };
    // At 0 the value can only rise, which is the Down arrow when inverted; at 10 it is the
    // reverse. Wrapping enables both ends, and read-only wins over wrapping.
    const Case cases[] = {
        {0, false, false, QAbstractSpinBox::StepDownEnabled},
        {10, false, false, QAbstractSpinBox::StepUpEnabled},
        {5, false, false, QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled},
        {0, false, true, QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled},
        {5, true, true, QAbstractSpinBox::StepNone},
    };
    for (const Case& c : cases) {
        SpinBox spin;
        spin.setRange(0, 10);
        spin.setValue(c.value);
        spin.setReadOnly(c.readOnly);
        spin.setWrapping(c.wrapping);
        spin.SetInverted(true);
        EXPECT_EQ(spin.stepEnabled(), c.expected) << c.value << " " << c.readOnly << " " << c.wrapping;
    }
    SpinBox plain;
    plain.setRange(0, 10);
    // The value starts at the minimum 0, so only Up is possible here, the opposite of the first
    // inverted case.
    EXPECT_EQ(plain.stepEnabled(), QAbstractSpinBox::StepUpEnabled) << "without the flag: Qt's answer";
}

} // namespace
} // namespace jx
