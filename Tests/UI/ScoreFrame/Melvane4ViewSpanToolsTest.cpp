// Tools that join one place of the score to another, clicked through the
// real view: ties, glissandi, the band a spanner is drawn with, a tool
// taken up by a pick click, beam joins and barline removal; and what the
// pointer keeps while Caps Lock or the Cluster tool holds it.
#include "CapsLockState.h"
#include "Items/CGlissChunkData.h"
#include "Items/CTieChunkData.h"
#include "Melvane4ViewToolsFixture.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystemManager.h"

namespace jx::test {
namespace {

// Clicks span, beam, pick and delete tools into the real score view and checks the links, beams
// and systems that result, then what hit testing keeps under Caps Lock or the Cluster tool. A
// typical test inserts chords, selects a tool, clicks a point worked out from a chunk's box and
// wraps the click in ExpectStep, which checks it as one named undo step. Palette mode and tool
// selection are shared state and decide what a click does, so the tests set both before clicking.
class Melvane4ViewSpanToolsTest : public Melvane4ViewToolsTest {
protected:
    // Two G4 quarters next to each other in the measure: the first and the
    // chord right after it in its voice.
    std::pair<ScoreId, ScoreId> AdjacentG4Pair(int measureIndex)
    {
        Tool(toolNoteQuarter);
        // Ids are carried from step to step instead of pointers, and StemById looks the chord up
        // again, because a step is undone and redone and its objects may be replaced.
        const ScoreId first = InsertQuarterG4(measureIndex)->GetId();
        CStemChunk* stem = StemById(first);
        // Just right of the first chord.
        CChunkBox* box = stem->FindBox(Strip());
        // All terms are page units: a strip left of 500, a box right of 300 and a staff space of
        // 100 give 500 + 300 + 300 = 1100.
        const std::int32_t x = Strip()->GetLeft() + box->right + Strip()->GetStaffSpace() * 3;
        ExpectStep("Insert note", [&] { Click(ClientPoint(x, kSecondLine)); });
        CMeasure* measure = StemById(first)->GetMeasure();
        ScoreId second = kNoScoreId;
        // The new chord is known by its higher id. With none found, kNoScoreId goes back and the
        // callers stop on it.
        for (CStemChunk* chord : StemsIn(measure))
            if (chord->GetId() > first)
                second = chord->GetId();
        palette().ClearToolSelection(true);
        return {first, second};
    }
    static CPaletteManager& palette() { return CPaletteManager::Instance(); }
    // The first place right of x where no chord or rest takes the tool.
    std::int32_t FreeXAfter(std::int32_t x)
    {
        // A place is free when nothing is hit or the box hit belongs to a CVerticalEventChunk.
        // HitBox fills in box, so it may be read only after a hit, which the order around ||
        // ensures.
        const auto free = [&](std::int32_t at) {
            CChunkBox* box = nullptr;
            return !Strip()->HitBox(at, kSecondLine, palette().GetMode() & modeGroup, palette().GetCurrentTool(), 0,
                                    box) ||
                   box->GetOwner()->GetTag() == CVerticalEventChunk::kTag;
        };
        // Starts 200 units past x, moves on by 20 and wants 200 units free on both sides: from
        // 1000 it probes 1200, 1000 and 1400, then 1220, 1020 and 1420. Running off the strip
        // records a failure but still returns a position.
        for (x += 200; x < Strip()->GetRight(); x += 20)
            if (free(x) && free(x - 200) && free(x + 200))
                return x;
        ADD_FAILURE() << "no free place";
        return x;
    }
    CNoteChunk* NoteOf(ScoreId stem) { return StemById(stem)->GetFirstNote(); }
};

TEST_F(Melvane4ViewSpanToolsTest, TieToolTiesToTheNextChordAndDeleteModeUnties)
{
    const auto pair = AdjacentG4Pair(2);
    const ScoreId first = pair.first;
    const ScoreId second = pair.second;
    ASSERT_NE(second, kNoScoreId);
    ASSERT_NE(NoteOf(first)->FindTieTarget(), nullptr) << "the new chord follows in the voice";

    Tool(16414);
    ExpectStep("Insert tie", [&] { Click(BoxPoint(NoteOf(first))); });
    // The outgoing link is dereferenced, so the tie must have been made by now; the cast gives
    // null if the link holds another kind of object.
    auto* tie = dynamic_cast<CTieChunkData*>(&NoteOf(first)->GetSpanLink(noteTieOut)->GetSpanObject());
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->GetEndNote(), NoteOf(second));
    EXPECT_TRUE(tie->IsBelow()) << "a G4 ties below";

    // The mask limits the change to the bits of modeGroup, so the other mode flags stay as they
    // are.
    palette().SetModeFlags(modeGroup, modeDelete);
    palette().ClearToolSelection(true);
    Tool(16414);
    // On the head's upper half, away from the tie's curve below it.
    ExpectStep("Delete tie", [&] { Click(BoxPoint(NoteOf(first), true)); });
    EXPECT_EQ(NoteOf(first)->GetSpanLink(noteTieOut), nullptr);

    // A secondary click turns the tie over.
    palette().SetModeFlags(modeGroup, modeInsert);
    ExpectStep("Insert tie", [&] { Click(BoxPoint(NoteOf(first)), Qt::RightButton); });
    // Fetched again, because the tie found earlier went with the delete step.
    tie = dynamic_cast<CTieChunkData*>(&NoteOf(first)->GetSpanLink(noteTieOut)->GetSpanObject());
    EXPECT_FALSE(tie->IsBelow());
}

TEST_F(Melvane4ViewSpanToolsTest, MultipleTieAndGlissandoComeAndGoInOneStepEach)
{
    const auto pair = AdjacentG4Pair(2);
    const ScoreId first = pair.first;
    const ScoreId second = pair.second;
    ASSERT_NE(second, kNoScoreId);

    Tool(16415);
    // This tool is clicked on the chord's stem, where the plain tie took a note; the result shows
    // in the same noteTieOut link.
    ExpectStep("Insert multiple tie", [&] { Click(BoxPoint(StemById(first))); });
    EXPECT_NE(NoteOf(first)->GetSpanLink(noteTieOut), nullptr);
    palette().SetModeFlags(modeGroup, modeDelete);
    ExpectStep("Delete multiple tie", [&] { Click(BoxPoint(StemById(first))); });
    EXPECT_EQ(NoteOf(first)->GetSpanLink(noteTieOut), nullptr);

    palette().SetModeFlags(modeGroup, modeInsert);
    palette().ClearToolSelection(true);
    Tool(16557);
    ExpectStep("Insert glissando", [&] { Click(BoxPoint(NoteOf(first))); });
    auto* glissando = dynamic_cast<CGlissChunkData*>(&NoteOf(first)->GetSpanLink(noteGlissOut)->GetSpanObject());
    ASSERT_NE(glissando, nullptr);
    EXPECT_EQ(glissando->GetEndNote(), NoteOf(second));
    palette().SetModeFlags(modeGroup, modeDelete);
    ExpectStep("Delete glissando", [&] { Click(BoxPoint(NoteOf(first))); });
    EXPECT_EQ(NoteOf(first)->GetSpanLink(noteGlissOut), nullptr);
}

TEST_F(Melvane4ViewSpanToolsTest, ASpannerToolStartsItsBandAndChangesNothingYet)
{
    for (int tool : {16504, 16436, 16546}) {   // hairpin, legato, ottava
        palette().ClearToolSelection(true);
        Tool(tool);
        // Content and undo count are taken before the press, so both can be shown unchanged while
        // the button is still down.
        const std::string before = Dump();
        const int steps = document->GetHistory().GetUndoCount();
        auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
        QTest::mousePress(area->viewport(), Qt::LeftButton, Qt::NoModifier,
                          ClientPoint(FreeX(1, kSecondLine), kSecondLine));
        EXPECT_EQ(context->GetDragMode(), 5) << tool;
        EXPECT_NE(context->GetRubberBand(), nullptr) << tool;
        EXPECT_EQ(document->GetHistory().GetUndoCount(), steps) << tool;
        EXPECT_EQ(Dump(), before) << tool;
        // Released where it was pressed, after which the selection is cleared, so that the next
        // tool in the loop starts afresh.
        QTest::mouseRelease(area->viewport(), Qt::LeftButton, Qt::NoModifier,
                            ClientPoint(FreeX(1, kSecondLine), kSecondLine));
        Settle();
        context->ClearSelection(true);
    }
}

TEST_F(Melvane4ViewSpanToolsTest, APickClickTakesUpTheChordsTool)
{
    Tool(toolNoteEighth);
    // The selected tool decides the note value, so with the eighth tool chosen this inserts an
    // eighth, as the pick below confirms.
    const ScoreId eighth = InsertQuarterG4(1)->GetId();
    palette().ClearToolSelection(true);
    Tool(toolRestBreve + 4);
    const int steps = document->GetHistory().GetUndoCount();
    auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
    // Ctrl makes the click a pick. A rest tool is selected beforehand, so ending with the eighth
    // tool proves that the click changed it.
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ControlModifier, BoxPoint(StemById(eighth)));
    Settle();
    EXPECT_EQ(palette().GetCurrentTool(), toolNoteEighth);
    EXPECT_FALSE(palette().IsToolSelected(toolRestBreve + 4));
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps) << "picking changes nothing";
    EXPECT_EQ(palette().GetMode() & 0x4000u, 0u);
}

TEST_F(Melvane4ViewSpanToolsTest, BeamJoiningInsertsUndoToTheSameBeams)
{
    Tool(toolNoteEighth);
    Tool(toolRightBeam);
    for (int measure : {1, 1, 2, 2})
        InsertQuarterG4(measure);   // each step compares the dumps after undo and redo

    // A run of eighths, each joining the beam of the one before: a new
    // beam, its second chord, then one joined on both sides.
    palette().ClearToolSelection(true);
    Tool(toolNoteEighth);
    Tool(toolRightBeam);
    // Room is left in front of it.
    const std::int32_t start = FreeXAfter(FreeX(3, kSecondLine) + 800);
    // Ids known before the click; the chord whose id is not among them is the new one. The loop
    // below finds each chord it adds in the same way.
    std::set<ScoreId> earlier;
    for (CStemChunk* stem : StemsIn(Measure(3)))
        earlier.insert(stem->GetId());
    ExpectStep("Insert note", [&] { Click(ClientPoint(start, kSecondLine)); });
    ScoreId first = kNoScoreId;
    for (CStemChunk* stem : StemsIn(Measure(3)))
        if (!earlier.count(stem->GetId()))
            first = stem->GetId();
    ASSERT_NE(first, kNoScoreId);
    ScoreId last = first;
    for (int beamTool : {toolLeftBeam, toolMiddleBeam, toolLeftBeam}) {
        if (!palette().IsToolSelected(beamTool))
            Tool(beamTool);
        CChunkBox* box = StemById(last)->FindBox(Strip());
        // The search starts at the right edge of the newest chord, so the run grows to the right.
        const std::int32_t x = FreeXAfter(Strip()->GetLeft() + box->right);
        std::set<ScoreId> before;
        for (CStemChunk* stem : StemsIn(StemById(last)->GetMeasure()))
            before.insert(stem->GetId());
        ExpectStep("Insert note", [&] { Click(ClientPoint(x, kSecondLine)); });
        for (CStemChunk* stem : StemsIn(StemById(last)->GetMeasure()))
            if (!before.count(stem->GetId()))
                last = stem->GetId();
        EXPECT_NE(StemById(last)->GetBeamData(), nullptr) << beamTool;
    }
    // A chord put in front of the beam joins it on its right.
    palette().ClearToolSelection(true);
    Tool(toolNoteEighth);
    Tool(toolRightBeam);
    const std::int32_t x = FreeX(3, kSecondLine);
    // The extra 800 units kept before the run must still hold a free place; a click further right
    // would not be in front of the beam.
    ASSERT_LT(x, Strip()->GetLeft() + StemById(first)->FindBox(Strip())->left);
    ExpectStep("Insert note", [&] { Click(ClientPoint(x, kSecondLine)); });
}

// The handler is passed as a plain function pointer and cannot capture, so its count lives at
// namespace scope and the test zeroes it first.
int g_barlineQuestions = 0;
int ScriptedOk(const char*, UINT, UINT)
{
    ++g_barlineQuestions;
    return IDOK;
}

TEST_F(Melvane4ViewSpanToolsTest, OkOnTheLineEndBarlineJoinsItsTwoColumns)
{
    CSystemManager* manager = document->GetScore()->GetPart(0)->GetSystemManager();
    const std::size_t systems = manager->GetSystemCount();
    palette().SetModeFlags(modeGroup, modeDelete);
    ASSERT_NE(LineEndBarline(), nullptr);
    const AfxMessageBoxHandler previous = AfxSetMessageBoxHandler(&ScriptedOk);
    g_barlineQuestions = 0;
    ExpectStep("Delete barline", [&] { Click(BoxPoint(*LineEndBarline())); });
    AfxSetMessageBoxHandler(previous);
    // One question in all: the undo and redo within ExpectStep must not ask again.
    EXPECT_EQ(g_barlineQuestions, 1);
    EXPECT_EQ(manager->GetSystemCount(), systems - 1);
}

TEST_F(Melvane4ViewSpanToolsTest, CapsLockKeepsTheStripAndClusterKeepsItsNotehead)
{
    Tool(toolNoteQuarter);
    CStemChunk* stem = InsertQuarterG4(1);
    ASSERT_NE(stem, nullptr);
    const ScoreId id = stem->GetId();
    CMeasureStrip* first = Strip();
    CMeasureStrip* second = context->GetLine()->GetStrips().at(1).get();
    CScoreDrawContext& dc = context->GetDrawContext();
    // StepToY works on the selected staff, so the second strip is selected before the point is
    // built.
    dc.SelectStaff(second);
    const CPoint scroll = view->GetScrollPosition();
    // Page to client pixels, rounded up: a left edge of 1000 plus 600 at zoom 50 gives 800, then
    // the scroll is taken off and the ruler band added.
    const CPoint onSecond(static_cast<int>(std::ceil((second->GetLeft() + 600) * context->GetZoom() / 100)) -
                              scroll.x + CScoreRuler::kBand,
                          dc.StepToY(0x88004) - scroll.y + CScoreRuler::kBand);

    SetCapsLockProvider([] { return true; });
    context->HitTest(view->MakePointRecord(onSecond), false, 0);
    EXPECT_EQ(context->GetStrip(), first) << "Caps Lock holds the strip";
    const QPoint onStem = BoxPoint(StemById(id));
    context->HitTest(view->MakePointRecord(CPoint(onStem.x(), onStem.y())), false, 0);
    ASSERT_NE(context->GetHitBox(), nullptr) << "boxes of the held strip are still hovered";
    EXPECT_EQ(context->GetHitBox()->GetOwner(), StemById(id));
    // An empty provider ends the simulated Caps Lock, and the very point that was held back now
    // selects the second strip.
    SetCapsLockProvider({});
    context->HitTest(view->MakePointRecord(onSecond), false, 0);
    EXPECT_EQ(context->GetStrip(), second);

    // Cluster: leaving the notehead keeps it as the target of the next click.
    palette().ClearToolSelection(true);
    Tool(16409);
    CNoteChunk* note = StemById(id)->GetFirstNote();
    const QPoint onHead = BoxPoint(note);
    context->HitTest(view->MakePointRecord(CPoint(onHead.x(), onHead.y())), false, 0);
    ASSERT_NE(context->GetHitBox(), nullptr);
    CChunkBox* head = context->GetHitBox();
    const QPoint empty = ClientPoint(FreeX(2, kSecondLine), kSecondLine);
    context->HitTest(view->MakePointRecord(CPoint(empty.x(), empty.y())), false, 0);
    EXPECT_EQ(context->GetHitBox(), head);

    palette().ClearToolSelection(true);
    Tool(toolNoteQuarter);
    // The same two points are visited again with the quarter tool, so the different outcome can
    // only come from the tool.
    context->HitTest(view->MakePointRecord(CPoint(onHead.x(), onHead.y())), false, 0);
    context->HitTest(view->MakePointRecord(CPoint(empty.x(), empty.y())), false, 0);
    EXPECT_NE(context->GetHitBox(), head) << "without the Cluster tool the box goes";
}

} // namespace
} // namespace jx::test
