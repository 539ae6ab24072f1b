#include "HeadPageFixture.h"
#include "Locator/StemHeadSearch.h"
#include "vantor/CropDump.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace jx {
namespace {

// The stave's stem (rows 150 .. 269) with the stem-note nets watching: the
// squares they are shown tell where the search fitted a head.
struct SearchPage : HeadPage {
    vantor::Vantor front;
    vantor::CropDump dump;
    CLocStem stem;
    bool ready = false;

    SearchPage() : stem(&Locator())
    {
        stem.rect = stem.bounds = CRect(kStemX, 150, kStemX + 3, 270);
    }
    bool StartNets()
    {
        if (!front.Net(vantor::NetKind::StemNotesLines).Load() || !front.Net(vantor::NetKind::StemNotesSpaces).Load())
            return false;
        Ready();
        front.SetImage(Recognizer().GetBilevelImage());
        front.SetCropDump(&dump);
        Locator().SetFront(&front);
        return true;
    }
    ~SearchPage() { Locator().SetFront(nullptr); }
    std::vector<TFoundHead> Run(const std::vector<THeadTrial>& trials)
    {
        CStemHeadSearch search(stem, *Locator().GetStave(0), trials.data(), trials.data() + trials.size());
        return search.Run();
    }
    // How often the nets saw a square centred on row y left of the stem.
    int SeenAt(int y) const
    {
        return static_cast<int>(std::count_if(dump.Crops().begin(), dump.Crops().end(), [&](const vantor::DumpedCrop& c) {
            return c.rect.x + c.rect.width / 2 < kStemX && std::abs(c.rect.y + c.rect.height / 2 - y) <= 2;
        }));
    }
};

// A trial far below the stave: the head size without a position on it.
const std::vector<THeadTrial> kOffStave{{CRect(180, 400, 200, 418), 0, 110}};

TEST(StemHeadSearchTest, WithoutTrialsNothingIsSearched)
{
    SearchPage page;
    page.HeadLeftAt(170);
    if (!page.StartNets())
        GTEST_SKIP() << "the stem-note nets' tables could not be loaded";
    EXPECT_TRUE(page.Run({}).empty());
    EXPECT_TRUE(page.dump.Crops().empty());
}

TEST(StemHeadSearchTest, WithoutTrialsOnTheStaveBothRangesCoverTheBandAndAHeadComesBackOnce)
{
    SearchPage page;
    page.HeadLeftAt(170);
    if (!page.StartNets())
        GTEST_SKIP() << "the stem-note nets' tables could not be loaded";
    const std::vector<TFoundHead> found = page.Run(kOffStave);
    // The head in the third space is fitted from the range above the
    // trials and from the one below them.
    EXPECT_EQ(page.SeenAt(170), 2);
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const TFoundHead& h) { return h.position == 129; }), 1);
    for (const TFoundHead& head : found)
        EXPECT_EQ(head.rect.Width(), 20) << "the confirmation box is one spacing wide";
}

TEST(StemHeadSearchTest, APositionHeldOrCoveredByANoteIsNotTried)
{
    struct Case {
        const char* name;
        CRect note;
        int position;
        int seen;
    };
    const std::vector<Case> cases{
        {"held at its position", CRect(300, 30, 320, 46), 129, 0},
        // The search's left box is rows 161 .. 178 (the trial's 18 rows),
        // columns 180 .. 199, 360 pixels: 80 of them shared is more than a
        // fifth, 60 less.
        {"overlapped by a fifth", CRect(100, 175, 200, 190), 140, 0},
        {"overlapped by less", CRect(100, 176, 200, 190), 140, 2},
    };
    for (const Case& c : cases) {
        SearchPage page;
        page.HeadLeftAt(170);
        if (!page.StartNets())
            GTEST_SKIP() << "the stem-note nets' tables could not be loaded";
        page.stem.notes[0].Init(c.position, c.note, 1);
        page.stem.noteCount = 1;
        page.Run(kOffStave);
        EXPECT_EQ(page.SeenAt(170), c.seen) << c.name;
    }
}

TEST(StemHeadSearchTest, TheEndLinesZoneCoversTheRowsTheBeamLinesTake)
{
    CLocStem stem(nullptr, true);
    stem.rect = CRect(100, 50, 103, 150);
    EXPECT_EQ(stem.GetEndLinesRect(0, 2).height, 0) << "no beam lines";
    stem.endLines[0] = {1, 1, 40, 60, 70, 8, 0};
    const TXYWHRect both = stem.GetEndLinesRect(0, 2);
    EXPECT_EQ(both.y, 50);
    EXPECT_EQ(both.height, 21);
    EXPECT_EQ(stem.GetEndLinesRect(0, 0).height, 11);
    stem.endLines[1] = {1, 0, 160, 170, 0, 8, 0};
    EXPECT_EQ(stem.GetEndLinesRect(1, 0).height, 0) << "rows below the stem";
}

} // namespace
} // namespace jx
