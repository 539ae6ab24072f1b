// Palette tools clicked on the sample with QTest through the real score
// view: each click is one named step whose undo and redo give back the
// dumps before and after it.
#include "Melvane4ViewToolsFixture.h"

#include "Items/CLongPedalChunk.h"
#include "Items/CPedalChunk.h"

namespace jx::test {
namespace {

// Clicks palette tools on fixed places of the sample score and checks the score model, the layout
// boxes and the undo history afterwards. A test typically picks a tool with Tool, puts in a G4
// chord with InsertQuarterG4, and wraps the click under test in ExpectStep together with the name
// the undo step must have. The palette is one shared instance holding both the chosen tool and the
// mode flags, so the order of ClearToolSelection, Tool and SetModeFlags decides what a click does.
// Chords are mostly looked up again by place or id after a step, not kept as pointers across its
// undo and redo.
TEST_F(Melvane4ViewToolsTest, QuarterToolPlacesAG4OnTheSecondLineAndNothingFarAboveTheStaff)
{
    Tool(toolNoteQuarter);
    CStemChunk* stem = InsertQuarterG4(1);
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetCode(), 4) << "a quarter";
    EXPECT_EQ(stem->GetNoteCount(), 1u);

    // The count is taken after the insertion, so a difference can come from the high click alone.
    const int steps = document->GetHistory().GetUndoCount();
    Click(ClientPoint(FreeX(1, kSecondLine), 0x88008 + 12));
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps) << "twelve steps above the top line";
}

// The sample's measures are full: a chord put between two others has no
// room of its own until the system is spaced again.
TEST_F(Melvane4ViewToolsTest, WithAutoSpacingAnInsertedChordGetsRoomOfItsOwn)
{
    // The first argument picks the flags to change and the second gives their new value, so the
    // same constant twice switches the flag on and a second argument of 0 switches it off.
    CPaletteManager::Instance().SetModeFlags(modeAutoSpacing, modeAutoSpacing);
    Tool(toolNoteQuarter);
    ASSERT_NE(InsertQuarterG4(1), nullptr);
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    // Chords without a box on this strip are left out. A box's left and right may come in either
    // order, so each span is stored with the smaller one first.
    for (CStemChunk* stem : StemsIn(Measure(1)))
        if (CChunkBox* box = stem->FindBox(Strip()))
            spans.emplace_back(std::min(box->left, box->right), std::max(box->left, box->right));
    // With fewer than two spans the loop below would compare nothing and the test would pass
    // emptily.
    ASSERT_GE(spans.size(), 2u);
    std::sort(spans.begin(), spans.end());
    // After sorting, comparing neighbours is enough. Touching is allowed: a span ending at 100 may
    // be followed by one starting at 100, but not by one starting at 99.
    for (std::size_t k = 1; k < spans.size(); ++k)
        EXPECT_LE(spans[k - 1].second, spans[k].first) << "chord " << k << " overlaps the one before it";
}

TEST_F(Melvane4ViewToolsTest, ASecondaryClickOnAChordFlipsIt)
{
    Tool(toolNoteQuarter);
    CStemChunk* stem = InsertQuarterG4(1);
    ASSERT_NE(stem, nullptr);
    // Read before the click, because the flip is judged against the direction the chord had at
    // first.
    const bool down = stem->IsStemDown();
    ExpectStep("Flip selected stems", [&] { Click(BoxPoint(stem), Qt::RightButton); });
    EXPECT_NE(StemAt(Measure(1), kSecondLine)->IsStemDown(), down);
}

TEST_F(Melvane4ViewToolsTest, LeftBeamHandsOverToRightBeamAndBack)
{
    // InsertQuarterG4 clicks with whichever note value is chosen, so despite its name it puts in
    // eighths here.
    Tool(toolNoteEighth);
    Tool(toolLeftBeam);
    InsertQuarterG4(1);
    // An insertion with one beam tool selects the opposite one, so two clicks in a row can open
    // and close a beam without a visit to the palette.
    EXPECT_TRUE(CPaletteManager::Instance().IsToolSelected(toolRightBeam));
    InsertQuarterG4(2);
    EXPECT_TRUE(CPaletteManager::Instance().IsToolSelected(toolLeftBeam));
}

TEST_F(Melvane4ViewToolsTest, EighthsThatJoinABeamAreStepsThatUndoExactly)
{
    // Each insertion joins the beam beside it, by the beam tools and then by
    // auto-beaming; undo gives the beams' pieces back in their order (the
    // fixture's step compares the dumps before, after undo and after redo).
    Tool(toolNoteEighth);
    for (int tool : {toolRightBeam, toolLeftBeam, toolMiddleBeam, toolLeftBeam, toolRightBeam, toolMiddleBeam}) {
        // The hand-over between the beam tools may already have chosen the right one. After the
        // first round with toolRightBeam the selection has moved to toolLeftBeam, so the second
        // round picks nothing; the fifth round is the same the other way about.
        if (!CPaletteManager::Instance().IsToolSelected(tool))
            Tool(tool);
        InsertQuarterG4(3);
    }
    CPaletteManager::Instance().SetModeFlags(modeAutoBeaming, modeAutoBeaming);
    // The six insertions above all went into measure 3; these go to measures 0, 1 and 2, which
    // this test has not changed yet.
    for (int measure : {0, 1, 2})
        InsertQuarterG4(measure);
}

TEST_F(Melvane4ViewToolsTest, TheGhostNoteFollowsThePointerInTheViewsPaint)
{
    // Grey of the ghost head in a square around a client point.
    const auto ghostPixels = [this](QPoint at) {
        auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
        // Grabbing renders the viewport through its own paint code, so the ghost is counted as the
        // view draws it.
        const QImage shown = area->viewport()->grab().toImage();
        int grey = 0;
        // The window is 13 rows by 19 columns, 247 pixels, and reaches further left of the point
        // than right. Only the exact grey counts, so blended edge pixels are ignored, and the
        // contains check keeps the reading inside the image near its borders.
        for (int y = at.y() - 6; y <= at.y() + 6; ++y)
            for (int x = at.x() - 12; x <= at.x() + 6; ++x)
                if (shown.rect().contains(x, y) && shown.pixelColor(x, y) == QColor(0x80, 0x80, 0x80))
                    ++grey;
        return grey;
    };
    Tool(toolNoteQuarter);
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(view->HandleWidget())->viewport();
    const QPoint first = ClientPoint(FreeX(1, kSecondLine), kSecondLine);
    const QPoint second = ClientPoint(FreeX(0, kSecondLine), kSecondLine);
    ASSERT_LT(first.x(), viewport->width());
    // Without any grey here at the start, the pixels counted after the move must come from the
    // ghost.
    EXPECT_EQ(ghostPixels(first), 0);
    QTest::mouseMove(viewport, first);
    Settle();
    EXPECT_GT(ghostPixels(first), 10) << "the ghost head under the pointer";
    // The second place lies in another measure, so the two counting windows can tell the new ghost
    // from a leftover of the old one.
    QTest::mouseMove(viewport, second);
    Settle();
    EXPECT_GT(ghostPixels(second), 10);
    EXPECT_EQ(ghostPixels(first), 0) << "and no mark left where it was";
}

TEST_F(Melvane4ViewToolsTest, FermataAboveAndBelowTheMiddleOfTheChord)
{
    Tool(toolNoteQuarter);
    CStemChunk* stem = InsertQuarterG4(1);
    ASSERT_NE(stem, nullptr);
    // The note tool is dropped first, so that the click carries the fermata tool alone.
    CPaletteManager::Instance().ClearToolSelection(true);
    Tool(16439);
    ExpectStep("Insert fermata", [&] { Click(BoxPoint(StemAt(Measure(1), kSecondLine), true)); });
    // Above the chord is stored as 255 and below as 1. The cast makes the comparison hold for a
    // signed byte too, where the same bits read as -1.
    EXPECT_EQ(static_cast<std::uint8_t>(StemAt(Measure(1), kSecondLine)->GetFermata()), 255);
    // The lower half of the same chord is clicked while it still has its upper fermata; the one
    // value is replaced, and the step keeps the name of an insertion.
    ExpectStep("Insert fermata", [&] { Click(BoxPoint(StemAt(Measure(1), kSecondLine), false)); });
    EXPECT_EQ(StemAt(Measure(1), kSecondLine)->GetFermata(), 1);
}

TEST_F(Melvane4ViewToolsTest, KeyAndTimeSignaturesAreOneStepEach)
{
    Tool(16492);   // three flats: C minor
    ExpectStep("Change key signature", [&] { Click(ClientPoint(FreeX(1, kSecondLine), kSecondLine)); });
    CKeySignatureChunk* key = Measure(1)->GetKeySignature();
    ASSERT_NE(key, nullptr);
    // The new key must start at the clicked measure. Its count has no sign: 3 together with
    // IsFlats means three flats.
    EXPECT_EQ(key->GetFirstMeasure(), Measure(1));
    EXPECT_EQ(key->GetCount(), 3);
    EXPECT_TRUE(key->IsFlats());

    CPaletteManager::Instance().ClearToolSelection(true);
    Tool(16481);   // 6/8
    ExpectStep("Change time signature", [&] { Click(ClientPoint(FreeX(1, kSecondLine), kSecondLine)); });
    // The time signature is read from the measure's system, whereas the key signature above came
    // from the measure itself.
    CTimeSignatureChunk* time = Measure(1)->GetSystem()->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetNumerator(), 6);
    EXPECT_EQ(time->GetDenominator(), 8);
}

TEST_F(Melvane4ViewToolsTest, DeleteModeWithoutToolDeletesTheChord)
{
    Tool(toolNoteQuarter);
    ASSERT_NE(InsertQuarterG4(1), nullptr);
    CPaletteManager::Instance().ClearToolSelection(true);
    // The whole group is passed as the flags to change, so modeDelete replaces whichever mode of
    // the group was on.
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);
    ExpectStep("Delete note", [&] { Click(BoxPoint(StemAt(Measure(1), kSecondLine))); });
    EXPECT_EQ(StemAt(Measure(1), kSecondLine), nullptr);
}

TEST_F(Melvane4ViewToolsTest, AStemOfTheSameValueTakesANoteheadAndItsOwnPitchChangesTheNote)
{
    Tool(toolNoteQuarter);
    CStemChunk* stem = InsertQuarterG4(1);
    ASSERT_NE(stem, nullptr);
    // The next click aims above the head, which meets the stem only if the stem points up.
    ASSERT_FALSE(stem->IsStemDown()) << "a G4 chord stands upward";
    // Up the stem, above the head: a second head at that step.
    const std::int32_t fifthAbove = kSecondLine + 4;
    // Pitches count in staff steps, so four above G4 is D5, a fifth higher. The column point keeps
    // the chord's horizontal place, and the click therefore adds to this chord instead of starting
    // another.
    ExpectStep("Add notehead", [&] { Click(ColumnPoint(StemAt(Measure(1), kSecondLine), fifthAbove)); });
    stem = StemAt(Measure(1), kSecondLine);
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetNoteCount(), 2u);
    EXPECT_NE(stem->FindNoteByPitch(fifthAbove), nullptr);

    // One of its own pitches: the chord is changed, no head added.
    ExpectStep("Change note", [&] { Click(ColumnPoint(StemAt(Measure(1), kSecondLine), kSecondLine)); }, false);
    // The head count staying at 2 shows that a click on an existing pitch takes the change path,
    // not the add path.
    EXPECT_EQ(StemAt(Measure(1), kSecondLine)->GetNoteCount(), 2u);
}

TEST_F(Melvane4ViewToolsTest, AChordChangedToAnotherValueLeavesItsBeam)
{
    Tool(toolNoteEighth);
    CStemChunk* first = InsertQuarterG4(1);
    ASSERT_NE(first, nullptr);
    // The id outlives the edit and the undo and redo below, so the chord is found through it from
    // here on.
    const ScoreId firstId = first->GetId();
    // The beam is made directly in a transaction, without the beam tools, so that the test rests
    // only on the change of value.
    Edit(44158, [&](CEditTransaction& transaction) { StemById(firstId)->BeamToNext(transaction); });
    ASSERT_NE(StemById(firstId)->GetBeamData(), nullptr) << "beamed to the chord after it";

    CPaletteManager::Instance().ClearToolSelection(true);
    Tool(toolNoteQuarter);
    // Clicking the chord's own pitch with another note value changes the whole chord. A quarter
    // cannot stay in a beam, so the beam data must be gone while the id is still the same.
    ExpectStep("Change note", [&] { Click(ColumnPoint(StemById(firstId), kSecondLine)); });
    ASSERT_NE(StemById(firstId), nullptr);
    EXPECT_EQ(StemById(firstId)->GetCode(), 4) << "a quarter now";
    EXPECT_EQ(StemById(firstId)->GetBeamData(), nullptr);
}

TEST_F(Melvane4ViewToolsTest, FlatInDeleteModeTakesOnlyANotesAccidentalAndNothingOfARest)
{
    Tool(toolNoteQuarter);
    ASSERT_NE(InsertQuarterG4(1), nullptr);
    CPaletteManager& palette = CPaletteManager::Instance();
    palette.ClearToolSelection(true);
    Tool(toolRestBreve + 4);   // a quarter rest
    // The rest goes into measure 2, away from the chord in measure 1, so each later click can hit
    // only the item it is meant for.
    ExpectStep("Insert rest", [&] { Click(ClientPoint(FreeX(2, kSecondLine), kSecondLine)); });
    ASSERT_NE(FirstRest(), nullptr);

    palette.ClearToolSelection(true);
    Tool(toolFlat);
    // Looks the note up at every call, since the steps between the calls undo and redo the changes
    // to it.
    const auto note = [&] { return StemAt(Measure(1), kSecondLine)->GetFirstNote(); };
    ExpectStep("Insert accidental", [&] { Click(BoxPoint(note())); });
    ASSERT_EQ(note()->GetAccidental(), kAccidentalFlat);

    palette.SetModeFlags(modeGroup, modeDelete);
    palette.ClearToolSelection(true);
    Tool(toolFlat);
    // In delete mode the same click takes the flat away, yet the step is still named as an
    // insertion.
    ExpectStep("Insert accidental", [&] { Click(BoxPoint(note())); });
    ASSERT_NE(StemAt(Measure(1), kSecondLine), nullptr) << "the chord stays";
    EXPECT_EQ(note()->GetAccidental(), 0);

    // Both the dump and the step count are kept: the count shows a step that was opened, the dump
    // a change made outside any step.
    const std::string before = Dump();
    const int steps = document->GetHistory().GetUndoCount();
    Click(BoxPoint(FirstRest()));
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps) << "a rest has no accidental";
    EXPECT_EQ(Dump(), before);
}

TEST_F(Melvane4ViewToolsTest, DeleteModeTakesPedalLinesAndMarksWithTheirOwnToolOrNoneAndUndoGivesThemBack)
{
    // The line runs from measure 1 to measure 3 with a pedal step in measure 2, and the single
    // mark stands in measure 0, outside the line, so each can be clicked without hitting the
    // other.
    Edit(kIdsInsertPedal, [&](CEditTransaction& transaction) {
        CLongPedalChunkData* line = CreatePedalLine(transaction, CLongPedalChunkData::kKindWithChanges, *Measure(1),
                                                    0x100, *Measure(3), 0x100);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(InsertPedalStep(transaction, *Measure(2), 0x100, *line), nullptr);
        ASSERT_NE(InsertPedalMark(transaction, *Measure(0), 0x100, CPedalChunk::kKindDown), nullptr);
    });
    // Finds a box by the tag of the item that owns it and gives null when there is none, which is
    // how the deletion is recognised below.
    const auto boxOf = [&](std::uint32_t tag) {
        return FindStripBox(Strip()->GetBoxes(), [&](const CChunkBox& box) { return box.GetOwner()->GetTag() == tag; });
    };
    // A pedal line's pieces (its members) and the invisible copies of its
    // steps and of the marks on the grand staff's other staff are made anew
    // by every layout and are never stored: their ids differ after any
    // relayout. The steps, the line's values and the copies' places must
    // come back.
    const auto withoutRebuiltIds = [](const std::string& dump) {
        // The masks are applied one after the other, each to the result of the one before, and the
        // finished text is what the dumps are compared by.
        const std::string copies = MaskNumbersBetween(MaskNumbersBetween(dump, "item", "lpv~"), "item", "pdv~");
        return MaskNumbersBetween(copies, "members", "pieces", "ped- ");
    };
    struct Case {
        std::uint32_t tag;
        int tool;
        const char* step;
    };
    // A tool of 0 stands for no tool at all. The line is deleted once with its own tool and once
    // without, the mark only without.
    const Case cases[] = {
        {CLongPedalChunk::kTag, CLongPedalChunkData::kToolWithChanges, "Delete pedal"},
        {CLongPedalChunk::kTag, 0, "Delete pedal"},
        {CPedalChunk::kTag, 0, "Delete symbol"},
    };
    CPaletteManager& palette = CPaletteManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Looked up in each round, because the relayout at the end of the previous one makes boxes
        // anew.
        CChunkBox* box = boxOf(c.tag);
        ASSERT_NE(box, nullptr);
        palette.ClearToolSelection(true);
        if (c.tool != 0)
            Tool(c.tool);
        palette.SetModeFlags(modeGroup, modeDelete);
        ExpectStep(c.step, [&] { Click(BoxPoint(*box)); }, true, withoutRebuiltIds);
        EXPECT_EQ(boxOf(c.tag), nullptr) << "deleted whole";
        // ExpectStep ends with the deletion redone, so one more undo brings the item back for the
        // next case. The relayout and redraw must follow here, since boxOf reads the strip's
        // boxes.
        ASSERT_TRUE(document->GetHistory().Undo());
        context->RelayoutAndSync();
        view->RedrawNow();
    }
}

TEST_F(Melvane4ViewToolsTest, SingleBarlineToolOnARepeatAtTheLineEndKeepsTheLineEndForm)
{
    CChunkBox* box = LineEndBarline();
    ASSERT_NE(box, nullptr);
    // Sets up the repeat directly in the model; the palette tool is used only for the change under
    // test.
    Edit(44117, [&](CEditTransaction& transaction) {
        static_cast<CBarlineChunk*>(box->GetOwner())->SetParam(transaction, 0, 7);
    });
    Tool(16456);
    // The barline is looked up inside the step and again after it, as its box may have been
    // rebuilt by then.
    ExpectStep("Change barline", [&] { Click(BoxPoint(*LineEndBarline())); });
    // The tool must not leave a plain inner barline here: at the end of a line the result is kind
    // 4.
    EXPECT_EQ(static_cast<CBarlineChunk*>(LineEndBarline()->GetOwner())->GetKind(), 4);
}

TEST_F(Melvane4ViewToolsTest, WithHiddenSymbolsAndNoToolAClickHidesACrescendoAndShowsItAgain)
{
    Edit(44115, [&](CEditTransaction& transaction) {
        ASSERT_NE(CCrescendoChunkData::Insert(transaction, *Measure(1), 0, *Measure(2), 0x100, 2), nullptr);
    });
    ASSERT_NE(CrescendoBox(), nullptr);
    CPaletteManager& palette = CPaletteManager::Instance();
    palette.ClearToolSelection(true);
    palette.SetModeFlags(modeHiddenSymbols, modeHiddenSymbols);
    ExpectStep("Change chunk visibility", [&] { Click(BoxPoint(*CrescendoBox())); });
    ASSERT_NE(CrescendoBox(), nullptr) << "hidden symbols shown: the hidden crescendo keeps its place";
    EXPECT_TRUE(CrescendoBox()->GetOwner()->IsHidden());
    // A second click shows it again.
    ExpectStep("Change chunk visibility", [&] { Click(BoxPoint(*CrescendoBox())); });
    ASSERT_NE(CrescendoBox(), nullptr);
    EXPECT_FALSE(CrescendoBox()->GetOwner()->IsHidden());

    // The third click hides the crescendo once more, so that switching the mode off has something
    // to take away.
    ExpectStep("Change chunk visibility", [&] { Click(BoxPoint(*CrescendoBox())); });
    palette.SetModeFlags(modeHiddenSymbols, 0);
    // No step follows the change of mode, so the test asks for the redraw itself before looking
    // for the box.
    view->RedrawNow();
    EXPECT_EQ(CrescendoBox(), nullptr) << "hidden symbols not shown: nothing of it on the strip";
}

TEST_F(Melvane4ViewToolsTest, StaccatoInDeleteModeClearsTheSelectedChordsOrOnlyItsOwnMark)
{
    Tool(toolNoteQuarter);
    const ScoreId first = InsertQuarterG4(1)->GetId();
    const ScoreId second = InsertQuarterG4(2)->GetId();
    CPaletteManager& palette = CPaletteManager::Instance();
    // Two tools on two chords make four separate steps, after which both chords carry both marks.
    for (int tool : {16434, 16437})   // staccato, accent
        for (ScoreId id : {first, second}) {
            palette.ClearToolSelection(true);
            Tool(tool);
            // The upper half of the up stem: a neighbour whose stem goes down
            // may reach across the middle of its box.
            ExpectStep("Change articulation", [&] { Click(BoxPoint(StemById(id), true)); });
        }
    // Gives staccato and accent, in this order, as present or not; any value other than 0 counts
    // as present.
    const auto marks = [&](ScoreId id) {
        const CStemArticulations& all = StemById(id)->GetArticulations();
        return std::pair(all.Get(articulationStaccato) != 0, all.Get(articulationAccent) != 0);
    };
    ASSERT_EQ(marks(first), std::pair(true, true));
    ASSERT_EQ(marks(second), std::pair(true, true));

    palette.SetModeFlags(modeGroup, modeDelete);
    palette.ClearToolSelection(true);
    Tool(16434);
    // With both chords selected, one click on the first must clear the second as well, and the
    // accents along with the staccatos.
    StemById(first)->Select();
    StemById(second)->Select();
    ExpectStep("Delete articulation", [&] { Click(BoxPoint(StemById(first))); });
    EXPECT_EQ(marks(first), std::pair(false, false)) << "every mark of every selected chord";
    EXPECT_EQ(marks(second), std::pair(false, false));

    // Brings all four marks back. The chords are then deselected by hand, so that the next click
    // works on the clicked chord alone and takes only the mark of the chosen tool.
    ASSERT_TRUE(document->GetHistory().Undo());
    context->RelayoutAndSync();
    view->RedrawNow();
    StemById(first)->Deselect();
    StemById(second)->Deselect();
    ExpectStep("Delete articulation", [&] { Click(BoxPoint(StemById(second))); });
    EXPECT_EQ(marks(second), std::pair(false, true)) << "only the staccato";
    EXPECT_EQ(marks(first), std::pair(true, true));
}

// Kept at namespace scope because the message box handler is a plain function and cannot capture a
// counter; the test sets it to 0 before use.
int g_confirmations = 0;
// Answers Cancel without showing a box, which would otherwise wait for a user.
int ScriptedCancel(const char*, UINT, UINT)
{
    ++g_confirmations;
    return IDCANCEL;
}

TEST_F(Melvane4ViewToolsTest, DeletingTheBarlineAtTheLineEndAsksFirst)
{
    const AfxMessageBoxHandler previous = AfxSetMessageBoxHandler(&ScriptedCancel);
    g_confirmations = 0;
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);
    CChunkBox* box = LineEndBarline();
    const std::string before = Dump();
    const int steps = document->GetHistory().GetUndoCount();
    if (box)
        Click(BoxPoint(*box));
    // The previous handler is put back before the first ASSERT, because a failing ASSERT leaves
    // the test at once and later tests would keep the scripted answer. That is also why a null box
    // is only skipped above and reported here.
    AfxSetMessageBoxHandler(previous);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(g_confirmations, 1);
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps) << "Cancel opens no step";
    EXPECT_EQ(Dump(), before);
}

TEST_F(Melvane4ViewToolsTest, DeleteModeClearsAnEmptyRepeatLastMeasure)
{
    Edit(44087, [&](CEditTransaction& transaction) { Measure(2)->SetRepeatLast(transaction, true); });
    ASSERT_TRUE(Measure(2)->IsRepeatLast());
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);
    // A place of the measure on the staff where no item's box lies.
    std::int32_t free = 0;
    // Walks the strip in steps of 20 until a place fits: it must belong to measure 2, lie more
    // than 600 into it, and hit no box in delete mode on the second line. A result of 0 means
    // nothing was found.
    for (std::int32_t x = Strip()->GetLeft(); x < Strip()->GetRight() && !free; x += 20) {
        CMeasure* found = nullptr;
        std::int32_t offset = 0;
        CChunkBox* box = nullptr;
        if (Strip()->XToMeasure(x, found, &offset, false) && found == Measure(2) && offset > 600 &&
            !Strip()->HitBox(x, kSecondLine, modeDelete, 0, 0, box))
            free = x;
    }
    ASSERT_NE(free, 0);
    ExpectStep("Delete 'Repeat last measure' symbol", [&] { Click(ClientPoint(free, kSecondLine)); });
    EXPECT_FALSE(Measure(2)->IsRepeatLast());
}

TEST_F(Melvane4ViewToolsTest, AnotherStripUnhoversTheOldBoxAndTheCaretHidesLeftOfTheStrip)
{
    Tool(toolNoteQuarter);
    CStemChunk* stem = InsertQuarterG4(1);
    ASSERT_NE(stem, nullptr);
    const QPoint onStem = BoxPoint(stem);
    // The hit test is called directly with a point record, so hovering is checked without any
    // click or mouse event.
    context->HitTest(view->MakePointRecord(CPoint(onStem.x(), onStem.y())), false, 0);
    ASSERT_NE(context->GetHitBox(), nullptr);
    EXPECT_EQ(context->GetHitBox()->GetOwner(), stem);
    EXPECT_TRUE(stem->IsHighlighted());

    // The middle line of the second staff, left of its first measure's items.
    CMeasureStrip* second = context->GetLine()->GetStrips().at(1).get();
    CScoreDrawContext& dc = context->GetDrawContext();
    // The staff is selected before StepToY is asked, so that the height belongs to the second
    // staff.
    dc.SelectStaff(second);
    const CPoint scroll = view->GetScrollPosition();
    // The strip's left edge is scaled by the zoom in percent, shifted by the scroll position and
    // the ruler band, and moved 2 pixels inward. A left edge of 400 at 150 percent gives 600;
    // scrolled by 230 that is 370, plus the band and 2.
    const CPoint below(static_cast<int>(std::ceil(second->GetLeft() * context->GetZoom() / 100)) - scroll.x +
                           CScoreRuler::kBand + 2,
                       dc.StepToY(0x88004) - scroll.y + CScoreRuler::kBand);
    EXPECT_TRUE(context->HitTest(view->MakePointRecord(below), false, 0)) << "the strip changed";
    EXPECT_EQ(context->GetStrip(), second);
    EXPECT_FALSE(stem->IsHighlighted()) << "the old box is un-hovered";

    // Going back to the first chord gives the caret a valid place to show at, so that its hiding
    // below is a real change.
    const TBandPoint inside = view->MakePointRecord(CPoint(onStem.x(), onStem.y()));
    context->HitTest(inside, false, 0);
    context->UpdateCaret(CPoint(inside.deviceX, inside.deviceY));
    EXPECT_TRUE(context->GetCaret()->visible);
    // Off every strip: no box any more, and the pointer lies left of the strip.
    context->HitTest(view->MakePointRecord(CPoint(1, onStem.y())), false, 0);
    EXPECT_EQ(context->GetHitBox(), nullptr);
    context->UpdateCaret(CPoint(1, inside.deviceY));
    EXPECT_FALSE(context->GetCaret()->visible) << "left of the strip";
}

TEST_F(Melvane4ViewToolsTest, SampleWithFourInsertedNotes)
{
    // The whole first line in sight, as a user would look at it.
    FrameOf(document)->HandleWidget()->resize(1950, 760);
    Settle();
    view->ScrollToPosition(CPoint(230, 300));
    view->RedrawNow();
    CPaletteManager::Instance().SetModeFlags(modeAutoSpacing, modeAutoSpacing);
    Tool(toolNoteQuarter);
    // Measure 3 is used twice, so its second insertion must find room beside the first.
    for (int measure : {1, 2, 3, 3})
        EXPECT_NE(InsertQuarterG4(measure), nullptr) << measure;
    view->RedrawNow();
    QImage image(view->HandleWidget()->size(), QImage::Format_RGB32);
    view->HandleWidget()->render(&image);
    const QString folder = QStringLiteral(MELVANE_SOURCE_DIR "/docs/screenshots");
    // The picture goes into the source tree only on request; an ordinary run renders it in memory
    // and leaves no file.
    if (qEnvironmentVariableIsSet("MELVANE_WRITE_SCREENSHOTS"))
        EXPECT_TRUE(image.save(folder + "/score-view-inserted-notes.png"));
    EXPECT_FALSE(image.isNull());
}

} // namespace
} // namespace jx::test
