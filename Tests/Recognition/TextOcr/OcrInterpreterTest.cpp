/*
 * Feeds hand-written lines of words to the OCR interpreter and checks what it puts on the page:
 * dynamics, long directions, jumps or plain text. A scripted engine stands in for recognition, so
 * a test sets the words, their positions and their slant. A test adds lines, changes single
 * characters or the locator's findings if it needs to, then runs the interpreter and reads the
 * page back. One test skips the page and asks the mark table directly.
 */
#include "TextOcr/OcrInterpreter.h"
#include "TextOcr/TextOcr.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CBarlineChunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CJumpChunk.h"
#include "Items/CTextChunk.h"
#include "Locator/LocPage.h"
#include "../Locator/RlePageFixture.h"
#include "../PageResult/TextPageResult.h"
#include "Tables/ETextStyle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace jx {
namespace {

// An engine whose lines the test writes.
class ScriptedOcr final : public CTextOcr {
public:
    explicit ScriptedOcr(CPageResult* page) : CTextOcr(page) {}
    void Restart() override { m_results = COcrResults(); }
    // One line of words above the stave, 10 pixels apart unless a gap is
    // given before a word ("|" in front of it).
    void AddLine(std::initializer_list<const char*> words, int top = 850, int italicWords = 0)
    {
        // Line numbers start at 1, and each word of the line carries the same number as its line
        // info.
        const int n = static_cast<int>(m_results.lines.size()) + 1;
        TOcrCharList line;
        int x = 1400;
        for (const char* text : words) {
            CString word = text;
            // The bar is stripped before the width is computed, and the 400 comes on top of the
            // usual 10. For "P", "|F" the P spans 1400 to 1420 and the F starts at 1420 + 10 + 400
            // = 1830.
            if (word[0] == '|') {
                word = word.Mid(1);
                x += 400;
            }
            // A whole word goes into one character entry, 20 pixels wide per letter and 40 high.
            TOcrChar c;
            c.Recognized = word;
            c.Rect = CRect(x, top, x + 20 * word.GetLength(), top + 40);
            c.Group = 1;
            c.Line = n;
            // The first italicWords words count all their letters as italic, the rest none; the
            // counter going below zero does no harm.
            c.iItalic = italicWords-- > 0 ? word.GetLength() : 0;
            x = c.Rect.right + 10;
            line.push_back(c);
        }
        m_results.lines.push_back(line);
        TOcrLine info;
        info.nLine = n;
        // The bounds are taken here, so a test that later moves a word's Rect leaves the line's
        // own rectangle as it was.
        info.rcLine = UnionCharRects(line);
        info.AnchorPoint = info.rcLine.TopLeft();
        info.lineHeight = 20;
        m_results.lineInfos.push_back(info);
    }
    // The recognizers do nothing, so the interpreter sees the lines just as AddLine wrote them.
    void RecognizePage(const TRecogPageInfo&, const TStaveList&, CProgressInterface*) override {}
    void RecognizeArea(const TRecogPageInfo&, const CRect&) override {}
    void RecognizeWord(const TRecogPageInfo&, const CRect&) override {}
    int RecognizeNumber(const TRecogPageInfo&, const CRect&) override { return -1; }
    const TOcrCharList& GetChars() const override { return m_results.chars; }
    TOcrCharList& GetChars() override { return m_results.chars; }
    const std::vector<TOcrCharList>& GetLines() const override { return m_results.lines; }
    std::vector<TOcrCharList>& GetLines() override { return m_results.lines; }
    const std::vector<TOcrLine>& GetLineInfos() const override { return m_results.lineInfos; }
    void Interpret(CLocPage& locator) override { m_interpreter.Interpret(locator); }

private:
    COcrResults m_results;
    // Built on this engine, so it reads the scripted lines and its marks on the words can be
    // checked through GetLines.
    COcrInterpreter m_interpreter{*this};
};

// A page, the scripted engine writing to it and a locator with no findings until a test adds some.
// The page is declared before the engine because the engine's constructor takes a pointer to its
// result.
struct InterpretedPage {
    TextPageResult page;
    ScriptedOcr engine{&page.result};
    CLocPage locator{nullptr, nullptr, nullptr};

    void Run() { engine.Interpret(locator); }
    // Gives the first line of each text chunk from indexes 0 and 1, in page order; tests that
    // expect several texts sort them before comparing.
    std::vector<CString> Texts()
    {
        std::vector<CString> texts;
        for (std::size_t m = 0; m < 2; ++m)
            for (CTextChunk* text : page.Items<CTextChunk>(m))
                texts.push_back(CString(QString::fromStdU32String(text->GetData().lines.at(0))));
        return texts;
    }
    // Picks the staff's long chunks of one data type by dynamic_cast, so spans of other kinds are
    // left out.
    template <class Data>
    std::vector<Data*> Spans()
    {
        std::vector<Data*> spans;
        for (CLongChunkData* data : page.Staff().GetLongChunkData())
            if (auto* span = dynamic_cast<Data*>(data))
                spans.push_back(span);
        return spans;
    }
};

TEST(OcrInterpreterTest, MarksAreFoundWithoutDoubtfulCharactersAndPoints)
{
    // Case matters for some marks: "P" and "f" are dynamics but "F" is none, and "tr" is a mark
    // but "TR" is not. Outer blanks, doubled blanks, a tilde or an underscore do not hinder a
    // match.
    const struct {
        const char* text;
        const char* tag;   // null: no direction
        int value;
        const char* display;
    } cases[] = {
        {"P", "dyns", 5, ""},          {"F", nullptr, 0, ""},         {"f", "dyns", 8, ""},
        {" mf ", "dyns", 7, ""},       {"cresc~", "cre-", 1, "cresc."}, {"cresc ~", "cre-", 1, "cresc."},
        {"poco  rit.", "acc-", 9, "poco rit."}, {"D. S. al Coda", "repe", 2, ""}, {"d.c.", "repe", 11, ""},
        {"ALLEGRO", "temp", 5, ""},    {"tr", "tri-", 0, ""},         {"TR", nullptr, 0, ""},
        {"8va", "al8-", 5, ""},        {"Rit_", "acc-", 9, ""},       {"Soli", nullptr, 0, ""},
        {"sf", "dyns", 11, ""},        {"Sfz", "dyns", 12, ""},
    };
    for (const auto& c : cases) {
        const TOcrMark* mark = COcrInterpreter::LookUpMark(c.text);
        if (c.tag == nullptr) {
            EXPECT_EQ(mark, nullptr) << c.text;
            continue;
        }
        // Stops here on a null mark, since the checks below dereference it.
        ASSERT_NE(mark, nullptr) << c.text;
        EXPECT_STREQ(mark->tag, c.tag) << c.text;
        EXPECT_EQ(mark->value, c.value) << c.text;
        EXPECT_STREQ(mark->display, c.display) << c.text;
    }
}

TEST(OcrInterpreterTest, PocoRitIsOneRitardandoLine)
{
    InterpretedPage run;
    run.engine.AddLine({"poco", "rit."});
    run.Run();
    const auto spans = run.Spans<CAccelerandoChunkData>();
    ASSERT_EQ(spans.size(), 1u);
    // Subtype and name are the value 9 and the display text that the mark lookup gives for "poco
    // rit.".
    EXPECT_EQ(spans[0]->GetSubtype(), 9);
    EXPECT_EQ(spans[0]->GetUncommonName(), "poco rit.");
    EXPECT_TRUE(run.Texts().empty());
    // Both words are flagged as used, which goes with neither of them turning up as text.
    EXPECT_TRUE(run.engine.GetLines()[0][0].bInserted);
    EXPECT_TRUE(run.engine.GetLines()[0][1].bInserted);
}

TEST(OcrInterpreterTest, CrescFollowedByATildeIsACrescendoLine)
{
    InterpretedPage run;
    run.engine.AddLine({"cresc", "~"}, 1500);
    run.Run();
    const auto spans = run.Spans<CCrescendoChunkData>();
    ASSERT_EQ(spans.size(), 1u);
    // The tilde read from the dashes does not reach the name.
    EXPECT_EQ(spans[0]->GetUncommonName(), "cresc.");
    EXPECT_TRUE(run.Texts().empty());
}

TEST(OcrInterpreterTest, DirectionsAndWordsOfALine)
{
    InterpretedPage run;
    // A dynamic "P", a lone letter and a jump; then text with a lone letter
    // inside it and a chord name at its end.
    run.engine.AddLine({"P", "|F"});
    // Each line gets its own height, so the four lines do not overlap.
    run.engine.AddLine({"D.", "S.", "al", "Coda"}, 700);
    run.engine.AddLine({"Solo", "|x", "|Am"}, 600);
    // Only "dolce" is italic. By letters that would be 5 of 6, yet the text is expected upright.
    run.engine.AddLine({"dolce", "|x"}, 500, 1);
    run.Run();
    EXPECT_EQ(run.page.Items<CDynaSymbolChunk>(0).size(), 1u);
    // Looks at both barlines of each system, either of which may be null, for a jump of kind 2,
    // the value the mark lookup gives for "D. S. al Coda".
    std::size_t jumps = 0;
    for (std::size_t c = 0; c < run.page.Manager().GetSystemCount(); ++c)
        for (CBarlineChunk* barline : {run.page.Manager().GetSystem(c)->GetStartBarline(),
                                       run.page.Manager().GetSystem(c)->GetEndBarline()})
            if (CJumpChunk* jump = barline ? barline->FindJumpOfKind(2) : nullptr)
                jumps += jump != nullptr;
    EXPECT_EQ(jumps, 1u);
    std::vector<std::string> texts;
    for (const CString& text : run.Texts())
        texts.push_back(text.ToStdString());
    std::sort(texts.begin(), texts.end());
    // The lone "F" and both "x" are gone, and the dynamic and the jump are not repeated as text.
    // "Solo" and "Am" are two texts because of the wide gap between them.
    EXPECT_EQ(texts, (std::vector<std::string>{"Am", "Solo", "dolce"}));
    // One italic word of two: the line is not italic.
    const CETextStyleMgr& styles = run.page.score.GetTextStyles();
    for (CTextChunk* text : run.page.Items<CTextChunk>(0))
        EXPECT_EQ(styles.GetAt(text->GetData().styleIndex).italic, 0);
}

TEST(OcrInterpreterTest, LyricsUnderTheStaveAndStrayLettersMakeNoText)
{
    // The stave's lines run from 1000 to 1400; lines of words at 1500 are
    // under it.
    const struct {
        // Height, slant and gaps decide the outcome: upright syllables at 1500 give nothing, while
        // an italic word there is kept. Chord names survive in either place. "C", "F", "G" stand
        // 10 pixels apart and so join into one text, while chords behind a bar stay separate.
        std::initializer_list<const char*> words;
        int top, italicWords;
        std::vector<std::string> texts;
        const char* what;
    } cases[] = {
        {{"la", "|ti", "|do", "|re"}, 1500, 0, {}, "upright syllables under the stave"},
        {{"espress."}, 1500, 1, {"espress."}, "an italic word under the stave"},
        {{"p", "|so", "|la"}, 1500, 0, {}, "a dynamic in a lyric line"},
        {{"la", "|Am", "|ti", "|G7", "|Cmaj7/E"}, 1500, 0, {"Am", "Cmaj7/E", "G7"}, "chord names in a lyric line"},
        {{"Solo", "|_i", "|i", "|Am"}, 600, 0, {"Am", "Solo"}, "stray letters above the stave"},
        {{"i", "i", "_", "i", "i"}, 600, 0, {}, "a row of stray letters above the stave"},
        {{"iiiii", "|ii"}, 600, 0, {}, "specks read as one letter over and over"},
        {{"C", "F", "G"}, 600, 0, {"C F G"}, "chord names of one letter"},
    };
    for (const auto& c : cases) {
        // A new page for each case, so texts of an earlier case cannot leak into the next.
        InterpretedPage run;
        run.engine.AddLine(c.words, c.top, c.italicWords);
        run.Run();
        std::vector<std::string> texts;
        for (const CString& text : run.Texts())
            texts.push_back(text.ToStdString());
        // Sorted to match the table, whose expected texts are written in sorted order.
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

TEST(OcrInterpreterTest, SpecksLeftOfTheStaveLeaveALyricLineUnderIt)
{
    // A scan's speck, read as a letter, stands left of where the stave
    // begins (x 1000); the syllables are still the stave's lyrics.
    InterpretedPage run;
    run.engine.AddLine({"i", "|la", "|ti", "|do"}, 1500);
    // Moves the "i" from x 1400 to a 10 pixel square at 400, well left of the stave.
    run.engine.GetLines().back()[0].Rect = CRect(400, 1520, 410, 1530);
    run.Run();
    EXPECT_TRUE(run.Texts().empty());
}

TEST(OcrInterpreterTest, ALyricLineSharingItsRowWithAPartNameLeftOfTheStaveMakesNoText)
{
    InterpretedPage run;
    run.engine.AddLine({"Piano", "|la", "|ti"}, 1500);
    // "Piano" keeps its width of 5 * 20 = 100 pixels and its row, but now ends at 500, left of the
    // stave's start at 1000. It is kept as text while the syllables beside it are dropped.
    run.engine.GetLines().back()[0].Rect = CRect(400, 1500, 500, 1540);
    run.Run();
    EXPECT_EQ(run.Texts(), (std::vector<CString>{"Piano"}));
}

TEST(OcrInterpreterTest, AWordMissingAGlyphNoReaderCouldNameMakesNoText)
{
    InterpretedPage run;
    run.engine.AddLine({"leato", "|dolce"}, 850, 2);
    run.engine.AddLine({"Study", "Tme"}, 300);
    // Marks "leato" and "Tme" as having an unread glyph. Only the marked word is lost: "Study"
    // stays although it stands just 10 pixels before "Tme".
    run.engine.GetLines()[0][0].unread = 1;
    run.engine.GetLines()[1][1].unread = 1;
    run.Run();
    std::vector<CString> texts = run.Texts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<CString>{"Study", "dolce"}));
}

TEST(OcrInterpreterTest, AWordOverALocatedDynamicMakesNoText)
{
    // The engine reads the letters of a located fp again; the word beside
    // it is the page's own.
    InterpretedPage run;
    run.engine.AddLine({"xP", "|dolce"}, 850, 2);
    const CRect word = run.engine.GetLines()[0][0].Rect;
    // The word covers 1400 to 1440 by 850 to 890, and the located fp lies inside it at 1402 to
    // 1436 by 852 to 888. "dolce" starts at 1850, clear of it.
    run.locator.dynamics.Of(EDynamicKind::FP).Add(0, CRect(word.left + 2, word.top + 2, word.right - 4, word.bottom - 2));
    run.Run();
    EXPECT_EQ(run.Texts(), (std::vector<CString>{"dolce"}));
}

TEST(OcrInterpreterTest, AWordOverALocatedOttavaLineMakesNoText)
{
    // The engine reads a found line's 8, dashes and hook as one word; the
    // word beside it and the one whose lower edge crosses the line are the
    // page's own.
    InterpretedPage run;
    run.engine.AddLine({"8----r", "|dolce"}, 850);
    run.engine.AddLine({"cantabile"}, 820);
    const CRect word = run.engine.GetLines()[0][0].Rect;
    TestRlePage drawn(2000, 1000);
    // Draws seven dashes, 6 pixels long and 2 high, with gaps of 6, from x 1424 to 1502. They lie
    // within "8----r" (1400 to 1520), and their first row, 860, is where "cantabile" (820 to 860)
    // ends.
    for (int k = 0; k < 7; ++k)
        for (int y = 860; y < 862; ++y)
            for (int x = word.left + 24 + 12 * k; x < word.left + 30 + 12 * k; ++x)
                drawn.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 1;
    TStaveList staves;
    staves.staves[0] = LevelTestStave(900, 12, 1300, 1900);
    staves.count = 1;
    ASSERT_TRUE(drawn.Build());
    // Stands in for the reader of the figure: whatever area it is asked for, it answers an 8 at
    // 1400 to 1420, just before the first dash.
    run.locator.ottava = CLocOttava(&drawn.recognizer.Image(), [&word](const CRect&) -> std::optional<std::vector<TOcrChar>> {
        TOcrChar eight;
        eight.Recognized = "8";
        eight.Rect = CRect(word.left, word.top, word.left + 20, word.bottom);
        return std::vector<TOcrChar>{eight};
    });
    // Has to come before the interpreter runs, which needs the found line to tell which word lies
    // over it.
    run.locator.ottava.Run(staves, nullptr);
    // Without a found line the test below would prove nothing about the overlap.
    ASSERT_EQ(run.locator.ottava.Lines().size(), 1U);
    run.Run();
    std::vector<CString> texts = run.Texts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<CString>{"cantabile", "dolce"}));
}

TEST(OcrInterpreterTest, AMostlyItalicLineGivesItalicText)
{
    InterpretedPage run;
    // Two words of three are italic, enough for the whole text; one of two is not, as the test of
    // directions and words shows.
    run.engine.AddLine({"molto", "legato", "sempre"}, 850, 2);
    run.Run();
    const auto texts = run.page.Items<CTextChunk>(0);
    // The three words must have joined into one text before its style can speak for the line.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(run.Texts()[0], "molto legato sempre");
    EXPECT_EQ(run.page.score.GetTextStyles().GetAt(texts[0]->GetData().styleIndex).italic, 1);
}

} // namespace
} // namespace jx
