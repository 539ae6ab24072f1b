// The symbol selection dialog's pages on their own: buttons placed on the
// grid of 31-pixel cells by their sizes, eight columns wide.
#include "AfxState.h"
#include "CJXToolBtn.h"
#include "CMelvane4Doc.h"
#include "CPaletteSelectorDlg.h"
#include "Commands/JXQtActionManager.h"
#include "JXQtPageWidget.h"

#include <QGridLayout>
#include <QListWidget>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

struct SelectorCell {
    int command;
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

SelectorCell SelectorCellOf(JXQtPageWidget* page, int command)
{
    CJXToolBtn* button = page->FindButton(command);
    if (button == nullptr)
        return {command, -1, -1, 0, 0};
    QGridLayout* grid = page->GetGrid();
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
    return {command, row, column, rowSpan, columnSpan};
}

bool operator==(const SelectorCell& a, const SelectorCell& b)
{
    return a.command == b.command && a.row == b.row && a.column == b.column && a.rowSpan == b.rowSpan &&
           a.columnSpan == b.columnSpan;
}

void PrintTo(const SelectorCell& c, std::ostream* os)
{
    *os << c.command << " at " << c.row << "," << c.column << " spans " << c.rowSpan << "x" << c.columnSpan;
}

class PaletteSelectorDlgTest : public ::testing::Test {
protected:
    // The buttons ask the command registry for their actions: it is made
    // as the score frames' tests make it, with the document commands and
    // before any main window, so that it serves the tests after this one.
    static void SetUpTestSuite()
    {
        CWnd* const previous = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = nullptr;
        { CMelvane4Doc registering; }
        JXQtActionManager::Instance();
        AfxGetModuleState()->m_pMainWnd = previous;
    }
};

TEST_F(PaletteSelectorDlgTest, PagesPlaceTheirButtonsOnTheGridBySize)
{
    CPaletteSelectorDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(0U, nullptr));
    ASSERT_EQ(dialog.GetList()->count(), CPaletteSelectorDlg::kPageCount);
    EXPECT_EQ(dialog.GetList()->item(2)->text(), "Barlines & Repeats");
    EXPECT_EQ(dialog.GetCurrentPage(), -1) << "no row until one is chosen";

    // Barlines: eight tall barlines fill rows 0 and 1, the wide repeat marks
    // follow from row 2, four to a row.
    const SelectorCell barlines[] = {
        {16456, 0, 0, 2, 1}, {16469, 0, 7, 2, 1}, {16473, 2, 0, 1, 2}, {16470, 2, 6, 1, 2},
        {16462, 3, 0, 1, 2}, {16472, 4, 6, 1, 2},
    };
    for (const SelectorCell& expected : barlines)
        EXPECT_EQ(SelectorCellOf(dialog.GetPage(2), expected.command), expected);
    // Key signatures: the empty cell shifts the flat keys one column right.
    const SelectorCell keys[] = {{16489, 0, 7, 2, 1}, {16490, 2, 1, 2, 1}, {16496, 2, 7, 2, 1}};
    for (const SelectorCell& expected : keys)
        EXPECT_EQ(SelectorCellOf(dialog.GetPage(6), expected.command), expected);
    EXPECT_EQ(dialog.GetPage(6)->GetGrid()->itemAtPosition(2, 0), nullptr);
    // Square buttons wrap after eight.
    EXPECT_EQ(SelectorCellOf(dialog.GetPage(7), 16408), (SelectorCell{16408, 1, 0, 1, 1}));
    EXPECT_EQ(dialog.GetPage(11)->FindButton(32957)->size(), QSize(31, 31));
}

} // namespace
} // namespace jx::test
