// Key-signature location on key signatures cut from pages of the
// development set (each strip cut once for the suite) after the clef the
// clef search reads there, and the rules of the location apart from the
// images: the profile peaks, the choice between sharps and flats.
#include "../Clefs/StaveStrip.h"
#include "Keys/KeyTypes.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace jx {
namespace {

TEST(KeyRulesTest, ProfilePeaksAndRanges)
{
    const std::int16_t profile[] = {0, 2, 7, 9, 8, 3, 1, 9, 9, 2};
    // The first hump reaching target - tolerance, its highest column.
    EXPECT_EQ(FindFirstPeak(profile, 10, 10, 4), 3);
    EXPECT_EQ(FindFirstPeak(profile, 10, 9, 1), 3);   // the target itself
    EXPECT_EQ(FindFirstPeak(profile, 10, 20, 4), 0);  // none
    EXPECT_EQ(FindLastPeak(profile, 9, 10, 4), 8);
    EXPECT_EQ(FindLastPeak(profile, 6, 10, 4), 3);
    EXPECT_EQ(FindLastPeak(profile, 9, 20, 4), -1);
    EXPECT_EQ(RangeMinimum(profile, 2, 7), 1);
    EXPECT_EQ(RangeMinimum(profile, 4, 4), 8);
    EXPECT_EQ(CountZeroEntries(TShortRect{0, 3, 0, 13}, profile), 1);
    EXPECT_EQ(CountZeroEntries(TShortRect{0, 5, 0, 5}, profile), 0);
}

TEST(KeyRulesTest, SharpsOrFlats)
{
    struct Case {
        int sharps, sharpLeft, flats, flatLeft, word;
    };
    const Case cases[] = {
        {3, 100, 0, 100, 3 | kKeyWordSharps},
        {0, 100, 2, 104, 2 | kKeyWordFlats},
        {2, 100, 2, 90, 2 | kKeyWordFlats},    // both: flats start T left
        {2, 100, 3, 97, 2 | kKeyWordSharps},   // not T left: the sharps
        {1, 100, 1, 100, 1 | kKeyWordSharps},
        {0, 100, 0, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseKeyWord(c.sharps, c.sharpLeft, c.flats, c.flatLeft, 4), c.word) << c.sharps << c.flats;
    // Equal counts of both kinds that are not decided by their starts.
    EXPECT_EQ(ChooseKeyWord(0, 0, 0, 0, 4), 0);
    for (const auto* clef : {KeyAccidentalPositions(0), KeyAccidentalPositions(6), KeyAccidentalPositions(9),
                             KeyAccidentalPositions(10)})
        EXPECT_EQ(clef, nullptr);
    EXPECT_EQ(KeyAccidentalPositions(7), KeyAccidentalPositions(1));
}

// An accidental missed at its code is looked for an octave away where the
// search allows it (the C-clef lists, and every list's seventh flat), never
// from the stave's middle codes.
TEST(KeyRulesTest, OctaveRetries)
{
    struct Case {
        int code;
        bool allowed;
        int again;
    };
    const Case cases[] = {
        {128, true, 135}, {130, true, 137}, {131, true, 0}, {132, true, 0}, {133, true, 0},
        {134, true, 127}, {137, true, 130}, {130, false, 0}, {135, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OctaveRetryCode(c.code, c.allowed), c.again) << c.code << " " << c.allowed;
}

// A key repeats one glyph; a note head with its flag beside a rest, read
// as two sharps after a barline, does not (widths from such a page).
TEST(KeyRulesTest, AccidentalsOfARowAreAlike)
{
    const auto row = [](std::initializer_list<int> widths) {
        TKeyAccidentalRects rects;
        std::int16_t x = 100;
        std::size_t i = 0;
        for (const int w : widths) {
            rects.r[i++] = {x, 50, static_cast<std::int16_t>(x + w), 118};
            x = static_cast<std::int16_t>(x + w + 4);
        }
        return rects;
    };
    struct Case {
        TKeyAccidentalRects rects;
        int count;
        bool alike;
    };
    const Case cases[] = {
        {row({34, 33}), 2, true},
        {row({24, 24, 24, 24, 23, 24, 24}), 7, true},
        {row({16, 13, 15}), 3, true},   // a low resolution's jitter
        {row({29, 19}), 2, false},      // head and flag, then a rest
        {row({24, 24, 12}), 3, false},  // the last is other ink
        {row({24, 24, 12}), 2, true},   // only the row's count is compared
        {row({20}), 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccidentalsAlike(c.rects, c.count), c.alike) << c.count;
}

struct KeyCut {
    const char* page;
    int stave;
    int clef;          // what the clef search reads there
    int word;          // the key word expected
    int left, right;   // the truth's key box, page columns
};

class KeyLocationTest : public ::testing::Test {
protected:
    // Four sharps after a treble and a bass clef, two flats after a treble
    // and an alto clef, four flats after an alto clef, seven after a bass
    // clef.
    static const std::vector<KeyCut>& Cuts()
    {
        static const std::vector<KeyCut> cuts = {
            {"s00001-verovio-bravura-p1-300-bw.tif", 2, kClefTreble, 4 | kKeyWordSharps, 153, 250},
            {"s00001-verovio-bravura-p1-300-bw.tif", 3, kClefBass, 4 | kKeyWordSharps, 153, 250},
            {"s00001-verovio-bravura-p1-300-bw.tif", 4, kClefTreble, 2 | kKeyWordFlats, 154, 196},
            {"s00001-verovio-bravura-p1-300-bw.tif", 5, kClefAlto, 2 | kKeyWordFlats, 154, 196},
            {"s00002-verovio-gootville-p1-300-bw.tif", 0, kClefAlto, 4 | kKeyWordFlats, 151, 228},
            {"s00004-verovio-petaluma-p1-300-bw.tif", 0, kClefBass, 7 | kKeyWordFlats, 157, 306},
        };
        return cuts;
    }
    static void SetUpTestSuite()
    {
        for (const KeyCut& cut : Cuts()) {
            auto strip = std::make_unique<StaveStrip>();
            if (!strip->Cut(QString::fromLatin1(cut.page), cut.stave, 420))
                strip.reset();
            strips().push_back(std::move(strip));
        }
    }
    static void TearDownTestSuite() { strips().clear(); }
    static std::vector<std::unique_ptr<StaveStrip>>& strips()
    {
        static std::vector<std::unique_ptr<StaveStrip>> all;
        return all;
    }
    static StaveStrip* Strip(std::size_t i) { return i < strips().size() ? strips()[i].get() : nullptr; }

    // The clef's box at the strip's stave start and the key after it.
    static int Locate(StaveStrip& strip, int startOfStave, int clef, TKeyAccidentalRects& rects)
    {
        TShortRect out;
        EXPECT_EQ(strip.Recognize(out), clef);
        rects = {};
        rects.r[0] = out;
        return strip.Recognizer().LocateKeySignature(startOfStave, clef, rects, strip.Stave(), strip.scratch.data());
    }
};

TEST_F(KeyLocationTest, StaveStartKeysAfterEveryClef)
{
    for (std::size_t i = 0; i < Cuts().size(); ++i) {
        StaveStrip* strip = Strip(i);
        ASSERT_NE(strip, nullptr) << i;
        const KeyCut& cut = Cuts()[i];
        TKeyAccidentalRects rects;
        EXPECT_EQ(Locate(*strip, 1, cut.clef, rects), cut.word) << i;
        const int count = cut.word & 0xFF;
        // The accidentals left to right inside the truth's box, each around
        // its staff position.
        for (int k = 0; k < count && k < 7; ++k) {
            const TShortRect& r = rects.r[static_cast<std::size_t>(k)];
            EXPECT_GE(r.left, cut.left - 4) << i << " " << k;
            EXPECT_LE(r.right, cut.right + 4) << i << " " << k;
            if (k > 0)
                EXPECT_GT(r.left, rects.r[static_cast<std::size_t>(k - 1)].left) << i << " " << k;
        }
    }
}

TEST_F(KeyLocationTest, SevenFlatsEndTheRowAndTheNextWindowStartsAfterThem)
{
    StaveStrip* strip = Strip(5);
    ASSERT_NE(strip, nullptr);
    TKeyAccidentalRects rects;
    ASSERT_EQ(Locate(*strip, 1, kClefBass, rects), 7 | kKeyWordFlats);
    EXPECT_EQ(rects.r[7].left, rects.r[6].right);
    EXPECT_EQ(rects.r[7].right, rects.r[6].right);
}

TEST_F(KeyLocationTest, ClefsWithoutKeyListsLeaveTheRecordUntouched)
{
    StaveStrip* strip = Strip(0);
    ASSERT_NE(strip, nullptr);
    for (const int clef : {0, 6, 10}) {
        TKeyAccidentalRects rects;
        rects.r[0] = {60, 10, 140, 90};
        rects.r[3] = {1, 2, 3, 4};
        EXPECT_EQ(strip->Recognizer().LocateKeySignature(1, clef, rects, strip->Stave(), strip->scratch.data()), 0);
        EXPECT_EQ(rects.r[0].right, 140);
        EXPECT_EQ(rects.r[3].bottom, 4);
        EXPECT_EQ(rects.r[1].right, 0);
    }
}

TEST_F(KeyLocationTest, TimeSignatureUnderTheRowRefusesItOnlyAtTheStaveStart)
{
    StaveStrip* strip = Strip(0);
    ASSERT_NE(strip, nullptr);
    int asked = 0;
    strip->Recognizer().SetTimeSignatureTest([&](const TShortRect&, std::int16_t*, const TStaveInfo&) {
        ++asked;
        return 4 * 256 + 4;
    });
    TKeyAccidentalRects rects;
    EXPECT_EQ(Locate(*strip, 1, kClefTreble, rects), 0);
    EXPECT_GT(asked, 0);
    // A key change asks no time-signature test.
    asked = 0;
    EXPECT_EQ(Locate(*strip, 0, kClefTreble, rects) & kKeyWordSharps, kKeyWordSharps);
    EXPECT_EQ(asked, 0);
    strip->Recognizer().SetTimeSignatureTest(nullptr);
}

} // namespace
// Four sharps after a bass clef at 150 dpi, on the lines as the stave
// search measures them there (a pixel above the truth's): the sharps stand
// so close that each one's right stroke reaches into the next one's window.
TEST(KeyLocationCloseSharpsTest, EverySharpOfACloseRowIsRead)
{
    StaveStrip strip;
    ASSERT_TRUE(strip.Cut(QStringLiteral("s00011-lilypond-emmentaler-p1-300-bw.tif"), 2, 210, 150));
    constexpr int kMeasuredLines[5] = {474, 485, 495, 505, 516};
    TStaveInfo& stave = strip.staves->staves[0];
    for (TStaveLines& column : stave.columns)
        for (int i = 0; i < 5; ++i)
            column.y[static_cast<std::size_t>(i)] = kMeasuredLines[i] - strip.top;
    TShortRect clef;
    ASSERT_EQ(strip.Recognize(clef), kClefBass);
    TKeyAccidentalRects rects{};
    rects.r[0] = clef;
    EXPECT_EQ(strip.Recognizer().LocateKeySignature(1, kClefBass, rects, stave, strip.scratch.data()),
              4 | kKeyWordSharps);
}

} // namespace jx
