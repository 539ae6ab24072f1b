#include "../Locator/LocatorPageFixture.h"
#include "Managers/LocMgrBarline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace jx {
namespace {

constexpr int kThin = kBarlineThin;
constexpr int kThick = kBarlineThick;
constexpr int kDots = kBarlineRepeatDots;

// The left edges of stave i's barline entries.
std::vector<int> Lefts(LocatorPage& page, int i)
{
    std::vector<int> lefts;
    for (const auto& [left, kind] : page.Barlines(i))
        lefts.push_back(left);
    return lefts;
}

TEST(StaveChecksTest, AColumnOnOneOfThreeStavesGoesOneOnTwoIsCompleted)
{
    for (const int staves : {1, 2}) {
        SCOPED_TRACE(staves);
        LocatorPage page(900, 700);
        for (int i = 0; i < 3; ++i)
            page.AddStave(50, 850, 40 + 200 * i);
        page.JoinSystem(0, 2);
        ASSERT_TRUE(page.Begin());
        for (int i = 0; i < 3; ++i) {
            std::vector<std::array<int, 3>> entries{{300, 303, kThin}};
            if (i < staves)
                entries.push_back({600, 603, kThin});
            page.SetBarlines(i, entries);
        }
        page.Recognizer().AlignSystemBarlines(*page.staves, page.Recognizer().BarLines());
        for (int i = 0; i < 3; ++i)
        {
            const std::vector<int> expected = staves == 1 ? std::vector<int>{300} : std::vector<int>{300, 600};
            EXPECT_EQ(Lefts(page, i), expected) << i;
        }
    }
}

struct OneStaveChecked : LocatorPage {
    OneStaveChecked() : LocatorPage(900, 200) { AddStave(50, 850, 40); }
    // The kinds of the barlines handed to the manager, by x from the box.
    std::vector<std::pair<int, int>> HandedOver()
    {
        std::vector<std::pair<int, int>> out;
        CLocMgrBarline& manager = Locator().barlines;
        for (int i = 0; i < manager.GetCount(); ++i) {
            const auto& entry = static_cast<const CLocMgrBarline::TBarlineData&>(*manager.GetAt(i));
            out.emplace_back(entry.rect.left, entry.kind);
        }
        return out;
    }
};

TEST(StaveChecksTest, CloseStrokesMergeIntoBarlinesOfTheirCode)
{
    const struct {
        std::vector<std::array<int, 3>> strokes;
        int kind;   // of the barline at 550 from the stave box
        int count = 5;   // the slot's entries: start, 300, the barline at 550 and the end, each once
    } cases[] = {
        {{{600, 611, kThick}, {616, 618, kThin | kDots}}, 4},   // begin repeat
        {{{600, 611, kThick}, {616, 618, kThin}}, 2},           // double
        {{{600, 602, kThin | kDots}, {610, 621, kThick}}, 5},   // end repeat
        {{{600, 602, kThin}, {610, 621, kThick}}, 3},           // final
        {{{600, 602, kThin}}, 1},
        // Strokes merge when less than 8t (32 at 300 dpi) apart.
        {{{600, 611, kThick}, {642, 644, kThin | kDots}}, 4},
        {{{600, 611, kThick}, {643, 645, kThin | kDots}}, 1, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        OneStaveChecked page;
        ASSERT_TRUE(page.Begin());
        std::vector<std::array<int, 3>> entries{{50, 52, kThin}, {300, 302, kThin}};
        entries.insert(entries.end(), c.strokes.begin(), c.strokes.end());
        entries.push_back({846, 849, kThin});
        page.SetBarlines(0, entries);
        EXPECT_EQ(page.Recognizer().CheckStaves(*page.staves, page.Recognizer().BarLines()), 1);
        const auto handed = page.HandedOver();
        const auto at = std::find_if(handed.begin(), handed.end(), [](const auto& e) { return e.first == 550; });
        ASSERT_NE(at, handed.end());
        EXPECT_EQ(at->second, c.kind);
        EXPECT_EQ(page.Recognizer().BarLines().Count(0), c.count);
    }
}

TEST(StaveChecksTest, ARepeatSignBetweenSectionsKeepsTheDotsOnItsLeft)
{
    // Thin, thick and thin strokes on both staves of a system merge into one
    // barline each; the first stroke's dots stay with it on either stave, so
    // that a dot ending just left of it is one of the repeat's, not the dot
    // of the note before. Without dots there the barline has none. Each
    // stave's barline starts at its first stroke and takes its kind, also
    // when the lower stave's third stroke stands too far off to join.
    for (const bool dots : {true, false})
        for (const int lowerThird : {630, 647}) {
            SCOPED_TRACE(testing::Message() << dots << " " << lowerThird);
            LocatorPage page(900, 400);
            page.AddStave(50, 850, 40);
            page.AddStave(50, 850, 240);
            page.JoinSystem(0, 1);
            ASSERT_TRUE(page.Begin());
            for (int i = 0; i < 2; ++i) {
                const int third = i == 0 ? 630 : lowerThird;
                page.SetBarlines(i, {{50, 52, kThin},
                                     {300, 302, kThin},
                                     {600, 602, dots ? kThin | kDots : kThin},
                                     {610, third == 630 ? 621 : 613, kThick},
                                     {third, third + 2, kThin | kDots},
                                     {846, 849, kThin}});
            }
            page.Recognizer().CheckStaves(*page.staves, page.Recognizer().BarLines());
            for (int i = 0; i < 2; ++i) {
                const auto entries = page.Barlines(i);
                const auto sign = std::find_if(entries.begin(), entries.end(),
                                               [](const auto& e) { return e.first > 300 && e.first <= 600; });
                ASSERT_NE(sign, entries.end()) << i;
                EXPECT_EQ(sign->first, 600) << i;
                EXPECT_EQ(sign->second & (kThin | kThick | kDots), dots ? kThin | kDots : kThin) << i;
                const int middle = page.Stave(i).columns[0].y[2];
                EXPECT_EQ(page.Recognizer().BarLines().RepeatDotsAfter(i, 590, middle - 10, middle, 20), dots) << i;
            }
        }
}

TEST(StaveChecksTest, StartAndEndBarlinesAreSnappedToTheStave)
{
    OneStaveChecked page;
    ASSERT_TRUE(page.Begin());
    // A thin stroke 2 pixels into the stave becomes its start barline; the
    // last one, 6 pixels short of the end, is centred on it.
    page.SetBarlines(0, {{52, 53, kThin}, {300, 302, kThin}, {839, 842, kThin}});
    page.Recognizer().CheckStaves(*page.staves, page.Recognizer().BarLines());
    const auto entries = page.Barlines(0);
    ASSERT_EQ(entries.size(), 3u);
    const TBarlineEntry* slot = page.Recognizer().BarLines().Slot(0);
    EXPECT_LE(slot[1].left, 50);
    EXPECT_GE(slot[1].right, 50);
    EXPECT_EQ((slot[3].left + slot[3].right) / 2, 849);

    // A stroke left of the stave goes when the start barline follows it; the
    // header's index keeps naming the same entry.
    OneStaveChecked left;
    ASSERT_TRUE(left.Begin());
    left.SetBarlines(0, {{20, 22, kThin}, {52, 53, kThin}, {300, 302, kThin}, {839, 842, kThin}});
    left.Recognizer().CheckStaves(*left.staves, left.Recognizer().BarLines());
    const TBarlineEntry* leftSlot = left.Recognizer().BarLines().Slot(0);
    EXPECT_EQ(Lefts(left, 0).front(), 43);
    EXPECT_EQ(leftSlot[leftSlot[0].right].left, 43);

    // A stave whose first barline stands far from its start gets a start entry.
    OneStaveChecked late;
    ASSERT_TRUE(late.Begin());
    late.SetBarlines(0, {{300, 302, kThin}, {600, 602, kThin}});
    late.Recognizer().CheckStaves(*late.staves, late.Recognizer().BarLines());
    const auto lefts = Lefts(late, 0);
    ASSERT_FALSE(lefts.empty());
    EXPECT_EQ(lefts.front(), 50);
}

} // namespace
} // namespace jx
