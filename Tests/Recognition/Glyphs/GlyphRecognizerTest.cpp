#include "GlyphFixtures.h"

#include "Glyphs/GlyphRecognizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace jx {
namespace {

using glyphtest::BlankImage;
using glyphtest::DrawRing;
using glyphtest::FillBox;
using glyphtest::SvmFixture;

// A recognizer over a hand-built tree.
class Recognizer {
public:
    explicit Recognizer(const SvmFixture& fixture) : m_tables(fixture.Tables()), m_recognizer(m_tables) {}

    double Recognize(const CImage& image, TOcrChar& character, bool allowSplit = true)
    {
        return m_recognizer.RecognizeGlyph(&image, CRect(m_left, m_top, m_left + image.GetWidth(),
                                                         m_top + image.GetHeight()),
                                           character, allowSplit);
    }
    const TOcrCharList& Chars() const { return m_recognizer.GetResults().chars; }
    CGlyphRecognizer& Get() { return m_recognizer; }
    void Place(int left, int top)
    {
        m_left = left;
        m_top = top;
    }

private:
    CSvmTables m_tables;
    CGlyphRecognizer m_recognizer;
    int m_left = 0;
    int m_top = 0;
};

CImage Ring(int width, int height)
{
    CImage image = BlankImage(width, height);
    DrawRing(image, 0, 0, width, height, 2);
    return image;
}

CImage Filled(int width, int height)
{
    CImage image = BlankImage(width, height);
    FillBox(image, 0, 0, width, height);
    return image;
}

SvmFixture Accepting(const char* leaf)
{
    SvmFixture fixture;
    fixture.Route(leaf, true);
    return fixture;
}

TEST(GlyphRecognizerTest, ShapesAreToldWithoutTheTree)
{
    // The tree would reject everything: only the shape tests answer.
    SvmFixture rejecting;
    rejecting.Route("CSVMo", false);
    Recognizer r(rejecting);

    TOcrChar wide;
    EXPECT_EQ(r.Recognize(Filled(351, 20), wide), 0);
    ASSERT_EQ(r.Chars().size(), 1u);
    EXPECT_EQ(r.Chars()[0].Recognized, "*");
    EXPECT_EQ(r.Chars()[0].Group, -1);
    EXPECT_EQ(r.Chars()[0].Alternative, "");

    r.Place(400, 0);
    TOcrChar dot;
    EXPECT_EQ(r.Recognize(Filled(5, 5), dot), 0.25);
    ASSERT_EQ(r.Chars().size(), 2u);
    EXPECT_EQ(r.Chars()[1].Recognized, ".");
    EXPECT_EQ(r.Chars()[1].Alternative, ".");
    EXPECT_EQ(r.Chars()[1].Group, 1);

    r.Place(500, 0);
    TOcrChar dash;
    EXPECT_EQ(r.Recognize(Filled(20, 6), dash), 0.25);
    ASSERT_EQ(r.Chars().size(), 3u);
    EXPECT_EQ(r.Chars()[2].Recognized, "-");

    // Six rows high after trimming, neither dot nor dash: rejected by size.
    r.Place(600, 0);
    TOcrChar small;
    EXPECT_EQ(r.Recognize(Ring(6, 6), small), 0);
    ASSERT_EQ(r.Chars().size(), 4u);
    EXPECT_EQ(r.Chars()[3].Recognized, "*");
    EXPECT_EQ(r.Chars()[3].Group, -1);
}

TEST(GlyphRecognizerTest, AcceptedCodesBecomeTextWithTheirConfidence)
{
    Recognizer upper(Accepting("CSVM_A"));
    TOcrChar a;
    EXPECT_EQ(upper.Recognize(Ring(16, 20), a), 1.0);
    ASSERT_EQ(upper.Chars().size(), 1u);
    EXPECT_EQ(upper.Chars()[0].Recognized, "A");
    EXPECT_EQ(upper.Chars()[0].Group, 1);
    EXPECT_EQ(upper.Chars()[0].Alternative, "");

    Recognizer punctuation(Accepting("CSVMsm"));
    TOcrChar minus;
    EXPECT_EQ(punctuation.Recognize(Ring(16, 20), minus), 0.25);
    ASSERT_EQ(punctuation.Chars().size(), 1u);
    EXPECT_EQ(punctuation.Chars()[0].Recognized, "-");
}

TEST(GlyphRecognizerTest, LabelCodesMapToText)
{
    struct Case {
        const char* code;
        const char* text;
    };
    for (const Case c : {Case{"_A", "A"}, Case{"sa", "'"}, Case{"sc", ","}, Case{"sd", "."}, Case{"se", "!"},
                         Case{"sf", "%"}, Case{"sh", "#"}, Case{"si", ":"}, Case{"sj", ";"}, Case{"sl", "("},
                         Case{"sm", "-"}, Case{"sn", "&"}, Case{"sq", "?"}, Case{"sr", ")"}, Case{"ss", "/"},
                         Case{"st", "="}, Case{"sb", "sb"}, Case{"s", "s"}, Case{"7", "7"}, Case{"k", "k"}})
        EXPECT_EQ(CGlyphRecognizer::LabelToText(c.code), c.text) << c.code;
}

TEST(GlyphRecognizerTest, UmlautDotsAndUmlautVowels)
{
    Recognizer r(Accepting("CSVMo"));
    TOcrChar dots;
    dots.Umlaut = 0;
    EXPECT_EQ(r.Recognize(Ring(16, 16), dots), -1);
    EXPECT_TRUE(r.Chars().empty());

    TOcrChar o;
    o.Umlaut = 6;
    EXPECT_EQ(r.Recognize(Ring(16, 16), o), 1.0);
    ASSERT_EQ(r.Chars().size(), 1u);
    EXPECT_EQ(r.Chars()[0].Recognized, CString(static_cast<char>(0x9A), 1));
}

TEST(GlyphRecognizerTest, AWideRejectedGlyphIsSplitIntoTwoAcceptedHalves)
{
    // The leaf accepts glyphs at least as tall as wide (feature 0 above 10):
    // the 30 x 20 whole is refused, its halves are not.
    SvmFixture fixture = Accepting("CSVM_A");
    SvmFixture::Node& leaf = fixture.At("CSVM_A");
    leaf.vector[0] = 1;
    leaf.rho = 10;
    Recognizer r(fixture);
    r.Get().SetPage(nullptr, 100, 200);
    TOcrChar glyph;
    EXPECT_EQ(r.Recognize(Filled(30, 20), glyph), 1.0);
    EXPECT_EQ(glyph.Recognized, "*");
    ASSERT_EQ(r.Chars().size(), 2u);
    EXPECT_EQ(r.Chars()[0].Recognized, "A");
    EXPECT_EQ(r.Chars()[1].Recognized, "A");
    EXPECT_EQ(r.Chars()[0].Group, 1);
    EXPECT_EQ(r.Chars()[1].Group, 1);
    // The halves meet at column 14 and carry the page offsets.
    EXPECT_EQ(r.Chars()[0].Rect, CRect(100, 200, 114, 220));
    EXPECT_EQ(r.Chars()[1].Rect, CRect(114, 200, 130, 220));

    // Too narrow to split: one rejected record with its code.
    TOcrChar narrow;
    r.Place(50, 0);
    EXPECT_EQ(r.Recognize(Filled(14, 10 + 2), narrow), 0);
    ASSERT_EQ(r.Chars().size(), 3u);
    EXPECT_EQ(r.Chars()[2].Recognized, "*");
    EXPECT_EQ(r.Chars()[2].Alternative, "_A");
    EXPECT_EQ(r.Chars()[2].Group, -1);
    EXPECT_EQ(r.Chars()[2].Rect.left, 150);
}

// Two halves that are both refused by size weigh nothing: the glyph comes
// back rejected with confidence 0, not with 0 / 0.
TEST(GlyphRecognizerTest, HalvesRefusedBySizeGiveZeroConfidence)
{
    SvmFixture rejecting;
    rejecting.Route("CSVM_A", false);
    Recognizer r(rejecting);
    // Each half keeps four sparse rows after trimming: neither dot nor dash,
    // too low to classify.
    CImage image = BlankImage(30, 8);
    for (int x : {0, 2, 4, 6})
        FillBox(image, x, 0, 1, 4);
    for (int x : {16, 18, 20, 22})
        FillBox(image, x, 4, 1, 4);
    TOcrChar glyph;
    EXPECT_EQ(r.Recognize(image, glyph), 0.0);
    ASSERT_EQ(r.Chars().size(), 1u);
    EXPECT_EQ(r.Chars()[0].Recognized, "*");
    EXPECT_EQ(r.Chars()[0].Group, -1);
}

// The dot test reads the half's own pixels: a filled square in the right
// half of a split glyph is a dot.
TEST(GlyphRecognizerTest, ADotInTheRightHalfOfASplitGlyphIsFound)
{
    SvmFixture fixture = Accepting("CSVM_A");
    SvmFixture::Node& leaf = fixture.At("CSVM_A");
    leaf.vector[0] = 1;
    leaf.rho = 10;
    Recognizer r(fixture);
    CImage image = BlankImage(21, 12);
    DrawRing(image, 0, 0, 10, 12, 1);
    FillBox(image, 11, 1, 10, 10);
    TOcrChar glyph;
    EXPECT_NEAR(r.Recognize(image, glyph), (0.25 * 132 + 1.0 * 120) / 252, 1e-9);
    ASSERT_EQ(r.Chars().size(), 2u);
    EXPECT_EQ(r.Chars()[0].Recognized, "A");
    EXPECT_EQ(r.Chars()[1].Recognized, ".");
    EXPECT_EQ(r.Chars()[1].Rect, CRect(10, 1, 21, 11));
}

TEST(GlyphRecognizerTest, ARejectedGlyphIsReadAgainOnThePage)
{
    // The leaf accepts glyphs with ink in the centre zone.
    SvmFixture fixture = Accepting("CSVM_A");
    SvmFixture::Node& leaf = fixture.At("CSVM_A");
    leaf.vector[101 + 4 * 1 + 1] = 1;
    leaf.rho = 50;
    Recognizer r(fixture);
    const CImage page = Filled(16, 12);
    r.Get().SetPage(&page, 0, 0);
    TOcrChar glyph;
    glyph.countBlack = 96;  // the ring's ink
    EXPECT_EQ(r.Recognize(Ring(16, 12), glyph), 1.0);
    ASSERT_EQ(r.Chars().size(), 1u);
    EXPECT_EQ(r.Chars()[0].Recognized, "A");
    EXPECT_EQ(r.Chars()[0].Group, 3);
    EXPECT_EQ(r.Chars()[0].countBlack, 192);

    // As much ink on the page as in the glyph: no second look.
    r.Get().SetPage(&page, 0, 0);
    TOcrChar counted;
    counted.countBlack = 192;
    EXPECT_EQ(r.Recognize(Ring(16, 12), counted, false), 0);
    ASSERT_EQ(r.Chars().size(), 2u);
    EXPECT_EQ(r.Chars()[1].Group, -1);
}

TEST(GlyphRecognizerTest, UnrecognizedGlyphsAreRecordedInOrderOfTheirLeftEdge)
{
    Recognizer r(Accepting("CSVMo"));
    r.Get().SetPage(nullptr, 5, 0);
    TOcrChar first;
    r.Get().AddUnrecognized(CRect(40, 0, 50, 10), first);
    TOcrChar second;
    r.Get().AddUnrecognized(CRect(10, 0, 20, 10), second);
    TOcrChar third;
    r.Get().AddUnrecognized(CRect(40, 20, 50, 30), third);
    ASSERT_EQ(r.Chars().size(), 3u);
    EXPECT_EQ(r.Chars()[0].Rect.left, 15);
    EXPECT_EQ(r.Chars()[1].Rect, CRect(45, 0, 55, 10));
    EXPECT_EQ(r.Chars()[2].Rect, CRect(45, 20, 55, 30));
    EXPECT_EQ(r.Chars()[2].Group, -1);
    EXPECT_EQ(r.Chars()[2].Recognized, "*");
    EXPECT_EQ(CGlyphRecognizer::CountInk(nullptr, CRect(0, 0, 4, 4), 0, 0), 0);
}

// Glyphs per second through the built-in tables (a figure for the README;
// under the sanitizers it is far below a release build's).
TEST(GlyphRecognizerTest, RecognizesAGlyphStreamAtAMeasuredRate)
{
    CGlyphRecognizer recognizer;
    const CImage ring = Ring(18, 24);
    constexpr int kGlyphs = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kGlyphs; ++i) {
        TOcrChar c;
        recognizer.RecognizeGlyph(&ring, CRect(20 * i, 0, 20 * i + 18, 24), c, false);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(recognizer.GetResults().chars.size(), static_cast<std::size_t>(kGlyphs));
    std::printf("glyphs per second on one core: %.0f\n", kGlyphs / seconds);
}

} // namespace
} // namespace jx
