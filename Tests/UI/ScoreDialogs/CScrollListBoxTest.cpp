/*
 * Exercises a list box whose rows carry a record beside their text, with an enabled state, a
 * colour and a user value, and whose text is split into columns at tab stops. The tests change
 * rows through list, reach the Qt side through widget, and judge painting by counting the pixels
 * of one colour in the image from DrawRow. Scroll requests are read from parent, which gathers
 * their codes in order. Calls for a row or column that does not exist are expected to answer -1.
 */
#include "CScrollListBox.h"

#include "ScrollListBoxTestSupport.h"
#include "Themes/ThemeIds.h"

#include <QFontMetrics>
#include <QTest>

namespace jx::test {
namespace {

using CScrollListBoxTest = ScrollListFixture<CScrollListBox>;

TEST_F(CScrollListBoxTest, KeysAskTheParentToScrollAndALetterMeansOneLineUp)
{
    list.AddString("one");
    list.AddString("two");
    widget->setFocus();
    // The codes are compared as one sequence, so a key that sent none, or two, would fail the test
    // as well as a wrong one.
    const std::pair<Qt::Key, UINT> cases[] = {
        {Qt::Key_A, SB_LINEUP},   {Qt::Key_PageUp, SB_PAGEUP}, {Qt::Key_PageDown, SB_PAGEDOWN},
        {Qt::Key_End, SB_BOTTOM}, {Qt::Key_Home, SB_TOP},      {Qt::Key_Down, SB_LINEDOWN},
    };
    std::vector<UINT> expected;
    for (auto [key, code] : cases) {
        QTest::keyClick(widget, key);
        expected.push_back(code);
    }
    EXPECT_EQ(parent.scrollCodes, expected);
}

TEST_F(CScrollListBoxTest, ANewRowIsEnabledAndDrawsInTheDefaultTextColour)
{
    ASSERT_EQ(list.AddString("Staff"), 0);
    // Inserting at the top pushes "Staff" to row 1, so the checks below read a record that had to
    // move with its row.
    EXPECT_EQ(list.InsertString(0, "Piano"), 0);
    EXPECT_EQ(list.IsRowEnabled(1), 1);
    EXPECT_EQ(list.GetRowRecord(1)->color, GetThemeColor(THEME_COLOR_TEXT));
    EXPECT_EQ(list.GetRowUserValue(1), 0U);
    const QImage image = DrawRow(1);
    EXPECT_GT(CountColour(image, GetThemeColor(THEME_COLOR_TEXT)), 0);
    EXPECT_EQ(CountColour(image, GetThemeColor(THEME_COLOR_TEXT_DISABLED)), 0);
    // There are two rows, so row 5 gives -1, which differs from the 0 of a disabled row.
    EXPECT_EQ(list.IsRowEnabled(5), -1);
    EXPECT_EQ(list.SetRowEnabled(5, FALSE), -1);
}

TEST_F(CScrollListBoxTest, TheEnabledStyleDecidesWhetherADisabledRowGreysOut)
{
    int stops[] = {80, 160};
    list.SetTabStops(2, stops);
    list.AddString("a\tb\tc");
    list.SetRowEnabled(0, FALSE);
    const COLORREF normal = GetThemeColor(THEME_COLOR_TEXT);
    const COLORREF grey = GetThemeColor(THEME_COLOR_TEXT_DISABLED);
    struct Case {
        UINT style;
        bool columnEnabled;
        bool grey;
    };
    // Without the style the row alone decides, and an enabled column does not help. With it,
    // either one being enabled keeps the normal colour.
    const Case cases[] = {
        {0, true, true},
        {CScrollListBox::kEnabledByRowOrColumn, true, false},
        {CScrollListBox::kEnabledByRowOrColumn, false, true},
    };
    for (const Case& c : cases) {
        list.SetListStyle(c.style);
        list.SetColumnEnabled(1, c.columnEnabled);
        const QImage image = DrawRow(0);
        // The field "b" lies between the stops at 80 and 160, so only its own pixels are counted.
        const QRect column1(80, 0, 80, kRowHeight);
        EXPECT_EQ(CountColour(image, grey, column1) > 0, c.grey) << c.style << c.columnEnabled;
        EXPECT_EQ(CountColour(image, normal, column1) > 0, !c.grey) << c.style << c.columnEnabled;
    }
    // Two stops make three columns, 0 to 2, so 3 is out of range.
    EXPECT_EQ(list.SetColumnEnabled(3, TRUE), -1);
}

TEST_F(CScrollListBoxTest, ARowColouredApartKeepsItsColourWhenSelected)
{
    list.AddString("plain");
    list.AddString("red");
    // The record is changed in place through the returned pointer.
    list.GetRowRecord(1)->color = RGB(200, 0, 0);
    list.SetListStyle(CScrollListBox::kRowColour);
    EXPECT_GT(CountColour(DrawRow(1, true), RGB(200, 0, 0)), 0);
    EXPECT_GT(CountColour(DrawRow(0, true), GetThemeColor(THEME_COLOR_HIGHLIGHTED_TEXT)), 0);
    EXPECT_GT(CountColour(DrawRow(0, true), GetThemeColor(THEME_COLOR_HIGHLIGHT)), 0);
}

TEST_F(CScrollListBoxTest, AFieldCutsOnlyWhenWiderThanItsColumn)
{
    const QFontMetrics metrics(widget->font());
    const QString text = "Violoncello";
    const int width = metrics.horizontalAdvance(text);
    EXPECT_EQ(CScrollListBox::CutToWidth(text, width, metrics), text);
    // One pixel less than the text needs is the first width that forces a cut.
    const QString cut = CScrollListBox::CutToWidth(text, width - 1, metrics);
    EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), width - 1);
    EXPECT_TRUE(text.startsWith(cut.chopped(3)));
    // With no room even for the dots the result is empty.
    EXPECT_EQ(CScrollListBox::CutToWidth(text, 0, metrics), QString());
}

TEST_F(CScrollListBoxTest, RepaintingUnderAnEditorLeavesItsAreaUntouched)
{
    int stops[] = {60, 120};
    list.SetTabStops(2, stops);
    list.AddString("1\t2\t3");
    list.SetEditorRect(CRect(60, 0, 120, kRowHeight));
    const QImage image = DrawRow(0);
    // The whole column must still have the colour of the unpainted image. CRect takes the right
    // edge, 120, where QRect takes the width, 60.
    EXPECT_EQ(CountColour(image, RGB(255, 0, 255), QRect(60, 0, 60, kRowHeight)), 60 * kRowHeight);
    EXPECT_EQ(CountColour(image, RGB(255, 0, 255), QRect(0, 0, 60, kRowHeight)), 0);
    list.SetEditorRect(CRect());
    EXPECT_EQ(CountColour(DrawRow(0), RGB(255, 0, 255)), 0);
}

TEST_F(CScrollListBoxTest, ANegativeColumnGapIsRefusedAndKeepsTheGap)
{
    EXPECT_EQ(list.SetColumnGap(4), 0);
    EXPECT_EQ(list.SetColumnGap(-1), -1);
    // The setter returns the gap it replaces. Getting 4 here shows that the refused -1 left it
    // alone.
    EXPECT_EQ(list.SetColumnGap(2), 4);
}

TEST_F(CScrollListBoxTest, RecordsFollowTheirRowsThroughReplaceDeleteAndReset)
{
    list.AddString("a");
    list.AddString("b");
    list.SetRowUserValue(1, 42);
    list.SetRowEnabled(1, FALSE);
    widget->setCurrentRow(1);
    EXPECT_EQ(list.ReplaceString(1, "bee"), 1);
    EXPECT_EQ(widget->item(1)->text(), "bee");
    EXPECT_EQ(list.GetRowUserValue(1), 42U);
    EXPECT_EQ(list.IsRowEnabled(1), 0);
    EXPECT_EQ(widget->currentRow(), 1);
    EXPECT_EQ(list.ReplaceString(2, "x"), -1);
    list.DeleteString(0);
    // Row 1 has become row 0 and brought its value along.
    EXPECT_EQ(list.GetRowUserValue(0), 42U);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetRowUserValue(0), static_cast<DWORD_PTR>(-1));
}

} // namespace
} // namespace jx::test
