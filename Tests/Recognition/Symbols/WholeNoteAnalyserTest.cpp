#include "WholeNotePageFixture.h"
#include "Symbols/WholeNoteAnalyser.h"
#include "vantor/CropDump.h"
#include "vantor/Vantor.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace jx {

namespace {

// The box the symbol pass would offer for a head at (cx, cy): the head and
// a little of the lines around it.
CRect CandidateAround(int cx, int cy)
{
    constexpr int S = WholeNotePage::S;
    return CRect(cx - S, cy - S / 2 - 2, cx + S, cy + S / 2 + 2);
}

struct Analysed {
    bool accepted = false;
    int position = 0;
    int strokes = 0;
};

// The head drawn at (100, row of position) checked as one slice.
Analysed CheckDrawn(int position, const std::function<void(WholeNotePage&, int cx, int cy)>& draw)
{
    WholeNotePage page;
    const int cx = 100, cy = WholeNotePage::Row(position);
    page.Head(cx, cy);
    draw(page, cx, cy);
    page.Ready();
    CWholeNoteAnalyser analyser(page.Locator(), page.Recognizer().Image(), *page.staves);
    EXPECT_TRUE(analyser.LoadStave(0, *page.Locator().GetStave(0)));
    CRect box = CandidateAround(cx, cy);
    Analysed result;
    result.accepted = analyser.CheckSlice(box);
    result.position = analyser.GetStavePosition(box);
    result.strokes = analyser.CountStrokes(box);
    return result;
}

} // namespace

TEST(WholeNoteAnalyserTest, AHeadIsPlacedByTheLinesAndNeedsExactlyTheLedgerLinesOfItsPosition)
{
    const auto none = [](WholeNotePage&, int, int) {};
    const auto oneLedger = [](WholeNotePage& page, int cx, int) { page.Ledger(cx, WholeNotePage::Row(126)); };
    const auto twoLedgers = [](WholeNotePage& page, int cx, int) {
        page.Ledger(cx, WholeNotePage::Row(126));
        page.Ledger(cx, WholeNotePage::Row(124));
    };
    struct Case {
        const char* name;
        int position;
        std::function<void(WholeNotePage&, int, int)> draw;
        bool accepted;
    };
    for (const Case& c : {Case{"in the second space", 133, none, true}, Case{"on the middle line", 132, none, true},
                          Case{"in the space below the stave", 127, none, true},
                          Case{"below one ledger line", 125, oneLedger, true},
                          Case{"below a missing ledger line", 125, none, false},
                          Case{"below two ledger lines", 123, twoLedgers, true},
                          Case{"below one of its two ledger lines", 123, oneLedger, false}}) {
        SCOPED_TRACE(c.name);
        const Analysed result = CheckDrawn(c.position, c.draw);
        EXPECT_EQ(result.accepted, c.accepted);
        if (c.accepted)
            EXPECT_EQ(result.position, c.position);
    }
}

TEST(WholeNoteAnalyserTest, AHeadWhoseHoleIsALeaningSlitIsMeasuredAlongItsLean)
{
    WholeNotePage page;
    const int cx = 100, cy = WholeNotePage::Row(133);
    page.SlitHead(cx, cy);
    page.Ready();
    CWholeNoteAnalyser analyser(page.Locator(), page.Recognizer().Image(), *page.staves);
    ASSERT_TRUE(analyser.LoadStave(0, *page.Locator().GetStave(0)));
    CRect box = CandidateAround(cx, cy);
    ASSERT_TRUE(analyser.CheckSlice(box));
    EXPECT_EQ(analyser.GetStavePosition(box), 133);
    EXPECT_GT(analyser.HoleHeight(), 0.49 * WholeNotePage::S);
    // No one column of the hole is that high.
    double rise = 0;
    EXPECT_LT(analyser.MeasureHoleColumns(box, rise), 0.49 * WholeNotePage::S);
}

TEST(WholeNoteAnalyserTest, ARingFilledInTheMiddleOrLeftByAStrokeIsNoHead)
{
    const Analysed filled = CheckDrawn(133, [](WholeNotePage& page, int cx, int cy) {
        page.Fill(cx - 3, cy - WholeNotePage::S / 2, cx + 3, cy + WholeNotePage::S / 2);
    });
    EXPECT_EQ(filled.strokes, CWholeNoteAnalyser::kFilledMiddle);
    EXPECT_FALSE(filled.accepted);
    // The lower loop of a digit 8: its waist leaves the ring's top.
    const Analysed loop = CheckDrawn(133, [](WholeNotePage& page, int cx, int cy) {
        page.Fill(cx - 2, cy - WholeNotePage::S, cx + 2, cy - WholeNotePage::S / 2 + 1);
    });
    EXPECT_FALSE(loop.accepted);
}

TEST(WholeNoteAnalyserTest, AHeadAlreadyListedAtItsPositionIsNotListedTwice)
{
    WholeNotePage page;
    const int cy = WholeNotePage::Row(133);
    page.Head(100, cy);
    page.Head(200, cy);
    page.Ready();
    CWholeNoteAnalyser analyser(page.Locator(), page.Recognizer().Image(), *page.staves);
    ASSERT_TRUE(analyser.LoadStave(0, *page.Locator().GetStave(0)));
    CRect first = CandidateAround(100, cy), second = CandidateAround(200, cy);
    EXPECT_TRUE(analyser.CheckSlice(first));
    EXPECT_FALSE(analyser.CheckSlice(second));
}

TEST(WholeNoteAnalyserTest, WithoutTheNetsWordOnlyAHeadWhoseSquareLeavesThePageStays)
{
    // No net answers here: a head the net could see is dropped, one too
    // near the page's edge for its square keeps the geometric verdict.
    for (const auto& [cx, kept] : {std::pair{200, false}, std::pair{372, true}}) {
        SCOPED_TRACE(cx);
        WholeNotePage page;
        const int cy = WholeNotePage::Row(133);
        page.Head(cx, cy);
        page.Ready();
        CWholeNoteAnalyser analyser(page.Locator(), page.Recognizer().Image(), *page.staves);
        EXPECT_EQ(analyser.FindWholeNotes(CandidateAround(cx, cy), 0, *page.Locator().GetStave(0)), kept);
        EXPECT_EQ(analyser.Heads().GetHeadCount(), kept ? 1 : 0);
    }
}

TEST(WholeNoteAnalyserTest, ALoneRingWithAStrokeRunningOnPastItsBoxIsATallerSign)
{
    // Heads too near the page's edge for the net's square keep the
    // geometric verdict; a stroke off the middle column leaving the ring's
    // top for two spacings (a dynamic mark's stem, a digit's body) drops the
    // head, a short tick there does not.
    struct Case {
        const char* name;
        int reach;
        bool kept;
    };
    for (const Case& c : {Case{"a whole note", 0, true}, Case{"a tick of half a spacing", WholeNotePage::S / 2, true},
                          Case{"a stem of two spacings", 2 * WholeNotePage::S, false}}) {
        SCOPED_TRACE(c.name);
        WholeNotePage page;
        const int cx = 372, cy = WholeNotePage::Row(133);
        page.Head(cx, cy);
        if (c.reach > 0)
            page.Fill(cx + 5, cy - WholeNotePage::S / 2 - c.reach, cx + 7, cy - WholeNotePage::S / 2 + 2);
        page.Ready();
        CWholeNoteAnalyser analyser(page.Locator(), page.Recognizer().Image(), *page.staves);
        EXPECT_EQ(analyser.FindWholeNotes(CandidateAround(cx, cy), 0, *page.Locator().GetStave(0)), c.kept);
    }
}

TEST(WholeNoteAnalyserTest, ATallBoxIsCutIntoSlicesThatTheNetConfirmsOneHeadEach)
{
    WholeNotePage page;
    // A chord of a third: two heads one spacing apart in one box.
    const int upper = WholeNotePage::Row(133), lower = WholeNotePage::Row(131);
    page.Head(200, upper);
    page.Head(200, lower);
    page.Ready();
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::WholeNotes).Load())
        GTEST_SKIP() << "the whole-note net's table could not be loaded";
    front.SetImage(page.Recognizer().GetBilevelImage());
    vantor::CropDump dump;
    front.SetCropDump(&dump);
    page.Locator().SetFront(&front);
    CWholeNoteAnalyser analyser(page.Locator(), page.Recognizer().Image(), *page.staves);
    const CRect box(200 - WholeNotePage::S, upper - WholeNotePage::S / 2 - 1, 200 + WholeNotePage::S,
                    lower + WholeNotePage::S / 2 + 1);
    const bool found = analyser.FindWholeNotes(box, 0, *page.Locator().GetStave(0));
    page.Locator().SetFront(nullptr);
    // Each slice gave one head, and the net saw each once.
    const std::vector<vantor::DumpedCrop> seen = dump.Crops();
    front.SetCropDump(nullptr);
    EXPECT_EQ(seen.size(), 2u);
    int confirmed = 0;
    for (const vantor::DumpedCrop& crop : seen)
        confirmed += front.ClassifyWholeNote(crop.rect).code == CWholeNoteAnalyser::kWholeNoteCode ? 1 : 0;
    EXPECT_EQ(analyser.Heads().GetHeadCount(), confirmed);
    EXPECT_EQ(found, confirmed > 0);
    for (int k = 0; k < analyser.Heads().GetHeadCount(); ++k)
        EXPECT_TRUE(analyser.Heads().GetPosition(k) == 133 || analyser.Heads().GetPosition(k) == 131);
}

TEST(WholeNoteAnalyserTest, AHeavyRingTheWholeNoteNetRefusesIsKeptWhenTheLineAndSpaceNetsTakeIt)
{
    // The heavy head fills its space and stands out of it; one no taller
    // than the space keeps the whole-note net's refusal whatever the line
    // and space nets say.
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::WholeNotes).Load() || !front.Net(vantor::NetKind::WholeNotesOnLine).Load()
        || !front.Net(vantor::NetKind::WholeNotesOnSpace).Load())
        GTEST_SKIP() << "the whole-note nets' tables could not be loaded";
    for (const auto& [halfHeight, kept] : {std::pair{0.69, true}, std::pair{0.58, false}}) {
        SCOPED_TRACE(halfHeight);
        WholeNotePage page;
        const int cx = 200, cy = WholeNotePage::Row(133);
        page.HeavyHead(cx, cy, halfHeight);
        page.Ready();
        front.SetImage(page.Recognizer().GetBilevelImage());
        page.Locator().SetFront(&front);
        CWholeNoteAnalyser analyser(page.Locator(), page.Recognizer().Image(), *page.staves);
        // The symbol pass's box holds the whole glyph, one slice high.
        const CRect box(cx - WholeNotePage::S, cy - 4 * WholeNotePage::S / 5, cx + WholeNotePage::S,
                        cy + 4 * WholeNotePage::S / 5);
        // Both rings are shown to the nets as drawn: the whole-note net
        // refuses them and the line and space nets take them, so the ring's
        // height alone decides.
        const vantor::Rect square{cx - 30, cy - 30, 60, 60};
        EXPECT_NE(front.ClassifyWholeNote(square).code, CWholeNoteAnalyser::kWholeNoteCode);
        EXPECT_EQ(front.ClassifyWholeNoteOnLine(square).code, CWholeNoteAnalyser::kWholeNoteCode);
        EXPECT_EQ(front.ClassifyWholeNoteInSpace(square).code, CWholeNoteAnalyser::kWholeNoteCode);
        const bool found = analyser.FindWholeNotes(box, 0, *page.Locator().GetStave(0));
        page.Locator().SetFront(nullptr);
        EXPECT_EQ(found, kept);
        if (found)
            EXPECT_EQ(analyser.Heads().GetPosition(0), 133);
    }
}

} // namespace jx
