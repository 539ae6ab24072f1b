/*
 * Tests the passes that tidy a score after recognition: spreading spacing to hidden measures,
 * giving each line one layout, passing on the tempo and laying out the parts. The first tests call
 * one pass each on a small score. The ScoreFinishRecognition tests then run FinishRecognition,
 * which combines these passes with work on repeats, clefs, tempo and chord places over two parts.
 * RecognizedPartPages supplies one test layout per part and counts how often the pages were
 * gathered. Single passes are checked through undo and redo, while the combined run must add
 * nothing to the history.
 */
#include "Operations/ColumnEditFixture.h"

#include "Items/CClefChunk.h"
#include "Items/CGuitarChordChunk.h"
#include "Items/CTextChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Support/ProgressLog.h"
#include "Support/TestPageLayout.h"

#include <algorithm>
#include <map>

namespace jx {
namespace {

// The score's part pages as score layout keeps them, one test layout per part.
class RecognizedPartPages : public IScorePartPages {
public:
    IScorePageLayout& PagesOf(CPart& part) override
    {
        // operator[] makes an empty entry at the first request, which is filled just below; later
        // requests for the part get the same layout back.
        auto& layout = layouts[&part];
        if (!layout)
            layout = std::make_unique<test::CTestPageLayout>();
        return *layout;
    }
    void PagesChanged() override { ++gathered; }

    std::map<const CPart*, std::unique_ptr<test::CTestPageLayout>> layouts;
    int gathered = 0;
};

class ScoreRecognitionPasses : public test::ColumnEditFixture {
protected:
    CSystemManager& ManagerOf(std::size_t part) { return *score.GetPart(part)->GetSystemManager(); }

    // Spaces above and below and line spacing of the measure.
    static std::vector<std::int32_t> Geometry(const CMeasure& measure)
    {
        return {measure.GetParam(measureParamSpaceAbove), measure.GetParam(measureParamSpaceBelow),
                measure.GetParam(measureParamLineSpacing)};
    }
    static void SetGeometry(CMeasure& measure, std::int32_t above, std::int32_t below, std::int32_t spacing)
    {
        measure.SetParamDirect(measureParamSpaceAbove, above);
        measure.SetParamDirect(measureParamSpaceBelow, below);
        measure.SetParamDirect(measureParamLineSpacing, spacing);
    }
    static void SetWords(CTextChunk& text, const char32_t* words)
    {
        // Changes a copy of the data and sets it back, so everything but the lines stays as it
        // was.
        CTextData data = text.GetData();
        data.lines = {words};
        text.SetDataRaw(data);
    }
};

TEST_F(ScoreRecognitionPasses, HiddenMeasuresBeforeTheFirstShownOneTakeItsSpacing)
{
    struct Case {
        const char* name;
        std::vector<bool> shown;
        std::int32_t firstShownSpacing;
        bool spreads;
    } const cases[] = {
        {"two hidden before", {false, false, true, false}, 300, true},
        {"none shown", {false, false, false, false}, 300, false},
        {"no line spacing of its own", {false, true, true, true}, -1, false},
        {"first shown at the start", {true, false, true, true}, 300, false},
    };
    Build(2, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both staves are written anew for every case, so no case depends on what the one before
        // left. Each measure gets its own numbers: measure 3 starts at 13, 23, 203.
        for (std::size_t k = 0; k < 4; ++k) {
            Measure(k).SetShown(c.shown[k]);
            SetGeometry(Measure(k), 10 + k, 20 + k, 200 + k);
            SetGeometry(Measure(k, 1), 10 + k, 20 + k, 200 + k);
            // The second staff is not touched by the first staff's measures.
            Measure(k, 1).SetShown(true);
        }
        // Finds the first shown measure, which gets 50 and 60 and the case's line spacing. If none
        // is shown, all keep their own numbers.
        const auto first = std::find(c.shown.begin(), c.shown.end(), true);
        if (first != c.shown.end())
            SetGeometry(Measure(first - c.shown.begin()), 50, 60, c.firstShownSpacing);
        if (!c.spreads) {
            // The dump takes in the whole score, so a change anywhere counts, not only one in the
            // spacing.
            const std::string before = Dump();
            Step([&] { Manager().SpreadFirstVisibleSpacing(transaction); });
            EXPECT_EQ(Dump(), before);
            continue;
        }
        ExpectExactUndoRedo([&] { Manager().SpreadFirstVisibleSpacing(transaction); });
        EXPECT_EQ(Geometry(Measure(0)), (std::vector<std::int32_t>{50, 60, 300}));
        EXPECT_EQ(Geometry(Measure(1)), (std::vector<std::int32_t>{50, 60, 300}));
        // Measure 3 is hidden too, but it comes after the first shown one and keeps its own
        // numbers.
        EXPECT_EQ(Geometry(Measure(3)), (std::vector<std::int32_t>{13, 23, 203}));
        EXPECT_EQ(Geometry(Measure(0, 1)), (std::vector<std::int32_t>{10, 20, 200}));
    }
}

TEST_F(ScoreRecognitionPasses, EveryLineTakesTheLayoutOfItsFirstSystem)
{
    Build(2, 4);
    for (std::size_t k = 0; k < 4; ++k) {
        System(k).SetWidth(30000);
        System(k).SetParam(systemParamLineSpacing, 1000 + 100 * static_cast<std::int32_t>(k));
        System(k).SetParam(systemParamLeftIndent, 10 * static_cast<std::int32_t>(k));
        for (std::size_t s = 0; s < 2; ++s)
            SetGeometry(Measure(k, s), 10 + k, 20 + k, 200 + k + s);
    }
    test::CTestPageLayout layout;
    score.GetPart(0)->Paginate(layout, false);
    // At a width of 30000 two systems fit a line, so systems 0 and 2 start the lines and are the
    // models for 1 and 3.
    ASSERT_EQ(layout.Describe(), "2 2");
    ExpectExactUndoRedo([&] { score.GetPart(0)->UpdateLines(transaction, layout); });
    struct Expected {
        std::size_t system;
        std::size_t model;
    } const expected[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}};
    // System 3 takes over 1200 from system 2 in place of its own 1300. Each staff follows its own
    // model: staff 1 of system 3 ends at 12, 22, 203, where 13, 23, 204 stood.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.system);
        EXPECT_EQ(System(e.system).GetParam(systemParamLineSpacing), 1000 + 100 * static_cast<std::int32_t>(e.model));
        EXPECT_EQ(System(e.system).GetParam(systemParamLeftIndent), 10 * static_cast<std::int32_t>(e.model));
        for (std::size_t s = 0; s < 2; ++s) {
            const std::int32_t m = static_cast<std::int32_t>(e.model);
            EXPECT_EQ(Geometry(Measure(e.system, s)),
                      (std::vector<std::int32_t>{10 + m, 20 + m, 200 + m + static_cast<std::int32_t>(s)}));
        }
    }
}

TEST_F(ScoreRecognitionPasses, TheDefaultTempoReachesTheMidiRenditionInQuarterNotes)
{
    Build(1, 1);
    // Drops what building the score sent, so that only the three tempo calls are compared.
    midi->calls.clear();
    // Unit 4 with one dot is a dotted quarter: 60 of them a minute are 60 * 1.5 = 90 quarters.
    // Undoing brings back the 100 from before.
    ExpectExactUndoRedo([&] { score.SetDefaultTempo(transaction, 4, 1, 60); });
    // Set, undone, redone.
    EXPECT_EQ(midi->calls,
              (std::vector<std::string>{"initial tempo 90", "initial tempo 100", "initial tempo 90"}));
}

TEST_F(ScoreRecognitionPasses, MeasuringAndLayingOutVisitEveryPart)
{
    Build(1, 2);
    Step([&] {
        score.InsertPart(transaction, 1);
        SetWords(*CTextChunk::Insert(transaction, Measure(0), 0), U"one");
        SetWords(*CTextChunk::Insert(transaction, *ManagerOf(1).GetSystem(0)->GetMeasure(0), 0), U"three");
    });
    test::CRecordingDrawContext context;
    // Each character is 100 wide, so "one" measures 300 and "three" 500. Both widths together show
    // that the texts of both parts were measured.
    context.textCharWidth = 100;
    RecognizedPartPages pages;
    const std::int32_t counter = score.GetLayoutCounter();
    score.LayoutWithDC(context, pages);

    for (std::size_t part = 0; part < 2; ++part) {
        const auto* text = dynamic_cast<const CTextChunk*>(ManagerOf(part).GetSystem(0)->GetMeasure(0)->GetChunk(0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetWidth(), part == 0 ? 300 : 500);
        ASSERT_EQ(pages.layouts.count(score.GetPart(part)), 1u);
    }
    // The first part was built with two systems and the inserted one has a single system, so each
    // fits on one line.
    EXPECT_EQ(pages.layouts[score.GetPart(0)]->Describe(), "2");
    EXPECT_EQ(pages.layouts[score.GetPart(1)]->Describe(), "1");
    // Laid out twice, the pages gathered after each.
    EXPECT_EQ(pages.gathered, 2);
    EXPECT_NE(score.GetLayoutCounter(), counter);
}

// Two parts as recognition leaves them: counts and clefs left to derive,
// lines of systems with layouts of their own.
class ScoreFinishRecognition : public ScoreRecognitionPasses {
protected:
    ScoreFinishRecognition()
    {
        // Ends with a first part of two staves and three systems and a second part of one staff
        // and two systems. The tests count on these numbers.
        Build(2, 3);
        Step([&] { score.InsertPart(transaction, 1); });
        Step([&] {
            ManagerOf(1).CreateSystem(transaction, 1, true);
            for (std::size_t k = 0; k < 3; ++k)
                Measure(k).AddWholeRest(transaction);
            for (std::size_t k = 0; k < 2; ++k)
                ManagerOf(1).GetSystem(k)->GetMeasure(0)->AddWholeRest(transaction);
        });
    }

    void Finish()
    {
        // Taken before the run, since the setup has already put steps into the history.
        const int steps = history.GetUndoCount();
        score.FinishRecognition(&progress, pages);
        // Nothing of it is undoable.
        EXPECT_EQ(history.GetUndoCount(), steps);
    }

    test::ProgressLog progress;
    RecognizedPartPages pages;
};

TEST_F(ScoreFinishRecognition, EveryPartIsFinishedWithOneProgressStepEach)
{
    for (CSystemManager* manager : {&ManagerOf(0), &ManagerOf(1)}) {
        manager->GetSystem(0)->GetStartBarline()->SetParamRaw(barlineParamRepeatCount, 0);
        CBarlineChunk* end = manager->GetSystem(0)->GetEndBarline();
        end->SetParamRaw(barlineParamKind, barlineEndRepeat);
        // The end of the first system closes a repeat with a count of 255, which the run has to
        // replace with 1 in both parts.
        end->SetParamRaw(barlineParamRepeatCount, 255);
    }
    // The log opens a range with its number of steps and writes +1 for each step done: two for the
    // parts, and inside them two staves in the first part and one in the second.
    Finish();
    // The parts' own ranges (one step per staff) inside the score's.
    EXPECT_EQ(progress.log, "(2(2 +1 +1) +1(1 +1) +1)");
    for (std::size_t part = 0; part < 2; ++part)
        EXPECT_EQ(ManagerOf(part).GetSystem(0)->GetEndBarline()->GetRepeatCount(), 1) << part;
}

TEST_F(ScoreFinishRecognition, PartsAreLaidOutAndTheirLinesTakeOneLayout)
{
    // System 1 and the second staff's measure in system 2 get values of their own. All three
    // systems share one line, so system 0 is the model and both values must go.
    System(1).SetParam(systemParamLineSpacing, 4321);
    SetGeometry(Measure(2, 1), 7, 8, 999);
    const std::int32_t counter = score.GetLayoutCounter();
    Finish();
    ASSERT_EQ(pages.layouts.size(), 2u);
    EXPECT_EQ(pages.layouts[score.GetPart(0)]->Describe(), "3");
    EXPECT_EQ(pages.layouts[score.GetPart(1)]->Describe(), "2");
    EXPECT_NE(score.GetLayoutCounter(), counter);
    EXPECT_EQ(System(1).GetParam(systemParamLineSpacing), System(0).GetParam(systemParamLineSpacing));
    EXPECT_EQ(Geometry(Measure(2, 1)), Geometry(Measure(0, 1)));
}

TEST_F(ScoreFinishRecognition, UselessClefsGoAndLeadingHiddenMeasuresTakeTheFirstShownSpacing)
{
    // Recognition reads the clef at the start of every line.
    Step([&] {
        // The same treble clef at the start of two measures in a row: the first is needed, the
        // second repeats what already holds and has to go.
        for (std::size_t k = 0; k < 2; ++k)
            CClefChunk::Insert(transaction, Measure(k), 0, transaction.NextId())->SetKind(transaction, clefTreble);
    });
    CSystemManager& second = ManagerOf(1);
    // Each system a line of its own: the line pass leaves their spacing.
    for (std::size_t k = 0; k < 2; ++k)
        second.GetSystem(k)->SetWidth(40000);
    // With the first measure hidden, the second is the first shown one and gives its spacing to
    // the one before.
    second.GetSystem(0)->GetMeasure(0)->SetShown(false);
    for (std::size_t k = 0; k < 2; ++k)
        SetGeometry(*second.GetSystem(k)->GetMeasure(0), 10, 20, 150 + static_cast<std::int32_t>(k));
    Finish();
    const auto clefs = [&](std::size_t k) {
        int count = 0;
        // The comparison adds 1 for each chunk that is a clef and 0 for the others.
        for (std::size_t i = 0; i < Measure(k).GetChunkCount(); ++i)
            count += dynamic_cast<const CClefChunk*>(Measure(k).GetChunk(i)) != nullptr;
        return count;
    };
    EXPECT_EQ(clefs(0), 1);
    EXPECT_EQ(clefs(1), 0);
    EXPECT_EQ(pages.layouts[score.GetPart(1)]->Describe(), "1 1");
    EXPECT_EQ(Geometry(*second.GetSystem(0)->GetMeasure(0)), Geometry(*second.GetSystem(1)->GetMeasure(0)));
    // 151 is the 150 + 1 given to the second system, so the spacing moved forward from the shown
    // measure and not the other way.
    EXPECT_EQ(second.GetSystem(0)->GetMeasure(0)->GetParam(measureParamLineSpacing), 151);
}

TEST_F(ScoreFinishRecognition, AScoreInTwoTwoCountsHalfNotesAndGuitarChordsShareTheLowestPlace)
{
    std::vector<CGuitarChordChunk*> chords;
    Step([&] {
        // Two-two time makes the half note the beat, from which the run is expected to set the
        // default tempo.
        CTimeSignatureChunk::Insert(transaction, System(0), transaction.NextId())->SetValues(2, 2, false);
        for (std::size_t k = 0; k < 2; ++k)
            chords.push_back(CGuitarChordChunk::Insert(transaction, Measure(k), 0x2000));
        chords.push_back(CGuitarChordChunk::Insert(transaction, *ManagerOf(1).GetSystem(0)->GetMeasure(0), 0x2000));
        chords[0]->SetPitch(&transaction, 0x08800500);
        chords[1]->SetPitch(&transaction, 0x08800300);
        chords[2]->SetPitch(&transaction, 0x08800700);
    });
    // Cleared so that the tempo call found below comes from the run and not from the setup.
    midi->calls.clear();
    Finish();
    std::int32_t beatUnit = 0, dots = 0, rate = 0;
    score.GetDefaultTempo(beatUnit, dots, rate);
    // Unit 3 is the half note: 60 of them a minute, without dots, are the 120 quarters expected in
    // the MIDI calls.
    EXPECT_EQ((std::vector<std::int32_t>{beatUnit, dots, rate}), (std::vector<std::int32_t>{3, 0, 60}));
    EXPECT_NE(std::find(midi->calls.begin(), midi->calls.end(), "initial tempo 120"), midi->calls.end());
    // Each part on its own: the other part's chord keeps its place.
    EXPECT_EQ(chords[0]->GetPitch(), 0x08800300);
    EXPECT_EQ(chords[1]->GetPitch(), 0x08800300);
    EXPECT_EQ(chords[2]->GetPitch(), 0x08800700);
}

} // namespace
} // namespace jx
