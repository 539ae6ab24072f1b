/*
 * Tests four groups of free functions: converting colours, splitting command texts, moving and
 * deleting list rows, and installing shortcuts. The tests are independent of each other. Within
 * the list test, however, each step starts from the order and the current row left by the step
 * before, so its steps cannot be rearranged.
 */
#include "Controls/ColorConversion.h"
#include "Controls/CommandText.h"
#include "Controls/ListWidgetActions.h"
#include "Controls/Shortcuts.h"

#include <QListWidget>
#include <QShortcut>

#include <gtest/gtest.h>

namespace jx {
namespace {

TEST(ColorConversion, TopByteIsTheMissingAlpha)
{
    EXPECT_EQ(QColorFromColorRef(0x000000FF), QColor(255, 0, 0, 255));
    // The low byte is red, so 0x33, 0x22 and 0x11 come out as red, green and blue. The top byte
    // counts transparency: 255 - 0x7F (127) gives alpha 128.
    EXPECT_EQ(QColorFromColorRef(0x7F112233), QColor(0x33, 0x22, 0x11, 128));
    EXPECT_EQ(ColorRefFromQColor(QColor(0x33, 0x22, 0x11, 128)), 0x7F112233u);
    EXPECT_EQ(ColorRefFromQColor(QColor(0, 0, 255)), 0x00FF0000u);
    // The value with top byte 0xFF is fully transparent, and its colour bytes must still survive
    // the round trip.
    for (COLORREF c : {0x00000000u, 0x00ABCDEFu, 0xFF010203u})
        EXPECT_EQ(ColorRefFromQColor(QColorFromColorRef(c)), c);
}

TEST(CommandText, SplitsAtTheFirstLineFeed)
{
    const CommandTextPair open = SplitCommandText(57601);   // "Open an existing document\nOpen"
    EXPECT_STREQ(open.first, "Open an existing document");
    EXPECT_STREQ(open.second, "Open");

    // Without a line feed both halves receive the whole text, so a caller always finds something
    // in either.
    const CommandTextPair single = SplitCommandText(22);   // "Page 00 / 00"
    EXPECT_STREQ(single.first, "Page 00 / 00");
    EXPECT_STREQ(single.second, "Page 00 / 00");

    // An empty first line takes the rest; the rest keeps its later line feeds.
    const CommandTextPair leading = SplitCommandText(129);
    EXPECT_STREQ(leading.first, leading.second);
    EXPECT_STREQ(leading.first, "LNF\nLNF\nLNF Files (*.lnf)\n.lnf\nlnffile\nLayered Notation Format");

    const CommandTextPair missing = SplitCommandText(1);
    EXPECT_TRUE(missing.first.IsEmpty());
    EXPECT_TRUE(missing.second.IsEmpty());
}

TEST(ListWidgetActions, MoveAndDeleteKeepTheCurrentItem)
{
    QListWidget list;
    list.addItems({"a", "b", "c"});
    const auto texts = [&list] {
        QStringList all;
        for (int i = 0; i < list.count(); ++i)
            all << list.item(i)->text();
        return all.join("");
    };

    ListMoveUp(&list);   // no current row
    EXPECT_EQ(texts(), "abc");
    list.setCurrentRow(1);
    ListMoveUp(&list);
    EXPECT_EQ(texts(), "bac");
    EXPECT_EQ(list.currentItem()->text(), "b");
    ListMoveUp(&list);   // already first
    EXPECT_EQ(texts(), "bac");
    list.setCurrentRow(1);
    ListMoveDown(&list);
    EXPECT_EQ(texts(), "bca");
    EXPECT_EQ(list.currentRow(), 2);
    ListMoveDown(&list);   // already last
    EXPECT_EQ(texts(), "bca");
    // The current item is still "a", which the moves carried from row 1 to row 2, so "b" and "c"
    // remain.
    ListDeleteCurrent(&list);
    EXPECT_EQ(texts(), "bc");
}

TEST(Shortcuts, ActivationCallsTheAction)
{
    QWidget parent;
    int calls = 0;
    QShortcut* shortcut = InstallShortcut(QKeySequence("Esc"), &parent, [&calls] { ++calls; }, Qt::WindowShortcut);
    EXPECT_EQ(shortcut->parent(), &parent);
    EXPECT_EQ(shortcut->key(), QKeySequence("Esc"));
    EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
    // Emitting the signal runs the connected action without needing a visible window, the focus or
    // a key event.
    emit shortcut->activated();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace jx
