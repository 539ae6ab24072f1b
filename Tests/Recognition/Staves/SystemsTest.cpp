// Systems, page skew, side-by-side splits, braces and brackets: generated
// pages for each rule, and the development set's clean pages against their
// truth.
#include "DevsetPages.h"

#include "Staves/StaveRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace jx {
namespace {

// A generated 300 dpi page (s = 20, D = 50, t = 4) with a recognizer.
struct SystemsPage {
    static constexpr int kWidth = 2480;
    static constexpr int kHeight = 1200;

    std::vector<std::uint8_t> bits;
    std::unique_ptr<CPageRecognizer> recognizer = std::make_unique<CPageRecognizer>();
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();

    SystemsPage()
    {
        recognizer->SetResolution(300);
        recognizer->SetPageSize(kWidth, kHeight, false);
        bits.assign(recognizer->Header().imageSize, 0);
    }

    // Ink over [x0, x1) x [y0, y1).
    void Ink(int x0, int y0, int x1, int y1)
    {
        const int stride = recognizer->Header().bytesPerRow;
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* row = bits.data() + static_cast<std::size_t>(kHeight - 1 - y) * stride;
            for (int x = x0; x < x1; ++x)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    // Five two-pixel lines 20 apart from y.
    void Stave(int x0, int x1, int y)
    {
        for (int line = 0; line < 5; ++line)
            Ink(x0, y + 20 * line, x1, y + 20 * line + 2);
    }
    // Columns from xa to xb rising from 1 pixel to the full rows [y0, y1).
    void Wedge(int xa, int xb, int y0, int y1)
    {
        for (int x = xa; x < xb; ++x)
            Ink(x, y0, x + 1, y0 + (y1 - y0) * (x - xa + 1) / (xb - xa));
    }
    int Detect() { return recognizer->DetectStaves(bits.data(), *staves); }
    bool Build() { return recognizer->Image().Build(recognizer->Header(), bits.data()) == 1; }

    // A stave record measured at the given columns, lines 20 apart from y.
    TStaveInfo& Record(int index, std::initializer_list<int> xs, int y, int joinFlags)
    {
        TStaveInfo& stave = staves->staves[index];
        stave = TStaveInfo{};
        stave.spacing = 20;
        stave.joinFlags = joinFlags;
        for (const int x : xs) {
            TStaveLines& column = stave.columns[stave.columnCount++];
            column.x = x;
            column.lineCount = 5;
            for (int line = 0; line < 5; ++line)
                column.y[line] = y + 20 * line;
        }
        stave.leftX = stave.columns[0].x;
        stave.rightX = stave.columns[stave.columnCount - 1].x;
        staves->count = std::max(staves->count, index + 1);
        return stave;
    }
};

TEST(SystemsTest, StrokesAtTheStaveStartsJoinStavesIntoSystems)
{
    // A system barline through both staves joins them.
    SystemsPage joined;
    joined.Stave(200, 2200, 200);
    joined.Stave(200, 2200, 400);
    joined.Ink(200, 200, 204, 482);
    // A barline through both staves and their gap at the right end.
    joined.Ink(2196, 200, 2200, 482);
    ASSERT_EQ(joined.Detect(), 1);
    ASSERT_EQ(joined.staves->count, 2);
    EXPECT_EQ(joined.staves->staves[0].joinFlags & 12, 4);
    EXPECT_EQ(joined.staves->staves[1].joinFlags & 12, 8);
    EXPECT_EQ(joined.staves->staves[0].endJoinFlags, 2 | 4);
    EXPECT_EQ(joined.staves->staves[1].endJoinFlags, 2 | 8);

    // A brace standing apart to the left crosses no gap window.
    SystemsPage braced;
    braced.Stave(200, 2200, 200);
    braced.Stave(200, 2200, 400);
    braced.Ink(130, 200, 145, 482);
    ASSERT_EQ(braced.Detect(), 1);
    ASSERT_EQ(braced.staves->count, 2);
    EXPECT_EQ(braced.staves->staves[0].joinFlags & 12, 0);
    EXPECT_EQ(braced.staves->staves[1].joinFlags & 12, 0);

    // A lone stave: 0 without a start line, 2 with one; never joined.
    for (const bool startLine : {false, true}) {
        SystemsPage lone;
        lone.Stave(200, 2200, 300);
        if (startLine)
            lone.Ink(200, 300, 204, 382);
        ASSERT_EQ(lone.Detect(), 1);
        ASSERT_EQ(lone.staves->count, 1);
        EXPECT_EQ(lone.staves->staves[0].joinFlags, startLine ? 2 : 0);
    }
}

TEST(SystemsTest, StavesJoinedInPairsMostlyAtTheirEndsBecomeGrandStaves)
{
    struct Case {
        const char* what;
        int joinFlags[4];
        int endJoinFlags[4];
        bool paired;
    } cases[] = {
        {"three of four ends joined", {4, 8, 4, 8}, {4, 8, 4, 0}, true},
        {"half the ends joined", {4, 8, 4, 8}, {4, 8, 0, 0}, false},
        {"a pair not joined", {4, 8, 0, 0}, {4, 8, 4, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemsPage page;
        for (int k = 0; k < 4; ++k)
            page.Record(k, {100, 2100}, 100 + 150 * k, c.joinFlags[k]).endJoinFlags = c.endJoinFlags[k];
        page.recognizer->PairGrandStaves(*page.staves);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(page.staves->staves[k].endJoinFlags, c.paired ? (k % 2 == 0 ? 4 : 8) : c.endJoinFlags[k]) << k;
    }
}

TEST(SystemsTest, SkewFromTheDriftOfTheTopLines)
{
    // Five staves 2000 wide (16D is 800) with the given top-line drifts.
    struct Case {
        const char* what;
        int drift[5];
        int width;
        int skew;
    } cases[] = {
        {"falling 1 in 100", {20, 20, 20, 20, 20}, 2000, 100},
        {"rising 1 in 100", {-20, -20, -20, -20, -20}, 2000, -100},
        {"mixed", {20, 20, -20, -20, 0}, 2000, 0},
        {"too few slanted", {20, 0, 0, 0, 0}, 2000, 0},
        {"narrower than 16D", {20, 20, 20, 20, 20}, 790, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemsPage page;
        for (int k = 0; k < 5; ++k) {
            TStaveInfo& stave = page.Record(k, {100, 100 + c.width}, 100 + 150 * k, 0);
            for (int line = 0; line < 5; ++line)
                stave.columns[1].y[line] += c.drift[k];
        }
        EXPECT_EQ(page.recognizer->MeasureSkew(*page.staves), c.skew);
        EXPECT_EQ(page.staves->skew, c.skew);
        EXPECT_EQ(page.staves->staves[0].topDrift, c.width > 800 ? c.drift[0] : 0);
    }
}

TEST(SystemsTest, RightEndsFollowBrokenLinesPastAStemNearTheEnd)
{
    // Lines whole to x 1900, then broken into dashes to 2200 as a thin
    // scan leaves them, each line's dashes at its own phase; the upper
    // stave closes with a barline, the lower one without, with a stem
    // across the whole stave three spacings before its lines end.
    SystemsPage page;
    for (int k = 0; k < 2; ++k) {
        const int y = 200 + 400 * k;
        page.Stave(200, 1900, y);
        for (int line = 0; line < 5; ++line) {
            for (int x = 1900 + 2 * line; x < 2200; x += 7)
                page.Ink(x, y + 20 * line, std::min(x + 3, 2200), y + 20 * line + 2);
        }
    }
    page.Ink(2196, 200, 2200, 282);
    page.Ink(2140, 590, 2142, 682);
    ASSERT_EQ(page.Detect(), 1);
    ASSERT_EQ(page.staves->count, 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(page.staves->staves[k].rightX, 2200, 8) << k;
}

TEST(SystemsTest, LeftEndsReachDashedLinesBeforeAClefBar)
{
    // A thin scan's line stubs in front of a clef's bar: each line broken
    // at its own places, and two columns where every line breaks at once;
    // the bar stands from the top line to the bottom line, and the lines
    // run on whole after it.
    SystemsPage page;
    for (int k = 0; k < 2; ++k) {
        const int y = 200 + 300 * k;
        page.Stave(300, 2200, y);
        for (int line = 0; line < 5; ++line) {
            for (int x = 250; x < 290; ++x) {
                if ((x < 268 || x >= 270) && (x - 3 * line) % 9 != 0)
                    page.Ink(x, y + 20 * line, x + 1, y + 20 * line + 2);
            }
        }
        page.Ink(290, y, 300, y + 82);
    }
    ASSERT_EQ(page.Detect(), 1);
    ASSERT_EQ(page.staves->count, 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(page.staves->staves[k].leftX, 250, 4) << k;
}

TEST(SystemsTest, ShortLastSystemOfAThinScanIsFound)
{
    // A grand staff's last system of one measure, its lines ending at x
    // 546 and broken into dashes on the thin scan: too little ink a quarter
    // of the page in, but whole staves from the margin.
    const DevsetPage* page = DevsetPage::Shared(QStringLiteral("t00007-verovio-bravura-p1-300-bw.tif"), 300,
                                                DevsetPage::kThinScan);
    ASSERT_NE(page, nullptr);
    CPageRecognizer recognizer;
    auto staves = std::make_unique<TStaveList>();
    ASSERT_TRUE(page->Build(recognizer));
    ASSERT_EQ(recognizer.FindStaves(*staves), 1);
    const QJsonArray truth = page->truth[QStringLiteral("staves")].toArray();
    ASSERT_EQ(staves->count, truth.size());
    for (int k = staves->count - 2; k < staves->count; ++k) {
        const QJsonObject stave = truth[k].toObject();
        const double top = stave[QStringLiteral("lines")].toArray()[0].toDouble();
        double leftX = stave[QStringLiteral("left")].toDouble(), leftY = top;
        double rightX = stave[QStringLiteral("right")].toDouble(), rightY = top;
        page->Map(leftX, leftY);
        page->Map(rightX, rightY);
        EXPECT_NEAR(staves->staves[k].columns[0].y[0], leftY, 2) << k;
        EXPECT_NEAR(staves->staves[k].rightX, rightX, 4) << k;
        EXPECT_NEAR(staves->staves[k].spacing, stave[QStringLiteral("spacing")].toDouble(), 1) << k;
    }
}

TEST(SystemsTest, SystemsSideBySideSplitLeftPieceFirst)
{
    SystemsPage page;
    // Two systems of two staves and one of a single stave, each in two
    // columns of music with a 300 pixel white band between them.
    for (const int y : {100, 250, 500}) {
        page.Stave(100, 1100, y);
        page.Stave(1400, 2300, y);
    }
    ASSERT_TRUE(page.Build());
    page.Record(0, {100, 700, 1300, 1900, 2300}, 100, 4);
    page.Record(1, {100, 700, 1300, 1900, 2300}, 250, 8);
    page.Record(2, {100, 700, 1300, 1900, 2300}, 500, 0);
    EXPECT_EQ(page.recognizer->SplitSystems(*page.staves), 1);
    ASSERT_EQ(page.staves->count, 6);
    const TStaveList& list = *page.staves;
    const int flags[6] = {1 | 2, 1 | 4, 0x10 | 0x20, 0x10 | 0x40, 1 | 2 | 4, 0x10 | 0x20 | 0x40};
    const int tops[6] = {100, 250, 100, 250, 500, 500};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const TStaveInfo& stave = list.staves[k];
        EXPECT_EQ(stave.splitFlags, flags[k]);
        EXPECT_EQ(stave.columns[0].y[0], tops[k]);
        const bool left = (flags[k] & 1) != 0;
        if (left) {
            EXPECT_EQ(stave.leftX, 100);
            EXPECT_EQ(stave.rightX, 1100);
            ASSERT_EQ(stave.columnCount, 3);
            EXPECT_EQ(stave.columns[2].x, 1100);
        } else {
            EXPECT_EQ(stave.leftX, 1400);
            EXPECT_EQ(stave.rightX, 2300);
            ASSERT_EQ(stave.columnCount, 3);
            EXPECT_EQ(stave.columns[0].x, 1400);
            EXPECT_EQ(stave.columns[1].x, 1900);
        }
    }

    // A split that would take the list past its 36 records is not made.
    SystemsPage full;
    full.Stave(100, 1100, 100);
    full.Stave(1400, 2300, 100);
    full.Stave(100, 1100, 250);
    full.Stave(1400, 2300, 250);
    ASSERT_TRUE(full.Build());
    full.Record(0, {100, 1300, 2300}, 100, 4);
    full.Record(1, {100, 1300, 2300}, 250, 8);
    full.staves->count = 35;
    EXPECT_EQ(full.recognizer->SplitSystems(*full.staves), 1);
    EXPECT_EQ(full.staves->count, 35);
    EXPECT_EQ(full.staves->staves[0].splitFlags, 0);
    EXPECT_EQ(full.staves->staves[0].rightX, 2300);
}

// Two staves at y 200 and 400 starting at x 300, joined at their start.
struct BracePage : SystemsPage {
    BracePage()
    {
        Stave(300, 2200, 200);
        Stave(300, 2200, 400);
    }
    void Find()
    {
        ASSERT_TRUE(Build());
        Record(0, {300, 1200, 2200}, 200, 4).alignFlags = 8;
        Record(1, {300, 1200, 2200}, 400, 8).alignFlags = 4;
        recognizer->FindBracesAndBrackets(*staves);
    }
    int Flags(int k, int TStaveInfo::*field) const { return staves->staves[k].*field; }
};

TEST(SystemsTest, BracesAndBracketsAtTheStaveStarts)
{
    // Nothing left of the staves: every flag cleared.
    BracePage bare;
    bare.Find();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(bare.Flags(k, &TStaveInfo::bracketJoinFlags), 0);
        EXPECT_EQ(bare.Flags(k, &TStaveInfo::alignFlags), 0);
        EXPECT_EQ(bare.Flags(k, &TStaveInfo::braceJoinFlags), 0);
    }

    // The system's start line is passed over; a narrow line just outside
    // it, through the gap, is a bracket.
    BracePage bracket;
    bracket.Ink(300, 200, 303, 482);
    bracket.Ink(285, 190, 288, 492);
    bracket.Find();
    EXPECT_EQ(bracket.Flags(0, &TStaveInfo::bracketJoinFlags), 4);
    EXPECT_EQ(bracket.Flags(1, &TStaveInfo::bracketJoinFlags), 8);
    EXPECT_EQ(bracket.Flags(0, &TStaveInfo::braceJoinFlags), 0);

    // A brace outline on both staves joins them only when it is in the gap
    // too.
    for (const bool inGap : {false, true}) {
        SCOPED_TRACE(inGap);
        BracePage brace;
        brace.Wedge(250, 290, 200, 280);
        brace.Wedge(250, 290, 400, 480);
        if (inGap)
            brace.Wedge(250, 290, 284, 396);
        brace.Find();
        EXPECT_EQ(brace.Flags(0, &TStaveInfo::braceJoinFlags), inGap ? 4 : 0);
        EXPECT_EQ(brace.Flags(1, &TStaveInfo::braceJoinFlags), inGap ? 8 : 0);
        EXPECT_EQ(brace.Flags(1, &TStaveInfo::bracketJoinFlags), 0);
    }

    // The top stave has no gap above it to test, whatever its flags say.
    SystemsPage top;
    top.Stave(300, 2200, 200);
    top.Ink(285, 100, 288, 282);
    ASSERT_TRUE(top.Build());
    top.Record(0, {300, 2200}, 200, 8);
    top.recognizer->FindBracesAndBrackets(*top.staves);
    EXPECT_EQ(top.staves->staves[0].bracketJoinFlags, 0);
    EXPECT_EQ(top.staves->staves[0].braceJoinFlags, 0);
}

TEST(SystemsTest, BraceOutlinesOfAnyShapeBesideTheSystemStartLine)
{
    // A stroke through the points (y, x) from the upper stave's top line to
    // the lower's bottom line, four pixels wide, beside the start line.
    const auto draw = [](BracePage& page, std::initializer_list<std::pair<int, int>> points) {
        const std::vector<std::pair<int, int>> p(points);
        for (std::size_t i = 1; i < p.size(); ++i) {
            for (int y = p[i - 1].first; y < p[i].first; ++y) {
                const int x = p[i - 1].second
                              + (p[i].second - p[i - 1].second) * (y - p[i - 1].first) / (p[i].first - p[i - 1].first);
                page.Ink(x - 2, y, x + 2, y + 1);
            }
        }
        page.Ink(300, 200, 303, 482);
    };
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> points;
        bool brace;
    };
    const Case cases[] = {
        {"a brace: bulging beside the staves, pointed in the gap, curled in at its tips",
         {{200, 290}, {240, 274}, {330, 266}, {341, 254}, {352, 266}, {440, 274}, {482, 290}}, true},
        {"a slim brace: its arms only a few pixels right of the point beside the stave middles",
         {{200, 290}, {230, 275}, {240, 271}, {250, 270}, {300, 268}, {341, 269}, {380, 268}, {430, 270}, {440, 271},
          {450, 275}, {482, 290}},
         true},
        {"a bracket: straight, its hooks curled in", {{200, 292}, {212, 270}, {470, 270}, {482, 292}}, false},
        {"a bracket slanting as on a turned page", {{200, 294}, {212, 273}, {470, 267}, {482, 289}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BracePage page;
        draw(page, c.points);
        page.Find();
        EXPECT_EQ(page.Flags(0, &TStaveInfo::braceJoinFlags), c.brace ? 4 : 0);
        EXPECT_EQ(page.Flags(1, &TStaveInfo::braceJoinFlags), c.brace ? 8 : 0);
    }
}

TEST(SystemsTest, SlimBraceAtALowResolution)
{
    // 150 dpi (t = 2), staves of spacing 10 from rows 100 and 200, the
    // start line at x 150; the stroke two pixels wide through the points.
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> points;
        bool brace;
    };
    const Case cases[] = {
        {"a slim brace, its arms two pixels right of its point",
         {{100, 146}, {110, 136}, {135, 136}, {171, 134}, {205, 136}, {232, 136}, {242, 146}},
         true},
        {"a bracket", {{100, 146}, {106, 135}, {236, 135}, {242, 146}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SystemsPage page;
        page.recognizer->SetResolution(150);
        for (int k = 0; k < 2; ++k) {
            for (int line = 0; line < 5; ++line)
                page.Ink(150, 100 + 100 * k + 10 * line, 1100, 100 + 100 * k + 10 * line + 2);
        }
        page.Ink(150, 100, 152, 242);
        const std::vector<std::pair<int, int>> p(c.points);
        for (std::size_t i = 1; i < p.size(); ++i) {
            for (int y = p[i - 1].first; y < p[i].first; ++y) {
                const int x = p[i - 1].second
                              + (p[i].second - p[i - 1].second) * (y - p[i - 1].first) / (p[i].first - p[i - 1].first);
                page.Ink(x - 1, y, x + 1, y + 1);
            }
        }
        ASSERT_TRUE(page.Build());
        for (int k = 0; k < 2; ++k) {
            TStaveInfo& stave = page.Record(k, {150, 600, 1099}, 100 + 100 * k, k == 0 ? 4 : 8);
            stave.spacing = 10;
            for (int col = 0; col < stave.columnCount; ++col) {
                for (int line = 0; line < 5; ++line)
                    stave.columns[col].y[line] = 100 + 100 * k + 10 * line;
            }
        }
        page.recognizer->FindBracesAndBrackets(*page.staves);
        EXPECT_EQ(page.staves->staves[0].braceJoinFlags, c.brace ? 4 : 0);
        EXPECT_EQ(page.staves->staves[1].braceJoinFlags, c.brace ? 8 : 0);
    }
}

// The clean 300 dpi pages of the development set, loaded once.
class SystemsDevsetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const QString& name : DevsetPage::Names()) {
            if (const DevsetPage* page = DevsetPage::Shared(name, 300, false))
                pages.push_back(page);
        }
    }
    static void TearDownTestSuite() { pages.clear(); }

    static std::vector<const DevsetPage*> pages;
};

std::vector<const DevsetPage*> SystemsDevsetTest::pages;

TEST_F(SystemsDevsetTest, SystemsOfTheCleanPagesAsInTheTruth)
{
    ASSERT_GE(pages.size(), 15u);
    int pairs = 0, pairsRight = 0, grand = 0, grandRight = 0;
    for (const auto& page : pages) {
        SCOPED_TRACE(page->name.toStdString());
        auto recognizer = std::make_unique<CPageRecognizer>();
        recognizer->SetResolution(ImageGetXDpi(page->image));
        recognizer->SetPageSize(ImageGetWidth(page->image), ImageGetHeight(page->image), false);
        auto staves = std::make_unique<TStaveList>();
        ASSERT_EQ(recognizer->DetectStaves(ImageGetBits(page->image), *staves), 1);
        EXPECT_EQ(staves->skew, 0);
        // Each found stave's truth system, by its top line.
        std::vector<int> systems;
        bool allPairs = true;
        const QJsonArray truth = page->truth[QStringLiteral("staves")].toArray();
        for (int k = 0; k < staves->count; ++k) {
            int system = -1;
            for (const auto& value : truth) {
                const QJsonObject stave = value.toObject();
                if (std::abs(stave[QStringLiteral("lines")].toArray()[0].toDouble() - staves->staves[k].columns[0].y[0])
                    < 10)
                    system = stave[QStringLiteral("system")].toInt();
            }
            systems.push_back(system);
        }
        for (const auto& value : truth)
            allPairs &= std::count_if(truth.begin(), truth.end(), [&](const QJsonValue& other) {
                            return other.toObject()[QStringLiteral("system")] == value.toObject()[QStringLiteral("system")];
                        }) == 2;
        for (int k = 1; k < staves->count; ++k) {
            const bool together = systems[k] == systems[k - 1];
            const bool joined = (staves->staves[k - 1].joinFlags & 4) && (staves->staves[k].joinFlags & 8);
            ++pairs;
            pairsRight += together == joined;
            if (together != joined)
                std::printf("system miss: %s staves %d and %d\n", page->name.toUtf8().constData(), k - 1, k);
        }
        if (allPairs && staves->count % 2 == 0) {
            for (int k = 0; k + 1 < staves->count; k += 2) {
                ++grand;
                grandRight += (staves->staves[k].endJoinFlags & 12) == 4 && (staves->staves[k + 1].endJoinFlags & 12) == 8;
            }
        }
    }
    EXPECT_EQ(pairsRight, pairs);
    RecordProperty("neighbouring staves", std::to_string(pairsRight) + " of " + std::to_string(pairs) + " right");
    RecordProperty("grand staves", std::to_string(grandRight) + " of " + std::to_string(grand) + " paired");
    std::printf("systems: %d of %d neighbour pairs right; grand staves %d of %d paired\n", pairsRight, pairs,
                grandRight, grand);
}

TEST_F(SystemsDevsetTest, APageTurnedBySixTenthsOfADegreeReportsItsSkew)
{
    // A page of its own: the shared ones stay as they are.
    ASSERT_FALSE(pages.empty());
    DevsetPage page;
    ASSERT_TRUE(page.Load(pages.front()->name));
    ASSERT_TRUE(page.Turn(0.6));
    auto recognizer = std::make_unique<CPageRecognizer>();
    recognizer->SetResolution(ImageGetXDpi(page.image));
    recognizer->SetPageSize(ImageGetWidth(page.image), ImageGetHeight(page.image), false);
    auto staves = std::make_unique<TStaveList>();
    const int detected = recognizer->DetectStaves(ImageGetBits(page.image), *staves);
    ASSERT_EQ(detected, 1);
    ASSERT_GT(staves->count, 0);
    // Falling to the right by tan(0.6 degrees): about 95 pixels of run per
    // pixel of fall.
    EXPECT_GT(staves->skew, 80);
    EXPECT_LT(staves->skew, 110);
    RecordProperty("skew at 0.6 degrees", staves->skew);
    std::printf("skew of %s turned by 0.6 degrees: %d\n", page.name.toUtf8().constData(), staves->skew);
}

} // namespace
} // namespace jx
