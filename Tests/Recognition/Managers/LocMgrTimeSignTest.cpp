// The time-signature manager: the vote's entries, the own pass's findings
// and their duplicates, the runs of symbol columns, the courtesy signature
// at a line's end and the values handed to the page result.
#include "../Locator/LocatorPageFixture.h"
#include "../Locator/RlePageFixture.h"
#include "../Staves/DevsetPages.h"
#include "Items/CTimeSignatureChunk.h"
#include "Locator/LocStave.h"
#include "Managers/LocMgrTimeSign.h"
#include "Managers/TimeSignStaveScan.h"
#include "Skeleton/CSystem.h"
#include "vantor/Vantor.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

using TData = CLocMgrTimeSign::TTimeSignData;

std::unique_ptr<TData> Finding(int upper, int lower, const CRect& rect, int ownPass)
{
    return TData::Make(0, upper, lower, rect, static_cast<std::uint8_t>(ownPass));
}

TEST(LocMgrTimeSignTest, OnlyTheUsualPairsAreAccepted)
{
    struct Case {
        int upper, lower;
        bool accepted;
    } cases[] = {{3, 8, true}, {12, 8, true}, {7, 4, true}, {4, 1, true}, {1, 2, true},
                 {3, 16, false}, {5, 2, false}, {8, 8, false}, {2, 3, false}, {0, 4, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CLocMgrTimeSign::IsAcceptedPair(c.upper, c.lower), c.accepted) << c.upper << "/" << c.lower;
}

TEST(LocMgrTimeSignTest, TheVoteGivesOneEntryPerSystemWithAPartPerStave)
{
    CLocMgrTimeSign times(nullptr);
    times.AddOrExtendLast(true, 0, CRect(100, 50, 130, 130), 3, 4);
    times.AddOrExtendLast(false, 1, CRect(102, 250, 131, 330), 3, 4);
    // Other values after the first stave add nothing.
    times.AddOrExtendLast(false, 2, CRect(100, 450, 130, 530), 8, 4);
    times.AddOrExtendLast(true, 3, CRect(90, 650, 120, 730), 0, 2);
    ASSERT_EQ(times.GetCount(), 2);
    const TData& first = times.Entry(0);
    EXPECT_EQ(first.stave, 0);
    EXPECT_EQ(first.parts.size(), 2u);
    EXPECT_EQ(first.rect, CRect(100, 50, 131, 330));
    EXPECT_EQ(first.parts[1].ownPass, 0);
    EXPECT_EQ(times.Entry(1).lower, 2);
    EXPECT_EQ(times.Entry(1).upper, 0);
}

TEST(LocMgrTimeSignTest, DuplicatesKeepTheOwnPassAndThenTheBetterSupported)
{
    const CRect a(100, 50, 130, 130), b(104, 250, 132, 330), far(600, 50, 630, 130);
    {
        // Equal values: the later one's parts join the first.
        CLocMgrTimeSign times(nullptr);
        CLocMgrTimeSign::TCandidates found;
        found.push_back(Finding(3, 4, a, 1));
        found.push_back(Finding(3, 4, b, 1));
        found.push_back(Finding(3, 4, far, 1));
        times.TakeCandidates(found);
        ASSERT_EQ(times.GetCount(), 2);
        EXPECT_EQ(times.Entry(0).parts.size(), 2u);
        EXPECT_EQ(times.Entry(1).rect, far);
    }
    {
        // The vote's 3/4 against the own pass's 6/8: the own pass stays,
        // whichever comes first.
        for (const bool voteFirst : {true, false}) {
            CLocMgrTimeSign times(nullptr);
            CLocMgrTimeSign::TCandidates found;
            found.push_back(Finding(6, 8, b, 1));
            if (voteFirst)
                times.AddOrExtendLast(true, 0, a, 3, 4);
            times.TakeCandidates(found);
            if (!voteFirst) {
                times.AddOrExtendLast(true, 0, a, 3, 4);
                times.ResolveDuplicates();
            }
            ASSERT_EQ(times.GetCount(), 1) << voteFirst;
            EXPECT_EQ(times.Entry(0).upper, 6);
        }
    }
    {
        // Both from the own pass with other values: more parts win.
        CLocMgrTimeSign times(nullptr);
        CLocMgrTimeSign::TCandidates found;
        found.push_back(Finding(2, 4, a, 1));
        auto two = Finding(3, 4, b, 1);
        two->AddPart(CRect(104, 450, 132, 530), 1);
        found.push_back(std::move(two));
        times.TakeCandidates(found);
        ASSERT_EQ(times.GetCount(), 1);
        EXPECT_EQ(times.Entry(0).upper, 3);
    }
}

TEST(LocMgrTimeSignTest, RunsOfSymbolColumnsGiveOneRepresentativeEach)
{
    // Overlapping rectangles, most of them sharing a right edge near 150.
    const std::vector<TXYWHRect> list = {
        {100, 60, 40, 80}, {103, 60, 47, 80}, {106, 60, 45, 80}, {109, 60, 40, 80}, {300, 60, 40, 80}};
    const std::vector<TXYWHRect> picked = CLocMgrTimeSign::GroupRuns(list);
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0].x, 103);
    EXPECT_EQ(picked[1].x, 300);
    // Two that do not overlap: one each.
    EXPECT_EQ(CLocMgrTimeSign::GroupRuns({{100, 60, 40, 80}, {140, 60, 40, 80}}).size(), 2u);
    // A run longer than the counter table is judged by its first hundred.
    std::vector<TXYWHRect> wide;
    for (int i = 0; i < 150; ++i)
        wide.push_back({100 + i, 60, i < 100 ? 40 : 200 - i, 80});
    EXPECT_EQ(CLocMgrTimeSign::PickRunRect(wide).x, 100);
}

// One stave of lines 100 .. 180 over columns 50 .. 1149 on a page with its
// skeleton.
struct TimePage : LocatorPage {
    // ink: strokes {left, top, right, bottom} drawn besides the lines.
    explicit TimePage(const std::vector<CRect>& ink = {}) : LocatorPage(1200, 400)
    {
        AddStave(50, 1150, 100);
        for (const CRect& r : ink)
            Fill(r.left, r.top, r.right, r.bottom);
        Begin();
    }
};

// Stems on the page's one stave (lines at rows 100 to 180, spacing 20).
void AddStem(CLocPage& locator, const CRect& rect)
{
    CLocStave* stave = locator.GetStave(0);
    CLocStem stem(&locator);
    stem.rect = rect;
    stave->InsertStem(stave->GetStemCount(), stem);
}

TEST(LocMgrTimeSignTest, StemsReachingPastTheLinesRejectSignatures)
{
    struct Case {
        CRect stem;
        bool symbol, numbers;
        bool inked = false;   // the stem's rows drawn, as a digit's stroke is
    } cases[] = {
        // Within the lines: the upright stroke of a digit or of cut time.
        {CRect(210, 110, 213, 170), false, false},
        // Five rows above the top line: more than a fifth of a spacing out,
        // short of the spacing the numbers allow.
        {CRect(210, 95, 213, 170), true, false},
        // From the stave to a spacing below it: a chord's stem.
        {CRect(210, 130, 213, 205), true, true},
        // Long, but left of the signature (the symbol looks half a spacing
        // further left than the numbers).
        {CRect(192, 60, 195, 205), true, false},
        {CRect(180, 60, 183, 205), false, false},
        // A tall digit's stroke, its ink ending with it 25 rows above the
        // lines: the numbers stand; a stroke whose ink runs on past two
        // spacings is a chord's stem.
        {CRect(210, 75, 214, 170), true, false, true},
        {CRect(210, 50, 214, 170), true, true, true},
    };
    const TXYWHRect signature{200, 100, 30, 81};
    for (const Case& c : cases) {
        TimePage page(c.inked ? std::vector<CRect>{c.stem} : std::vector<CRect>{});
        AddStem(page.Locator(), c.stem);
        const CLocMgrTimeSign& times = page.Locator().timeSigns;
        EXPECT_EQ(times.IsSymbolCrossedByStem(0, signature), c.symbol) << c.stem.left << "," << c.stem.top;
        EXPECT_EQ(times.AreNumbersCrossedByStem(0, signature), c.numbers) << c.stem.left << "," << c.stem.top;
    }
}

// A hand-drawn cut time's upright runs past both outer lines, by less than a
// spacing; a note's stem leaves its head to one side, a barline or a chord's
// stem runs on further, and a common time has no upright.
TEST(LocMgrTimeSignTest, AnUprightPastBothOuterLinesIsACutStroke)
{
    struct Case {
        CRect ink;
        bool stroke;
    } cases[] = {
        {CRect(212, 90, 216, 191), true},    // ten rows past each line
        {CRect(212, 93, 216, 190), true},    // seven rows: past a fifth of a spacing
        {CRect(212, 98, 216, 185), false},   // two rows: within it
        {CRect(212, 60, 216, 170), false},   // past the top line only: a stem up
        {CRect(212, 110, 216, 220), false},  // past the bottom line only: a stem down
        {CRect(212, 70, 216, 211), false},   // a spacing and more: a barline or a chord's stem
        {CRect(240, 80, 244, 200), false},   // right of the symbol's columns
    };
    const TXYWHRect symbol{200, 120, 30, 41};
    for (const Case& c : cases) {
        TimePage page({c.ink});
        EXPECT_EQ(page.Locator().timeSigns.HasStaveLongStroke(0, symbol), c.stroke) << c.ink.left << "," << c.ink.top;
    }
    // The bow alone (its arcs between the lines) has none.
    TimePage bow({CRect(200, 115, 208, 165), CRect(200, 115, 226, 121), CRect(200, 159, 226, 165)});
    EXPECT_FALSE(bow.Locator().timeSigns.HasStaveLongStroke(0, symbol));
}

// A dotted rest's flags can show a common time's bow; its dot, a free blob
// in a space at the right end, gives it away. The symbol's own ink crosses
// the lines.
TEST(LocMgrTimeSignTest, ADotAtTheRightEndIsNoTimeSymbol)
{
    const std::vector<CRect> bow = {CRect(200, 105, 206, 176), CRect(200, 105, 228, 111), CRect(200, 169, 228, 175)};
    struct Case {
        std::vector<CRect> ink;
        bool dot;
    } cases[] = {
        {bow, false},
        {{CRect(200, 125, 226, 131), CRect(232, 127, 239, 134)}, true},   // a dot in the second space
        {{CRect(200, 125, 226, 131), CRect(232, 122, 239, 134)}, false},  // ink joined to a line
        {{CRect(200, 125, 226, 131), CRect(236, 128, 238, 130)}, false},  // a speck
        {{CRect(200, 125, 226, 131), CRect(250, 127, 257, 134)}, false},  // a dot past the reach: the next note's
    };
    const TXYWHRect symbol{200, 110, 30, 61};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        TimePage page(cases[k].ink);
        EXPECT_EQ(page.Locator().timeSigns.HasDotAtRight(0, symbol), cases[k].dot) << k;
    }
}

TEST(LocMgrTimeSignTest, FindingsOnAHeadOrJustBeforeOneAreMusic)
{
    struct Case {
        CRect head;
        bool music;
    } cases[] = {
        {CRect(215, 130, 237, 150), true},    // a head read as a signature
        {CRect(239, 130, 261, 150), true},    // nine columns on: an accidental's head
        {CRect(240, 130, 262, 150), false},   // half a spacing on: the first note
        {CRect(225, 190, 247, 210), false},   // on other rows
    };
    const TXYWHRect signature{200, 110, 30, 61};
    for (const Case& c : cases) {
        TimePage page;
        CLocPage& locator = page.Locator();
        CLocStave* stave = locator.GetStave(0);
        CLocStem stem(&locator);
        stem.rect = CRect(c.head.right - 3, 60, c.head.right, c.head.bottom);
        stem.notes[0].Init(4, c.head, 1);
        stem.noteCount = 1;
        stave->InsertStem(0, stem);
        EXPECT_EQ(locator.timeSigns.IsNoteOrAccidental(0, signature), c.music) << c.head.left << "," << c.head.top;
    }
    // Stems without heads say nothing.
    TimePage page;
    AddStem(page.Locator(), CRect(215, 60, 218, 150));
    EXPECT_FALSE(page.Locator().timeSigns.IsNoteOrAccidental(0, signature));

    // Up to 192 dots per inch (and wherever the caller asks) a digit's
    // stroke and loop, read as a stem and its head, stand wholly within
    // the finding: they are the finding. A stem reaching out of it stays a
    // note's.
    struct Inside {
        int dpi;
        CRect stem;
        bool music;
        bool own = false;
    } inside[] = {
        {150, CRect(200, 115, 205, 165), false},
        {192, CRect(195, 115, 200, 170), false},
        {193, CRect(200, 115, 205, 165), true},
        {300, CRect(200, 115, 205, 165), true},
        {150, CRect(200, 60, 205, 165), true},
        {300, CRect(200, 115, 205, 165), false, true},
        {300, CRect(200, 60, 205, 165), true, true},
    };
    for (const Inside& c : inside) {
        TimePage low;
        low.Recognizer().SetResolution(c.dpi);
        CLocPage& locator = low.Locator();
        CLocStem stem(&locator);
        stem.rect = c.stem;
        stem.notes[0].Init(4, CRect(205, 120, 220, 135), 1);
        stem.noteCount = 1;
        locator.GetStave(0)->InsertStem(0, stem);
        EXPECT_EQ(locator.timeSigns.IsNoteOrAccidental(0, signature, c.own), c.music) << c.dpi << " " << c.stem.top;
    }
}

TEST(LocMgrTimeSignTest, OwnFindingsMustOpenAMeasure)
{
    TimePage page;
    page.SetBarlines(0, {{600, 603, 1}});
    CLocPage& locator = page.Locator();
    // A key change of two accidentals right after the barline.
    locator.keySigns.Add(0, CRect(610, 100, 650, 181), 2);
    // A clef changed later in the second measure.
    locator.clefs.Add(0, CRect(800, 100, 830, 181), 0x80 | 4);
    struct Case {
        int left;
        bool opens;
    } cases[] = {
        {80, true},     // at the stave's start (left end 50)
        {95, false},    // more than two spacings past it
        {660, true},    // after the key change that follows the barline
        {695, false},
        {400, false},   // inside the first measure
        {840, false},   // right after the clef change, far from the barline
    };
    for (const Case& c : cases)
        EXPECT_EQ(locator.timeSigns.OpensMeasure(0, CRect(c.left, 100, c.left + 30, 181)), c.opens) << c.left;

    // A repeat sign's entry runs from its first stroke over its dots: the
    // measure opens after its right end.
    TimePage repeat;
    repeat.SetBarlines(0, {{600, 640, 1}});
    EXPECT_TRUE(repeat.Locator().timeSigns.OpensMeasure(0, CRect(670, 100, 700, 181)));
    EXPECT_FALSE(repeat.Locator().timeSigns.OpensMeasure(0, CRect(690, 100, 720, 181)));
}

// The next line's signature after the last barline opens no measure but is
// kept, so that its digits are not read as a chord.
TEST(LocMgrTimeSignTest, FindingsAtTheStavesEndAreKeptAsCourtesySigns)
{
    TimePage page;
    page.SetBarlines(0, {{600, 603, 1}, {1000, 1003, 1}});
    const CLocMgrTimeSign& times = page.Locator().timeSigns;
    const struct {
        int left;
        bool kept;
    } cases[] = {
        {1100, true},   // within the last stave height of the end (1150)
        {1050, false},  // wholly left of that square, far from the barline
        {800, false},   // inside a measure
        {610, true},    // right after a barline
    };
    for (const auto& c : cases) {
        const CRect r(c.left, 100, c.left + 10, 181);
        EXPECT_EQ(times.StandsWhereSignaturesGo(0, r), c.kept) << c.left;
    }
}

// A key after a percussion clef has no staff positions and is not located:
// the signature after it still opens the first measure.
TEST(LocMgrTimeSignTest, UnderAPercussionClefTheSignatureMayFollowAWholeKey)
{
    const struct {
        int clef, left;
        bool opens;
    } cases[] = {
        {10, 250, true},    // five sharps on from the clef's end at 80
        {10, 290, false},   // more than ten spacings on
        {1, 250, false},    // a treble clef's key would be located
    };
    for (const auto& c : cases) {
        TimePage page;
        CLocPage& locator = page.Locator();
        locator.clefs.Add(0, CRect(60, 100, 80, 181), c.clef);
        EXPECT_EQ(locator.timeSigns.OpensMeasure(0, CRect(c.left, 100, c.left + 30, 181)), c.opens)
            << c.clef << " " << c.left;
    }
}

// A pair of numbers is kept off the clefs and keys it overlaps, except a
// clef change found on its own numbers, no taller than one of them (a
// thickened digit read as a bass clef), which goes when the pair is kept.
TEST(LocMgrTimeSignTest, APairIsKeptOffClefsAndKeysButNotOffAClefChangeOnItsNumbers)
{
    const TXYWHRect pair{300, 90, 40, 100};
    const struct {
        const char* what;
        CRect rect;
        int code;
        bool key, blocks;
    } cases[] = {
        {"change on the numbers", CRect(298, 110, 338, 160), 0x80 | 2, false, false},
        {"change as tall as both numbers", CRect(298, 90, 338, 190), 0x80 | 4, false, true},
        {"change just left of them", CRect(262, 110, 302, 160), 0x80 | 2, false, true},
        {"clef opening the stave", CRect(298, 110, 338, 160), 2, false, true},
        {"key", CRect(298, 110, 338, 160), 0x80 | 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimePage page;
        CLocPage& locator = page.Locator();
        if (c.key)
            locator.keySigns.Add(0, c.rect, c.code);
        else
            locator.clefs.Add(0, c.rect, c.code);
        CLocMgrTimeSign& times = locator.timeSigns;
        EXPECT_TRUE(times.IsOnClefOrKey(pair));
        EXPECT_EQ(times.IsOnClefOrKey(pair, 0), c.blocks);
        // On another stave the change is no number of this pair.
        EXPECT_TRUE(times.IsOnClefOrKey(pair, 1));
        times.DropClefChangesOnNumbers(0, pair);
        EXPECT_EQ(locator.clefs.GetCount() + locator.keySigns.GetCount(), c.blocks ? 1 : 0);
    }
}

TEST(LocMgrTimeSignTest, SignaturesCrossedByChordStemsGoAndStemsUnderTheRestGo)
{
    TimePage page;
    CLocPage& locator = page.Locator();
    AddStem(locator, CRect(510, 130, 513, 205));   // a chord read as 3/4
    AddStem(locator, CRect(215, 110, 218, 170));   // the stroke of a 4
    AddStem(locator, CRect(700, 60, 703, 170));    // a note's stem elsewhere
    CLocMgrTimeSign& times = locator.timeSigns;
    times.AddOrExtendLast(true, 0, CRect(200, 100, 230, 181), 4, 4);
    times.AddOrExtendLast(true, 0, CRect(500, 100, 530, 181), 3, 4);
    times.RemoveSignsCrossedByStems();
    ASSERT_EQ(times.GetCount(), 1);
    EXPECT_EQ(times.Entry(0).rect.left, 200);
    times.RemoveStemsUnderSigns();
    const CLocStave* stave = locator.StaveAt(0);
    ASSERT_EQ(stave->GetStemCount(), 2);
    EXPECT_EQ(stave->GetStem(0)->rect.left, 510);
    EXPECT_EQ(stave->GetStem(1)->rect.left, 700);
}

TEST(LocMgrTimeSignTest, TheRightmostSignatureAtTheLinesEndIsACourtesy)
{
    TimePage page;
    CLocMgrTimeSign& times = page.Locator().timeSigns;
    times.AddOrExtendLast(true, 0, CRect(200, 100, 230, 181), 3, 4);
    times.AddOrExtendLast(true, 0, CRect(1100, 100, 1130, 181), 2, 4);
    EXPECT_FALSE(times.IsCourtesySign(0));
    EXPECT_TRUE(times.IsCourtesySign(1));
    // The same signature further left is the line's own.
    times.RemoveAt(1);
    times.AddOrExtendLast(true, 0, CRect(900, 100, 930, 181), 2, 4);
    EXPECT_FALSE(times.IsCourtesySign(1));
}

TEST(LocMgrTimeSignTest, CommonTimeReachesTheScoreAsFourAndZero)
{
    TimePage page;
    CLocMgrTimeSign& times = page.Locator().timeSigns;
    times.AddOrExtendLast(true, 0, CRect(200, 100, 230, 181), 0, 4);
    times.ExportAll(&page.result, 0);
    ASSERT_GE(page.Columns(), 1u);
    const CTimeSignatureChunk* time = nullptr;
    for (std::size_t k = 0; k < page.Columns() && time == nullptr; ++k)
        time = page.result.GetPart()->GetSystemManager()->GetSystem(k)->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetNumerator(), 4);
    EXPECT_EQ(time->GetDenominator(), 0);
}

TEST(LocMgrTimeSignTest, OneSignatureMetAtSeveralColumnsIsOnePart)
{
    TimePage page;
    const CLocMgrTimeSign& times = page.Locator().timeSigns;
    CLocMgrTimeSign::TCandidates found;
    // The scan meets the numbers again one column on, then on other rows.
    times.AddOrMerge(12, 8, {200, 100, 63, 86}, 0, found);
    times.AddOrMerge(12, 8, {200, 100, 63, 85}, 0, found);
    times.AddOrMerge(12, 8, {201, 300, 62, 86}, 0, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->parts.size(), 2u);
    // Other values at the same place are a finding of their own.
    times.AddOrMerge(6, 8, {200, 100, 63, 86}, 0, found);
    EXPECT_EQ(found.size(), 2u);
}

TEST(LocMgrTimeSignTest, ABoxReadInPartOrNotAtASignaturesColumnsSupportsIt)
{
    TimePage page;
    const CLocMgrTimeSign& times = page.Locator().timeSigns;
    struct Case {
        CLocMgrTimeSign::TPartialRead read;
        std::size_t parts;
    } cases[] = {
        // Another stave's 8 under an unread upper number: a second part.
        {{0, 0, 8, CRect(201, 300, 263, 386)}, 2u},
        {{0, 12, 0, CRect(201, 300, 263, 386)}, 2u},
        // Both numbers unread (a hand the net does not know): a part too.
        {{0, 0, 0, CRect(201, 300, 263, 386)}, 2u},
        {{0, 0, 0, CRect(601, 300, 663, 386)}, 1u},
        // Another number, other columns, or the candidate's own box: none.
        {{0, 0, 4, CRect(201, 300, 263, 386)}, 1u},
        {{0, 0, 8, CRect(601, 300, 663, 386)}, 1u},
        {{0, 0, 8, CRect(200, 100, 263, 186)}, 1u},
    };
    for (const Case& c : cases) {
        CLocMgrTimeSign::TCandidates found;
        times.AddOrMerge(12, 8, {200, 100, 63, 86}, 0, found);
        times.SupportWithPartialReads(found, {c.read});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->parts.size(), c.parts) << c.read.rect.left << " " << c.read.lower;
    }
}

TEST(LocMgrTimeSignTest, ATwelveOverWhatAnotherStaveReadsAsOneDigitJoinsThatReading)
{
    TimePage page;
    const CLocMgrTimeSign& times = page.Locator().timeSigns;
    struct Case {
        int upper, lower;
        TXYWHRect box;   // of the two-digit reading on the stave below
        int keptUpper;   // -1: both readings stay
    } cases[] = {
        // As narrow as the 6/8 above: a six read as a twelve.
        {12, 8, {200, 300, 48, 86}, 6},
        {12, 8, {198, 300, 60, 86}, 6},
        // Twice as wide: a real twelve, left to the system's vote.
        {12, 8, {190, 300, 96, 86}, -1},
        // Another lower number or other columns: another signature.
        {12, 4, {200, 300, 48, 86}, -1},
        {12, 8, {600, 300, 48, 86}, -1},
    };
    // Either reading may be the first found.
    for (const Case& c : cases)
        for (const bool twoDigitsFirst : {false, true}) {
            CLocMgrTimeSign::TCandidates found;
            if (twoDigitsFirst)
                times.AddOrMerge(c.upper, c.lower, c.box, 0, found);
            times.AddOrMerge(6, 8, {200, 100, 48, 86}, 0, found);
            if (!twoDigitsFirst)
                times.AddOrMerge(c.upper, c.lower, c.box, 0, found);
            times.FoldTwoDigitMisreads(found);
            if (c.keptUpper < 0) {
                EXPECT_EQ(found.size(), 2u) << c.box.x << " " << c.box.width;
                continue;
            }
            ASSERT_EQ(found.size(), 1u) << c.box.width;
            EXPECT_EQ(found.front()->upper, c.keptUpper);
            EXPECT_EQ(found.front()->parts.size(), 2u);
        }
}

// The net reads 3/8 on both staves of a 9/8 and the digit reader sees the
// nine on one stave only: the three joins the nine, which then stands on
// both staves, as it must to be kept. Another lower number or other columns
// leave both readings.
TEST(LocMgrTimeSignTest, AThreeWhereAnotherStaveReadsANineJoinsThatReading)
{
    TimePage page;
    const CLocMgrTimeSign& times = page.Locator().timeSigns;
    struct Case {
        int upper, lower;
        TXYWHRect box;   // of the stave below
        int keptUpper;   // -1: both readings stay
    } cases[] = {
        {3, 8, {200, 300, 30, 86}, 9},
        {3, 4, {200, 300, 30, 86}, -1},
        {3, 8, {600, 300, 30, 86}, -1},
        {4, 8, {200, 300, 30, 86}, -1},
    };
    for (const Case& c : cases)
        for (const bool threeFirst : {false, true}) {
            CLocMgrTimeSign::TCandidates found;
            if (threeFirst)
                times.AddOrMerge(c.upper, c.lower, c.box, 0, found);
            times.AddOrMerge(9, 8, {200, 100, 30, 86}, 0, found);
            if (!threeFirst)
                times.AddOrMerge(c.upper, c.lower, c.box, 0, found);
            times.FoldMisreadThrees(found);
            if (c.keptUpper < 0) {
                EXPECT_EQ(found.size(), 2u) << c.upper << "/" << c.lower << " at " << c.box.x;
                continue;
            }
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found.front()->upper, c.keptUpper);
            EXPECT_EQ(found.front()->parts.size(), 2u);
        }
}

// Numbers whose only notes stand wholly within them (thickened ink of a
// digit's stroke and loop taken for a stem and its head) are kept where
// another stave reads the same pair at their columns, or where that stem
// is wider than a fifth of a spacing (20 rows here).
TEST(LocMgrTimeSignTest, NumbersOverNotesOfTheirOwnInkNeedAnotherStaveOrAWideStroke)
{
    using TRead = CLocMgrTimeSign::TPartialRead;
    const TRead held{0, 6, 8, CRect(200, 100, 246, 186)};
    struct Case {
        int stemWidth;
        std::vector<TRead> others;   // readings held on other staves
        int upper, lower;            // another stave's candidate (0: none)
        TXYWHRect box;
        std::size_t candidates, parts;
    } cases[] = {
        {2, {}, 0, 0, {}, 0, 0},
        {2, {}, 6, 8, {201, 300, 45, 86}, 1, 2},
        {2, {}, 3, 4, {201, 300, 45, 86}, 1, 1},
        {2, {}, 6, 8, {601, 300, 45, 86}, 1, 1},
        {2, {{0, 6, 8, CRect(201, 300, 246, 386)}}, 0, 0, {}, 1, 2},
        {2, {{0, 6, 4, CRect(201, 300, 246, 386)}}, 0, 0, {}, 0, 0},
        {5, {}, 0, 0, {}, 1, 1},
        {4, {}, 0, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        TimePage page;
        CLocPage& locator = page.Locator();
        CLocStem stem(&locator);
        stem.rect = CRect(205, 130, 205 + c.stemWidth, 180);
        stem.notes[0].Init(4, CRect(205 + c.stemWidth, 130, 232, 150), 1);
        stem.noteCount = 1;
        locator.GetStave(0)->InsertStem(0, stem);
        CLocMgrTimeSign::TCandidates found;
        if (c.upper > 0)
            locator.timeSigns.AddOrMerge(c.upper, c.lower, c.box, 0, found);
        std::vector<TRead> reads = {held};
        reads.insert(reads.end(), c.others.begin(), c.others.end());
        locator.timeSigns.AddHeldNumbers(found, reads);
        ASSERT_EQ(found.size(), c.candidates) << c.stemWidth << " " << c.upper << "/" << c.lower << " " << c.box.x;
        if (c.candidates > 0)
            EXPECT_EQ(found.front()->parts.size(), c.parts) << c.stemWidth << " " << c.upper << " " << c.box.x;
    }
}

// Draws upper over lower in a bold serif font on the page's one stave
// (lines at rows 100 to 180), each number filling two spaces, from column
// left.
void DrawNumbers(LocatorPage& page, const QString& upper, const QString& lower, int left)
{
    QImage image(page.page.width, page.page.height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font("DejaVu Serif");
    font.setBold(true);
    font.setPixelSize(56);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (const auto& [text, top] : {std::pair{upper, 100}, std::pair{lower, 140}}) {
        const QRect box = painter.fontMetrics().tightBoundingRect(text);
        painter.save();
        painter.translate(left, top);
        painter.scale(1.0, 40.0 / box.height());
        painter.drawText(-box.left(), -box.top(), text);
        painter.restore();
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).value() < 128)
                page.Fill(x, y, x + 1, y + 1);
}

// A 6/8 at the stave's start whose six's stroke and loop are found as a
// stem wider than a fifth of a spacing and its head: the numbers are held
// and kept. An upright through them that passes both outer lines is a
// worn cut time's stroke, and the numbers are no signature.
TEST(LocMgrTimeSignTest, NumbersHeldOverAStrokePastBothOuterLinesAreNoSignature)
{
    if (QFontDatabase::families().indexOf("DejaVu Serif") < 0)
        GTEST_SKIP() << "the DejaVu Serif font is not installed";
    struct Case {
        const char* what;
        std::vector<CRect> ink;
        int signatures;
    } cases[] = {
        {"no stroke", {}, 1},
        {"a stroke ten rows past each outer line", {CRect(69, 90, 71, 191)}, 0},
    };
    for (const Case& c : cases) {
        LocatorPage page(1200, 400);
        page.AddStave(50, 1150, 100);
        DrawNumbers(page, "6", "8", 70);
        for (const CRect& r : c.ink)
            page.Fill(r.left, r.top, r.right, r.bottom);
        ASSERT_TRUE(page.Begin());
        CLocPage& locator = page.Locator();
        CLocStem stem(&locator);
        stem.rect = CRect(74, 130, 79, 180);
        stem.notes[0].Init(4, CRect(79, 130, 96, 150), 1);
        stem.noteCount = 1;
        locator.GetStave(0)->InsertStem(0, stem);
        // The net reads the grey page, ink dark on bright paper.
        std::vector<std::uint8_t> grey;
        for (const auto& row : page.page.black)
            for (const std::uint8_t ink : row)
                grey.push_back(ink != 0 ? 0 : 255);
        vantor::Vantor front;
        front.SetImage(std::make_shared<vantor::Image>(page.page.width, page.page.height, std::move(grey)));
        front.LoadAll();
        locator.SetFront(&front);
        locator.timeSigns.LocateAll();
        locator.SetFront(nullptr);
        ASSERT_EQ(locator.timeSigns.GetCount(), c.signatures) << c.what;
        if (c.signatures > 0)
            EXPECT_EQ(std::make_pair(locator.timeSigns.Entry(0).upper, locator.timeSigns.Entry(0).lower),
                      std::make_pair(6, 8));
    }
}

// A development page with its staves detected, as the time-signature pass
// sees it through its page recognizer.
struct DevsetStaves {
    std::unique_ptr<CPageRecognizer> recognizer = std::make_unique<CPageRecognizer>();
    std::unique_ptr<TStaveList> staves = std::make_unique<TStaveList>();

    // With barlines, the staves are refined too, which finds them.
    bool Load(const char* name, int dpi = 300, bool barlines = false, int treatment = DevsetPage::kClean)
    {
        const DevsetPage* page = DevsetPage::Shared(QString::fromLatin1(name), dpi, treatment);
        if (page == nullptr)
            return false;
        recognizer->SetResolution(ImageGetXDpi(page->image));
        if (!page->Build(*recognizer) || recognizer->DetectStaves(ImageGetBits(page->image), *staves) != 1)
            return false;
        if (barlines && recognizer->RefineStaves(*staves) != 1)
            return false;
        recognizer->SetStaveList(staves.get());
        return true;
    }
    // The stave whose line i lies within 10 rows of row y; -1 for none.
    int StaveWithLine(int i, int y) const
    {
        for (int s = 0; s < staves->count; ++s)
            if (std::abs(staves->staves[static_cast<std::size_t>(s)].columns[0].y[static_cast<std::size_t>(i)] - y) < 10)
                return s;
        return -1;
    }
    const CLocMgrTimeSign& Times() { return recognizer->Locator().timeSigns; }
};

// The net reads the wide twelve of some engraved fonts as a single digit;
// the number read from the box itself is one followed by two there, and a
// single digit stays as the net read it.
TEST(LocMgrTimeSignTest, AWideUpperNumberIsReadAsTwoDigits)
{
    DevsetStaves page;
    ASSERT_TRUE(page.Load("s00001-verovio-bravura-p1-300-bw.tif"));
    struct Case {
        TXYWHRect numbers;   // as the own pass finds them, from the top line
        int net, read;
    } cases[] = {
        {{218, 1782, 63, 86}, 3, 12},   // 12/8 read by the net as 3/8
        {{153, 362, 36, 86}, 3, 3},     // 3/4
    };
    for (const Case& c : cases) {
        const int stave = page.StaveWithLine(0, c.numbers.y);
        ASSERT_GE(stave, 0) << c.numbers.y;
        EXPECT_EQ(page.Times().TwoDigitNumerator(stave, c.numbers, c.net), c.read) << c.numbers.y;
    }
}

// A 2/4 engraved with the two's foot running into the four's stroke: the
// net read the lower half as an eight, a pair no signature has. The digit
// reader, cutting at the middle line, gives 2/4; it is taken only when it
// agrees with the net on one number, and an accepted pair stays the net's.
TEST(LocMgrTimeSignTest, TouchingDigitsAreReadAtTheMiddleLine)
{
    DevsetStaves page;
    ASSERT_TRUE(page.Load("s00005-lilypond-emmentaler-p1-300-bw.tif"));
    const TXYWHRect numbers{1911, 996, 32, 84};   // as the own pass finds them
    const int stave = page.StaveWithLine(0, numbers.y);
    ASSERT_GE(stave, 0);
    ASSERT_EQ(page.Times().ReadNumbers(stave, numbers), std::make_pair(2, 4));
    struct Case {
        int upper, lower;   // as the net reads them
        int readUpper, readLower;
    } cases[] = {
        {2, 8, 2, 4},   // the eight read into the four's box
        {9, 4, 2, 4},
        {5, 8, 5, 8},   // no number in common: the net's pair stays
        {0, 4, 0, 4},   // the net saw no upper number
        {3, 4, 3, 4},   // an accepted pair stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.Times().PairReadAcrossTouchingDigits(stave, numbers, c.upper, c.lower),
                  std::make_pair(c.readUpper, c.readLower))
            << c.upper << "/" << c.lower;
}

// The net reads 3/8 for a six whose stroke a scan's ragged ink breaks, and
// on 150-dpi pages for fives, sevens and nines: the digit reader's number
// stands in when it reads the net's lower number too and the pair is a
// signature. A three the digit reader reads as a three, or as a nine over a
// four, stays.
TEST(LocMgrTimeSignTest, AnUpperDigitTheNetReadsAsAThreeIsTheDigitReaders)
{
    struct Case {
        const char* page;
        int dpi;
        TXYWHRect numbers;   // as the own pass finds them, from the top line
        int upper, lower;    // as the net reads them
        int read;
    } cases[] = {
        {"s00000-verovio-leipzig-p1-300-bw.tif", 300, {267, 155, 34, 86}, 3, 8, 6},   // 6/8
        {"s00000-verovio-leipzig-p1-300-bw.tif", 300, {267, 155, 34, 86}, 3, 4, 3},   // lowers differ
        {"s00000-verovio-leipzig-p1-300-bw.tif", 300, {267, 155, 34, 86}, 6, 8, 6},
        {"s00001-verovio-bravura-p1-300-bw.tif", 300, {153, 362, 36, 86}, 3, 4, 3},   // 3/4
        {"w00006-verovio-leipzig-p1-150-bw.tif", 150, {97, 130, 18, 45}, 3, 4, 5},     // 5/4
        {"w00011-verovio-gootville-p1-150-bw.tif", 150, {213, 322, 20, 47}, 3, 8, 9},  // 9/8
        {"w00010-verovio-bravura-p3-150-bw.tif", 150, {1190, 374, 17, 35}, 3, 4, 3},   // 3/4 read as 9/4
    };
    for (const Case& c : cases) {
        DevsetStaves page;
        const int treatment = c.dpi == 150 ? DevsetPage::kWide : DevsetPage::kClean;
        ASSERT_TRUE(page.Load(c.page, c.dpi, false, treatment)) << c.page;
        const int stave = page.StaveWithLine(0, c.numbers.y);
        ASSERT_GE(stave, 0) << c.page;
        EXPECT_EQ(page.Times().NumeratorReadAsThree(stave, c.numbers, c.upper, c.lower), c.read)
            << c.page << " " << c.upper << "/" << c.lower;
    }
}

// A scan's ragged four reads to the net as 12/8: where the digit reader
// finds a single digit and an accepted pair, its pair stands; a wide
// twelve stays, and a pair no signature has is left to the touching-digits
// reading.
TEST(LocMgrTimeSignTest, ATwelveInABoxOfOneDigitIsTheDigitReaders)
{
    struct Case {
        const char* page;
        TXYWHRect numbers;   // as the own pass finds them, from the top line
        int upper, lower;    // as the net reads them
        int readUpper, readLower;
    } cases[] = {
        {"s00002-verovio-gootville-p1-300-bw.tif", {247, 2344, 33, 84}, 12, 8, 2, 4},   // 2/4
        {"s00002-verovio-gootville-p1-300-bw.tif", {247, 2344, 33, 84}, 12, 4, 12, 4},
        {"s00002-verovio-gootville-p1-300-bw.tif", {247, 2344, 33, 84}, 3, 8, 3, 8},
        {"s00001-verovio-bravura-p1-300-bw.tif", {218, 1782, 63, 86}, 12, 8, 12, 8},    // 12/8
    };
    for (const Case& c : cases) {
        DevsetStaves page;
        ASSERT_TRUE(page.Load(c.page)) << c.page;
        const int stave = page.StaveWithLine(0, c.numbers.y);
        ASSERT_GE(stave, 0) << c.page;
        EXPECT_EQ(page.Times().OneDigitReadAsTwelve(stave, c.numbers, c.upper, c.lower),
                  std::make_pair(c.readUpper, c.readLower))
            << c.page << " " << c.upper << "/" << c.lower;
    }
}

// Some engravers' digits reach past the outer lines: the numbers' box is
// grown to their ink above and below, and to the sides where that ink
// reaches further, so that the net reads them whole.
TEST(LocMgrTimeSignTest, DigitsPastTheOuterLinesGrowTheBox)
{
    struct Case {
        const char* page;
        TXYWHRect numbers;         // as the own pass finds them, from the top line
        int top, bottom;           // of the grown box
        int left, right;
    } cases[] = {
        {"s00010-verovio-petaluma-p3-300-bw.tif", {1797, 197, 47, 86}, 178, 313, 1797, 1844},   // a tall 6/8
        {"s00001-verovio-bravura-p1-300-bw.tif", {153, 362, 36, 86}, 362, 448, 153, 189},       // 3/4 between the lines
        // A tall 12/8 whose one's flag, above the lines, stands left of
        // the columns found between them.
        {"s00010-verovio-petaluma-p1-300-bw.tif", {364, 246, 70, 86}, 224, 362, 353, 434},
    };
    for (const Case& c : cases) {
        DevsetStaves page;
        ASSERT_TRUE(page.Load(c.page)) << c.page;
        const int stave = page.StaveWithLine(0, c.numbers.y);
        ASSERT_GE(stave, 0) << c.page;
        const TXYWHRect tall = page.Times().TallNumbersRect(stave, c.numbers);
        EXPECT_NEAR(tall.y, c.top, 2) << c.page;
        EXPECT_NEAR(tall.y + tall.height, c.bottom, 2) << c.page;
        EXPECT_NEAR(tall.x, c.left, 1) << c.page;
        EXPECT_NEAR(tall.x + tall.width, c.right, 1) << c.page;
    }
}

// The columns between the lines that hold two stacked numbers: a twelve in
// a wide hand-drawn font is more than three spacings wide, and the lower
// number stands further right than the top of the upper one.
TEST(TimeSignStaveScanTest, WideNumbersAreFound)
{
    struct Case {
        const char* page;
        int top;                   // the stave's top line
        int m;                     // the column the scan stands at
        int left, width;
    } cases[] = {
        {"s00010-verovio-petaluma-p1-300-bw.tif", 247, 370, 364, 70},   // 12/8
        {"s00010-verovio-petaluma-p1-300-bw.tif", 676, 373, 364, 70},
        {"s00004-verovio-petaluma-p1-300-bw.tif", 1594, 649, 636, 43},  // 3/4
    };
    for (const Case& c : cases) {
        DevsetStaves page;
        ASSERT_TRUE(page.Load(c.page)) << c.page;
        const int stave = page.StaveWithLine(0, c.top);
        ASSERT_GE(stave, 0) << c.page << " " << c.top;
        const CTimeSignStaveScan scan(page.recognizer->Image(), page.staves->staves[static_cast<std::size_t>(stave)],
                                      nullptr);
        const TXYWHRect r = scan.FindNumbersAt(c.m);
        EXPECT_NEAR(r.x, c.left, 1) << c.page << " " << c.top;
        EXPECT_NEAR(r.width, c.width, 1) << c.page << " " << c.top;
    }
}

// A hand-drawn upper number may stand a space higher, reaching past the
// top line, so that only a four's upright crosses the second space; with
// nothing above the lines, so light a second space is no number.
TEST(TimeSignStaveScanTest, ARaisedUpperNumberMayLeaveTheSecondSpaceLight)
{
    const struct {
        const char* name;
        bool inkAbove;
        bool found;
    } cases[] = {{"raised past the top line", true, true}, {"between the lines", false, false}};
    for (const auto& c : cases) {
        TestRlePage page(200, 200);
        const auto fill = [&](int left, int top, int right, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    page.black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = true;
        };
        for (int line = 0; line < 5; ++line)
            fill(0, 40 + 20 * line, 200, 42 + 20 * line);
        if (c.inkAbove)
            fill(100, 10, 130, 40);   // the four's slanted stroke
        fill(100, 42, 131, 51);       // its bar in the first space
        fill(122, 40, 126, 80);       // its upright
        fill(100, 82, 131, 118);      // the lower number
        ASSERT_TRUE(page.Build());
        const TStaveInfo stave = LevelTestStave(40, 20, 0, 199);
        const CTimeSignStaveScan scan(page.recognizer.Image(), stave, nullptr);
        const TXYWHRect r = scan.FindNumbersAt(115);
        EXPECT_EQ(r.width > 0, c.found) << c.name;
        if (c.found)
            EXPECT_NEAR(r.x, 100, 1) << c.name;
    }
}

// The net takes one symbol for the other in some fonts; the stroke through
// the bow tells them apart.
TEST(LocMgrTimeSignTest, TheCutTimesStrokeTellsTheSymbolsApart)
{
    struct Case {
        const char* page;
        TXYWHRect symbol;   // as the own pass finds it, from the second line
        bool cut;
        int dpi = 300;
    } cases[] = {
        {"s00002-verovio-gootville-p1-300-bw.tif", {1225, 2364, 35, 43}, true},   // read by the net as common
        {"s00002-verovio-gootville-p1-300-bw.tif", {250, 272, 33, 44}, false},
        {"s00004-verovio-petaluma-p1-300-bw.tif", {329, 307, 35, 44}, false},     // read by the net as cut
        // Found a few columns early, right after the barline before it:
        // the barline's taller stroke is not the cut.
        {"s00002-verovio-gootville-p1-300-bw.tif", {611, 1366, 18, 22}, true, 150},
    };
    for (const Case& c : cases) {
        DevsetStaves page;
        ASSERT_TRUE(page.Load(c.page, c.dpi, true)) << c.page;
        const int stave = page.StaveWithLine(1, c.symbol.y);
        ASSERT_GE(stave, 0) << c.page << " " << c.symbol.y;
        EXPECT_EQ(page.Times().HasCutStroke(stave, c.symbol), c.cut) << c.page << " " << c.symbol.y;
    }
}

} // namespace
} // namespace jx
