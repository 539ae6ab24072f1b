#include "TextOcr/OcrLineAssembler.h"

#include "Glyphs/GlyphRecognizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace jx {
namespace {

TOcrChar AsmChar(const char* text, int left, int top, int width, int height, int group = 1)
{
    TOcrChar c;
    c.Recognized = text;
    c.Rect = CRect(left, top, left + width, top + height);
    c.Group = group;
    return c;
}

// A word of 10-pixel glyphs 2 pixels apart from x on, as a printed line
// holds them: capitals, digits and ascenders 20 high, small letters 14,
// descenders 20 reaching 6 below the baseline at top + 20; "*" is a
// rejected glyph of full height.
TOcrCharList AsmWord(const std::string& letters, int x, int top)
{
    TOcrCharList list;
    for (char ch : letters) {
        const std::string text(1, ch);
        const bool tall = (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || std::strchr("bdfhiklt*", ch);
        const bool descender = std::strchr("gjpqy", ch) != nullptr;
        const int y = tall ? top : top + 6;
        list.push_back(AsmChar(text.c_str(), x, y, 10, tall || descender ? 20 : 14, ch == '*' ? -1 : 1));
        x += 12;
    }
    return list;
}

std::vector<std::string> AsmTexts(const TOcrCharList& list)
{
    std::vector<std::string> texts;
    for (const TOcrChar& c : list)
        texts.push_back(c.Recognized.ToStdString());
    return texts;
}

class OcrLineAssemblerTest : public ::testing::Test {
protected:
    // The characters, sorted by left edge as the engine leaves them.
    COcrResults& Run(TOcrCharList chars)
    {
        std::stable_sort(chars.begin(), chars.end(),
                         [](const TOcrChar& a, const TOcrChar& b) { return a.Rect.left < b.Rect.left; });
        m_recognizer.GetResults() = COcrResults();
        m_recognizer.GetResults().chars = std::move(chars);
        COcrLineAssembler assembler(m_recognizer);
        assembler.Run();
        m_models = assembler.GetModels();
        return m_recognizer.GetResults();
    }

    CGlyphRecognizer m_recognizer;
    std::vector<COcrLineModel> m_models;
};

TEST_F(OcrLineAssemblerTest, LinesAreNumberedByCreationButOrderedTopToBottom)
{
    // The lower line starts further left, so it is made first.
    TOcrCharList chars = AsmWord("Andante", 5, 200);
    const TOcrCharList upper = AsmWord("Allegro", 40, 100);
    chars.insert(chars.end(), upper.begin(), upper.end());
    // A rejected glyph far from both lines fits none and goes.
    chars.push_back(AsmChar("*", 400, 400, 10, 20, -1));
    const COcrResults& r = Run(chars);

    ASSERT_EQ(r.chars.size(), 14u);
    EXPECT_EQ(r.chars.front().sLine, 101);
    EXPECT_EQ(r.chars.front().Rect.top, 100);
    EXPECT_EQ(r.chars.back().sLine, 102);
    ASSERT_EQ(r.lineInfos.size(), 2u);
    EXPECT_EQ(r.lineInfos[0].nLine, 2);
    EXPECT_EQ(r.lineInfos[1].nLine, 1);
    EXPECT_EQ(r.lineInfos[0].AnchorPoint, CPoint(40, 100));
    ASSERT_EQ(r.words.size(), 2u);
    EXPECT_EQ(r.words[0].Recognized, "Allegro");
    EXPECT_EQ(r.words[1].Recognized, "Andante");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].front().Recognized, "Allegro");
}

TEST_F(OcrLineAssemblerTest, ALineWithoutLettersIsRejectedAlsoWhenItIsTheLast)
{
    TOcrCharList chars = AsmWord("Fine", 10, 100);
    chars.push_back(AsmChar("-", 10, 205, 10, 4));
    chars.push_back(AsmChar(".", 24, 206, 4, 4));
    chars.push_back(AsmChar("*", 32, 200, 10, 20, -1));
    const COcrResults& r = Run(chars);
    int marks = 0;
    for (const TOcrChar& c : r.chars) {
        if (c.sLine == 102) {
            ++marks;
            EXPECT_EQ(c.Group, -1) << c.Recognized.ToStdString();
        } else {
            EXPECT_EQ(c.Group, 1);
        }
    }
    EXPECT_EQ(marks, 3);
}

TEST_F(OcrLineAssemblerTest, OverlappingDuplicatesGoAndWordsSplitAtTheirGaps)
{
    // Two "e" of which the second lies 80 % on the first are one.
    TOcrCharList chars = AsmWord("Da", 10, 100);
    chars.push_back(AsmChar("e", 34, 106, 10, 14));
    chars.push_back(AsmChar("e", 36, 106, 10, 14));
    // Gaps 2, 2, 2 and then 12 with widths of 10: the 12 splits.
    const TOcrCharList word = AsmWord("Capo", 60, 100);
    chars.insert(chars.end(), word.begin(), word.end());
    const COcrResults& r = Run(chars);
    EXPECT_EQ(AsmTexts(r.words), (std::vector<std::string>{"Dae", "Capo"}));
}

TEST_F(OcrLineAssemblerTest, SplitWordCutsAtTheFirstWideGap)
{
    struct Case {
        std::vector<int> gaps;
        std::size_t kept;
    };
    // Widths are 10: gaps below 3 never split, above 8 always; in between
    // a gap splits above 1.9 times the larger of median and mean gap.
    const std::vector<Case> cases = {
        {{2, 2, 2, 12}, 4}, {{2, 2, 2, 2}, 5}, {{2, 7, 2, 2}, 2}, {{5, 5, 6, 5}, 5}, {{0, 0}, 3}};
    COcrLineAssembler assembler(m_recognizer);
    for (const Case& c : cases) {
        TOcrCharList group;
        int x = 0;
        group.push_back(AsmChar("a", x, 0, 10, 20));
        for (int gap : c.gaps) {
            x += 10 + gap;
            group.push_back(AsmChar("a", x, 0, 10, 20));
        }
        const std::size_t all = group.size();
        const TOcrCharList rest = assembler.SplitWord(group);
        EXPECT_EQ(group.size(), c.kept) << ::testing::PrintToString(c.gaps);
        EXPECT_EQ(rest.size(), all - c.kept);
    }
}

TEST_F(OcrLineAssemblerTest, DigitAndLetterConfusionsAreMendedInsideWords)
{
    const COcrResults& r = Run([] {
        TOcrCharList chars = AsmWord("lO5", 10, 100);
        const TOcrCharList a = AsmWord("lN", 80, 100);
        const TOcrCharList b = AsmWord("all", 140, 100);
        chars.insert(chars.end(), a.begin(), a.end());
        chars.insert(chars.end(), b.begin(), b.end());
        int x = 220;
        for (const char* word : {"m0t0", "1egat0", "Cm11", "Cadd9", "G7", "AUegro", "UU", "TAU"}) {
            const TOcrCharList w = AsmWord(word, x, 100);
            chars.insert(chars.end(), w.begin(), w.end());
            x += 100;
        }
        return chars;
    }());
    EXPECT_EQ(AsmTexts(r.words), (std::vector<std::string>{"105", "IN", "all", "moto", "legato", "Cm11", "Cadd9", "G7",
                                                           "Allegro", "UU", "TAU"}));
}

TEST_F(OcrLineAssemblerTest, AWordCountsTheGlyphsNoReaderCouldName)
{
    // The rejected glyph inside "le*ato" leaves the word without it.
    TOcrCharList chars = AsmWord("le*ato", 10, 100);
    const TOcrCharList whole = AsmWord("dolce", 120, 100);
    chars.insert(chars.end(), whole.begin(), whole.end());
    const COcrResults& r = Run(chars);
    ASSERT_EQ(AsmTexts(r.words), (std::vector<std::string>{"leato", "dolce"}));
    EXPECT_EQ(r.words[0].unread, 1);
    EXPECT_EQ(r.words[1].unread, 0);
}

TEST_F(OcrLineAssemblerTest, AChordNamesSmallCIsTheCapitalRoot)
{
    const COcrResults& r = Run([] {
        TOcrCharList chars;
        int x = 10;
        for (const char* word : {"cmaj7", "c7", "cm", "c#m7", "cresc", "ci"}) {
            const TOcrCharList w = AsmWord(word, x, 100);
            chars.insert(chars.end(), w.begin(), w.end());
            x += 100;
        }
        return chars;
    }());
    EXPECT_EQ(AsmTexts(r.words), (std::vector<std::string>{"Cmaj7", "C7", "Cm", "C#m7", "cresc", "ci"}));
}

TEST_F(OcrLineAssemblerTest, AFlatAfterAOrEBeforeMajIsReadAsTheFlatSign)
{
    // The rejected glyph touches the A: it becomes the flat.
    COcrResults* r = &Run(AsmWord("A*maj7", 10, 100));
    ASSERT_GE(r->chars.size(), 2u);
    EXPECT_EQ(r->chars[1].Recognized, "%");
    EXPECT_EQ(r->chars[1].Group, 3);
    EXPECT_EQ(r->words.front().Recognized, "A%maj7");

    // With "E*maj" earlier on the line only the A's glyph changes.
    TOcrCharList both = AsmWord("E*maj", 10, 100);
    const TOcrCharList a = AsmWord("A*maj", 100, 100);
    both.insert(both.end(), a.begin(), a.end());
    r = &Run(both);
    EXPECT_EQ(AsmTexts(r->words).back(), "A%maj");
    EXPECT_NE(r->chars[1].Recognized, "%");

    // An apostrophe inside a rejected glyph is its stem.
    TOcrCharList flat = AsmWord("B", 10, 100);
    flat.push_back(AsmChar("'", 22, 100, 3, 8));
    flat.push_back(AsmChar("*", 22, 100, 8, 20, -1));
    flat[1].countBlack = 12;
    flat[2].countBlack = 30;
    r = &Run(flat);
    ASSERT_EQ(r->chars.size(), 2u);
    EXPECT_EQ(r->chars[1].Recognized, "%");
    EXPECT_EQ(r->chars[1].countBlack, 42);
    EXPECT_EQ(r->chars[1].Rect, CRect(22, 100, 30, 120));
}

TEST_F(OcrLineAssemblerTest, MarksAndRejectedGlyphsAreReadByTheirPlaceInTheLine)
{
    COcrLineModel m;
    m.nLine = 1;
    m.meanWidth = 20;
    m.meanHeight = 30;
    m.rcLine = CRect(0, 100, 300, 130);
    m.S = 20;
    m.T = 30;
    m.nS = m.nT = 3;
    // A level baseline at y 130.
    m.x1 = 10;
    m.y1 = 130;
    m.x2 = 200;
    m.y2 = 130;
    struct Case {
        const char* text;
        int group;
        CRect rect;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"*", -1, CRect(50, 110, 64, 140), "$"},   // narrow, below the baseline
        {"*", -1, CRect(50, 100, 70, 130), "^"},   // tall
        {"*", -1, CRect(50, 110, 70, 130), "@"},   // small
        {"*", -1, CRect(50, 100, 60, 110), "~"},   // narrow
        {"*", -1, CRect(50, 100, 100, 130), "*"},  // wide
        {".", 1, CRect(50, 110, 54, 114), "*"},    // a dot above the middle
        {".", 1, CRect(50, 126, 54, 130), "."},    // on the baseline
        {"-", 1, CRect(50, 126, 60, 129), "_"},    // low
        {"-", 1, CRect(50, 112, 60, 115), "-"},
        {"5", 1, CRect(50, 128, 56, 138), ","},    // small and below the line
        {"o", 1, CRect(50, 100, 70, 130), "O"},    // a tall small letter is a capital
        {"Z", 1, CRect(50, 110, 70, 130), "z"},    // a capital as short as the small letters is small
        {"Z", 1, CRect(50, 100, 70, 130), "Z"},
        {"a", 1, CRect(50, 100, 60, 104), "*"},    // far too small for the line
    };
    COcrLineAssembler assembler(m_recognizer);
    for (const Case& c : cases) {
        TOcrChar character = AsmChar(c.text, 0, 0, 0, 0, c.group);
        character.Rect = c.rect;
        assembler.FixChar(m, character);
        EXPECT_EQ(character.Recognized, c.expected) << c.text << " at " << c.rect.left << "," << c.rect.top;
    }
    // On a line of capitals alone no height tells a small letter.
    m.T = m.S = 30;
    m.capitalCount = 1;
    TOcrChar capital = AsmChar("S", 0, 0, 0, 0, 1);
    capital.Rect = CRect(50, 110, 70, 130);
    assembler.FixChar(m, capital);
    EXPECT_EQ(capital.Recognized, "S");
}

TEST(OcrTextToUtf8Test, UmlautBytesBecomeUtf8AndUtf8Stays)
{
    EXPECT_EQ(OcrTextToUtf8("\x86" "bung f\x9Fr Gr\x9A\xA7" "e"), "\xC3\x9C" "bung f\xC3\xBCr Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(OcrTextToUtf8("\x8A\x80\x85"), "\xC3\xA4\xC3\x84\xC3\x96");
    // Converting twice changes nothing: the UTF-8 sharp s ends in 0x9F.
    EXPECT_EQ(OcrTextToUtf8("Gr\xC3\xB6\xC3\x9F" "e"), "Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(OcrTextToUtf8("plain"), "plain");
}

} // namespace
} // namespace jx
