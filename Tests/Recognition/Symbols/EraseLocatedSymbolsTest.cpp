#include "../Locator/LocatorPageFixture.h"
#include "Locator/LocStave.h"
#include "Symbols/SymbolMask.h"

#include <gtest/gtest.h>

#include <cstring>

namespace jx {
namespace {

// A stave from x 20 to 180 (lines three rows thick from row 40, measured at
// 20, 100 and 179), an unlocated blob, a clef and a stem with its head and
// an accidental, and the page's bitmap as the job hands it out.
struct ErasePage : LocatorPage {
    std::vector<std::uint8_t> block;

    ErasePage() : LocatorPage(200, 160)
    {
        AddStave(20, 180, 40).lineInk = 15;
        Fill(25, 30, 40, 130);     // clef
        Fill(100, 50, 103, 95);    // stem
        Fill(90, 88, 101, 99);     // its head
        Fill(70, 84, 78, 102);     // the head's accidental
        Fill(150, 65, 160, 75);    // nothing located
        EXPECT_TRUE(Begin());
        block = BitmapBlock();

        CLocPage& locator = Locator();
        locator.clefs.Add(0, CRect(24, 29, 41, 131), 1);
        locator.GetStave(0)->Params().staveInfo = &Stave(0);
        CLocStem stem(&locator);
        stem.rect = CRect(100, 50, 103, 95);
        CLocNote& head = stem.notes[static_cast<std::size_t>(stem.noteCount++)];
        head.Init(128, CRect(90, 88, 101, 99), 1);
        head.accidentalRect = CRect(70, 84, 78, 102);
        head.accidentalValue = 1;
        locator.GetStave(0)->InsertStem(0, stem);
    }
    BITMAPINFOHEADER* Image() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
    int Black()
    {
        std::vector<std::int16_t> rows(160);
        return Recognizer().Image().CountBlack(0, 0, 200, 160, rows.data());
    }
};

constexpr int kLines = 5 * 3 * 160;
constexpr int kBlob = 100;

TEST(EraseLocatedSymbolsTest, OnlyTheLinesAndWhatNobodyLocatedAreLeft)
{
    ErasePage page;
    const int before = page.Black();
    page.Locator().EraseLocatedSymbols(page.Image(), *page.staves);
    EXPECT_EQ(page.Black(), kLines + kBlob);
    // The image from before is kept, and the two change places in pairs.
    ASSERT_TRUE(page.Locator().SwapWorkImage());
    ASSERT_EQ(page.Locator().symbolMask.RebuildRle(), 1);
    EXPECT_EQ(page.Black(), before);
    ASSERT_TRUE(page.Locator().SwapWorkImage());
    ASSERT_EQ(page.Locator().symbolMask.RebuildRle(), 1);
    EXPECT_EQ(page.Black(), kLines + kBlob);
    // The page's reset lets the copy go.
    page.Locator().Reset();
    EXPECT_FALSE(page.Locator().SwapWorkImage());
}

TEST(EraseLocatedSymbolsTest, StemsEraseAllTheirInkOrOnlyTheirAccidentals)
{
    struct Case {
        int mode;
        int accidentalValue;
        bool stemGone, accidentalGone;
    };
    for (const Case& c : {Case{0, 1, true, true}, Case{1, 1, false, true}, Case{1, 0, false, false}}) {
        ErasePage page;
        CLocPage& locator = page.Locator();
        locator.StaveAt(0)->GetStem(0)->notes[0].accidentalValue = c.accidentalValue;
        locator.symbolMask.Build(page.Image(), *page.staves, 3);
        locator.symbolMask.SetEraseLines(0);
        locator.EraseStems(locator.symbolMask, c.mode);
        ASSERT_EQ(locator.symbolMask.RebuildRle(), 1);
        std::vector<std::int16_t> buffer(200);
        const CRleImage& rle = page.Recognizer().Image();
        // Between the lines only: the lines are spared.
        EXPECT_EQ(rle.CountBlack(100, 64, 3, 15, buffer.data()) == 0, c.stemGone) << c.mode;
        EXPECT_EQ(rle.CountBlack(70, 84, 8, 16, buffer.data()) == 0, c.accidentalGone) << c.mode;
        EXPECT_GT(rle.CountBlack(25, 64, 15, 15, buffer.data()), 0) << "the clef is no stem's";
    }
}

// The flag reading's box may reach past the flag's tip over a symbol close
// beside the note: only the flag's own ink, from the stem out, goes with the
// stem. Ink joined to the flag cannot be told from it; a beam's thin end
// across the stem, line-like, does not end the flag before its ink starts.
TEST(EraseLocatedSymbolsTest, AFlagIsErasedToItsTipNotOverASymbolBesideIt)
{
    struct Case {
        const char* name;
        bool joined, beamEnd;
    };
    for (const Case& c : {Case{"apart", false, false}, Case{"joined", true, false}, Case{"beam end", false, true}}) {
        SCOPED_TRACE(c.name);
        ErasePage page;
        CLocPage& locator = page.Locator();
        CLocStem& stem = *locator.StaveAt(0)->GetStem(0);
        stem.flagCount = 1;
        stem.flagRect = CRect(103, 48, 130, 76);
        const int flagLeft = c.beamEnd ? 108 : 103;
        page.Fill(flagLeft, 48, 114, 54);   // the flag, out from the stem's top
        page.Fill(108, 54, 114, 70);        // and down across the second line
        page.Fill(120, 64, 127, 72);        // a rest's ball beside it
        if (c.joined)
            page.Fill(114, 66, 120, 68);
        if (c.beamEnd)
            page.Fill(80, 56, 109, 58);
        ASSERT_TRUE(page.page.Build());
        std::memcpy(page.block.data() + sizeof(BITMAPINFOHEADER) + 8, page.page.bits.data(), page.page.bits.size());
        locator.EraseLocatedSymbols(page.Image(), *page.staves);
        std::vector<std::int16_t> buffer(200);
        const CRleImage& rle = page.Recognizer().Image();
        EXPECT_EQ(rle.CountBlack(103, 48, 11, 12, buffer.data()), 0) << "the flag above the line";
        EXPECT_EQ(rle.CountBlack(103, 63, 11, 7, buffer.data()), 0) << "the flag below the line";
        EXPECT_EQ(rle.CountBlack(120, 64, 7, 8, buffer.data()), c.joined ? 0 : 7 * 8);
    }
}

TEST(EraseLocatedSymbolsTest, AStemsPartsOutsideTheStaveComeBackFromTheSavedImage)
{
    ErasePage page;
    CLocPage& locator = page.Locator();
    CLocStem stem(&locator);
    stem.rect = CRect(100, 50, 103, 95);
    stem.rect.top = 10;   // reaching above the stave, as the drawn one does not
    page.Fill(100, 10, 103, 50);
    ASSERT_TRUE(page.page.Build());
    std::memcpy(page.block.data() + sizeof(BITMAPINFOHEADER) + 8, page.page.bits.data(), page.page.bits.size());
    locator.symbolMask.Build(page.Image(), *page.staves, 3);
    const std::vector<std::uint8_t> saved = locator.symbolMask.CopyImage();
    locator.symbolMask.SetEraseLines(1);
    locator.symbolMask.AddRect(CRect(0, 0, 200, 160));
    stem.RestoreOutsideParts(locator.symbolMask, saved, locator.StaveAt(0)->Params());
    ASSERT_EQ(locator.symbolMask.RebuildRle(), 1);
    std::vector<std::int16_t> buffer(200);
    const CRleImage& rle = page.Recognizer().Image();
    // Above the first line (row 41) the stem is back; inside the stave it
    // and the lines stay erased.
    EXPECT_EQ(rle.CountBlack(100, 10, 3, 31, buffer.data()), 3 * 31);
    EXPECT_EQ(rle.CountBlack(90, 41, 20, 80, buffer.data()), 0);
    // Beside it only the top line's first row, which lies above row 41 too.
    EXPECT_EQ(page.Black(), 3 * 31 + 6);
}

} // namespace
} // namespace jx
