/*
 * Exercises a check-box list both through its wrapper calls and through the Qt list widget behind
 * it. The fixture records each check-state change the model reports as a toggle id, so a test can
 * tell a silent check set by code from a user's click, which must arrive as one id.
 */
#include "CCheckScrollListBox.h"

#include "ScrollListBoxTestSupport.h"

#include <QTest>

namespace jx::test {
namespace {

class CCheckScrollListBoxTest : public ScrollListFixture<CCheckScrollListBox> {
protected:
    void SetUp() override
    {
        ScrollListFixture::SetUp();
        // What the dialogs do: a change of the check-state role is a toggle.
        QObject::connect(widget->model(), &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                             if (roles.contains(Qt::CheckStateRole))
                                 toggles.push_back(topLeft.row() + CCheckScrollListBox::kRowToggleBase);
                         });
    }
    std::vector<int> toggles;
};

TEST_F(CCheckScrollListBoxTest, AnEmptyListHasNothingCheckedAndRowsStartUnchecked)
{
    EXPECT_EQ(list.GetCheckedCount(), 0);
    // Row 0 does not exist yet; asking about a missing row must give false.
    EXPECT_FALSE(list.IsChecked(0));
    list.AddString("Violin");
    // Inserting at 0 moves "Violin" to row 1, so both ways of adding a row are covered.
    list.InsertString(0, "Flute");
    EXPECT_EQ(widget->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(widget->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list.GetCheckedCount(), 0);
    EXPECT_TRUE(toggles.empty());
}

TEST_F(CCheckScrollListBoxTest, ProgrammaticChecksReachNoHandlerAndUserClicksDo)
{
    for (const char* name : {"Flute", "Oboe", "Horn"})
        list.AddString(name);
    list.EnableCheck(2, false);
    list.SetCheck(0, true);
    list.SetCheck(2, true);   // not user-checkable, still shown checked
    // The rows are 0 to 2, and the count of 2 below shows that a check past the end is ignored.
    list.SetCheck(7, true);
    EXPECT_TRUE(list.IsChecked(0));
    EXPECT_TRUE(list.IsChecked(2));
    EXPECT_FALSE(widget->item(2)->flags().testFlag(Qt::ItemIsUserCheckable));
    EXPECT_EQ(list.GetCheckedCount(), 2);
    EXPECT_TRUE(toggles.empty());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect row = widget->visualItemRect(widget->item(1));
    // The check box lies at the row's left edge.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 8, row.center().y()));
    EXPECT_TRUE(list.IsChecked(1));
    // Row 1 plus kRowToggleBase gives 1041, and the single entry means that one click reports
    // once.
    EXPECT_EQ(toggles, std::vector<int>{1041});
}

} // namespace
} // namespace jx::test
