/*
 * Checks a radio button that acts for its whole QButtonGroup. Enabling or disabling it carries
 * over to the other buttons, and the static index calls read and set the checked button by its
 * place in the group. Without a group it behaves as an ordinary button.
 */
#include "Controls/JXQtRadioButtonG.h"

#include <QButtonGroup>
#include <QGroupBox>

#include <gtest/gtest.h>

namespace jx {
namespace {

// A form's radio group: the first button stands for the group.
class JXQtRadioButtonGTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The buttons are children of box, which deletes them. The order of the addButton calls
        // gives the indices 0, 1 and 2.
        first = new JXQtRadioButtonG(&box);
        second = new QRadioButton(&box);
        third = new QRadioButton(&box);
        group.addButton(first);
        group.addButton(second);
        group.addButton(third);
    }

    QGroupBox box;
    QButtonGroup group;
    JXQtRadioButtonG* first = nullptr;
    QRadioButton* second = nullptr;
    QRadioButton* third = nullptr;
};

TEST_F(JXQtRadioButtonGTest, EnablingTheFirstButtonMovesTheGroup)
{
    first->setEnabled(false);
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(third->isEnabled());
    first->setEnabled(true);
    EXPECT_TRUE(second->isEnabled());
    EXPECT_TRUE(third->isEnabled());
}

TEST_F(JXQtRadioButtonGTest, ADisabledContainerDoesNotLeaveTheGroupDisabled)
{
    // Disabling the container also disables the first button. If that were passed on as an
    // explicit setEnabled(false), the others would stay disabled after the container is enabled
    // again.
    box.setEnabled(false);
    EXPECT_FALSE(first->isEnabled());
    box.setEnabled(true);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(second->isEnabled());
    EXPECT_TRUE(third->isEnabled());
}

TEST_F(JXQtRadioButtonGTest, CheckedIndex)
{
    // -1 means that no button of the group is checked.
    EXPECT_EQ(JXQtRadioButtonG::GetCheckedIndex(first), -1);
    third->setChecked(true);
    EXPECT_EQ(JXQtRadioButtonG::GetCheckedIndex(first), 2);

    JXQtRadioButtonG::SetCheckedIndex(first, 1);
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(JXQtRadioButtonG::GetCheckedIndex(first), 1);

    // -1 and 3 lie just outside the valid 0 to 2, so -1 cannot be used to clear the selection.
    for (int outside : {-1, 3})
        JXQtRadioButtonG::SetCheckedIndex(first, outside);
    EXPECT_EQ(JXQtRadioButtonG::GetCheckedIndex(first), 1) << "an index outside the group changes nothing";
}

TEST(JXQtRadioButtonGAlone, WithoutGroupItIsAPlainButton)
{
    JXQtRadioButtonG button;
    button.setChecked(true);
    // Even a checked button has no index without a group.
    EXPECT_EQ(JXQtRadioButtonG::GetCheckedIndex(&button), -1);
    JXQtRadioButtonG::SetCheckedIndex(&button, 0);
    button.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
}

} // namespace
} // namespace jx
