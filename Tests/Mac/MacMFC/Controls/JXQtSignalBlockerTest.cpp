/*
 * Checks that JXQtSignalBlocker silences a list of objects for its lifetime, can be switched off
 * and on in between, and ends with them unblocked. The edit belonging to a JXQtSpinBox is an
 * exception, since the spin box depends on its signals.
 */
#include "Controls/JXQtSignalBlocker.h"

#include "Controls/JXQtSpinBox.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(JXQtSignalBlocker, BlocksWhileItLivesAndLeavesEverythingUnblocked)
{
    QObject first;
    QObject second;
    second.blockSignals(true);   // blocked before: unblocked afterwards all the same
    {
        // Null entries are allowed and skipped.
        JXQtSignalBlocker blocker{&first, nullptr, &second};
        EXPECT_TRUE(first.signalsBlocked());
        EXPECT_TRUE(second.signalsBlocked());
        blocker.SetBlocked(false);
        EXPECT_FALSE(first.signalsBlocked());
        EXPECT_FALSE(second.signalsBlocked());
        blocker.SetBlocked(true);
        EXPECT_TRUE(first.signalsBlocked());
    }
    EXPECT_FALSE(first.signalsBlocked());
    EXPECT_FALSE(second.signalsBlocked());
}

TEST(JXQtSignalBlocker, SurvivesAnObjectDeletedWhileBlocked)
{
    auto* doomed = new QObject;
    QObject kept;
    // Declared after kept, so it is destroyed first and its destructor still finds that object
    // alive.
    JXQtSignalBlocker blocker{doomed, &kept};
    delete doomed;
    blocker.SetBlocked(false);   // AddressSanitizer would catch a stale pointer
    EXPECT_FALSE(kept.signalsBlocked());
}

TEST(JXQtSignalBlocker, LeavesTheSpinBoxCompanionTalking)
{
    JXQtSpinBox spin;
    QLineEdit* companion = spin.GetEdit();
    int valueChanges = 0;
    QObject::connect(&spin, &QSpinBox::valueChanged, [&] { ++valueChanges; });

    // The companion is listed but stays unblocked: its text change is what carries a new value to
    // the spin box.
    JXQtSignalBlocker blocker{&spin, companion};
    EXPECT_TRUE(spin.signalsBlocked());
    EXPECT_FALSE(companion->signalsBlocked());

    // Text set through the companion still reaches the spin box, quietly.
    companion->setText("7");
    EXPECT_EQ(spin.value(), 7);
    EXPECT_EQ(valueChanges, 0);
    // The spin box blocks its own signals while it takes the text, and must afterwards return to
    // the blocked state it had before.
    EXPECT_TRUE(spin.signalsBlocked()) << "the companion's own blocking must not end ours";
    spin.setValue(9);
    EXPECT_EQ(valueChanges, 0);
}

} // namespace
} // namespace jx
