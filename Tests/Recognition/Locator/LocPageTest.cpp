/*
 * Checks the page locator as owner of the staves and of the symbol managers, then the parameter
 * record a stave carries. Staves come into being when asked for by index, and their parameters
 * must be initialised before the geometry between staves can be queried. Symbols placed in the
 * managers reach the score through the export, and a reset puts the locator back to its empty
 * state.
 */
#include "LocatorPageFixture.h"
#include "Clefs/ClefTypes.h"
#include "Items/CClefChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/StaveParams.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <string>

namespace jx {
namespace {

TEST(LocPageTest, StaveSlotsAreCreatedOnFirstUseAndGuardedAt64)
{
    LocatorPage page(400, 300);
    ASSERT_TRUE(page.Begin());
    CLocPage& locator = page.Locator();
    EXPECT_EQ(locator.GetStaveCount(), 0);
    // StaveAt() looks without creating: 63 is a valid slot, yet the result is null and the count
    // stays 0.
    EXPECT_EQ(locator.StaveAt(63), nullptr);
    EXPECT_EQ(locator.NearestStaveAt(CRect(0, 0, 10, 10), nullptr), nullptr);
    try {
        // GetStave() creates what it does not find, so an index past the last slot, 63, has to be
        // refused by an exception.
        locator.GetStave(64);
        FAIL() << "index 64 was taken";
    } catch (const CLocExc_BadNumStave& error) {
        EXPECT_NE(std::string(static_cast<const char*>(error.describe())).find("64"), std::string::npos);
    }
    CLocStave* stave = locator.GetStave(0);
    // A second request returns the same object, so pointers to a stave stay usable and the count
    // remains 1.
    EXPECT_EQ(locator.GetStave(0), stave);
    EXPECT_EQ(stave->GetIndex(), 0);
    EXPECT_EQ(locator.GetStaveCount(), 1);
    // The lookup goes by the address of the parameter record inside the stave.
    EXPECT_EQ(locator.FindStaveByParams(&stave->Params()), stave);
}

TEST(LocPageTest, GapsNearestStavesAndClipping)
{
    LocatorPage page(400, 400);
    page.AddStave(20, 380, 40);    // lines at rows 41 .. 121
    page.AddStave(20, 380, 200);   // lines at rows 201 .. 281
    ASSERT_TRUE(page.Begin());
    CLocPage& locator = page.Locator();
    for (int i = 0; i < 2; ++i)
        locator.GetStave(i)->Params().Init(&page.Stave(i), &page.Recognizer().Header(), 10, 12, 15);
    // Halfway between the first stave's bottom line and the second's top.
    EXPECT_EQ(locator.GetStaveGapY(0, 100), (121 + 201) / 2);
    // No stave follows the last one, so the gap row is the page's last row, 399 of 400.
    EXPECT_EQ(locator.GetStaveGapY(1, 100), 399);
    // A rectangle exactly between the staves' middles: the lower stave.
    int index = -1;
    // The middles are rows 81 and 241; row 161 is 80 away from both, which forces the tie.
    const int middle = (81 + 241) / 2;
    EXPECT_EQ(locator.GetNearestStave(CRect(50, middle - 5, 60, middle + 5), &index), locator.StaveAt(1));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(locator.NearestStaveAt(CRect(50, 60, 60, 70), &index), locator.StaveAt(0));
    EXPECT_EQ(index, 0);

    TXYWHRect rect{-5, 10, 20, 30};
    locator.ClipRectToPage(rect);
    // The rectangle is moved into the page, not cut: x goes from -5 to 0 and the width stays 20.
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.y, 10);
    EXPECT_EQ(rect.width, 20);
    EXPECT_EQ(rect.height, 30);
    TXYWHRect outside{450, 10, 20, 30};
    locator.ClipRectToPage(outside);
    // Column 450 lies beyond the 400 columns, so nothing remains and the fields are zeroed.
    EXPECT_EQ(outside.x + outside.y + outside.width + outside.height, 0);
    // The right end may equal the page width: 380 + 20 = 400 fits, 381 + 20 = 401 does not.
    EXPECT_TRUE(locator.IsRectInPage(380, 0, 20, 10));
    EXPECT_FALSE(locator.IsRectInPage(381, 0, 20, 10));

    int touched[CLocPage::kMaxStaves];
    // Rows 100 to 219 reach into both staves, 41 to 121 and 201 to 281. The rows 150 to 169 tried
    // below lie wholly in the gap.
    ASSERT_EQ(locator.FindStavesAt({100, 100, 5, 120}, touched), 2);
    EXPECT_EQ(touched[1], 1);
    EXPECT_EQ(locator.FindStavesAt({100, 150, 5, 20}, touched), 0);
}

TEST(LocPageTest, ResetEmptiesEveryManagerAndTheStaves)
{
    LocatorPage page(400, 300);
    page.AddStave(20, 380, 40);
    ASSERT_TRUE(page.Begin());
    CLocPage& locator = page.Locator();
    locator.GetStave(0);
    // Slot 3 has no stave, but its beam pair can be written. The 7 shows that a reset restores the
    // pairs to 1 whether or not a stave exists.
    locator.GetBeamPair(3)[0] = 7;
    locator.clefs.Add(0, CRect(20, 30, 40, 130), 1);
    locator.barlines.AddEntry(0, CRect(100, 0, 0, 0), 0, 1);
    // Candidates are kept apart from the entries that GetCount() covers, hence the separate check
    // after the reset.
    locator.barlines.AddCandidate({100, 41, 3, 80});
    locator.measureRepeats.Add(0, CRect(1, 2, 3, 4), std::uint8_t{1});
    locator.Reset();
    EXPECT_EQ(locator.GetStaveCount(), 0);
    EXPECT_EQ(locator.clefs.GetCount() + locator.barlines.GetCount() + locator.measureRepeats.GetCount(), 0);
    EXPECT_TRUE(locator.barlines.Candidates().empty());
    for (int i = 0; i < CLocPage::kMaxStaves; ++i) {
        EXPECT_EQ(locator.GetBeamPair(i)[0], 1);
        EXPECT_EQ(locator.GetBeamPair(i)[1], 1);
    }
}

// A clef changed inside a measure right of the measure's key is placed in
// time from where the key leaves the measure's content, as the chords are:
// it comes before a chord right of it, so that the chord is read in it.
TEST(LocPageTest, AClefInsideAMeasureComesBeforeTheChordsRightOfIt)
{
    LocatorPage page(600, 300);
    page.AddStave(20, 580, 100);
    ASSERT_TRUE(page.Begin());
    CLocPage& locator = page.Locator();
    TShortRect sharps[5];
    // The sharps fill columns 30 to 130, so the clef at 140 stands right of the key and the chord
    // at 170 right of the clef.
    for (int i = 0; i < 5; ++i)
        sharps[i] = {static_cast<std::int16_t>(30 + 20 * i), 100, static_cast<std::int16_t>(50 + 20 * i), 160};
    locator.keySigns.AddLocated(0, 0, 5, sharps);
    locator.clefs.Add(0, CRect(140, 100, 160, 180), kClefInMeasure + kClefAlto);
    // The export builds the measure, so it has to run before the chord is added to it.
    locator.ExportAll(&page.result, 0);
    ASSERT_NE(page.result.AddChord(0, 170, 4, 0, 0, nullptr), nullptr);
    const CMeasure& measure = *page.result.GetPart()->GetSystemManager()->GetSystem(0)->GetMeasure(0);
    int clef = -1, chord = -1;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
        if (dynamic_cast<const CClefChunk*>(measure.GetChunk(i)) != nullptr)
            clef = static_cast<int>(i);
        if (dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)) != nullptr)
            chord = static_cast<int>(i);
    }
    ASSERT_GE(clef, 0);
    ASSERT_GE(chord, 0);
    EXPECT_LT(clef, chord);
    // Nothing sounds before the clef, so the room taken by the key must not push its time above 0.
    EXPECT_EQ(measure.GetChunk(static_cast<std::size_t>(clef))->GetTime(), 0);
}

TEST(StaveParamsTest, MeansRatiosAndClamping)
{
    CStaveParams params;
    params.AddSecondWidth(3);
    EXPECT_EQ(params.headWidthB, 3);
    params.AddFirstWidth(3);
    params.AddFirstWidth(4);
    // The mean of 3 and 4 is 3.5 and is rounded up.
    EXPECT_EQ(params.headWidthA, 4);
    params.SetBeamThickness(6);
    params.AddWeighted(20, 4);
    EXPECT_EQ(params.beamThickness, 6);
    params.AddWeighted(10, 1);   // weight 3
    // The old 6 counts once and the new 10 three times: (2 + 6 + 30) / 4 = 9, where the 2 is half
    // the divisor, for rounding. The earlier call with 4 left the thickness unchanged.
    EXPECT_EQ(params.beamThickness, (4 / 2 + 6 + 30) / 4);

    TStaveInfo stave;
    stave.spacing = 20;
    stave.columns[0].lineCount = 5;
    params.staveInfo = &stave;
    stave.lineInk = 6;
    EXPECT_EQ(params.GetLineInkRatio(), 60);
    EXPECT_TRUE(params.HasThinLines());
    stave.lineInk = 25;
    EXPECT_EQ(params.GetLineInkRatio(), 250);
    EXPECT_TRUE(params.HasThickLines());

    TPageImageHeader header;
    header.SetSize(100, 50, true);
    params.image = &header;
    CRect rect(-5, 10, 103, 20);
    params.ClampRectToPage(rect);
    // The right side is held at 99, the last column, not at the width of 100.
    EXPECT_EQ(rect, CRect(0, 10, 99, 20));

    // A record of one measurement column keeps the estimates, not the count.
    stave.columnCount = 1;
    stave.columns[0].y = {0, 20, 40, 60, 80};
    params.refBlack = 9;
    // Init() throws after it has stored the estimates, so the record is marked valid with height
    // 80 - 0 = 80, while refBlack keeps the 9 set before.
    EXPECT_THROW(params.Init(&stave, &header, 5, 6, 30), CLocExc_BadStaveParamsCut);
    EXPECT_EQ(params.valid, 1);
    EXPECT_EQ(params.staveHeight, 80);
    EXPECT_EQ(params.headWidthB, 6);
    EXPECT_EQ(params.refBlack, 9);
    EXPECT_THROW(params.GetTrBuf(0), CLocExc_BadStaveParamsTrBuf);
}

} // namespace
} // namespace jx
