// Clef recognition and the shape scorers on clefs cut from pages of the
// development set (each cut once for the suite), with the truth's staves:
// the clef at each stave start, a clef inside a measure, and the scorers'
// rejections and features on altered copies of a clef.
#include "StaveStrip.h"
#include "Clefs/ClefMeasure.h"
#include "Locator/LocPage.h"
#include "Staves/StaveRecords.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace jx {
namespace {

using ClefStrip = StaveStrip;

void FillSyntheticClefBlock(ClefStrip& strip, int left, int top, int right, int bottom);

class ClefPagesTest : public ::testing::Test {
protected:
    // Treble, bass and alto clefs, a percussion clef, a tenor clef, an
    // alto clef followed by a treble clef inside the first measure, a
    // line whose second measure opens with a small tenor clef, a line with
    // a small alto clef in the middle of its first measure, and one with a
    // small bass clef late in its second.
    static void SetUpTestSuite()
    {
        const struct {
            const char* page;
            int stave, width;
        } cuts[] = {{"s00001-verovio-bravura-p1-300-bw.tif", 0, 260},
                    {"s00001-verovio-bravura-p1-300-bw.tif", 1, 260},
                    {"s00001-verovio-bravura-p1-300-bw.tif", 5, 260},
                    {"s00007-verovio-bravura-p1-300-bw.tif", 0, 260},
                    {"s00006-verovio-leipzig-p1-300-bw.tif", 0, 260},
                    {"s00002-verovio-gootville-p1-300-bw.tif", 0, 700},
                    {"s00009-verovio-leland-p1-300-bw.tif", 5, 1400},
                    {"s00010-verovio-petaluma-p3-300-bw.tif", 0, 1500},
                    {"s00004-verovio-petaluma-p1-300-bw.tif", 0, 1300},
                    {"s00007-verovio-bravura-p1-300-bw.tif", 1, 260}};
        for (const auto& cut : cuts) {
            auto strip = std::make_unique<ClefStrip>();
            if (!strip->Cut(QString::fromLatin1(cut.page), cut.stave, cut.width))
                strip.reset();
            strips().push_back(std::move(strip));
        }
    }
    static void TearDownTestSuite() { strips().clear(); }
    static std::vector<std::unique_ptr<ClefStrip>>& strips()
    {
        static std::vector<std::unique_ptr<ClefStrip>> all;
        return all;
    }
    static ClefStrip* Strip(std::size_t i) { return i < strips().size() ? strips()[i].get() : nullptr; }
};

TEST_F(ClefPagesTest, StaveStartClefsOfEveryKind)
{
    const int expected[] = {kClefTreble, kClefBass, kClefAlto, kClefPercussion, kClefTenor, kClefAlto};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        ClefStrip* strip = Strip(i);
        ASSERT_NE(strip, nullptr) << i;
        TShortRect out;
        EXPECT_EQ(strip->Recognize(out), expected[i]) << i;
        // The clef's box starts at the stave and covers its middle line.
        EXPECT_GE(out.left, strip->Stave().leftX) << i;
        EXPECT_LT(out.left, strip->Stave().leftX + 3 * strip->Stave().spacing) << i;
        EXPECT_LT(out.top, strip->Line(2)) << i;
        EXPECT_GT(out.bottom, strip->Line(2)) << i;
    }
}

// The font whose tenor clef opens this stave draws the C clef's arcs thin
// where they cross the middle band. Moved down a line spacing, the clef is
// an alto clef whose middle band holds only the arcs' joint and their thin
// right sides: it is still the stave's clef, not a change inside the line.
TEST_F(ClefPagesTest, AltoClefWithThinArcsOpensTheStave)
{
    ClefStrip* tenor = Strip(4);
    ASSERT_NE(tenor, nullptr);
    TShortRect tenorBox;
    ASSERT_EQ(tenor->Recognize(tenorBox), kClefTenor);
    ClefStrip alto;
    alto.CopyInk(*tenor);
    const int S = alto.Stave().spacing;
    const int reference = alto.Stave().leftX + 3;
    const auto& old = tenor->page->black;
    const auto lineRow = [&](int y) {
        return y >= 0 && old[static_cast<std::size_t>(y)][static_cast<std::size_t>(reference)];
    };
    for (int y = 0; y < alto.page->height; ++y)
        for (int x = reference + 1; x < tenorBox.right + 4; ++x) {
            // The source's lines move with the clef onto the stave's
            // (a row apart at most); its bottom line is not carried below.
            const bool clef = y >= S && old[static_cast<std::size_t>(y - S)][static_cast<std::size_t>(x)]
                              && !(lineRow(y - S) && y - S > alto.Line(3) + 2);
            alto.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = lineRow(y) || clef;
        }
    ASSERT_TRUE(alto.Build());
    TShortRect out;
    EXPECT_EQ(alto.Recognize(out), kClefAlto);
    EXPECT_NEAR(out.left, tenorBox.left, 2);
    EXPECT_NEAR(out.right, tenorBox.right, 2);
    EXPECT_NEAR(out.top, tenorBox.top + S, 3);
}

TEST_F(ClefPagesTest, EmptyStaveStartAndOnePercussionBar)
{
    ClefStrip* percussion = Strip(3);
    ASSERT_NE(percussion, nullptr);
    ClefStrip copy;
    copy.CopyInk(*percussion);
    // Everything between the stave's start and its right part wiped: no clef.
    const int left = copy.Stave().leftX + 2;
    const int spacing = copy.Stave().spacing;
    for (int y = 0; y < copy.page->height; ++y)
        for (int x = left + 2; x < left + 6 * spacing; ++x) {
            bool line = false;
            for (int i = 0; i < 5; ++i)
                line = line || std::abs(y - copy.Line(i)) <= 1;
            copy.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = line;
        }
    ASSERT_TRUE(copy.Build());
    TShortRect out;
    EXPECT_EQ(copy.Recognize(out), kClefNone);

    // The percussion clef with its first bar broken below the middle line:
    // the second alone passes its run test.
    copy.page->black = percussion->page->black;
    const TShortRect bars = [&] {
        TShortRect r;
        percussion->Recognize(r);
        return r;
    }();
    copy.Erase(bars.left, copy.Line(2) + 4, bars.right - 1, copy.Line(2) + 6);
    ASSERT_TRUE(copy.Build());
    const TShortRect region{static_cast<std::int16_t>(bars.left - 4), static_cast<std::int16_t>(copy.Line(0)),
                            static_cast<std::int16_t>(bars.right + copy.Stave().spacing),
                            static_cast<std::int16_t>(copy.Line(4))};
    const int h = region.bottom - region.top;
    std::vector<std::int16_t> band(static_cast<std::size_t>(region.right - region.left));
    const auto middleBand = [&](ClefStrip& strip) {
        clefmeasure::ColumnProfile(strip.page->recognizer.Image(), region.left, region.top + (h + 2) / 4,
                                   region.right, region.bottom - (h + 2) / 4, band.data());
        TShortRect found;
        return strip.Recognizer().FindPercussionClef(region, band.data(), found);
    };
    EXPECT_DOUBLE_EQ(middleBand(*percussion), 1.0);
    EXPECT_DOUBLE_EQ(middleBand(copy), 0.5);
}

// A stave's height is seldom a whole number of rows per spacing (at 150
// dpi 47 rows for four spacings): bars whose first columns stand one
// rounded-down spacing apart are closer than a spacing, a percussion clef,
// unless ink joins them (a bass clef's bowl and tail stand as far apart).
TEST_F(ClefPagesTest, PercussionBarsAWholeRoundedSpacingApart)
{
    ClefStrip* source = Strip(3);
    ASSERT_NE(source, nullptr);
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined" : "apart");
        ClefStrip copy;
        copy.CopyInk(*source);
        const int left = copy.Stave().leftX + 2;
        const int S = copy.Stave().spacing;
        // The stave start wiped to its lines, then two bars S / 2 wide over
        // the middle lines, their first columns S apart; joined, a stroke
        // a third of a spacing thick runs from one to the other.
        for (int y = 0; y < copy.page->height; ++y)
            for (int x = left; x < left + 6 * S; ++x) {
                bool line = false;
                for (int i = 0; i < 5; ++i)
                    line = line || std::abs(y - copy.Line(i)) <= 1;
                const bool bar = y >= copy.Line(1) - 1 && y <= copy.Line(3) + 1
                                 && ((x >= left + S && x < left + S + S / 2)
                                     || (x >= left + 2 * S && x < left + 2 * S + S / 2));
                const bool stroke = joined && x >= left + S && x < left + 2 * S && y >= copy.Line(2) - S / 6
                                    && y <= copy.Line(2) + S / 6;
                copy.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = line || bar || stroke;
            }
        ASSERT_TRUE(copy.Build());
        // Four spacings and two rows: the spacing is S and a half.
        const TShortRect region{static_cast<std::int16_t>(left), static_cast<std::int16_t>(copy.Line(0)),
                                static_cast<std::int16_t>(left + 4 * S),
                                static_cast<std::int16_t>(copy.Line(0) + 4 * S + 2)};
        const int h = region.bottom - region.top;
        std::vector<std::int16_t> band(static_cast<std::size_t>(region.right - region.left));
        clefmeasure::ColumnProfile(copy.page->recognizer.Image(), region.left, region.top + (h + 2) / 4,
                                   region.right, region.bottom - (h + 2) / 4, band.data());
        TShortRect found;
        EXPECT_DOUBLE_EQ(copy.Recognizer().FindPercussionClef(region, band.data(), found), joined ? 0.0 : 1.0);
        if (!joined)
            EXPECT_EQ(found.left, left + S);
    }
}

TEST_F(ClefPagesTest, PercussionBarsLeftOfAShapeScoredAsAClefOpenTheStave)
{
    // A percussion clef followed by a six-sharp key. Every stroke grown one
    // row downwards, as a scan that thickens the ink leaves it, makes the
    // bass scorer take the first sharp for a bass clef; the bars before it
    // are the clef.
    ClefStrip* source = Strip(9);
    ASSERT_NE(source, nullptr);
    ClefStrip thick;
    thick.CopyInk(*source);
    for (int y = thick.page->height - 1; y > 0; --y)
        for (int x = 0; x < thick.page->width; ++x)
            if (thick.page->black[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x)])
                thick.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
    ASSERT_TRUE(thick.Build());
    for (ClefStrip* strip : {source, &thick}) {
        TShortRect out;
        EXPECT_EQ(strip->Recognize(out), kClefPercussion);
        EXPECT_LT(out.right, strip->Stave().leftX + 2 * strip->Stave().spacing);
    }
}

TEST_F(ClefPagesTest, ClefsInsideMeasuresAreAddedWithTheirMeasureBit)
{
    const struct {
        std::size_t strip;
        TShortRect window;   // the measure searched
        int value, left, right;
    } cases[] = {
        // The measure holding the treble clef.
        {5, {400, 0, 690, 0}, kClefInMeasure + kClefTreble, 549, 592},
        // From a double barline's right edge: a tenor clef drawn smaller
        // than a stave's first, whose arcs cross the middle band with less
        // ink than a full clef's.
        {6, {1012, 0, 1383, 0}, kClefInMeasure + kClefTenor, 1015, 1055},
        // An alto clef drawn two thirds of the stave high, which a clef
        // opening a stave never is.
        {7, {131, 0, 1486, 0}, kClefInMeasure + kClefAlto, 488, 524},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip);
        ClefStrip* strip = Strip(c.strip);
        ASSERT_NE(strip, nullptr);
        CLocPage& locator = strip->Recognizer().Locator();
        locator.clefs.RemoveAll();
        strip->objects.clear();
        EXPECT_EQ(strip->Recognizer().FindClefChanges(c.window, strip->work, 0), 0);
        ASSERT_EQ(locator.clefs.GetCount(), 1);
        const auto* clef = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(0));
        EXPECT_EQ(clef->value, c.value);
        EXPECT_NEAR(clef->rect.left, c.left, 4);
        EXPECT_NEAR(clef->rect.right, c.right, 4);
        ASSERT_EQ(strip->objects.size(), 1u);
        EXPECT_EQ(strip->objects[0].left, clef->rect.left);
        locator.clefs.RemoveAll();
    }
}

// The strips holding a C clef change, and the window its search is given.
const struct {
    std::size_t strip;
    TShortRect window;
} kCClefChanges[] = {{6, {1012, 0, 1383, 0}}, {7, {131, 0, 1486, 0}}};

// The clef change the search finds in the strip's window when it finds one
// only, else an empty rectangle.
CRect FindOneClefChange(ClefStrip& strip, const TShortRect& window)
{
    CLocPage& locator = strip.Recognizer().Locator();
    locator.clefs.RemoveAll();
    strip.objects.clear();
    strip.Recognizer().FindClefChanges(window, strip.work, 0);
    CRect found;
    if (locator.clefs.GetCount() == 1)
        found = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(0))->rect;
    locator.clefs.RemoveAll();
    return found;
}

// A beam whose end runs into a C clef's lower arc, or over its upper one,
// from the right, or one that runs on down across the stave line below the
// clef: the clef is still found over its own rows.
TEST_F(ClefPagesTest, CClefChangeTouchedByABeamAtAnArc)
{
    for (const auto& c : kCClefChanges) {
        ClefStrip* source = Strip(c.strip);
        ASSERT_NE(source, nullptr);
        const auto find = [&](ClefStrip& strip) { return FindOneClefChange(strip, c.window); };
        const CRect clef = find(*source);
        ASSERT_FALSE(clef.IsRectEmpty()) << c.strip;
        const int w = clef.right - clef.left;
        int lineBelow = source->Line(4);
        for (int i = 3; i >= 0 && source->Line(i) > clef.bottom; --i)
            lineBelow = source->Line(i);
        enum { kBelow, kAbove, kAcrossLine };
        for (const int place : {kBelow, kAbove, kAcrossLine}) {
            SCOPED_TRACE(testing::Message() << c.strip << " place " << place);
            ClefStrip touched;
            touched.CopyInk(*source);
            const int from = place == kAbove ? clef.top - 6 : clef.bottom - 2;
            const int to = place == kAcrossLine ? lineBelow + 8 : from + 8;
            FillSyntheticClefBlock(touched, clef.left + 2 * w / 3, from, clef.right + 3 * w, to);
            ASSERT_TRUE(touched.Build());
            const CRect found = find(touched);
            EXPECT_NEAR(found.left, clef.left, 2);
            EXPECT_NEAR(found.top, clef.top, 2);
            EXPECT_NEAR(found.bottom, clef.bottom, 2);
        }
    }
}

// A note's stem running through a C clef change's bars, from above the
// stave (a beam) to below it (the note's head), at the bars' left edge or
// inside the thick bar: the clef is found over its own rows.
TEST_F(ClefPagesTest, CClefChangeWithAStemThroughItsBars)
{
    for (const auto& c : kCClefChanges) {
        ClefStrip* source = Strip(c.strip);
        ASSERT_NE(source, nullptr);
        const auto find = [&](ClefStrip& strip) { return FindOneClefChange(strip, c.window); };
        const CRect clef = find(*source);
        ASSERT_FALSE(clef.IsRectEmpty()) << c.strip;
        const int w = clef.right - clef.left;
        const int spacing = source->Stave().spacing;
        for (const int at : {0, w / 8}) {
            SCOPED_TRACE(testing::Message() << c.strip << " stem at " << at);
            ClefStrip stemmed;
            stemmed.CopyInk(*source);
            FillSyntheticClefBlock(stemmed, clef.left + at, source->Line(0) - 2 * spacing, clef.left + at + 3,
                                   source->Line(4) + 2 * spacing);
            ASSERT_TRUE(stemmed.Build());
            const CRect found = find(stemmed);
            EXPECT_NEAR(found.left, clef.left, 2);
            EXPECT_NEAR(found.top, clef.top, 2);
            EXPECT_NEAR(found.bottom, clef.bottom, 2);
        }
    }
}

// The treble clef change raised by a line space, its tail ending above the
// bottom line as a stem-down note's flags do, or with its tail cut off
// just below the bottom line: no clef is found there.
TEST_F(ClefPagesTest, TrebleChangeEndingAboveTheBottomLineIsNoClef)
{
    ClefStrip* source = Strip(5);
    ASSERT_NE(source, nullptr);
    const TShortRect window{400, 0, 690, 0};
    const auto clefsFound = [&](ClefStrip& strip) {
        CLocPage& locator = strip.Recognizer().Locator();
        locator.clefs.RemoveAll();
        strip.objects.clear();
        strip.Recognizer().FindClefChanges(window, strip.work, 0);
        const int count = locator.clefs.GetCount();
        locator.clefs.RemoveAll();
        return count;
    };
    ASSERT_EQ(clefsFound(*source), 1);

    const int left = 545, right = 597, lineColumn = 540;
    const auto& black = source->page->black;
    const int height = source->page->height;
    const auto onLine = [&](int y) { return y >= 0 && y < height && black[static_cast<std::size_t>(y)][lineColumn]; };
    // The clef's own ink, where a stave line crosses it taken from the rows
    // beside the line.
    const auto clefInk = [&](int x, int y) {
        if (y < 0 || y >= height)
            return false;
        if (!onLine(y))
            return black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != 0;
        int above = y, below = y;
        while (onLine(above))
            --above;
        while (onLine(below))
            ++below;
        return above >= 0 && below < height && black[static_cast<std::size_t>(above)][static_cast<std::size_t>(x)]
               && black[static_cast<std::size_t>(below)][static_cast<std::size_t>(x)];
    };
    ClefStrip raised;
    raised.CopyInk(*source);
    const int space = source->Stave().spacing;
    for (int y = 0; y < height; ++y)
        for (int x = left; x < right; ++x)
            raised.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]
                = (onLine(y) && black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) || clefInk(x, y + space);
    ASSERT_TRUE(raised.Build());
    EXPECT_EQ(clefsFound(raised), 0);

    // The tail cut off two rows below the bottom line, as a stem-down
    // note's flags end where a thickened line joins the stem: no clef
    // either.
    int bottomLine = source->Line(4);
    while (onLine(bottomLine + 1))
        ++bottomLine;
    ClefStrip cut;
    cut.CopyInk(*source);
    for (int y = bottomLine + 3; y < height; ++y)
        for (int x = left; x < right; ++x)
            cut.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = false;
    ASSERT_TRUE(cut.Build());
    EXPECT_EQ(clefsFound(cut), 0);
}

TEST_F(ClefPagesTest, ScorersRejectCandidatesOfTheWrongWidth)
{
    for (std::size_t i : {std::size_t{0}, std::size_t{1}}) {
        ClefStrip* strip = Strip(i);
        ASSERT_NE(strip, nullptr);
        CPageRecognizer& recognizer = strip->Recognizer();
        recognizer.SetClefStave(&strip->Stave());
        TShortRect found;
        strip->Recognize(found);
        recognizer.SetClefStave(&strip->Stave());
        const int t = strip->Line(0), b = strip->Line(4), Hc = b - t;
        const auto score = [&](int width) {
            TShortRect rect{found.left, static_cast<std::int16_t>(t), static_cast<std::int16_t>(found.left + width),
                            static_cast<std::int16_t>(b)};
            return i == 0 ? recognizer.ScoreTrebleClef(rect, strip->work, 1)
                          : recognizer.ScoreBassClef(rect, strip->work, 1);
        };
        EXPECT_GT(score(found.right - found.left), 0.66) << i;
        EXPECT_EQ(score(Hc / 4 - 1), 0.0) << i;
        EXPECT_EQ(score(2 * Hc + 1), 0.0) << i;
        recognizer.SetClefStave(nullptr);
    }
}

TEST_F(ClefPagesTest, BassClefFeaturesOfItsLowerHalfAndDots)
{
    ClefStrip* bass = Strip(1);
    ASSERT_NE(bass, nullptr);
    TShortRect found;
    ASSERT_EQ(bass->Recognize(found), kClefBass);
    const int t = bass->Line(0), b = bass->Line(4);
    const auto features = [&](ClefStrip& strip, int right) {
        CPageRecognizer& recognizer = strip.Recognizer();
        recognizer.SetClefStave(&strip.Stave());
        TShortRect rect{found.left, static_cast<std::int16_t>(t), static_cast<std::int16_t>(right),
                        static_cast<std::int16_t>(b)};
        recognizer.ScoreBassClef(rect, strip.work, 1);
        recognizer.SetClefStave(nullptr);
        return recognizer.LastClefFeatures();
    };
    // The dots stand right of the body: scored on the body's columns, two
    // dots in neighbouring spaces give the best rating.
    const int dotLeft = [&] {
        for (int x = found.right - 1; x > found.left; --x) {
            bool column = false;
            for (int y = bass->Line(1) + 3; y < bass->Line(2) - 2; ++y)
                column = column || bass->page->At(x, y);
            if (!column)
                return x + 1;
        }
        return static_cast<int>(found.right);
    }();
    TClefFeatureTable table = features(*bass, dotLeft - 2);
    EXPECT_DOUBLE_EQ(table[8].value, 2);
    EXPECT_DOUBLE_EQ(table[8].rating, 1);

    ClefStrip copy;
    copy.page = std::make_unique<TestRlePage>(bass->page->width, bass->page->height);
    copy.page->black = bass->page->black;
    *copy.staves = *bass->staves;
    // One dot taken away: the other still counts one.
    copy.Erase(dotLeft, copy.Line(1) + 2, found.right + 2, copy.Line(2) - 1);
    ASSERT_TRUE(copy.Build());
    table = features(copy, dotLeft - 2);
    EXPECT_DOUBLE_EQ(table[8].value, 1);
    EXPECT_DOUBLE_EQ(table[8].rating, 1 / 1.75);

    // In its place a pen-drawn dot, a short slanted stroke with straight
    // sides that the round-dot outline test refuses: two dots again.
    const char* const tick[] = {"..#...", "..###.", ".#####", ".#####", ".####.", ".####.", "####..", "####.."};
    const int tickTop = (copy.Line(1) + copy.Line(2)) / 2 - 4;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            copy.page->black[static_cast<std::size_t>(tickTop + y)][static_cast<std::size_t>(dotLeft + x)]
                = tick[y][x] == '#';
    ASSERT_TRUE(copy.Build());
    table = features(copy, dotLeft - 2);
    EXPECT_DOUBLE_EQ(table[8].value, 2);

    // Nothing below the second line: the upper half of the ink holds all.
    copy.page->black = bass->page->black;
    for (int y = copy.Line(1) + 2; y < copy.page->height; ++y)
        for (int x = found.left; x < found.right + 2; ++x) {
            bool line = false;
            for (int i = 0; i < 5; ++i)
                line = line || std::abs(y - copy.Line(i)) <= 1;
            copy.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = line;
        }
    ASSERT_TRUE(copy.Build());
    table = features(copy, dotLeft - 2);
    EXPECT_DOUBLE_EQ(table[3].value, 6);
    EXPECT_DOUBLE_EQ(table[3].rating, 1);
}

TEST_F(ClefPagesTest, ChangeSizeClefHeightRatedByMode)
{
    // Clef changes drawn two thirds (alto) and under half (bass) of the
    // stave high: full height rating inside a measure, less at a stave start.
    const struct {
        std::size_t strip;
        int left, right;
        bool bass;
    } cases[] = {{7, 488, 524, false}, {8, 1187, 1226, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strip);
        ClefStrip* strip = Strip(c.strip);
        ASSERT_NE(strip, nullptr);
        CPageRecognizer& recognizer = strip->Recognizer();
        const auto height = [&](int mode) {
            recognizer.SetClefStave(&strip->Stave());
            TShortRect rect{static_cast<std::int16_t>(c.left), static_cast<std::int16_t>(strip->Line(0)),
                            static_cast<std::int16_t>(c.right), static_cast<std::int16_t>(strip->Line(4))};
            const double score = c.bass ? recognizer.ScoreBassClef(rect, strip->work, mode)
                                        : recognizer.ScoreCClef(rect, strip->work, mode);
            recognizer.SetClefStave(nullptr);
            EXPECT_GT(score, 0.0);
            return recognizer.LastClefFeatures()[1];
        };
        const TFuzzyFeature start = height(1), search = height(0);
        EXPECT_DOUBLE_EQ(start.value, search.value);
        EXPECT_LT(start.rating, 0.5);
        EXPECT_DOUBLE_EQ(search.rating, 1);
    }
}

TEST_F(ClefPagesTest, TrebleTopRatedByMode)
{
    ClefStrip* treble = Strip(0);
    ASSERT_NE(treble, nullptr);
    TShortRect found;
    ASSERT_EQ(treble->Recognize(found), kClefTreble);
    const int t = treble->Line(0), b = treble->Line(4), Hc = b - t;
    // The clef's top cut to a tenth of the stave above the top line, and to
    // a tenth below it, where a clef change drawn small begins: both rated
    // in full inside a measure, neither at a stave start.
    for (const int cut : {t - Hc / 10, t + Hc / 10}) {
        SCOPED_TRACE(cut - t);
        ClefStrip copy;
        copy.page = std::make_unique<TestRlePage>(treble->page->width, treble->page->height);
        copy.page->black = treble->page->black;
        *copy.staves = *treble->staves;
        copy.Erase(found.left, 0, found.right, cut);
        ASSERT_TRUE(copy.Build());
        const auto feature0 = [&](int mode) {
            CPageRecognizer& recognizer = copy.Recognizer();
            recognizer.SetClefStave(&copy.Stave());
            TShortRect rect{found.left, static_cast<std::int16_t>(t), found.right, static_cast<std::int16_t>(b)};
            recognizer.ScoreTrebleClef(rect, copy.work, mode);
            recognizer.SetClefStave(nullptr);
            return recognizer.LastClefFeatures()[0];
        };
        const TFuzzyFeature start = feature0(1), search = feature0(0);
        EXPECT_GT(start.value, -0.2);
        EXPECT_LT(start.rating, 1);
        EXPECT_DOUBLE_EQ(search.rating, 1);
    }
}

// The small alto clef inside the first measure of a page, found alike on the
// page and on the page scaled to 600 dpi, where every row of the arcs' edges
// is drawn twice.
TEST(ClefPagesAtResolutionsTest, AClefInsideAMeasureIsFoundAt300And600Dpi)
{
    for (const int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        const int k = dpi / 300;
        ClefStrip strip;
        ASSERT_TRUE(strip.Cut(QStringLiteral("s00004-verovio-petaluma-p1-300-bw.tif"), 0, 1300 * k, dpi));
        CLocPage& locator = strip.Recognizer().Locator();
        const TShortRect window{static_cast<std::int16_t>(136 * k), 0, static_cast<std::int16_t>(959 * k), 0};
        EXPECT_EQ(strip.Recognizer().FindClefChanges(window, strip.work, 0), 0);
        ASSERT_EQ(locator.clefs.GetCount(), 1);
        const auto* clef = static_cast<const CLocMgr::TLocMgrValue*>(locator.clefs.GetAt(0));
        EXPECT_EQ(clef->value, kClefInMeasure + kClefAlto);
        EXPECT_NEAR(clef->rect.left, 689 * k, 2 * k);
        EXPECT_NEAR(clef->rect.right, 724 * k, 2 * k);
        locator.clefs.RemoveAll();
    }
}

// A blank 200 x 140 page with one stave of one-pixel lines 20 rows apart
// (rows 30 to 110); FillSyntheticClefBlock draws shapes on it.
void DrawSyntheticClefStave(ClefStrip& strip)
{
    strip.page = std::make_unique<TestRlePage>(200, 140);
    TStaveInfo& info = strip.staves->staves[0];
    strip.staves->count = 1;
    info.spacing = 20;
    info.leftX = 10;
    info.rightX = 199;
    info.columns[0].lineCount = 5;
    info.columns[0].x = 10;
    for (int i = 0; i < 5; ++i) {
        info.columns[0].y[static_cast<std::size_t>(i)] = 30 + 20 * i;
        for (int x = 10; x < 200; ++x)
            strip.page->black[static_cast<std::size_t>(30 + 20 * i)][static_cast<std::size_t>(x)] = true;
    }
}

void FillSyntheticClefBlock(ClefStrip& strip, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            strip.page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
}

TEST(ClefScorerShapesTest, CClefScorerRejectsShortAndNarrowShapes)
{
    ClefStrip strip;
    DrawSyntheticClefStave(strip);
    const auto block = [&](int left, int top, int right, int bottom) {
        FillSyntheticClefBlock(strip, left, top, right, bottom);
    };
    block(30, 50, 70, 90);     // half the stave high
    block(90, 30, 110, 111);   // a full-height bar a quarter stave wide
    block(130, 30, 180, 111);  // a block as tall as the stave
    ASSERT_TRUE(strip.Build());
    const auto score = [&](int left, int right) {
        TShortRect rect{static_cast<std::int16_t>(left), 30, static_cast<std::int16_t>(right), 110};
        return strip.Recognizer().ScoreCClef(rect, strip.work, 1);
    };
    EXPECT_EQ(score(20, 80), 0.0);
    EXPECT_EQ(score(86, 114), 0.0);
    EXPECT_GT(score(120, 190), 0.0);
}

// The bar's width is measured in quarters of the ink height in whole rows:
// a bar five columns wide and 62 rows tall has four columns past its first
// over 15 rows, not 15.5.
TEST(ClefScorerShapesTest, CClefBarWidthInWholeQuarterHeights)
{
    ClefStrip strip;
    DrawSyntheticClefStave(strip);
    FillSyntheticClefBlock(strip, 130, 40, 135, 102);
    ASSERT_TRUE(strip.Build());
    TShortRect rect{128, 30, 160, 110};
    strip.Recognizer().ScoreCClef(rect, strip.work, 1);
    const TClefFeatureTable& f = strip.Recognizer().LastClefFeatures();
    EXPECT_DOUBLE_EQ(f[1].value, 62.0 / 80);
    EXPECT_DOUBLE_EQ(f[4].value, 4.0 / 15);
}

} // namespace
} // namespace jx
