#include "TupletPageFixture.h"

#include "Locator/LocPage.h"
#include "Staves/StaveRecords.h"
#include "Symbols/DigitReadings.h"
#include "Symbols/TupletNumbers.h"
#include "TextOcr/CropEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace jx {
namespace {

// A stave with its first line on rows 150 to 152 (y 151), the number
// reading wired as the page pass wires it.
struct NumberPage : TupletPage {
    CLocArches* arcs = nullptr;
    CCropEngine engine{[this] { return std::make_unique<RecordingOcr>(asked, engineReads); }};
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
        reader.engine = &engine;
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

// The text reader may read a bracket's part beside the number as a dash
// after it: the digits read are then the whole number, standing in the gap
// between the parts, and a digit past the part is no second one.
TEST(TupletNumbersTest, ANumberReadWithTheBracketsLineAsADashIsTheDigitsInTheGap)
{
    // A text from the left part's first column, or one before it, reaches over
    // that part as well, its line read as dashes before the number.
    const struct {
        const char* text;
        int left;
        bool bracket;
        int value;
    } cases[] = {{"6-", 300, true, 6},  {"10-", 300, true, 10}, {"-6-", 240, true, 6},
                 {"-6-", 239, true, 6}, {"6-", 300, false, -1}, {"-6-", 240, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NumberPage page;
        page.words.front().push_back(TupletPage::Char(c.text, CRect(c.left, 100, 360, 114)));
        page.words.front().push_back(TupletPage::Char("3", CRect(420, 100, 430, 114)));
        page.Start();
        CTuplet bracket(&page.Locator());
        bracket.SetLeftPart(CRect(240, 100, 296, 114));
        bracket.SetRightPart(CRect(316, 100, 360, 114));
        CRect number;
        EXPECT_EQ(page.arcs->ReadNumberAt(number, CRect(296, 98, 316, 116), &page.arcs->CurrentParams(),
                                          c.bracket ? &bracket : nullptr),
                  c.value);
        if (c.bracket)
            EXPECT_EQ(number, CRect(std::max(c.left, 296), 100, 316, 114));
    }
}

// A stem's piece is as tall as a digit but narrower than three tenths of a
// spacing.
TEST(TupletNumbersTest, OnlyCropsBetweenOneAndThreeSpacingsTallAndNotStemThinAreRead)
{
    const struct {
        int height;
        int width;
        bool read;
    } cases[] = {{60, 12, true}, {61, 12, false}, {20, 12, true}, {19, 12, false}, {30, 6, true}, {30, 5, false}};
    for (const auto& c : cases) {
        NumberPage page;
        page.engineReads = {TupletPage::Char("7", CRect(402, 20, 410, 34))};
        page.Start();
        CRect rect(400, 10, 400 + c.width, 10 + c.height);
        EXPECT_EQ(OcrDigit(rect, page.Reader()), c.read ? 7 : -1) << c.height << " " << c.width;
        EXPECT_EQ(page.asked.size(), c.read ? 1u : 0u);
        if (c.read)
            EXPECT_EQ(rect, CRect(402, 20, 410, 34));
    }
}

// The engine's digit in a box wider than tall is a rest, a slur's piece
// or a sign taken for a number's digit; as wide as tall it is still read,
// and beside a number (one digit asked for) any such shape still counts.
TEST(TupletNumbersTest, TheEnginesDigitInABoxWiderThanTallIsNoNumber)
{
    const struct {
        CRect box;
        bool oneDigit;
        int value;
    } cases[] = {{CRect(305, 60, 315, 84), false, 7},
                 {CRect(300, 60, 324, 84), false, 7},
                 {CRect(300, 60, 325, 84), false, -1},
                 {CRect(300, 60, 325, 84), true, 7}};
    for (const auto& c : cases) {
        NumberPage page;
        page.Fill(305, 60, 315, 84);
        page.engineReads = {TupletPage::Char("7", c.box)};
        page.Start();
        CRect number;
        EXPECT_EQ(ReadTupletNumber(number, page.Reader(), CRect(295, 50, 325, 90), c.oneDigit, nullptr), c.value)
            << c.box.Width() << "x" << c.box.Height() << " " << c.oneDigit;
    }
}

// With the page pass's readings a crop goes to the engine once: asked
// again it gives the digit and box (or the lack of one) the engine gave.
TEST(TupletNumbersTest, ACropReadOnceIsAnsweredFromTheReadings)
{
    const struct {
        const char* text;
        CRect found;
        int digit;
    } cases[] = {{"7", CRect(402, 20, 410, 34), 7}, {"x", CRect(402, 20, 410, 34), -1}};
    for (const auto& c : cases) {
        NumberPage page;
        page.engineReads = {TupletPage::Char(c.text, c.found)};
        page.Start();
        CDigitReadings readings;
        TNumberReader reader = page.Reader();
        reader.readings = &readings;
        const CRect crop(400, 10, 412, 40);
        for (int round = 0; round < 2; ++round) {
            CRect rect = crop;
            EXPECT_EQ(OcrDigit(rect, reader), c.digit) << c.text << " round " << round;
            EXPECT_EQ(rect, c.digit >= 0 ? c.found : crop) << c.text << " round " << round;
        }
        CRect other(400, 10, 412, 41);
        OcrDigit(other, reader);
        EXPECT_EQ(page.asked.size(), 2u) << c.text;
        readings.Clear();
        CRect again = crop;
        OcrDigit(again, reader);
        EXPECT_EQ(page.asked.size(), 3u) << c.text;
    }
}

// The text reader reads no character in a thickened 3; the digit net is
// asked about the crop then, and only then.
TEST(TupletNumbersTest, TheDigitNetReadsTheShapeWhenTheTextReaderReadsNoDigitInAnyCrop)
{
    const struct {
        const char* text;
        int code;
        int value;
    } cases[] = {{"*", 20, 3}, {"*", 171, -1}, {"7", 20, 7}};
    for (const auto& c : cases) {
        NumberPage page;
        page.Fill(305, 60, 315, 84);
        page.engineReads = {TupletPage::Char(c.text, CRect(305, 60, 315, 84))};
        page.Start();
        int asked = 0;
        page.Locator().digits.SetClassifier([&](const TXYWHRect&) {
            ++asked;
            return c.code;
        });
        CRect number;
        EXPECT_EQ(ReadTupletNumber(number, page.Reader(), CRect(295, 50, 325, 90), true, nullptr), c.value) << c.text;
        EXPECT_EQ(asked > 0, c.text[0] == '*') << c.text;
        if (c.value >= 0)
            EXPECT_EQ(number, CRect(305, 60, 315, 84));
    }
}

// The net reads an upright crop one to 2.1 spacings tall: taller, the shape
// is a mark or letters.
TEST(TupletNumbersTest, TheDigitNetReadsUprightCropsUpToTwoSpacingsAndATenthTall)
{
    const struct {
        CRect rect;
        int value;
    } cases[] = {{CRect(400, 100, 428, 142), 3},
                 {CRect(400, 100, 428, 143), -1},
                 {CRect(400, 100, 444, 140), -1},
                 {CRect(400, 100, 410, 119), -1}};
    for (const auto& c : cases) {
        NumberPage page;
        page.Start();
        page.Locator().digits.SetClassifier([](const TXYWHRect&) { return 20; });
        EXPECT_EQ(NetDigit(c.rect, page.Reader()), c.value) << c.rect.Width() << "x" << c.rect.Height();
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

// Lines two pixels thick on a stave whose weight gives one line a single
// pixel, as where thin and thick lines mix; a digit's block crosses the
// bottom line (rows 230 and 231). The columns at x 50 and 350 give the
// lines' rows and their fractions below them; the block stands at x 310.
TEST(TupletNumbersTest, TheCropPassesOverBothRowsOfALineCentredBetweenThem)
{
    const struct {
        int row0, fraction0, row1, fraction1;
        bool whole;
    } cases[] = {
        {150, 16, 150, 16, true},
        // A line centred on its upper row is one pixel thick: the block
        // below it is another shape.
        {150, 0, 150, 0, false},
        // Drifting a row down between the columns, the line lies most of
        // a row below its row at x 310: the fraction is the line's there,
        // not the left column's.
        {150, 0, 151, 0, true},
        // Both columns' lines lie almost a row below their rows: the whole
        // rows interpolated alone fall more than a row short of the line at
        // x 310.
        {148, 31, 150, 31, true},
    };
    for (const auto& c : cases) {
        NumberPage page;
        TStaveInfo& stave = page.staves->staves[0];
        stave.lineInk = 8;
        for (int i = 0; i < 5; ++i)
            for (int x = 0; x < page.page.width; ++x)
                page.page.black[static_cast<std::size_t>(152 + 20 * i)][static_cast<std::size_t>(x)] = false;
        for (int k = 0; k < stave.columnCount; ++k) {
            TStaveLines& column = stave.columns[static_cast<std::size_t>(k)];
            const int row = k == 0 ? c.row0 : c.row1;
            const auto fraction = static_cast<std::uint32_t>(k == 0 ? c.fraction0 : c.fraction1);
            column.reserved = static_cast<std::int32_t>(kLineFractionsMeasured);
            for (int i = 0; i < 5; ++i) {
                column.y[static_cast<std::size_t>(i)] = row + 20 * i;
                column.reserved |= static_cast<std::int32_t>(fraction << (5 * i));
            }
        }
        page.Fill(305, 215, 315, 246);
        page.Start();
        CRect number;
        ReadTupletNumber(number, page.Reader(), CRect(295, 205, 325, 255), false, nullptr);
        const bool whole = std::find(page.asked.begin(), page.asked.end(), CRect(305, 215, 315, 246)) != page.asked.end();
        EXPECT_EQ(whole, c.whole) << c.row0 << " " << c.fraction0 << " " << c.row1 << " " << c.fraction1;
    }
}

// The bottom line (rows 230 to 232, three rows a line) thickened about a
// digit's block crossing it, as on a scanned copy: the crop passes over
// the line's rows beyond its given thickness, while a band as tall as a
// beam laid along the line still ends the shape.
TEST(TupletNumbersTest, TheCropPassesOverAStaveLineThickenedAboutTheNumber)
{
    const struct {
        int top, bottom;
        bool whole;
    } cases[] = {{228, 236, true}, {226, 235, true}, {222, 237, false}};
    for (const auto& c : cases) {
        NumberPage page;
        page.Fill(250, c.top, 370, c.bottom);
        page.Fill(305, 215, 315, 246);
        page.Start();
        CRect number;
        ReadTupletNumber(number, page.Reader(), CRect(295, 205, 325, 255), false, nullptr);
        const bool whole = std::find(page.asked.begin(), page.asked.end(), CRect(305, 215, 315, 246)) != page.asked.end();
        EXPECT_EQ(whole, c.whole) << c.top << " " << c.bottom;
    }
}

TEST(TupletNumbersTest, WordsWithLettersOrTextAfterADigitAreNoNumbers)
{
    const std::pair<const char*, bool> cases[] = {{"la", true},  {"Dm", true},  {"8va", true}, {"8-", true},
                                                  {"3rd", true}, {"3", false},  {"10", false}, {"-5-", false},
                                                  {"~3", false}, {"i5", false}, {"", false},    {"Cmaj7", true},
                                                  {"6*", false}, {"3'", false}, {"2.", true},   {"8*a", true},
                                                  {"E7", true},  {"F#9", true}, {"E73", false}};
    for (const auto& [text, word] : cases)
        EXPECT_EQ(IsWordNotNumber(text), word) << text;
}

TEST(TupletNumbersTest, ADigitInAWordOnAMarkOrStartingADashedLineIsNoNumber)
{
    enum class Over {
        Nothing, Syllable, BracketWord, Pedal, Dashes, FarDashes, Letters, Segno, Arpeggio, GraceNote, GraceBeside
    };
    const std::pair<Over, int> cases[] = {{Over::Nothing, 5},    {Over::Syllable, -1},  {Over::BracketWord, 5},
                                          {Over::Pedal, -1},     {Over::Dashes, -1},    {Over::FarDashes, 5},
                                          {Over::Letters, 5},    {Over::Segno, -1},     {Over::Arpeggio, -1},
                                          {Over::GraceNote, -1}, {Over::GraceBeside, 5}};
    for (const auto& [over, value] : cases) {
        SCOPED_TRACE(static_cast<int>(over));
        NumberPage page;
        if (over == Over::Syllable || over == Over::BracketWord)
            page.words.front().push_back(
                TupletPage::Char(over == Over::Syllable ? "la" : "-5-", CRect(296, 98, 330, 118)));
        // An ottava's dashes on the digit's top row, 4 long and 4 apart;
        // or the same row starting a stave spacing beyond the digit.
        const int first = over == Over::FarDashes ? 332 : 316;
        if (over == Over::Dashes || over == Over::FarDashes)
            for (int x = first; x < first + 24; x += 8)
                page.Fill(x, 100, x + 4, 102);
        // Or the strokes of letters the row crosses at the same places,
        // each far taller than a dash: a pedal mark set beside the digit.
        if (over == Over::Letters)
            for (int x = first; x < first + 24; x += 8)
                page.Fill(x, 94, x + 4, 110);
        page.Start();
        page.Digit(300, 100, 12, 16, 5);
        if (over == Over::Pedal)
            static_cast<CLocMgr&>(page.Locator().dynamics.Of(EDynamicKind::PedalDown)).Add(0, CRect(290, 96, 340, 120));
        if (over == Over::Segno)
            page.Locator().jumps.Add(0, CRect(294, 90, 330, 124), static_cast<int>('S'));
        if (over == Over::Arpeggio)
            page.Locator().arpeggios.Add(298, 60, 312, 160, 0);
        // A grace note's flag and slash read as the digit; or a grace note
        // just left of it.
        if (over == Over::GraceNote || over == Over::GraceBeside)
            page.Locator().graceNotes.AddUnlessOverlapping(0, {over == Over::GraceNote ? 292 : 270, 90, 24, 40});
        CRect number;
        EXPECT_EQ(page.arcs->ReadNumberAt(number, CRect(298, 98, 314, 118), &page.arcs->CurrentParams()), value);
    }
}

// The digit list's box at 300-312, rows 100-116, read as the digit given:
// a 3's three bars joined on the right, a slur's thin stroke falling across
// the box, or a solid blot (a digit whose bowls thickened ink has filled).
TEST(TupletNumbersTest, ADigitWhoseInkCrossesNoColumnThriceIsASlursPiece)
{
    enum class Ink { Three, Slur, Blot };
    const struct {
        Ink ink;
        int digit;
        int value;
    } cases[] = {{Ink::Three, 3, 3}, {Ink::Slur, 3, -1}, {Ink::Slur, 5, -1}, {Ink::Slur, 6, -1},
                 {Ink::Slur, 7, 7},  {Ink::Slur, 4, 4},  {Ink::Blot, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ink) << " " << c.digit);
        NumberPage page;
        if (c.ink == Ink::Three) {
            for (const int y : {100, 107, 113})
                page.Fill(300, y, 312, y + 3);
            page.Fill(309, 100, 312, 116);
        } else if (c.ink == Ink::Slur) {
            for (int x = 300; x < 312; ++x)
                page.Fill(x, 101 + (x - 300) * 4 / 3, x + 1, 104 + (x - 300) * 4 / 3);
        } else {
            page.Fill(300, 100, 312, 116);
        }
        page.Start();
        page.Digit(300, 100, 12, 16, c.digit);
        CRect number;
        EXPECT_EQ(page.arcs->ReadNumberAt(number, CRect(298, 98, 314, 118), &page.arcs->CurrentParams()), c.value);
    }
}

// A digit's blot at 300-312, rows 100-116, alone or with other ink about
// it: touching the box's frame (a beam under it, ink just right of it) it
// joins another shape; a speck above it leaves blank rows inside the box.
TEST(TupletNumbersTest, ADigitShapeStandsClearOnlyWithAWhiteFrameAndInkInEveryRow)
{
    const struct {
        const char* what;
        CRect other;
        CRect box;
        bool clear;
    } cases[] = {{"alone", CRect(), CRect(300, 100, 312, 116), true},
                 {"beam touching below", CRect(280, 116, 340, 120), CRect(300, 100, 312, 116), false},
                 {"ink right beside", CRect(312, 106, 314, 109), CRect(300, 100, 312, 116), false},
                 {"ink a pixel off", CRect(313, 106, 315, 109), CRect(300, 100, 312, 116), true},
                 {"speck above", CRect(305, 94, 307, 96), CRect(300, 94, 312, 116), false}};
    for (const auto& c : cases) {
        NumberPage page;
        page.Fill(300, 100, 312, 116);
        if (!c.other.IsRectEmpty())
            page.Fill(c.other.left, c.other.top, c.other.right, c.other.bottom);
        page.Start();
        EXPECT_EQ(DigitShapeStandsClear(page.Locator().GetImage(), c.box), c.clear) << c.what;
    }
}

// A digit's blot at 300-312, rows 100-120, in a crop: rows at its top or
// bottom whose ink runs on past the crop's sides (a beam's edge, a line)
// and white rows are left out; a line through the middle stays, cut at
// the crop's sides; a crop all beam, or cutting through ink that runs off
// one side, keeps nothing.
TEST(TupletNumbersTest, ACropLeavesOutEdgeRowsWhoseInkRunsOnPastIt)
{
    const struct {
        const char* what;
        CRect other;
        CRect crop;
        CRect kept;
    } cases[] = {{"beam edge above", CRect(304, 94, 340, 100), CRect(298, 94, 314, 120), CRect(300, 100, 312, 120)},
                 {"line through its foot", CRect(290, 118, 330, 120), CRect(298, 100, 314, 120),
                  CRect(300, 100, 312, 118)},
                 {"white rows about it", CRect(), CRect(296, 96, 316, 124), CRect(300, 100, 312, 120)},
                 {"line through its middle", CRect(290, 108, 330, 110), CRect(298, 100, 314, 120),
                  CRect(298, 100, 314, 120)},
                 {"all beam", CRect(280, 90, 340, 124), CRect(298, 100, 314, 120), CRect()},
                 {"ink running off one side", CRect(312, 108, 320, 110), CRect(298, 100, 314, 120), CRect()}};
    for (const auto& c : cases) {
        NumberPage page;
        page.Fill(300, 100, 312, 120);
        if (!c.other.IsRectEmpty())
            page.Fill(c.other.left, c.other.top, c.other.right, c.other.bottom);
        page.Start();
        EXPECT_EQ(TrimOverrunRows(page.Locator().GetImage(), c.crop), c.kept) << c.what;
    }
}

// A ring at 300-312, rows 100-120 (its left stroke 4 wide, its bars 4
// thick), is a digit's body: each column crosses it twice or as a tall
// stroke. A slur's line 2 rows thick running into it or through it is a
// thin tail, cut off where it leaves the ring, with a bracket's hook
// beyond the tail too; a tail as thick as a beam, or none, leaves the crop
// as it is, and a crop holding the tail alone keeps nothing, nor one whose
// ring goes on past its foot as a stem.
TEST(TupletNumbersTest, ACropLosesTheThinTailsOfALineCrossingTheDigit)
{
    const struct {
        const char* what;
        std::vector<CRect> other;
        CRect crop;
        CRect kept;
    } cases[] = {
        {"slur through it", {CRect(284, 109, 330, 111)}, CRect(284, 100, 330, 120), CRect(300, 100, 312, 120)},
        {"slur running in from the left", {CRect(286, 114, 301, 116)}, CRect(286, 100, 312, 120),
         CRect(300, 100, 312, 120)},
        {"slur and a bracket's hook beyond",
         {CRect(284, 109, 330, 111), CRect(326, 100, 330, 106)},
         CRect(284, 100, 330, 120),
         CRect(300, 100, 312, 120)},
        {"beam-thick tail", {CRect(312, 108, 330, 114)}, CRect(300, 100, 330, 120), CRect()},
        {"no tail", {}, CRect(300, 100, 312, 120), CRect()},
        {"the tail alone", {CRect(284, 109, 330, 111)}, CRect(314, 100, 330, 120), CRect()},
        {"a stem running on below", {CRect(284, 109, 330, 111), CRect(308, 120, 312, 140)},
         CRect(284, 100, 330, 120), CRect()}};
    for (const auto& c : cases) {
        NumberPage page;
        page.Fill(300, 100, 304, 120);
        page.Fill(300, 100, 312, 104);
        page.Fill(300, 116, 312, 120);
        page.Fill(308, 100, 312, 120);
        for (const CRect& r : c.other)
            page.Fill(r.left, r.top, r.right, r.bottom);
        page.Start();
        EXPECT_EQ(WithoutThinTails(page.Locator().GetImage(), c.crop, 5), c.kept) << c.what;
    }
}

// When no crop of a number a slur runs into reads, the ring without the
// slur's tail is shown to the reader too.
TEST(TupletNumbersTest, ANumberASlurRunsIntoIsAlsoReadWithoutTheSlur)
{
    NumberPage page;
    page.Fill(300, 60, 304, 84);
    page.Fill(300, 60, 312, 64);
    page.Fill(300, 80, 312, 84);
    page.Fill(308, 60, 312, 84);
    page.Fill(288, 74, 301, 76);
    page.Start();
    CRect number;
    EXPECT_EQ(ReadTupletNumber(number, page.Reader(), CRect(286, 50, 318, 90), false, nullptr), -1);
    EXPECT_NE(std::find(page.asked.begin(), page.asked.end(), CRect(300, 60, 312, 84)), page.asked.end());
}

// A 6's curl, bowl top and bowl bottom cross its middle column three
// times; an F's stem and two bars cross no column more than twice.
TEST(TupletNumbersTest, ASixsBowlUnderItsTopCrossesAColumnThriceAndAnFsBarsDoNot)
{
    for (const bool six : {true, false}) {
        NumberPage page;
        page.Fill(300, 100, 303, 130);
        if (six) {
            page.Fill(300, 100, 312, 103);
            page.Fill(300, 112, 312, 115);
            page.Fill(300, 127, 312, 130);
            page.Fill(309, 112, 312, 130);
        } else {
            page.Fill(300, 100, 312, 103);
            page.Fill(300, 113, 310, 116);
        }
        page.Start();
        EXPECT_EQ(InkCrossesAColumnThrice(page.Locator().GetImage(), CRect(300, 100, 312, 130)), six);
    }
}

// An 8 the engine reads with a 6 as its second choice is a 6 when its ink
// has one bowl, in its lower half. An 8 keeps its upper loop, and so does a
// 9's shape, whose one bowl is above; a blot with a speck of white inside
// has no bowl at all, and a star's small ring below the middle is none
// either; without the engine's 6 the 8 stands.
TEST(TupletNumbersTest, AnEightWithOneBowlBelowItsMiddleIsASixTheEngineOffered)
{
    enum class Ink { Six, Eight, Nine, Blot, Ring };
    const struct {
        Ink ink;
        const char* second;
        int value;
    } cases[] = {{Ink::Six, "6", 6},  {Ink::Six, "sn", 8},  {Ink::Eight, "6", 8},
                 {Ink::Nine, "6", 8}, {Ink::Blot, "6", 8}, {Ink::Ring, "6", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ink) << " " << c.second);
        NumberPage page;
        if (c.ink == Ink::Blot) {
            page.Fill(300, 100, 312, 120);
            page.Fill(300, 120, 306, 121);
            page.Fill(307, 120, 312, 121);
            page.Fill(300, 121, 312, 130);
        } else if (c.ink == Ink::Ring) {
            // A blot with a hole five rows tall, a sixth of its height.
            page.Fill(300, 100, 312, 116);
            page.Fill(300, 116, 304, 121);
            page.Fill(308, 116, 312, 121);
            page.Fill(300, 121, 312, 130);
        } else {
            // Top bar, middle bar and foot, joined by strokes at the sides.
            for (const int y : {100, 112, 127})
                page.Fill(300, y, 312, y + 3);
            page.Fill(300, 100, 303, c.ink == Ink::Nine ? 115 : 130);
            if (c.ink != Ink::Six)
                page.Fill(309, 100, 312, 115);
            page.Fill(309, 112, 312, 130);
        }
        TOcrChar eight = TupletPage::Char("8", CRect(300, 100, 312, 130));
        eight.Alternative = c.second;
        page.engineReads = {eight};
        page.Start();
        CRect rect(298, 98, 314, 132);
        EXPECT_EQ(OcrDigit(rect, page.Reader()), c.value);
    }
}

// The engine reads a 4 in each crop; the ink decides. A 3's three bars
// cross most of its columns three times, and the net's 3 is read instead;
// a 4's triangle crosses none so, nor does a 4 with a speck of a scanned
// copy inside it.
TEST(TupletNumbersTest, AFourReadInInkCrossingManyColumnsThriceIsNoFour)
{
    enum class Ink { Three, Four, FourWithSpeck };
    const std::pair<Ink, int> cases[] = {{Ink::Three, 3}, {Ink::Four, 4}, {Ink::FourWithSpeck, 4}};
    for (const auto& [ink, value] : cases) {
        SCOPED_TRACE(static_cast<int>(ink));
        NumberPage page;
        if (ink == Ink::Three) {
            for (const int y : {100, 110, 120})
                page.Fill(300, y, 312, y + 4);
            page.Fill(308, 100, 312, 124);
        } else {
            page.Fill(309, 100, 312, 126);
            page.Fill(304, 100, 309, 103);
            page.Fill(300, 103, 304, 116);
            page.Fill(300, 116, 315, 119);
            if (ink == Ink::FourWithSpeck)
                page.Fill(305, 108, 307, 110);
        }
        const CRect box = ink == Ink::Three ? CRect(300, 100, 312, 124) : CRect(300, 100, 315, 126);
        page.engineReads = {TupletPage::Char("4", box)};
        page.Start();
        page.Locator().digits.SetClassifier([](const TXYWHRect&) { return 20; });
        CRect number;
        EXPECT_EQ(ReadTupletNumber(number, page.Reader(), CRect(290, 92, 325, 132), true, nullptr), value);
    }
}

// Of an ottava line only its numeral is a sign of its own: a tuplet number
// may stand under the dashes, within the numeral's height, even so close
// under them that the dashes run on from about its top.
TEST(TupletNumbersTest, UnderAnOttavasDashesANumberIsNoPartOfTheLine)
{
    NumberPage page;
    for (int x = 330; x < 450; x += 12)
        page.Fill(x, 60, x + 6, 62);
    page.Start();
    const CRect numeral(300, 60, 326, 100);
    CLocOttava& ottava = page.Locator().ottava;
    ottava.SetTextReader([&numeral](const CRect&) -> std::optional<std::vector<TOcrChar>> {
        TOcrChar word;
        word.Recognized = "8";
        word.Rect = numeral;
        return std::vector<TOcrChar>{word};
    });
    ottava.Run(*page.staves, nullptr);
    ASSERT_EQ(ottava.Lines().size(), 1u);
    EXPECT_TRUE(IsOtherSignAt(CRect(302, 62, 324, 98), page.Reader()));
    EXPECT_FALSE(IsOtherSignAt(CRect(360, 75, 372, 95), page.Reader()));
    EXPECT_FALSE(IsOtherSignAt(CRect(360, 66, 372, 90), page.Reader()));
}

// A worn copy's text reading may join an ottava's numeral and dashes into
// one word reaching over a 6 under them. Past the widest crop from the
// word's start the 6 is read from its own ink and is no part of the word;
// nearer, the word's 8 is read there, and is the ottava's sign.
TEST(TupletNumbersTest, AnOttavasNumeralReadWithItsDashesLeavesTheNumberUnderThemToTheCrop)
{
    const struct {
        const char* text;
        CRect word;
        CRect area;
        int value;
    } cases[] = {{"8-----6", CRect(300, 60, 450, 100), CRect(350, 70, 382, 104), 6},
                 {"8-", CRect(300, 60, 345, 100), CRect(310, 60, 340, 100), 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NumberPage page;
        page.Fill(360, 75, 372, 99);
        page.words.front().push_back(TupletPage::Char(c.text, c.word));
        page.engineReads = {TupletPage::Char("6", CRect(360, 75, 372, 99))};
        page.Start();
        CRect number;
        EXPECT_EQ(ReadTupletNumber(number, page.Reader(), c.area, true, nullptr), c.value);
        EXPECT_EQ(number, c.value == 6 ? CRect(360, 75, 372, 99) : c.word);
        EXPECT_TRUE(IsOtherSignAt(CRect(302, 62, 324, 98), page.Reader()));
    }
    NumberPage page;
    page.words.front().push_back(TupletPage::Char("8-----6", CRect(300, 60, 450, 100)));
    page.Start();
    EXPECT_FALSE(IsOtherSignAt(CRect(360, 75, 372, 99), page.Reader()));
}

// A bold number may stand right before the 8 that starts an ottava's line:
// that 8 is the ottava's, not the number's second digit.
TEST(TupletNumbersTest, TheEightStartingAnOttavasLineIsNoSecondDigit)
{
    for (const bool line : {false, true}) {
        SCOPED_TRACE(line);
        NumberPage page;
        if (line)
            for (int x = 330; x < 450; x += 12)
                page.Fill(x, 60, x + 6, 62);
        const CRect numeral(300, 60, 326, 100);
        page.words.front().push_back(TupletPage::Char("5", CRect(270, 60, 296, 100)));
        page.words.front().push_back(TupletPage::Char("8", numeral));
        page.Start();
        CLocOttava& ottava = page.Locator().ottava;
        ottava.SetTextReader([&numeral](const CRect&) -> std::optional<std::vector<TOcrChar>> {
            TOcrChar word;
            word.Recognized = "8";
            word.Rect = numeral;
            return std::vector<TOcrChar>{word};
        });
        ottava.Run(*page.staves, nullptr);
        ASSERT_EQ(ottava.Lines().size(), line ? 1u : 0u);
        CRect number;
        EXPECT_EQ(page.arcs->ReadNumberAt(number, CRect(268, 58, 298, 102), &page.arcs->CurrentParams()),
                  line ? 5 : -1);
        if (line)
            EXPECT_EQ(number, CRect(270, 60, 296, 100));
    }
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
