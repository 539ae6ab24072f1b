/*
 * Runs TextSymbolRecognizer on made-up glyphs and checks which symbols come out, with what codes
 * and boxes. A test lists glyphs as box, code and probability; Recognize turns each into a solid
 * object, teaches the same answer to a stub net, runs the recognizer and returns the symbols it
 * appended. Because the net looks only at the box, a test can also decide how the union of two
 * objects reads, by setting an answer for that box beforehand.
 */
#include "vantor/TextSymbolRecognizer.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <vector>

namespace vantor {
namespace {

// A character net that answers from a table of boxes; any other box is a
// doubtful reject.
class TableNet : public LearnedNet {
public:
    void Answer(const Rect& box, SymbolCode code, float probability) { m_answers[Key(box)] = {code, probability}; }

    void Classify(const Image&, ComplexSymbolData& symbol) override
    {
        // The lookup needs the exact box, so a union one pixel off reads as a reject at 0.3 and
        // not as the character set for it.
        const auto it = m_answers.find(Key({symbol.x, symbol.y, symbol.width, symbol.height}));
        const auto [code, probability] = it == m_answers.end() ? std::pair{kRejectSymbol, 0.3f} : it->second;
        for (auto& result : symbol.results)
            result = {code, probability, 0};
    }
    int GetClassCount() const override { return 1; }
    int GetClassCode(unsigned) const override { return kRejectSymbol; }
    void GetFileName(std::string& name) const override { name = "table"; }
    int GetWeightCount() const override { return 0; }
    const float* GetWeights() const override { return nullptr; }

private:
    static std::tuple<int, int, int, int> Key(const Rect& r) { return {r.x, r.y, r.width, r.height}; }
    std::map<std::tuple<int, int, int, int>, std::pair<SymbolCode, float>> m_answers;
};

// The codes of the characters the tests draw.
constexpr SymbolCode kA = 34, kO = 80, kSmallA = 66, kI = 74, kJ = 75, kL = 77, kX = 89, kDot = 15, kColon = 27;

struct Glyph {
    Rect box;
    SymbolCode code;
    float probability;
};

class TextSymbolRecognizerTest : public ::testing::Test {
protected:
    // Objects are solid boxes in the scanner's output order; the net reads
    // each glyph as told.
    CharacterList Recognize(const std::vector<Glyph>& glyphs, const Rect& region = {0, 0, 400, 300})
    {
        std::vector<std::shared_ptr<VerObject>> objects;
        for (const auto& g : glyphs) {
            auto object = std::make_shared<VerObject>();
            // Runs include their last row: a box at row 20 with height 10 gives rows 20 to 29 in
            // each of its columns.
            for (int c = g.box.x; c < g.box.x + g.box.width; ++c)
                object->columns[static_cast<std::uint32_t>(c)] = {MakeVerRun(g.box.y, g.box.y + g.box.height - 1)};
            objects.push_back(object);
            // Answers stay in the net for the rest of the test, and a later one for the same box
            // replaces the earlier.
            net.Answer(g.box, g.code, g.probability);
        }
        // One symbol is already listed, so clearing or reordering the list would show.
        CharacterList output{m_earlier};
        TextSymbolRecognizer recognizer(m_page, region, net, objects, output, 4);
        EXPECT_TRUE(recognizer.Run());
        EXPECT_EQ(output.front(), m_earlier) << "characters already listed stay first";
        output.erase(output.begin());
        return output;
    }

    static Rect BoxOf(const ComplexSymbolData& s) { return {s.x, s.y, s.width, s.height}; }

    TableNet net;

private:
    std::shared_ptr<Image> m_page = std::make_shared<Image>(400, 300, 1, 1, 255);
    std::shared_ptr<ComplexSymbolData> m_earlier = std::make_shared<ComplexSymbolData>();
};

TEST_F(TextSymbolRecognizerTest, OnlyObjectsStrictlyInsideTheRegionAreRead)
{
    const Glyph letter{{20, 20, 10, 10}, kX, 0.99f};
    EXPECT_TRUE(Recognize({letter}, {}).empty()) << "an all-zero region holds nothing";
    EXPECT_TRUE(Recognize({letter}, {20, 0, 100, 100}).empty()) << "touching the left border";
    EXPECT_TRUE(Recognize({letter}, {0, 0, 30, 100}).empty()) << "touching the right border";
    // The letter covers columns and rows 20 to 29. A region ending at 30 still counts as touched,
    // while one from 19 to 31 leaves a pixel free on each side.
    EXPECT_EQ(Recognize({letter}, {19, 19, 12, 12}).size(), 1u);
}

TEST_F(TextSymbolRecognizerTest, OnlyLettersAbove95PercentStartALine)
{
    EXPECT_TRUE(Recognize({{{20, 20, 10, 10}, kX, 0.95f}}).empty());
    EXPECT_EQ(Recognize({{{20, 20, 10, 10}, kX, 0.951f}}).size(), 1u);
    // A 0.95 letter beside a confident one is attached as a mark, not as a
    // letter that moves the guide rows.
    EXPECT_EQ(Recognize({{{20, 20, 10, 10}, kX, 0.99f}, {{34, 20, 10, 10}, kX, 0.95f}}).size(), 2u);
}

TEST_F(TextSymbolRecognizerTest, TheFirstLetterGuessesTheGuideRows)
{
    struct Case {
        SymbolCode code;
        Rect box;
        std::int32_t ascender, xHeight, baseline, descender;
    };
    // The box height is divided by the guide-row gaps the letter spans: three for j (30 / 3), one
    // for x (10 / 1), two for l and p (20 / 2). The letter also tells which row its top is: the
    // ascender for j and l, the x-height for x and p.
    for (const auto& c : {Case{kJ, {5, 100, 8, 30}, 100, 110, 120, 130}, Case{kX, {5, 100, 8, 10}, 90, 100, 110, 120},
                          Case{'l' - 31, {5, 100, 8, 20}, 100, 110, 120, 130},
                          Case{'p' - 31, {5, 100, 8, 20}, 90, 100, 110, 120}}) {
        auto s = std::make_shared<ComplexSymbolData>(ComplexSymbolData{c.box.x, c.box.y, c.box.width, c.box.height, {{c.code, 1.0f, 0}}});
        const auto line = TextSymbolRecognizer::StartLine(s);
        EXPECT_EQ(std::tuple(line.ascender, line.xHeight, line.baseline, line.descender),
                  std::tuple(c.ascender, c.xHeight, c.baseline, c.descender))
            << "code " << c.code;
    }
}

TEST_F(TextSymbolRecognizerTest, MarksJoinTheLineTheyFallOnAndTheRestIsDropped)
{
    // An x at rows 100..109: the line reaches from row 90 to row 119.
    const Glyph x{{50, 100, 10, 10}, kX, 0.99f};
    // The first dot begins on row 118 and is kept though it hangs down to row 122; the second
    // begins on row 120, just past the line. The third has a fitting row but lies 140 columns
    // beyond the x.
    const auto kept = Recognize({x, {{68, 118, 5, 5}, kDot, 0.99f}, {{68, 120, 5, 5}, kDot, 0.99f},
                                 {{200, 100, 5, 5}, kDot, 0.99f}});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(BoxOf(*kept[1]), (Rect{68, 118, 5, 5}));
}

TEST_F(TextSymbolRecognizerTest, DotsBecomeAColonAQuoteOrADiaeresis)
{
    const auto colon = Recognize({{{10, 20, 10, 10}, kX, 0.99f}, {{24, 21, 4, 4}, kDot, 0.9f}, {{24, 27, 4, 4}, kDot, 0.9f}});
    ASSERT_EQ(colon.size(), 2u);
    EXPECT_EQ(colon[1]->results.front().code, kColon);
    EXPECT_EQ(BoxOf(*colon[1]), (Rect{24, 21, 4, 10}));

    const auto umlaut = Recognize({{{20, 20, 10, 10}, kO, 0.99f}, {{21, 14, 3, 3}, kDot, 0.9f}, {{26, 14, 3, 3}, kDot, 0.9f}});
    ASSERT_EQ(umlaut.size(), 1u);
    EXPECT_EQ(umlaut[0]->results.front().code, kO);
    EXPECT_EQ(umlaut[0]->results.front().flags, kDiaeresisFlag);
    // The O's box grows upward to take in the dots, from 10 rows to 16, while its code stays the
    // same and the flag records the accent.
    EXPECT_EQ(BoxOf(*umlaut[0]), (Rect{20, 14, 10, 16}));

    const auto one = Recognize({{{20, 20, 10, 10}, kO, 0.99f}, {{21, 14, 3, 3}, kDot, 0.9f}});
    ASSERT_EQ(one.size(), 2u) << "one dot is no diaeresis";
    EXPECT_EQ(one[0]->results.front().flags, 0u);
}

TEST_F(TextSymbolRecognizerTest, SpecksGoUnlessTheyArePunctuation)
{
    const Glyph x{{20, 20, 10, 10}, kX, 0.99f};
    // Box and probability are the same in both calls, so the code alone decides.
    EXPECT_EQ(Recognize({x, {{32, 26, 4, 4}, kSmallA, 0.5f}}).size(), 1u);
    EXPECT_EQ(Recognize({x, {{32, 26, 4, 4}, kDot, 0.5f}}).size(), 2u);
}

TEST_F(TextSymbolRecognizerTest, BrokenCharactersAreMergedWhenTheUnionReadsBetter)
{
    // The two halves of an A, each doubtful, read as an A together.
    const Glyph x{{20, 20, 10, 10}, kX, 0.99f};
    // The halves cover columns 30 to 35 and 37 to 41, so the union is 12 wide, gap included. Its
    // answer has to be set here, as Recognize teaches the net just the separate pieces.
    net.Answer({30, 15, 12, 15}, kA, 0.97f);
    const auto merged = Recognize({x, {{30, 15, 6, 15}, 'V' - 31, 0.5f}, {{37, 15, 5, 15}, 'V' - 31, 0.5f}});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[1]->results.front().code, kA);
    EXPECT_EQ(BoxOf(*merged[1]), (Rect{30, 15, 12, 15}));

    // A stem and the dot above it read as an i.
    net.Answer({33, 13, 3, 17}, kI, 0.9f);
    // Stem, dot and union all read at 0.9, so this merge does not depend on the union having a
    // higher probability than its parts.
    const auto dotted = Recognize({x, {{33, 20, 3, 10}, kL, 0.9f}, {{33, 13, 3, 3}, kDot, 0.9f}});
    ASSERT_EQ(dotted.size(), 2u);
    EXPECT_EQ(dotted[1]->results.front().code, kI);
}

} // namespace
} // namespace vantor
