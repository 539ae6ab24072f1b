#include "TupletPageFixture.h"

#include "Locator/LocPage.h"
#include "Staves/StaveRecords.h"
#include "Symbols/TupletNumbers.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// A stave with its first line on rows 150 to 152 (y 151), the number
// reading wired as the page pass wires it.
struct NumberPage : TupletPage {
    CLocArches* arcs = nullptr;
    NumberPage()
    {
        Stave5(150);
    }
    void Start() { arcs = &Ready(); }
    TNumberReader Reader()
    {
        TNumberReader reader;
        reader.images = &info;
        reader.image = &Locator().GetImage();
        reader.page = &Locator();
        reader.params = &arcs->CurrentParams();
        reader.pageText = &words;
        reader.makeEngine = [this] { return std::make_unique<RecordingOcr>(asked, engineReads); };
        return reader;
    }
};

TEST(TupletNumbersTest, AnAreaHalfCoveredByATimeSignatureHoldsNoNumber)
{
    for (const auto& [bottom, value] : {std::pair{110, -1}, {109, 4}}) {
        NumberPage page;
        page.Start();
        page.Digit(304, 102, 12, 16, 4);
        static_cast<CLocMgr&>(page.Locator().timeSigns).Add(0, CRect(300, 100, 320, bottom));
        CRect number;
        EXPECT_EQ(page.arcs->ReadNumberAt(number, CRect(300, 100, 320, 120), &page.arcs->CurrentParams()), value)
            << bottom;
    }
}

TEST(TupletNumbersTest, AnOReadsAsZeroAndAOneBesideItMakesTen)
{
    for (const bool one : {false, true}) {
        NumberPage page;
        if (one)
            page.words.front().push_back(TupletPage::Char("1", CRect(286, 100, 296, 114)));
        page.words.front().push_back(TupletPage::Char("O", CRect(300, 100, 310, 114)));
        page.Start();
        CRect number;
        const int value = page.arcs->ReadNumberAt(number, CRect(298, 98, 312, 116), &page.arcs->CurrentParams());
        EXPECT_EQ(value, one ? 10 : -1);
        if (one)
            EXPECT_EQ(number, CRect(286, 100, 310, 114));
        EXPECT_TRUE(page.asked.empty());
    }
}

TEST(TupletNumbersTest, OnlyCropsBetweenOneAndThreeSpacingsTallAreRead)
{
    const struct {
        int height;
        bool read;
    } cases[] = {{60, true}, {61, false}, {20, true}, {19, false}};
    for (const auto& c : cases) {
        NumberPage page;
        page.engineReads = {TupletPage::Char("7", CRect(402, 20, 410, 34))};
        page.Start();
        CRect rect(400, 10, 412, 10 + c.height);
        EXPECT_EQ(OcrDigit(rect, page.Reader()), c.read ? 7 : -1) << c.height;
        EXPECT_EQ(page.asked.size(), c.read ? 1u : 0u);
        if (c.read)
            EXPECT_EQ(rect, CRect(402, 20, 410, 34));
    }
}

TEST(TupletNumbersTest, TheShapeIsCroppedAndNoCropIsReadTwice)
{
    NumberPage page;
    page.Fill(305, 60, 315, 84);
    page.Start();
    CRect number;
    EXPECT_EQ(ReadTupletNumber(number, page.Reader(), CRect(295, 50, 325, 90), false, nullptr), -1);
    ASSERT_EQ(page.asked.size(), 1u);
    EXPECT_EQ(page.asked[0], CRect(305, 60, 315, 84));

    page.asked.clear();
    page.engineReads = {TupletPage::Char("3", CRect(305, 60, 315, 84))};
    EXPECT_EQ(ReadTupletNumber(number, page.Reader(), CRect(295, 50, 325, 90), false, nullptr), 3);
    EXPECT_EQ(number, CRect(305, 60, 315, 84));
}

TEST(TupletNumbersTest, AnAreaOnTheOuterLinesMovesOffThem)
{
    NumberPage page;
    page.Start();
    const TStaveLines lines = StaveLinesAt(page.Stave(0), 310);
    CRect out;
    ASSERT_TRUE(MoveOffStaveLine(out, CRect(300, 140, 320, 170), page.Reader(), lines));
    EXPECT_EQ(out, CRect(300, 120, 320, 150));
    ASSERT_TRUE(MoveOffStaveLine(out, CRect(300, 220, 320, 250), page.Reader(), lines));
    EXPECT_EQ(out, CRect(300, 233, 320, 263));
    EXPECT_FALSE(MoveOffStaveLine(out, CRect(300, 100, 320, 130), page.Reader(), lines));
}

} // namespace
} // namespace jx
