// The in-place text editor on its own: caret moves, selections across line
// breaks, the editing rules and the block it draws.
#include <gtest/gtest.h>

#include "CTextEditor.h"
#include "Pagging/PaggingTestCanvas.h"
#include "Tables/ETextStyle.h"

#include <climits>
#include <string>

namespace jx::test {

namespace {

// These are the Windows virtual-key codes, the values HandleKey is given for the keys.
enum Key : int { kBack = 8, kEnter = 13, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kDel = 46 };

// An editor holding the lines, the caret at (character, line).
std::unique_ptr<CTextEditor> EditorWith(const char* text, int character, int line)
{
    // The anchor is (100, 200). Tests using this helper only edit and never draw, so they get by
    // without a style manager.
    auto editor = std::make_unique<CTextEditor>(100, 200, 100.0, nullptr, nullptr);
    // The text goes in before the caret is placed, since the caret position refers to its lines.
    editor->SetText(CTextData(CString(text), 0));
    editor->SetCaret(character, line);
    return editor;
}

// Line breaks become '|', so one string comparison checks both the characters and where the lines
// are divided. INT_MAX as the prefix length asks for the entire line.
std::string Joined(const CTextEditor& editor)
{
    std::string all;
    for (int line = 0; line < editor.GetText().LineCount(); ++line) {
        if (line > 0)
            all += '|';
        all += static_cast<const char*>(editor.GetText().LinePrefix(line, INT_MAX));
    }
    return all;
}

} // namespace

TEST(TextEditor, CaretKeysCrossLineBreaksAndKeepTheColumn)
{
    struct Case {
        const char* name;
        int character, line;
        int key;
        int wantCharacter, wantLine;
    };
    // The text has lines of 2, 4 and 1 characters. Going up from character 3 of "cdef" therefore
    // lands on 2, the end of "ab", and going left from the start of "g" lands on 4, the end of
    // "cdef".
    const Case cases[] = {
        {"left at the start of line 2 goes to the end of line 1", 0, 2, kLeft, 4, 1},
        {"left at the very start stays", 0, 0, kLeft, 0, 0},
        {"right at the end of a line goes to the next", 2, 0, kRight, 0, 1},
        {"right at the end of the last line stays", 1, 2, kRight, 1, 2},
        {"up keeps the column, clamped to the shorter line", 3, 1, kUp, 2, 0},
        {"down from the last line stays", 1, 2, kDown, 1, 2},
        {"end goes to the line's length", 0, 1, kEnd, 4, 1},
        {"home goes to character 0", 3, 1, kHome, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = EditorWith("ab\ncdef\ng", c.character, c.line);
        // A caret key counts as handled even when the caret has nowhere to go, as at the very
        // start or on the last line.
        EXPECT_TRUE(editor->HandleKey(c.key, false));
        EXPECT_EQ(editor->GetCaretChar(), c.wantCharacter);
        EXPECT_EQ(editor->GetCaretLine(), c.wantLine);
        EXPECT_FALSE(editor->HasSelection());
        EXPECT_FALSE(editor->IsModified());
    }
}

TEST(TextEditor, ShiftRightFromALineEndSelectsAcrossTheBreakJoinedByCrLf)
{
    auto editor = EditorWith("abc\ndef", 1, 0);
    // End selects "bc", the first Right only steps over the break to character 0 of the next line,
    // and the second takes in "d". The break counts as one caret step although it is copied out as
    // two characters.
    editor->HandleKey(kEnd, true);
    editor->HandleKey(kRight, true);
    editor->HandleKey(kRight, true);
    EXPECT_TRUE(editor->HasSelection());
    EXPECT_STREQ(static_cast<const char*>(editor->GetSelectedText()), "bc\r\nd");
    // Selecting backwards gives the same text.
    editor->SetSelection(1, 1, 1, 0);
    EXPECT_STREQ(static_cast<const char*>(editor->GetSelectedText()), "bc\r\nd");
    // A key without Shift drops the selection.
    editor->HandleKey(kLeft, false);
    EXPECT_FALSE(editor->HasSelection());
}

TEST(TextEditor, EditingRulesJoinSplitAndReplaceTheSelection)
{
    struct Case {
        const char* name;
        const char* text;
        int character, line;
        int key;
        const char* want;
        int wantCharacter, wantLine;
    };
    const Case cases[] = {
        {"backspace deletes before the caret", "abc", 2, 0, kBack, "ac", 1, 0},
        {"backspace at a line start joins with the line above", "ab|cd", 0, 1, kBack, "abcd", 2, 0},
        {"backspace at the very start does nothing", "ab", 0, 0, kBack, "ab", 0, 0},
        {"delete removes the character at the caret", "abc", 1, 0, kDel, "ac", 1, 0},
        {"delete at a line end joins the next line", "ab|cd", 2, 0, kDel, "abcd", 2, 0},
        {"delete at the end of the last line does nothing", "ab", 2, 0, kDel, "ab", 2, 0},
        {"enter splits the line at the caret", "abcd", 2, 0, kEnter, "ab|cd", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table writes line breaks as '|', the notation Joined returns. Only this copy is
        // converted, so c.text can still be compared with c.want below.
        std::string text = c.text;
        for (char& ch : text)
            if (ch == '|')
                ch = '\n';
        auto editor = EditorWith(text.c_str(), c.character, c.line);
        editor->HandleKey(c.key, false);
        EXPECT_EQ(Joined(*editor), c.want);
        EXPECT_EQ(editor->GetCaretChar(), c.wantCharacter);
        EXPECT_EQ(editor->GetCaretLine(), c.wantLine);
        // The modified flag must follow a real change: the two rows where the key does nothing
        // expect it to stay false.
        EXPECT_EQ(editor->IsModified(), std::string(c.text) != c.want || c.key == kEnter);
    }

    // A selection over a line break: Backspace deletes it, typing replaces it.
    auto editor = EditorWith("abc\ndef", 0, 0);
    // The selection runs from after "a" to before "f", so "bc", the break and "de" go and the two
    // lines become one, with the caret where the selection began.
    editor->SetSelection(1, 0, 2, 1);
    editor->HandleKey(kBack, false);
    EXPECT_EQ(Joined(*editor), "af");
    EXPECT_EQ(editor->GetCaretChar(), 1);
    editor = EditorWith("abc\ndef", 0, 0);
    // The same span given end first must behave alike. The typed character takes its place and the
    // caret ends behind it, at 2.
    editor->SetSelection(2, 1, 1, 0);
    EXPECT_TRUE(editor->InsertChar('X', false));
    EXPECT_EQ(Joined(*editor), "aXf");
    EXPECT_EQ(editor->GetCaretChar(), 2);
}

TEST(TextEditor, ControlCharactersAreRefusedUnlessForced)
{
    auto editor = EditorWith("", 0, 0);
    // The refused codes are those below 32 and 127. Refusal must also leave the text unmodified,
    // while the forced tab afterwards is stored as an ordinary character.
    for (std::int32_t c : {0, 7, 9, 13, 31, 127})
        EXPECT_FALSE(editor->InsertChar(c, false)) << c;
    EXPECT_FALSE(editor->IsModified());
    EXPECT_TRUE(editor->InsertChar(0x00E9, false));
    EXPECT_TRUE(editor->InsertChar(9, true));
    EXPECT_EQ(editor->GetText().GetLine(0), std::u32string(U"\u00E9\t"));
    EXPECT_TRUE(editor->IsCaretAtEnd());
}

TEST(TextEditor, TheBlockIsMeasuredAndHitWhereItIsDrawn)
{
    CETextStyleMgr styles;
    styles.SetDefaults();
    PaggingCanvas canvas(600, 400);
    CTextEditor editor(100, 50, 100.0, nullptr, &styles);
    editor.SetText(CTextData(CString("Hello\nworld"), 0));
    // Drawing comes before the rectangle is read, because the block's extent depends on the fonts
    // of the device it is drawn on.
    editor.Draw(&canvas.dc, true);
    const CRect rect = editor.GetRect();
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
    EXPECT_GT(rect.Width(), 5);
    EXPECT_GT(rect.Height(), 0);
    // The end of the second line, then outside the block.
    EXPECT_TRUE(editor.PlaceCaretAt(CPoint(rect.right - 2, rect.bottom - 2), true));
    EXPECT_EQ(editor.GetCaretLine(), 1);
    EXPECT_EQ(editor.GetCaretChar(), 5);
    EXPECT_FALSE(editor.PlaceCaretAt(CPoint(rect.left - 5, rect.top), true));
    // A drag with the left button extends the selection from the anchor.
    editor.ExtendSelectionTo(CPoint(rect.left + 1, rect.top + 1), 1);
    EXPECT_TRUE(editor.HasSelection());
    EXPECT_STREQ(static_cast<const char*>(editor.GetSelectedText()), "Hello\r\nworld");

    // The lyric style centres the block on the anchor.
    CTextEditor lyric(300, 50, 100.0, nullptr, &styles);
    lyric.SetText(CTextData(CString("Alleluia"), CTextEditor::kLyricStyle));
    lyric.Draw(&canvas.dc, false);
    // The right edge is taken 5 units further in before the midpoint is formed, and that midpoint
    // may lie at most 1 unit from the anchor's x of 300.
    EXPECT_NEAR((lyric.GetRect().left + lyric.GetRect().right - 5) / 2.0, 300.0, 1.0);
}

} // namespace jx::test
