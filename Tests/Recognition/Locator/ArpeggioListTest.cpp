// The arpeggio list: pieces gathered into entries, entries attached at
// export to the chords whose heads they stand just left of.
#include "Items/CArpeggioChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "LocatorPageFixture.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// Two staves of one system (lines 41 .. 121 and 201 .. 281) and a page
// result with their skeleton.
struct ArpeggioPage : LocatorPage {
    ArpeggioPage() : LocatorPage(900, 400)
    {
        AddStave(50, 850, 40);
        AddStave(50, 850, 200);
        JoinSystem(0, 1);
        EXPECT_TRUE(Begin());
    }
    CLocArpeggioList& List() { return Locator().arpeggios; }
    // A quarter chord of one note with its head at rect on stave s.
    CVerticalEventChunk* Chord(int s, const CRect& head)
    {
        EXPECT_TRUE(result.SelectStave(0, s));
        CStemChunk* stem = result.AddChord(0, head.left, 4, 0, 0, nullptr);
        EXPECT_NE(stem, nullptr);
        if (stem == nullptr)
            return nullptr;
        result.AddNote(4, 0, 0, head);
        return stem->GetVerticalEvent();
    }
};

TEST(ArpeggioListTest, PiecesOnNeighbouringStavesBecomeOneLinkedArpeggioPerStave)
{
    ArpeggioPage page;
    CVerticalEventChunk* upper = page.Chord(0, CRect(310, 60, 325, 72));
    CVerticalEventChunk* lower = page.Chord(1, CRect(310, 220, 325, 232));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(page.List().Add(300, 30, 306, 150, 0), 1);
    EXPECT_EQ(page.List().Add(300, 152, 306, 290, 1), 1);
    ASSERT_EQ(page.List().GetCount(), 1);
    const CLocArpeggioList::TEntry& entry = page.List().GetEntry(0);
    EXPECT_EQ(entry.rect, CRect(300, 30, 306, 290));
    EXPECT_EQ(entry.firstStave, 0);
    EXPECT_EQ(entry.lastStave, 1);

    EXPECT_EQ(page.List().Export(&page.result, 0), 1);
    ASSERT_NE(upper->GetArpeggio(), nullptr);
    ASSERT_NE(lower->GetArpeggio(), nullptr);
    EXPECT_EQ(lower->GetArpeggio()->GetTopmost(), upper->GetArpeggio());
    EXPECT_EQ(page.List().GetCount(), 0);
}

TEST(ArpeggioListTest, TheListHoldsAHundredEntries)
{
    ArpeggioPage page;
    for (int i = 0; i < CLocArpeggioList::kMaxEntries; ++i)
        ASSERT_EQ(page.List().Add(10 * i, 300, 10 * i + 2, 340, 1), 1);
    EXPECT_EQ(page.List().Add(2000, 300, 2002, 340, 1), 0);
    EXPECT_EQ(page.List().GetCount(), CLocArpeggioList::kMaxEntries);
    // A piece continuing a held entry still merges.
    EXPECT_EQ(page.List().Add(0, 340, 2, 360, 1), 1);
    EXPECT_EQ(page.List().GetEntry(0).rect.bottom, 360);
}

TEST(ArpeggioListTest, AnArpeggioGoesToTheFirstChordJustRightOfItAndBesideIt)
{
    // One arpeggio 6 wide (attached within 1.5 x 12 of the heads) on
    // stave 0, heads 60 .. 72.
    struct Case {
        const char* name;
        CRect arpeggio;
        int headLeft;
        bool attached;
    };
    for (const Case& c : {Case{"close", CRect(300, 40, 306, 120), 323, true},
                          Case{"a mean and a half away", CRect(300, 40, 306, 120), 324, false},
                          Case{"above the heads", CRect(300, 20, 306, 58), 310, false},
                          Case{"reaching past the heads", CRect(334, 40, 340, 120), 323, false}}) {
        SCOPED_TRACE(c.name);
        ArpeggioPage page;
        CVerticalEventChunk* chord = page.Chord(0, CRect(c.headLeft, 60, c.headLeft + 15, 72));
        ASSERT_NE(chord, nullptr);
        page.List().Add(c.arpeggio.left, c.arpeggio.top, c.arpeggio.right, c.arpeggio.bottom, 0);
        EXPECT_EQ(page.List().Export(&page.result, 0), 1);
        EXPECT_EQ(chord->GetArpeggio() != nullptr, c.attached);
    }

    // Two arpeggios before one chord: the first one takes it; one arpeggio
    // before two chords goes to the first.
    ArpeggioPage page;
    CVerticalEventChunk* first = page.Chord(0, CRect(310, 60, 325, 72));
    CVerticalEventChunk* second = page.Chord(0, CRect(316, 80, 331, 92));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    page.List().Add(300, 40, 306, 120, 0);
    EXPECT_EQ(page.List().Export(&page.result, 0), 1);
    EXPECT_NE(first->GetArpeggio(), nullptr);
    EXPECT_EQ(second->GetArpeggio(), nullptr);
}

} // namespace
} // namespace jx
