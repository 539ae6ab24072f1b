/*
 * Checks when two chords written close together count as two voices starting at the same time.
 * Eighth places chords in the first measure of a TextPageResult, JoinSideBySideChords then merges
 * those that belong together, and the outcome is read from shared events, the event count and the
 * start of a later chord.
 */
#include "TextPageResult.h"

#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

constexpr int kHeadWidth = 120;

// An eighth with one head of kHeadWidth columns from x, steps above the middle
// line (50 pixels a step), its stem up or down.
CStemChunk* Eighth(TextPageResult& page, int x, bool up, int steps = 0)
{
    CStemChunk* stem = page.result.AddChord(0, x, 5, 0, up ? 1 : 0, nullptr);
    if (stem == nullptr)
        return nullptr;
    // The head is 80 high, so without steps it spans 1160 to 1240, centred on the middle line at
    // 1200. The pitch number in the next call rises with the same steps.
    const int top = 1160 - 50 * steps;
    page.result.AddNote(132 + steps, 0, 0, CRect(x, top, x + kHeadWidth, top + 80));
    // An upward stem stands at the head's right edge, a downward one at its left.
    page.result.SetStemLength(0, *stem, up, up ? CRect(x + kHeadWidth - 4, 850, x + kHeadWidth, 1200)
                                                : CRect(x, 1200, x + 4, 1550));
    return stem;
}

// Side by side, only a second with the upward stem first is joined, and a gap of 10 passes where
// 60, half a head, does not.
TEST(PageResultVoicesTest, ChordsOfOppositeStemsInOneColumnOrASecondSideBySideStartTogether)
{
    const struct {
        const char* what;
        int secondX, steps;
        bool firstUp, secondUp, together;
    } cases[] = {
        {"a second side by side, up then down", 1500 + kHeadWidth + 10, 1, true, false, true},
        {"a third in one column, down then up", 1520, 2, false, true, true},
        {"a unison in one column, up then down", 1510, 0, true, false, true},
        {"side by side, no step between them", 1500 + kHeadWidth + 10, 0, true, false, false},
        {"a second side by side, down then up", 1500 + kHeadWidth + 10, 1, false, true, false},
        {"a second side by side, both stems up", 1500 + kHeadWidth + 10, 1, true, true, false},
        {"a second half a head apart", 1500 + kHeadWidth + kHeadWidth / 2, 1, true, false, false},
    };
    for (const auto& c : cases) {
        TextPageResult page;
        CStemChunk* first = Eighth(page, 1500, c.firstUp);
        CStemChunk* second = Eighth(page, c.secondX, c.secondUp, c.steps);
        // This chord shows the effect on time: it starts after one eighth if the first two were
        // joined, otherwise after two.
        CStemChunk* third = Eighth(page, 2400, true);
        ASSERT_TRUE(first != nullptr && second != nullptr && third != nullptr) << c.what;
        page.result.JoinSideBySideChords(0);
        EXPECT_EQ(first->GetVerticalEvent() == second->GetVerticalEvent(), c.together) << c.what;
        EXPECT_EQ(page.Measure(0).CountEvents(), c.together ? 2 : 3) << c.what;
        EXPECT_EQ(third->GetVerticalEvent()->GetTime(), (c.together ? 1 : 2) * first->GetDuration(true)) << c.what;
    }
}

} // namespace
} // namespace jx
