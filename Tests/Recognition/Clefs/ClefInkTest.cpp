// Small pieces of a clef's ink on drawn pages: the solid-dot search finds a
// pen-drawn clef dot and a disc, not a ring, a bar, a thin slanted line, a
// blob too large or one touching its window; a stem standing against a
// bass-clef candidate's left side is cut off when the ink right of it stands
// clear of it or touches it in a few rows, kept when a flag hangs from it, it
// has no head or it lies further right, and a flag at its top end marks the
// candidate as a flagged note; a beam running into a bass-clef
// candidate's left side is passed over up to the clef's body, unless it ends
// at a long stroke or covers only a few columns.
#include "../Locator/RlePageFixture.h"
#include "Clefs/ClefMeasure.h"
#include "Clefs/SolidDot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

TEST(SolidDotTest, FindsSmallSolidBlobsStandingFreeInTheirWindow)
{
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int top;   // first row of the blob in a 24 x 24 page
        bool found;
    } cases[] = {
        {"pen-drawn clef dot",
         {"..#...", "..###.", ".#####", ".#####", ".####.", ".####.", "####..", "####.."},
         6, true},
        {"disc", {".###.", "#####", "#####", "#####", ".###."}, 8, true},
        {"ring", {"######", "######", "##..##", "##..##", "######", "######"}, 8, false},
        {"bar", {"###", "###", "###", "###", "###", "###", "###"}, 7, false},
        {"thin slanted line", {"....#", "...##", "..##.", ".##..", "##...", "#...."}, 8, false},
        {"too large", std::vector<std::string>(11, "##########"), 6, false},
        {"touching the window's top", {"###", "####", "####", "###"}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRlePage page(24, 24);
        for (std::size_t y = 0; y < c.rows.size(); ++y)
            for (std::size_t x = 0; x < c.rows[y].size(); ++x)
                page.black[static_cast<std::size_t>(c.top) + y][8 + x] = c.rows[y][x] == '#';
        ASSERT_TRUE(page.Build());
        const TShortRect window{2, 2, 22, 22};
        TShortRect dot{};
        ASSERT_EQ(FindSolidDot(page.recognizer.Image(), window, 3, 10, dot), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(dot.left, 8);
        EXPECT_EQ(dot.top, c.top);
        EXPECT_EQ(dot.right, 8 + static_cast<int>(c.rows[0].size()));
        EXPECT_EQ(dot.bottom, c.top + static_cast<int>(c.rows.size()));
    }
}

struct TBlock {
    int left, top, right, bottom;
};

// Stave lines 20 rows apart from row 20 to row 100 across the page, and the
// blocks of ink.
void DrawStaveWith(TestRlePage& page, const std::vector<TBlock>& ink)
{
    const int width = static_cast<int>(page.black[0].size());
    for (int line = 20; line <= 100; line += 20)
        for (int x = 0; x < width; ++x)
            page.black[static_cast<std::size_t>(line)][static_cast<std::size_t>(x)] = true;
    for (const TBlock& b : ink)
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x)
                page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
}

TEST(LeadingStrokeTest, CutsOffAStemStandingClearOfTheClef)
{
    // Stave lines 20 rows apart from row 20 to row 100 (H = 80); the
    // candidate spans columns 10 to 60 and the body columns 17 to 50.
    const TBlock stem{12, 8, 15, 96}, head{2, 88, 15, 96}, body{17, 30, 50, 62};
    const struct {
        const char* name;
        std::vector<TBlock> ink;
        int start;
    } cases[] = {
        {"stem clear of the body", {stem, head, body}, 15},
        {"stem touching the body in three rows", {stem, head, body, {15, 44, 17, 47}}, 15},
        {"stem with a ragged last column, too broken for a long run",
         {stem, head, body, {15, 8, 16, 36}, {15, 38, 16, 66}, {15, 68, 16, 96}},
         16},
        {"flag hanging from the stem", {stem, head, body, {15, 22, 24, 40}}, 10},
        {"a stroke without a head, as a sharp's", {stem, body}, 10},
        {"a stroke ending on a stave line", {{12, 8, 15, 101}, body}, 10},
        {"no stem", {body}, 10},
        {"stem past the first quarter", {{30, 8, 33, 96}, {20, 88, 33, 96}, {34, 30, 50, 62}}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRlePage page(80, 120);
        DrawStaveWith(page, c.ink);
        ASSERT_TRUE(page.Build());
        EXPECT_EQ(clefmeasure::ColumnPastLeadingStroke(page.recognizer.Image(), clefmeasure::FindLeadingStem(page.recognizer.Image(), 10, 60, 20, 100, 80), 10, 20, 100, 80), c.start);
    }
}

TEST(LeadingStrokeTest, FindsAFlagHangingFromTheStemsTopEnd)
{
    // The stave and candidate of the test above; the stem's top end stands
    // above the stave, as a high note's does.
    const TBlock stem{12, 8, 15, 96}, head{2, 88, 15, 96}, body{17, 30, 50, 62};
    const struct {
        const char* name;
        std::vector<TBlock> ink;
        bool flagged;
    } cases[] = {
        {"flag from the stem's top, above the stave", {stem, head, {15, 8, 24, 16}, body}, true},
        {"flag from the stem's top, the stem inside the stave", {{12, 24, 15, 96}, head, {15, 24, 24, 32}}, true},
        {"ink joining the stem halfway down", {stem, head, {15, 44, 24, 52}, body}, false},
        {"a quarter note's plain stem", {stem, head, body}, false},
        {"a beam leaving the stem's top", {stem, head, {12, 8, 60, 14}, body}, false},
        {"a flag touching the stem in one row", {stem, head, {15, 8, 24, 9}, body}, false},
        {"a flagged stroke without a head", {stem, {15, 8, 24, 16}, body}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRlePage page(80, 120);
        DrawStaveWith(page, c.ink);
        ASSERT_TRUE(page.Build());
        EXPECT_EQ(clefmeasure::FlagAtStemTop(page.recognizer.Image(), clefmeasure::FindLeadingStem(page.recognizer.Image(), 10, 60, 20, 100, 80), 80), c.flagged);
    }
}

TEST(ThinEntryTest, PassesOverABeamRunningIntoTheCandidate)
{
    // Stave lines 20 rows apart from row 20 to row 100 (H = 80), as long as
    // a measure; the candidate spans columns 10 to 70, so at most 30 columns
    // are passed over.
    const TBlock body{30, 30, 60, 62};
    const struct {
        const char* name;
        std::vector<TBlock> ink;
        int start;
    } cases[] = {
        {"a beam running in up to the body", {{0, 80, 31, 90}, body}, 30},
        {"two beams at the foot", {{0, 74, 31, 82}, {0, 86, 31, 94}, body}, 30},
        {"a beam thicker than a sixth of the stave", {{0, 76, 31, 92}, body}, 10},
        {"the clef's own thin tail, nothing before it", {{10, 80, 31, 88}, body}, 10},
        {"ink on a stave line, clear of the column before", {{10, 34, 31, 41}, body}, 10},
        {"stave lines only", {body}, 10},
        {"a head's rim, a few columns wide", {{0, 80, 13, 90}, {13, 30, 43, 62}}, 10},
        {"a beam running on past half the candidate", {{0, 80, 70, 90}}, 40},
        {"crossbars ending at a long stroke",
         {{0, 44, 31, 50}, {0, 64, 31, 70}, {31, 30, 34, 84}, {36, 40, 60, 62}},
         10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRlePage page(200, 120);
        DrawStaveWith(page, c.ink);
        ASSERT_TRUE(page.Build());
        EXPECT_EQ(clefmeasure::ColumnPastThinEntry(page.recognizer.Image(), 10, 70, 20, 100, 80), c.start);
    }
}

} // namespace
} // namespace jx
