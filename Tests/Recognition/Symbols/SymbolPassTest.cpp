#include "../Barlines/ArpeggioGlyph.h"
#include "../Locator/LocatorPageFixture.h"
#include "RestGlyphs.h"
#include "RecogOptionScope.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Managers/LocMgrRest.h"
#include "Symbols/SymbolPass.h"
#include "TextOcr/OcrRecords.h"
#include "Threads/CMacProgressThread.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// A progress row that reports a cancel once it was stepped a given number
// of times.
class CancelAfterStepsRow : public CProgressInterface {
public:
    explicit CancelAfterStepsRow(int stepsBeforeCancel) : m_left(stepsBeforeCancel) {}
    void BeginRange(int) override {}
    void EndRange() override {}
    double SetStep(int) override { return 0; }
    double Step(int) override
    {
        --m_left;
        return 0;
    }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override { m_left = 0; }
    BOOL IsCancelled() override { return m_left <= 0 ? TRUE : FALSE; }
    void Reset() override {}

private:
    int m_left;
};

struct PassPage : LocatorPage {
    PassPage() : LocatorPage(400, 300)
    {
        AddStave(20, 380, 100);
        EXPECT_TRUE(Begin());
        Locator().GetStave(0);
    }
    CSymbolPass Pass(std::uint32_t flags, std::vector<TBox16> boxes)
    {
        CSymbolPass pass(page.recognizer.Image(), *staves, &Locator());
        pass.SetFlags(flags);
        for (const TBox16& box : boxes)
            pass.AddBox(box, false);
        return pass;
    }
};

TEST(SymbolPassTest, ABoxAtColumnZeroCannotBeConsumed)
{
    PassPage page;
    CSymbolPass pass = page.Pass(CSymbolPass::kDynamics, {{0, 10, 20, 30}, {50, 10, 70, 30}});
    int asked = 0;
    TSymbolAnalysers analysers;
    analysers.dynamics = [&](const CRect&, int) { return ++asked > 0; };
    pass.SetAnalysers(analysers);
    pass.ClassifyBoxes(nullptr);
    EXPECT_EQ(asked, 2);
    pass.RemoveConsumed();
    ASSERT_EQ(pass.Boxes().size(), 1u);
    EXPECT_EQ(pass.Boxes().front().right, 20);
    std::vector<TXYWHRect> leftovers;
    pass.GetBoxes(leftovers);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers.front().width, 21);
    EXPECT_EQ(leftovers.front().height, 21);
}

TEST(SymbolPassTest, AFittedDynamicIsStoredWhileTheBoxKeepsItsOwnRectangle)
{
    PassPage page;
    CSymbolPass pass = page.Pass(CSymbolPass::kDynamics, {{60, 20, 90, 40}});
    TSymbolAnalysers analysers;
    CLocPage& locator = page.Locator();
    analysers.dynamics = [&](const CRect& box, int stave) {
        CRect fitted = box;
        fitted.DeflateRect(2, 3);
        locator.dynamics.Of(EDynamicKind::MF).Add(stave, fitted);
        return true;
    };
    pass.SetAnalysers(analysers);
    pass.ClassifyBoxes(nullptr);
    CLocMgr& mf = locator.dynamics.Of(EDynamicKind::MF);
    ASSERT_EQ(mf.GetCount(), 1);
    EXPECT_EQ(mf.GetAt(0)->rect, CRect(62, 23, 88, 37));
    ASSERT_EQ(pass.Boxes().size(), 1u);
    const TBox16& box = pass.Boxes().front();
    EXPECT_TRUE(CSymbolPass::IsConsumed(box));
    EXPECT_EQ(std::vector<int>({-box.left, box.top, box.right, box.bottom}), std::vector<int>({60, 20, 90, 40}));
}

TEST(SymbolPassTest, ARestTakesTheFlagBoxAboveItWhenTheUnionIsStillARest)
{
    for (const bool unionIsRest : {true, false}) {
        PassPage page;
        // The rest's body and, just above it, its flag as a box of its own.
        CSymbolPass pass = page.Pass(CSymbolPass::kRests, {{200, 130, 212, 150}, {202, 122, 214, 128}});
        TSymbolAnalysers analysers;
        analysers.rest = [&](const CRect& box, int, int& code) {
            if (box.top >= 130) {
                code = 5;
                return true;
            }
            code = 6;
            return unionIsRest && box.Height() > 20;
        };
        pass.SetAnalysers(analysers);
        pass.ClassifyBoxes(nullptr);
        CLocMgr& rests = page.Locator().rests;
        ASSERT_EQ(rests.GetCount(), 1);
        EXPECT_EQ(rests.GetAt(0)->rect, unionIsRest ? CRect(200, 122, 214, 150) : CRect(200, 130, 212, 150));
        EXPECT_EQ(CSymbolPass::IsConsumed(pass.Boxes()[1]), unionIsRest);
    }
}

// A union the shape tests refuse is asked of the rests net, which must
// name a rest of more hooks than the lower box's for the two to join, and
// only where the box above is as high as a hook (half a spacing).
TEST(SymbolPassTest, AUnionTheShapeTestsRefuseJoinsWhereTheNetReadsARestOfMoreHooks)
{
    struct Case {
        const char* name;
        int netCode;
        TBox16 above;
        bool joins;
    };
    for (const Case& c : {Case{"a thirty-second's upper hook", 7, {202, 118, 214, 128}, true},
                          Case{"the net reads no more hooks", 6, {202, 118, 214, 128}, false},
                          Case{"a slur's piece", 7, {202, 122, 214, 128}, false}}) {
        SCOPED_TRACE(c.name);
        PassPage page;
        CSymbolPass pass = page.Pass(CSymbolPass::kRests, {{200, 130, 212, 160}, c.above});
        TSymbolAnalysers analysers;
        analysers.rest = [](const CRect& box, int, int& code) {
            code = 6;
            return box.top >= 130;
        };
        analysers.restByNet = [&](const CRect& box, int, CRect& found, int& code, int& symbol) {
            // Only the union of the two boxes is a rest for the net.
            if (box.Height() < 30 || box.top >= 130)
                return false;
            found = CRect(box.left, box.top, box.right, box.bottom + 1);
            code = c.netCode;
            symbol = c.netCode == 7 ? 117 : 116;
            return true;
        };
        pass.SetAnalysers(analysers);
        pass.ClassifyBoxes(nullptr);
        CLocMgr& rests = page.Locator().rests;
        ASSERT_EQ(rests.GetCount(), 1);
        const auto& rest = static_cast<const CLocMgrRest::TRestData&>(*rests.GetAt(0));
        EXPECT_EQ(rest.kind, c.joins ? 7 : 6);
        EXPECT_EQ(rest.rect, c.joins ? CRect(200, 118, 214, 161) : CRect(200, 130, 212, 160));
    }
}

TEST(SymbolPassTest, TheNumberBeforeAnOttavaLinesDashesIsNoRestNorWholeNote)
{
    // The same dashes above the stave, read once as an ottava line's "8va"
    // and once as a word that starts no line; the analyser calls the box
    // over the word an eighth rest either way, and a worn 8, its loops run
    // full, a whole note.
    for (const char* word : {"8va", "12"}) {
        SCOPED_TRACE(word);
        LocatorPage page(400, 300);
        page.AddStave(20, 380, 100);
        for (int x = 140; x < 200; x += 12)
            page.Fill(x, 60, x + 6, 62);
        ASSERT_TRUE(page.Begin());
        page.Locator().GetStave(0);
        page.Locator().ottava.SetTextReader([word](const CRect&) -> std::optional<std::vector<TOcrChar>> {
            TOcrChar found;
            found.Recognized = word;
            found.Rect = CRect(100, 50, 116, 72);
            return std::vector<TOcrChar>{found};
        });
        page.Locator().ottava.Run(*page.staves, nullptr);
        const bool line = word[0] == '8';
        ASSERT_EQ(page.Locator().ottava.Lines().size(), line ? 1u : 0u);

        CSymbolPass pass(page.page.recognizer.Image(), *page.staves, &page.Locator());
        pass.SetFlags(CSymbolPass::kRests);
        pass.AddBox({102, 52, 114, 70}, false);
        TSymbolAnalysers analysers;
        analysers.rest = [](const CRect&, int, int& code) {
            code = 5;
            return true;
        };
        pass.SetAnalysers(analysers);
        pass.ClassifyBoxes(nullptr);
        EXPECT_EQ(page.Locator().rests.GetCount(), line ? 0 : 1);
        EXPECT_EQ(CSymbolPass::IsConsumed(pass.Boxes().front()), !line);

        CSymbolPass notes(page.page.recognizer.Image(), *page.staves, &page.Locator());
        notes.SetFlags(CSymbolPass::kWholeNotes);
        notes.AddBox({102, 52, 114, 70}, false);
        int asked = 0;
        TSymbolAnalysers wholeNotes;
        wholeNotes.wholeNote = [&asked](const CRect&, int) { return ++asked > 0; };
        notes.SetAnalysers(wholeNotes);
        notes.ClassifyBoxes(nullptr);
        EXPECT_EQ(asked, line ? 0 : 1);
        EXPECT_EQ(CSymbolPass::IsConsumed(notes.Boxes().front()), !line);
    }
}

// A bass clef opening the stave at x 40 to 80 whose tail the clef's box
// left out: ink starting left of the clef's right edge is no rest, for the
// shape tests and for the net alike; a clef changed inside a measure
// leaves the ink before it alone.
TEST(SymbolPassTest, NoRestStandsBeforeTheClefOpeningTheStave)
{
    const struct {
        int clef;
        int left;
        bool rest;
    } cases[] = {{2, 20, false}, {2, 64, false}, {2, 80, true}, {130, 20, true}};
    for (const bool net : {false, true})
        for (const auto& c : cases) {
            PassPage page;
            page.Locator().clefs.Add(0, CRect(40, 100, 80, 180), c.clef);
            CSymbolPass pass = page.Pass(CSymbolPass::kRests, {{static_cast<std::int16_t>(c.left), 130,
                                                                static_cast<std::int16_t>(c.left + 16), 160}});
            TSymbolAnalysers analysers;
            if (net)
                analysers.restByNet = [](const CRect& box, int, CRect& found, int& code, int& netCode) {
                    found = box;
                    code = 4;
                    netCode = 0;
                    return true;
                };
            else
                analysers.rest = [](const CRect&, int, int& code) {
                    code = 4;
                    return true;
                };
            pass.SetAnalysers(analysers);
            pass.ClassifyBoxes(nullptr);
            EXPECT_EQ(page.Locator().rests.GetCount(), c.rest ? 1 : 0) << net << " " << c.clef << " " << c.left;
        }
}

TEST(SymbolPassTest, PairPassTakesNeighboursTogetherAndWhatTheyEnclose)
{
    PassPage page;
    // A and B are each too small for the analyser, together a mark; C lies
    // inside their union; D is far away.
    CSymbolPass pass = page.Pass(CSymbolPass::kDynamics | CSymbolPass::kPairPass,
                                 {{100, 20, 110, 40}, {125, 20, 135, 40}, {114, 28, 120, 32}, {300, 20, 310, 40}});
    TSymbolAnalysers analysers;
    analysers.dynamics = [](const CRect& box, int) { return box.Width() >= 30; };
    pass.SetAnalysers(analysers);
    EXPECT_TRUE(pass.PairPass(BarlinePage::kSpacing, nullptr));
    const auto& boxes = pass.Boxes();
    EXPECT_TRUE(CSymbolPass::IsConsumed(boxes[0]));
    EXPECT_TRUE(CSymbolPass::IsConsumed(boxes[1]));
    EXPECT_TRUE(CSymbolPass::IsConsumed(boxes[2]));
    EXPECT_FALSE(CSymbolPass::IsConsumed(boxes[3]));
}

TEST(SymbolPassTest, PairPassDoesNothingWithOneBoxAndStopsAtACancel)
{
    struct Case {
        const char* what;
        std::vector<TBox16> boxes;
        int stepsBeforeCancel;
        int asked;
    };
    const std::vector<TBox16> three{{100, 20, 110, 40}, {120, 20, 130, 40}, {140, 20, 150, 40}};
    for (const Case& c : {Case{"one box", {{100, 20, 110, 40}}, 100, 0}, Case{"three", three, 100, 3},
                          Case{"cancel after the first", three, 1, 2}}) {
        PassPage page;
        CSymbolPass pass = page.Pass(CSymbolPass::kDynamics, c.boxes);
        int asked = 0;
        TSymbolAnalysers analysers;
        analysers.dynamics = [&](const CRect&, int) { return ++asked < 0; };
        pass.SetAnalysers(analysers);
        CancelAfterStepsRow row(c.stepsBeforeCancel);
        EXPECT_FALSE(pass.PairPass(BarlinePage::kSpacing, &row)) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

TEST(SymbolPassTest, PairCandidatesAreNeitherNestedNorTooLarge)
{
    struct Case {
        TBox16 a, b;
        bool pair;
    };
    for (const Case& c : {Case{{10, 10, 20, 20}, {30, 10, 40, 20}, true}, Case{{10, 10, 40, 40}, {15, 15, 20, 20}, false},
                          Case{{15, 15, 20, 20}, {10, 10, 40, 40}, false}, Case{{10, 10, 20, 20}, {60, 10, 91, 20}, false},
                          Case{{-10, 10, 20, 20}, {30, 10, 40, 20}, true}})
        EXPECT_EQ(CSymbolPass::IsPairCandidate(c.a, c.b, 80), c.pair) << c.a.left << " " << c.b.left;
}

TEST(SymbolPassTest, FingeringDigitsAreOfferedOnlyWithTextRecognitionOn)
{
    RecogOptionScope text(kOptionRecognizeText, true);
    for (const bool on : {true, false}) {
        text.Set(on);
        PassPage page;
        CSymbolPass pass = page.Pass(CSymbolPass::kRests, {{100, 20, 110, 40}, {300, 20, 310, 40}});
        int offered = 0;
        TSymbolAnalysers analysers;
        analysers.digit = [&](const TXYWHRect& box, int stave) {
            ++offered;
            return stave == 0 && box.x == 100;
        };
        pass.SetAnalysers(analysers);
        pass.ClassifyBoxes(nullptr);
        EXPECT_EQ(offered, on ? 2 : 0);
        EXPECT_EQ(pass.Boxes().size(), on ? 1u : 2u);
    }
}

TEST(SymbolPassTest, RunStopsBetweenBoxesAndClassificationWhenCancelled)
{
    for (const bool cancel : {false, true}) {
        PassPage page;
        page.Fill(100, 20, 112, 34);
        ASSERT_TRUE(page.page.Build());
        CSymbolPass pass = page.Pass(CSymbolPass::kRegionsBetweenStaves | CSymbolPass::kDynamics, {});
        int asked = 0;
        TSymbolAnalysers analysers;
        analysers.dynamics = [&](const CRect&, int) { return ++asked > 0; };
        pass.SetAnalysers(analysers);
        CancelAfterStepsRow row(cancel ? 1 : 100);
        pass.Run(&row);
        EXPECT_EQ(pass.Boxes().size(), 1u);
        EXPECT_EQ(asked, cancel ? 0 : 1);
    }
}


TEST(SymbolPassTest, TheLocatorsStepHandsOutTheBoxesNothingTook)
{
    PassPage page;
    page.Fill(100, 20, 112, 34);
    page.Fill(200, 230, 212, 244);
    ASSERT_TRUE(page.page.Build());
    std::vector<TXYWHRect> leftovers;
    CancelAfterStepsRow row(100);
    page.Locator().RunSymbolPass(*page.staves, &leftovers, &row);
    ASSERT_EQ(leftovers.size(), 2u);
    for (const TXYWHRect& box : leftovers) {
        const bool above = box.y < 100;
        EXPECT_EQ(box.x, above ? 100 : 200);
        EXPECT_EQ(box.y, above ? 20 : 230);
        EXPECT_GE(box.width, 8);
        EXPECT_GE(box.height, 12);
    }
}

// An engraved arpeggio across two lines of the stave is taken from the
// leftover boxes into the page's arpeggios, tightened round its ink.
TEST(SymbolPassTest, AnEngravedArpeggioInTheStaveJoinsThePagesArpeggios)
{
    StaveParamsPage page(400, 300);
    page.AddStave(20, 380, 100);
    // Its stave-line rows fall on the stave's second and third lines.
    DrawTwoWaveArpeggio([&page](int l, int t, int r, int b) { page.Fill(l, t, r, b); }, 200, 106, 0);
    ASSERT_TRUE(page.page.Build());
    page.Ready();
    std::vector<TXYWHRect> leftovers;
    CancelAfterStepsRow row(100);
    page.Locator().RunSymbolPass(*page.staves, &leftovers, &row);
    ASSERT_EQ(page.Locator().arpeggios.GetCount(), 1);
    const CRect& rect = page.Locator().arpeggios.GetEntry(0).rect;
    EXPECT_LE(rect.left, 201);
    EXPECT_GE(rect.right, 218);
    EXPECT_LE(rect.top, 110);
    EXPECT_GE(rect.bottom, 150);
    EXPECT_TRUE(leftovers.empty());
}

// A zigzag the shape test reads as a quarter rest but the rests net does
// not confirm (no net here) is no rest; the analysers asked next read it on
// its own box, not on the quarter test's, which leaves out its top rows
// where they meet the stave's second line.
TEST(SymbolPassTest, AQuarterTheNetRefusesIsReadFurtherOnItsOwnBox)
{
    StaveParamsPage page(400, 300);
    page.AddStave(20, 380, 100);
    constexpr int kLeft = 200, kTop = 120;
    for (int row = 0; row < 62; ++row)
        for (int x = 0; kQuarterBelowStave[row][x] != 0; ++x)
            if (kQuarterBelowStave[row][x] == '#')
                page.Fill(kLeft + x, kTop + row, kLeft + x + 1, kTop + row + 1);
    ASSERT_TRUE(page.page.Build());
    page.Ready();
    std::vector<TXYWHRect> leftovers;
    CancelAfterStepsRow row(100);
    page.Locator().RunSymbolPass(*page.staves, &leftovers, &row);
    EXPECT_EQ(page.Locator().rests.GetCount(), 0);
    // The wavy-line test takes it, tightened round all of its ink.
    ASSERT_EQ(page.Locator().arpeggios.GetCount(), 1);
    const CRect& rect = page.Locator().arpeggios.GetEntry(0).rect;
    EXPECT_LE(rect.left, kLeft);
    EXPECT_GE(rect.right, kLeft + 21);
    EXPECT_LE(rect.top, kTop);
    EXPECT_GE(rect.bottom, kTop + 62);
}

// A stem at columns 130 .. 132, left of the rest the test draws, its head at
// the stave's foot.
CLocNote& AddStemBesideRest(CLocStem& stem)
{
    stem.rect = stem.bounds = CRect(130, 90, 133, 150);
    stem.fullBounds = CRect(110, 90, 133, 150);
    CLocNote& head = stem.notes[static_cast<std::size_t>(stem.noteCount++)];
    head.Init(130, CRect(110, 140, 130, 156), 1);
    return head;
}

// Runs the symbol pass with the stem on the page's stave, which finds one
// rest of the kind; the stem as the pass left it, or null.
const CLocStem* StemAfterTheRestPass(StaveParamsPage& page, const CLocStem& stem, int restKind)
{
    CLocStave& stave = *page.Locator().GetStave(0);
    stave.InsertStem(0, stem);
    std::vector<TXYWHRect> leftovers;
    CancelAfterStepsRow row(100);
    page.Locator().RunSymbolPass(*page.staves, &leftovers, &row);
    EXPECT_EQ(page.Locator().rests.GetCount(), 1);
    if (page.Locator().rests.GetCount() != 1)
        return nullptr;
    const auto& rest = static_cast<const CLocMgrRest::TRestData&>(*page.Locator().rests.GetAt(0));
    EXPECT_EQ(rest.kind & 0xF, restKind);
    EXPECT_EQ(stave.GetStemCount(), 1);
    return stave.GetStemCount() == 1 ? stave.GetStem(0) : nullptr;
}

// The stem pass gave a note left of a sixteenth rest a dot that is the
// rest's ink; once the symbol pass has found the rest the note loses it.
// A note whose dot lies clear of the rest keeps its own.
TEST(SymbolPassTest, ARestTheSymbolPassFindsTakesTheDotANoteBesideItWasGiven)
{
    struct Case {
        const char* name;
        CRect dot;
        int dotsLeft;
    };
    for (const Case& c : {Case{"a dot in the rest's upper hook", CRect(152, 124, 160, 132), 0},
                          Case{"a dot of its own before the rest", CRect(136, 150, 142, 156), 1}}) {
        SCOPED_TRACE(c.name);
        StaveParamsPage page(400, 300);
        page.AddStave(20, 380, 100).lineInk = 5 * BarlinePage::kThickness;
        // The rest as the rest analyser's tests draw it, from x = 147.
        const auto draw = [&](int top, const char* const* rows, int count) {
            for (int i = 0; i < count; ++i)
                for (int x = 0; rows[i][x] != 0; ++x)
                    if (rows[i][x] == '#')
                        page.Fill(147 + x, top + i, 148 + x, top + i + 1);
        };
        draw(BarlinePage::LineY(100, 1) + 3, kHeavySixteenth, 17);
        draw(BarlinePage::LineY(100, 2) + 3, kHeavySixteenth + 17, 17);
        draw(BarlinePage::LineY(100, 3) + 3, kHeavySixteenthTaperedTail, 5);
        ASSERT_TRUE(page.page.Build());
        page.Ready();
        CLocStem stem(&page.Locator());
        CLocNote& head = AddStemBesideRest(stem);
        head.dotCount = 1;
        head.dotRect = c.dot;
        stem.dotCount = 1;
        const CLocStem* after = StemAfterTheRestPass(page, stem, 6);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->notes[0].dotCount, c.dotsLeft);
    }
}

// The stem pass gave a stem marks (an accent above, kind 0, and one of
// kind 7) that are the ink of an eighth rest beside it; once the symbol
// pass has found the rest the stem loses them. Marks clear of the rest
// stay.
TEST(SymbolPassTest, ARestTheSymbolPassFindsTakesTheMarksAStemWasGiven)
{
    constexpr std::uint32_t kMarks = (1u << 0) | (1u << 7);
    struct Case {
        const char* name;
        CRect mark;
        std::uint32_t marksLeft;
    };
    for (const Case& c : {Case{"marks in the rest's hook", CRect(152, 124, 160, 132), 0u},
                          Case{"marks of the stem's own above the stave", CRect(120, 60, 128, 68), kMarks}}) {
        SCOPED_TRACE(c.name);
        StaveParamsPage page(400, 300);
        page.AddStave(20, 380, 100).lineInk = 5 * BarlinePage::kThickness;
        // The rest as the rest analyser's tests draw it, from x = 146.
        for (int row = 0; row < 34; ++row)
            for (int x = 0; kThickenedEighth[row][x] != 0; ++x)
                if (kThickenedEighth[row][x] == '#') {
                    const int y = BarlinePage::LineY(100, row < 17 ? 1 : 2) + 3 + row % 17;
                    page.Fill(146 + x, y, 147 + x, y + 1);
                }
        ASSERT_TRUE(page.page.Build());
        page.Ready();
        CLocStem stem(&page.Locator());
        AddStemBesideRest(stem);
        stem.marks = kMarks;
        stem.markRects[0] = stem.markRects[7] = c.mark;
        const CLocStem* after = StemAfterTheRestPass(page, stem, 5);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->marks, c.marksLeft);
    }
}

TEST(SymbolPassTest, AMeasureRepeatIsNotStoredWithoutTheSimileNetsYes)
{
    // Without a symbol front there is no net to confirm the detector.
    PassPage page;
    CSymbolPass pass = page.Pass(CSymbolPass::kMeasureRepeats, {{200, 125, 230, 155}});
    int asked = 0;
    TSymbolAnalysers analysers;
    analysers.measureRepeat = [&](const CRect&, int, CRect& found, int& weak) {
        ++asked;
        found = CRect(200, 125, 230, 155);
        weak = 0;
        return true;
    };
    pass.SetAnalysers(analysers);
    pass.ClassifyBoxes(nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(page.Locator().measureRepeats.GetCount(), 0);
    EXPECT_FALSE(CSymbolPass::IsConsumed(pass.Boxes().front()));
}

TEST(SymbolPassTest, BoxesMostlyInsideAScannedHeadOrHoldingOneGo)
{
    PassPage page;
    // A head's box, a small box inside it, a long box holding it and a box
    // that only grazes it.
    CSymbolPass pass = page.Pass(CSymbolPass::kWholeNotes,
                                 {{100, 120, 130, 140}, {110, 125, 115, 130}, {60, 110, 140, 150}, {128, 120, 160, 140}});
    std::vector<TXYWHRect> offered;
    TSymbolAnalysers analysers;
    analysers.wholeNoteScan = [&](const std::vector<TXYWHRect>& boxes, std::vector<TXYWHRect>& regions) {
        offered = boxes;
        regions.push_back({100, 120, 30, 20});
    };
    pass.SetAnalysers(analysers);
    pass.ClassifyBoxes(nullptr);
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0].width, 31);
    ASSERT_EQ(pass.Boxes().size(), 1u);
    EXPECT_EQ(pass.Boxes().front().left, 128);
}

} // namespace
} // namespace jx
