// Symbol, clef, measure and barline tools clicked on the sample through the
// real score view; the dialogs they open are scripted through the
// controller's dialog factory.
#include "Melvane4ViewToolsFixture.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CBreathExpressionChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CGuitarChordChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CJumpChunk.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CSimpleMeasureChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTextChunk.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <map>
#include <optional>

namespace jx::test {
namespace {

// Answers each dialog as the test set it; an unset answer cancels.
class ScriptedScoreDialogs : public IScoreDialogFactory {
public:
    // The offered values are stored before the answer is looked at, so a test can read what the
    // tool proposed even when the dialog is cancelled. On a cancel the three references keep what
    // the caller put in them.
    bool RunTempoMark(int& beatNote, int& dots, int& tempo) override
    {
        shownTempo = {beatNote, dots, tempo};
        if (!tempoAnswer)
            return false;
        beatNote = (*tempoAnswer)[0];
        dots = (*tempoAnswer)[1];
        tempo = (*tempoAnswer)[2];
        return true;
    }
    bool RunAlternativeEnding(std::uint32_t& mask) override
    {
        shownMask = mask;
        if (!endingAnswer)
            return false;
        mask = *endingAnswer;
        return true;
    }
    // An answer that holds an empty string is still a confirmed dialog and returns true. Only a
    // missing answer returns false, and the expression test relies on that difference.
    bool RunExpression(CString& text) override
    {
        shownText = text;
        if (!expressionAnswer)
            return false;
        text = *expressionAnswer;
        return true;
    }

    // An answer is not used up by a run: it serves each later dialog of its kind until the test
    // assigns another.
    std::optional<std::array<int, 3>> tempoAnswer;
    std::optional<std::uint32_t> endingAnswer;
    std::optional<CString> expressionAnswer;
    std::array<int, 3> shownTempo{};
    // The start value has all bits set, so reading 0 afterwards proves that the dialog ran and was
    // offered an empty mask. The text below starts as "unset" for the same reason, since an empty
    // string is a value the tool really offers.
    std::uint32_t shownMask = 0xFFFFFFFF;
    CString shownText = "unset";
};

// Counted from 0x88000, this word is 10 steps up and the next one 2 steps down. With two steps
// from line to line, the staff's five lines lie at 0x88000 to 0x88008.
constexpr std::int32_t kAboveStaff = 0x8800A;   // a space above the top line
constexpr std::int32_t kBelowStaff = 0x87FFE;   // a space below the bottom line

// The dump without what the model derives again after a step rather than
// records in it: the MIDI keys of notes that an undo puts back, and the ids
// of visiting pedal copies, made anew each time.
std::string WithoutDerivedLinks(const std::string& dump)
{
    // Both strings of a comparison have to go through this masking. A difference that lies only in
    // the masked numbers does not show, so use it just for steps that touch those links.
    return MaskNumbersBetween(WithoutCachedMidiKeys(dump), "item", "pdv~");
}

// The helpers compare ids from before and after a click, because undo and redo can put a different
// object in an item's place. For the same reason measures, barlines and stems are mostly looked up
// again after a step instead of being kept as pointers.
class Melvane4ViewSymbolToolsTest : public Melvane4ViewToolsTest {
protected:
    void Only(int tool)
    {
        // Clearing first leaves the given tool as the single selected one; otherwise a tool picked
        // earlier in the test could still take part in the click.
        CPaletteManager::Instance().ClearToolSelection(true);
        Tool(tool);
    }
    // The items of the tag in the measure, by id.
    static std::set<ScoreId> Ids(CMeasure* measure, std::uint32_t tag)
    {
        std::set<ScoreId> ids;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (measure->GetChunk(c)->GetTag() == tag)
                ids.insert(measure->GetChunk(c)->GetId());
        return ids;
    }
    // The one item of the tag the last step added to the measure.
    static CMeasureChunk* Added(CMeasure* measure, std::uint32_t tag, const std::set<ScoreId>& before)
    {
        CMeasureChunk* added = nullptr;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (CMeasureChunk* chunk = measure->GetChunk(c); chunk->GetTag() == tag && !before.count(chunk->GetId())) {
                // This check does not stop the loop: a second new item is reported as a failure,
                // and the later one is returned. With no new item the result is null, which
                // callers have to test for, or expect when nothing should have been added.
                EXPECT_EQ(added, nullptr) << "one new item";
                added = chunk;
            }
        return added;
    }
    // Clicks the tool above the staff in the measure as one named step;
    // the item of the tag it added.
    CMeasureChunk* PlaceAbove(int tool, const char* step, int measureIndex, std::uint32_t tag,
                              std::int32_t stepWord = kAboveStaff)
    {
        // The order matters: the tool is chosen, the ids are noted, and only then does the click
        // run. The search for the new item comes after the step check has finished, so the
        // returned pointer belongs to the state after redo and can be clicked or read by the
        // caller.
        Only(tool);
        const std::set<ScoreId> before = Ids(Measure(measureIndex), tag);
        // The free place is sought at the same height that is then clicked, so the click meets
        // empty space and not an existing symbol, which could be replaced or edited instead.
        const std::int32_t x = FreeX(measureIndex, stepWord);
        const auto click = [&] { Click(ClientPoint(x, stepWord)); };
        // A pedal mark's visiting copies take new ids each time they are made.
        if (tag == MakeScoreTag("pedl"))
            ExpectStepUpToDerivedLinks(step, click);
        else
            ExpectStep(step, click);
        return Added(Measure(measureIndex), tag, before);
    }
    // As ExpectStep, for steps whose undo and redo leave the derived links
    // to the next pass that rebuilds them.
    void ExpectStepUpToDerivedLinks(const char* name, const std::function<void()>& action)
    {
        COperationHistory& history = document->GetHistory();
        const std::string before = WithoutDerivedLinks(Dump());
        const int steps = history.GetUndoCount();
        action();
        // A fatal failure here leaves only this helper, not the test that called it. It keeps the
        // undo below from reverting an unrelated earlier step when the action recorded none.
        ASSERT_EQ(history.GetUndoCount(), steps + 1) << name;
        EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString(name));
        const std::string after = WithoutDerivedLinks(Dump());
        // Without this check an action that recorded a step but changed nothing would pass, since
        // undo and redo would then trivially match.
        EXPECT_NE(after, before);
        view->OnEditUndo();
        EXPECT_EQ(WithoutDerivedLinks(Dump()), before) << name;
        view->OnEditRedo();
        EXPECT_EQ(WithoutDerivedLinks(Dump()), after) << name;
        // The redo leaves derived links and boxes behind the model. Laying out and drawing again
        // brings them up to date, so that the test's next click can find its target.
        context->RelayoutAndSync();
        view->RedrawNow();
    }
    void ExpectNoStep(const std::function<void()>& action)
    {
        // The full dump is compared here, without masking, because an action that opens no step
        // must not alter even derived values.
        const std::string before = Dump();
        const int steps = document->GetHistory().GetUndoCount();
        action();
        EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
        EXPECT_EQ(Dump(), before);
    }
    // The barline belongs to the measure's system, not to the measure, so it is fetched through
    // the system at each call and stays right after a step that replaces it.
    CBarlineChunk* BarlineAfter(int measureIndex) { return Measure(measureIndex)->GetSystem()->GetEndBarline(); }
    CChunkBox* BoxOf(CChunk* owner)
    {
        // The box is matched by the address of its owner, so pass a barline that is in the current
        // model. Tests check the result for null before they dereference it.
        return FindStripBox(Strip()->GetBarlineBoxes(), [&](const CChunkBox& box) { return box.GetOwner() == owner; });
    }

    // As a member of the derived class this object is destroyed before the base fixture. Tests
    // that hand its address to the context therefore set the factory back to null when they are
    // done with it.
    ScriptedScoreDialogs dialogs;
};

TEST_F(Melvane4ViewSymbolToolsTest, EachSimpleSymbolToolPlacesItsKindAsItsNamedStep)
{
    struct Case {
        int tool;
        std::uint32_t tag;
        int kind;
        const char* step;
    };
    const std::uint32_t tempo = MakeScoreTag("temp");
    const std::uint32_t pedal = MakeScoreTag("pedl");
    // The kind is written out in each row because the tool number does not give it by one rule.
    // For 16508 to 16515 it is the number less 16505, so 16512 gives 7, but 16554 gives 13 and
    // 16558 gives 15.
    const Case cases[] = {
        {16508, CDynaSymbolChunk::kTag, 3, "Insert 'ppp' dynamics"},
        {16512, CDynaSymbolChunk::kTag, 7, "Insert 'mf' dynamics"},
        {16515, CDynaSymbolChunk::kTag, 10, "Insert 'fff' dynamics"},
        {16554, CDynaSymbolChunk::kTag, 13, "Insert 'pppp' dynamics"},
        {16558, CDynaSymbolChunk::kTag, 15, "Insert 'fp' dynamics"},
        {16518, tempo, 1, "Insert 'Lento' tempo"},
        {16525, tempo, 8, "Insert 'Prestissimo' tempo"},
        {16562, tempo, 9, "Insert 'a tempo' tempo"},
        {16532, pedal, 1, "Insert pedal down 'Ped' mark"},
        {16533, pedal, 0, "Insert pedal down '*' mark"},
        {16551, CBreathChunk::kTag, 0, "Insert breath mark"},
    };
    // The symbols pile up in measure 2, since nothing is removed between rounds. Each round still
    // finds its own item because the ids and the free place are taken anew for every click.
    for (const Case& c : cases) {
        // The cast gives null both when nothing was added and when the item has another type, so
        // the one assertion below covers both cases.
        auto* symbol = dynamic_cast<CSimpleMeasureChunk*>(PlaceAbove(c.tool, c.step, 2, c.tag));
        ASSERT_NE(symbol, nullptr) << c.step;
        EXPECT_EQ(symbol->GetKind(), c.kind) << c.step;
        EXPECT_FALSE(symbol->IsHidden()) << c.step;
        // The bound is the top line's step word 0x88008 followed by two more hex digits. A symbol
        // placed at the clicked step 0x8800A reads about 0x8800A00 and so lies above it.
        EXPECT_GT(symbol->GetPitch(), 0x8800800) << c.step << ": at the click, above the staff";
    }

    // A rehearsal number is the number's character.
    auto* mark = dynamic_cast<CRehearsalChunk*>(PlaceAbove(16538, "Insert rehearsal number", 3, CRehearsalChunk::kTag));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetData().GetLine(0), std::u32string(U"3"));
}

TEST_F(Melvane4ViewSymbolToolsTest, ASymbolOnAnotherIsReplacedInPlaceAndHiddenSymbolsModeHidesNewOnes)
{
    auto* piano = dynamic_cast<CSimpleMeasureChunk*>(PlaceAbove(16510, "Insert 'p' dynamics", 2, CDynaSymbolChunk::kTag));
    ASSERT_NE(piano, nullptr);
    // Place and id are copied now because the next step removes this mark, after which the pointer
    // must not be read.
    const std::int32_t position = piano->GetPosition();
    const std::int32_t pitch = piano->GetPitch();
    const ScoreId id = piano->GetId();

    Only(16513);   // forte
    const std::set<ScoreId> before = Ids(Measure(2), CDynaSymbolChunk::kTag);
    // The click goes to the mark's own box and not to a free place; that is what makes the tool
    // replace the mark. The new one takes over the old position and pitch exactly, wherever in the
    // box the click fell.
    ExpectStep("Insert 'f' dynamics", [&] { Click(BoxPoint(piano)); });
    auto* forte = dynamic_cast<CSimpleMeasureChunk*>(Added(Measure(2), CDynaSymbolChunk::kTag, before));
    ASSERT_NE(forte, nullptr);
    EXPECT_EQ(forte->GetKind(), 8);
    EXPECT_EQ(forte->GetPosition(), position);
    EXPECT_EQ(forte->GetPitch(), pitch);
    EXPECT_EQ(Measure(2)->FindChunkById(id), nullptr) << "the piano mark went";

    CPaletteManager::Instance().SetModeFlags(modeHiddenSymbols, modeHiddenSymbols);
    auto* breath = PlaceAbove(16551, "Insert breath mark", 3, CBreathChunk::kTag);
    ASSERT_NE(breath, nullptr);
    EXPECT_TRUE(breath->IsHidden());
}

TEST_F(Melvane4ViewSymbolToolsTest, ADynamicOnAGrandStaffGetsAHiddenTwinUnlessTheDocumentSaysNo)
{
    CSystemManager* manager = context->GetPart()->GetSystemManager();
    // A fatal assertion inside a helper returns only from that helper. This wrapper ends the test
    // as well, so nothing below runs without a second staff.
    ASSERT_NO_FATAL_FAILURE(MakeGrandStaff());
    // The partner measure is the one in staff 1 with the same system index. It is looked up at
    // each call, so it stays valid after the undo and redo inside the step check.
    const auto lowerMeasure = [&] { return manager->GetStaff(1)->GetMeasure(Measure(2)->GetSystemIndex()); };
    // The lower staff's ids have to be noted before the click, because the placing helper watches
    // only the measure that is clicked.
    std::set<ScoreId> before = Ids(lowerMeasure(), CDynaSymbolChunk::kTag);
    ASSERT_NE(PlaceAbove(16511, "Insert 'mp' dynamics", 2, CDynaSymbolChunk::kTag, kBelowStaff), nullptr);
    auto* twin = dynamic_cast<CDynaSymbolChunk*>(Added(lowerMeasure(), CDynaSymbolChunk::kTag, before));
    ASSERT_NE(twin, nullptr) << "the twin in the partner staff";
    EXPECT_EQ(twin->GetKind(), 6);
    EXPECT_TRUE(twin->IsHidden());

    // The option is switched on between two insertions and the second one goes to another measure,
    // so the twin already made in measure 2 cannot be mistaken for a new one.
    Core().SetNumberedOption(8388, 1);
    const auto lowerThird = [&] { return manager->GetStaff(1)->GetMeasure(Measure(3)->GetSystemIndex()); };
    before = Ids(lowerThird(), CDynaSymbolChunk::kTag);
    ASSERT_NE(PlaceAbove(16511, "Insert 'mp' dynamics", 3, CDynaSymbolChunk::kTag, kBelowStaff), nullptr);
    EXPECT_EQ(Added(lowerThird(), CDynaSymbolChunk::kTag, before), nullptr) << "option 8388: no twin";
}

TEST_F(Melvane4ViewSymbolToolsTest, DeletingAGrandStaffDynamicTakesItsTwinInTheSameStep)
{
    CSystemManager* manager = context->GetPart()->GetSystemManager();
    ASSERT_NO_FATAL_FAILURE(MakeGrandStaff());
    const auto lower = [&](int measure) {
        return manager->GetStaff(1)->GetMeasure(Measure(measure)->GetSystemIndex());
    };
    // Ids are kept instead of pointers because the step check undoes and redoes each deletion,
    // which may build the items again.
    std::map<int, std::pair<ScoreId, ScoreId>> marks;   // measure: the mark and its twin
    for (int measure : {2, 3}) {
        const std::set<ScoreId> before = Ids(lower(measure), CDynaSymbolChunk::kTag);
        CMeasureChunk* mark = PlaceAbove(16511, "Insert 'mp' dynamics", measure, CDynaSymbolChunk::kTag, kBelowStaff);
        CMeasureChunk* twin = Added(lower(measure), CDynaSymbolChunk::kTag, before);
        ASSERT_NE(mark, nullptr);
        ASSERT_NE(twin, nullptr);
        marks[measure] = {mark->GetId(), twin->GetId()};
    }
    // With no tool selected, a click in delete mode acts on the symbol under the pointer.
    CPaletteManager::Instance().ClearToolSelection(true);
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);

    ExpectStep("Delete symbol", [&] { Click(BoxPoint(Measure(2)->FindChunkById(marks[2].first))); });
    EXPECT_EQ(Measure(2)->FindChunkById(marks[2].first), nullptr);
    EXPECT_EQ(lower(2)->FindChunkById(marks[2].second), nullptr) << "the twin went with the mark";
    EXPECT_NE(lower(3)->FindChunkById(marks[3].second), nullptr) << "another mark's twin stays";

    // The document that keeps dynamics untwinned leaves the partner staff alone.
    Core().SetNumberedOption(8388, 1);
    ExpectStep("Delete symbol", [&] { Click(BoxPoint(Measure(3)->FindChunkById(marks[3].first))); });
    EXPECT_EQ(Measure(3)->FindChunkById(marks[3].first), nullptr);
    EXPECT_NE(lower(3)->FindChunkById(marks[3].second), nullptr);
}

TEST_F(Melvane4ViewSymbolToolsTest, DeletingAGrandStaffHairpinTakesOnlyTheTwinOverTheSameStretch)
{
    CSystemManager* manager = context->GetPart()->GetSystemManager();
    ASSERT_NO_FATAL_FAILURE(MakeGrandStaff());
    const auto lower = [&](int measure) {
        return manager->GetStaff(1)->GetMeasure(Measure(measure)->GetSystemIndex());
    };
    const std::uint32_t piece = CHairpinTypes::Get().GetPieceTag();
    // A hairpin over measure 1 in each staff, and one in the lower staff
    // that ends elsewhere: only the one over the same stretch is the twin.
    // (Undo puts a deleted span back in its place in the staff's list, but
    // its markers, which the span makes again, after the others at their
    // position in a measure: the twin is made last so that the dumps compare.)
    Edit(44115, [&](CEditTransaction& transaction) {
        const auto growing = CDynamicCommonChunkData::subtypeGrowing;
        CHairpinChunkData::Insert(transaction, *Measure(1), 0, *Measure(2), 0, growing);
        CHairpinChunkData::Insert(transaction, *lower(1), 0, *lower(3), 0, growing);
        CHairpinChunkData::Insert(transaction, *lower(1), 0, *lower(2), 0, growing);
    });
    // A span made again by undo links its chords' velocity partners anew.
    const auto dump = [&] {
        return MaskNumbersBetween(Dump(), "members", "pieces");
    };
    CMeasureChunk* clicked = Measure(1)->FindChunkByTag(piece);
    ASSERT_NE(clicked, nullptr);
    // Both lower hairpins start in measure 1, so each has a piece there. The count has to fall
    // from 2 to 1: 2 would mean that the twin stayed, 0 that the longer hairpin went with it.
    ASSERT_EQ(Ids(lower(1), piece).size(), 2u);
    CPaletteManager::Instance().ClearToolSelection(true);
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);

    // The step is checked by hand here, because undo and redo have to be compared through the
    // masked dump above and not through the one the shared helper uses.
    COperationHistory& history = document->GetHistory();
    const int steps = history.GetUndoCount();
    const std::string before = dump();
    Click(BoxPoint(clicked));
    ASSERT_EQ(history.GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).front(), CString("Delete crescendo"));
    EXPECT_EQ(Measure(1)->FindChunkByTag(piece), nullptr);
    ASSERT_EQ(Ids(lower(1), piece).size(), 1u) << "the twin went, the longer hairpin stayed";
    const std::string after = dump();
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(dump(), before);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(dump(), after);
}

TEST_F(Melvane4ViewSymbolToolsTest, AClefToolPlacesAClefInTheMeasureAndChangesTheOneUnderThePointer)
{
    auto* bass = dynamic_cast<CClefChunk*>(PlaceAbove(16448, "Insert clef", 2, CClefChunk::kTag));
    ASSERT_NE(bass, nullptr);
    EXPECT_EQ(bass->GetKind(), clefBass);
    // The clef has to land inside the measure, not at its start.
    EXPECT_GT(bass->GetPosition(), 0);

    Only(16450);   // alto
    const std::set<ScoreId> before = Ids(Measure(2), CClefChunk::kTag);
    ExpectStep("Insert clef", [&] { Click(BoxPoint(bass)); });
    // Equal id sets mean that the existing clef was changed in place: a replacement would bring a
    // new id even though the number of clefs stayed the same.
    EXPECT_EQ(Ids(Measure(2), CClefChunk::kTag), before) << "no new clef";
    EXPECT_EQ(static_cast<CClefChunk*>(Measure(2)->FindChunkById(bass->GetId()))->GetKind(), clefAlto);
}

TEST_F(Melvane4ViewSymbolToolsTest, TheMetronomeMarkTakesTheDialogsValuesAndCancelOpensNoStep)
{
    Only(CTempoMarkChunk::kToolId);
    const std::int32_t x = FreeX(2, kAboveStaff);
    context->SetDialogFactory(&dialogs);
    // No answer is set yet, so this click cancels. The place stays free and is used again for the
    // confirmed click below.
    ExpectNoStep([&] { Click(ClientPoint(x, kAboveStaff)); });
    EXPECT_EQ(dialogs.shownTempo, (std::array<int, 3>{4, 0, 120})) << "a quarter, 120 a minute";

    // Each of the three values differs from the one offered, so a value that was left at its
    // default would show up in the comparison below.
    dialogs.tempoAnswer = std::array<int, 3>{5, 1, 90};
    const std::set<ScoreId> before = Ids(Measure(2), CTempoMarkChunk::kTag);
    ExpectStep("Insert tempo mark", [&] { Click(ClientPoint(x, kAboveStaff)); });
    auto* mark = dynamic_cast<CTempoMarkChunk*>(Added(Measure(2), CTempoMarkChunk::kTag, before));
    ASSERT_NE(mark, nullptr);
    int beat = 0, dots = 0, tempo = 0;
    mark->GetTempo(beat, dots, tempo);
    EXPECT_EQ((std::array<int, 3>{beat, dots, tempo}), (std::array<int, 3>{5, 1, 90}));
    EXPECT_TRUE(mark->IsShown());
    context->SetDialogFactory(nullptr);
}

TEST_F(Melvane4ViewSymbolToolsTest, TheExpressionToolInsertsAMarkAndEditsTheOneUnderThePointer)
{
    context->SetDialogFactory(&dialogs);
    Only(CExpressionChunk::kToolId);
    const std::int32_t x = FreeX(2, kAboveStaff);
    // This is a confirmed dialog with empty text, not a cancelled one, and it must not leave an
    // empty mark or a step behind.
    dialogs.expressionAnswer = CString();
    ExpectNoStep([&] { Click(ClientPoint(x, kAboveStaff)); });

    dialogs.expressionAnswer = CString("dolce");
    const std::set<ScoreId> before = Ids(Measure(2), CExpressionChunk::kTag);
    ExpectStep("Insert expression", [&] { Click(ClientPoint(x, kAboveStaff)); });
    EXPECT_EQ(dialogs.shownText, CString());
    CMeasureChunk* mark = Added(Measure(2), CExpressionChunk::kTag, before);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetUncommonName(), CString("dolce"));

    dialogs.expressionAnswer = CString("cantabile");
    // Clicking the mark's own box makes the tool edit it. The dialog has to be offered the present
    // text, "dolce", and the mark keeps its id.
    ExpectStep("Change expression", [&] { Click(BoxPoint(mark)); });
    EXPECT_EQ(dialogs.shownText, CString("dolce"));
    EXPECT_EQ(Ids(Measure(2), CExpressionChunk::kTag).size(), before.size() + 1) << "changed, not added";
    EXPECT_EQ(Measure(2)->FindChunkById(mark->GetId())->GetUncommonName(), CString("cantabile"));
    context->SetDialogFactory(nullptr);
}

TEST_F(Melvane4ViewSymbolToolsTest, JumpRepeatLastAndMultiRestTools)
{
    Only(16466);   // Fine
    CBarlineChunk* barline = BarlineAfter(1);
    ASSERT_NE(BoxOf(barline), nullptr);
    ExpectStep("Insert jump symbol", [&] { Click(BoxPoint(*BoxOf(barline))); });
    EXPECT_TRUE(BarlineAfter(1)->HasJumpOfKind(jumpFine));

    Only(16473);
    // Measure 0 has no measure before it, so the tool must do nothing there, while the same click
    // in measure 2 makes a step.
    ExpectNoStep([&] { Click(ClientPoint(FreeX(0, kSecondLine), kSecondLine)); });   // nothing to repeat
    ExpectStepUpToDerivedLinks("Insert 'Repeat last measure' symbol", [&] { Click(ClientPoint(FreeX(2, kSecondLine), kSecondLine)); });
    EXPECT_TRUE(Measure(2)->IsRepeatLast());

    Only(toolMultiRest);
    // The tool takes the length of the rest from the palette, so the count has to be set before
    // the click. It ends up on the measure's system.
    CPaletteManager::Instance().m_nMultiRestCount = 4;
    ExpectStepUpToDerivedLinks("Insert multi-measure rest symbol",
               [&] { Click(ClientPoint(FreeX(3, kSecondLine), kSecondLine)); });
    EXPECT_EQ(Measure(3)->GetSystem()->GetMultiRestCount(), 4);
}

TEST_F(Melvane4ViewSymbolToolsTest, ABarlineToolInsideAMeasureSplitsItsSystem)
{
    CSystemManager* manager = context->GetPart()->GetSystemManager();
    const std::size_t systems = manager->GetSystemCount();
    // The system is held across the split on purpose: it remains the part to the left and ends at
    // the new barline, so its end barline shows the kind that was inserted.
    CSystem* split = Measure(2)->GetSystem();
    Only(16457);   // double barline
    const std::int32_t x = FreeX(2, kSecondLine);
    ExpectStep("Insert barline", [&] { Click(ClientPoint(x, kSecondLine)); });
    EXPECT_EQ(manager->GetSystemCount(), systems + 1);
    EXPECT_EQ(split->GetEndBarline()->GetKind(), 2) << "the new barline";
}

TEST_F(Melvane4ViewSymbolToolsTest, AlternativeEndingsTakeTheDialogsNumbersThenCloseAtTheNextBarline)
{
    context->SetDialogFactory(&dialogs);
    Only(16468);
    CBarlineChunk* start = BarlineAfter(0);
    ASSERT_NE(BoxOf(start), nullptr);
    ExpectNoStep([&] { Click(BoxPoint(*BoxOf(start))); });
    EXPECT_EQ(dialogs.shownMask, 0u);
    // Even a cancelled dialog moves the selection on to the end tool. That is why the start tool
    // has to be chosen again before the next attempt.
    EXPECT_TRUE(CPaletteManager::Instance().IsToolSelected(16469)) << "cancelled, the end tool follows";

    Only(16468);
    // The mask has one bit for each choice in the dialog; 0x3 sets the lowest two, and the barline
    // must hold exactly that value.
    dialogs.endingAnswer = 0x3;
    ExpectStep("Insert alt repeat", [&] { Click(BoxPoint(*BoxOf(BarlineAfter(0)))); });
    EXPECT_EQ(BarlineAfter(0)->GetEndingNumbers(), 0x3u);
    ASSERT_TRUE(CPaletteManager::Instance().IsToolSelected(16469));

    // This click uses the end tool that the previous one selected. Closing the ending hands the
    // selection back to the start tool, so the two take turns.
    ExpectStep("Insert alt repeat", [&] { Click(BoxPoint(*BoxOf(BarlineAfter(1)))); });
    EXPECT_TRUE(BarlineAfter(1)->EndsEnding());
    EXPECT_TRUE(CPaletteManager::Instance().IsToolSelected(16468));
    context->SetDialogFactory(nullptr);

    // In delete mode the start tool takes the ending away with its close.
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);
    // The start tool is chosen explicitly for the removal, which also runs without a dialog
    // factory. One step has to clear both the numbers on the first barline and the close on the
    // second.
    Only(16468);
    ExpectStep("Remove alt repeat", [&] { Click(BoxPoint(*BoxOf(BarlineAfter(0)))); });
    EXPECT_EQ(BarlineAfter(0)->GetEndingNumbers(), 0u);
    EXPECT_FALSE(BarlineAfter(1)->EndsEnding());
}

TEST_F(Melvane4ViewSymbolToolsTest, TheTremoloToolJoinsTwoEqualChordsAndChangesTheStrokesOfOne)
{
    // A chord of the sample whose next chord in the voice can be its partner.
    CStemChunk* first = nullptr;
    // The loops run on after a hit, but the test of first comes before the partner search, so the
    // earliest match is kept and no further stem is searched.
    for (CMeasure* measure : Strip()->GetMeasures())
        for (CStemChunk* stem : StemsIn(measure))
            if (!first && stem->FindTremoloPartner())
                first = stem;
    ASSERT_NE(first, nullptr);
    const ScoreId id = first->GetId();
    const ScoreId partner = first->FindTremoloPartner()->GetId();
    const std::string without = Dump();

    Only(16565);   // two strokes
    ExpectStep("Insert tremolo", [&] { Click(BoxPoint(first)); });
    // The tremolo is reached through the stem's id at each call, since each step check undoes and
    // redoes the change. It gives null when the stem has no tremolo or its span is of another
    // type.
    const auto tremolo = [&] {
        IMemberSpanData* span = StemById(id)->GetTremoloData();
        return span ? dynamic_cast<CLongTremoloChunkData*>(&span->GetSpanObject()) : nullptr;
    };
    ASSERT_NE(tremolo(), nullptr);
    EXPECT_EQ(tremolo()->GetStrokes(), 2);
    EXPECT_EQ(tremolo()->GetPartner(*StemById(id))->GetId(), partner);

    Only(16567);
    ExpectStep("Insert tremolo", [&] { Click(BoxPoint(StemById(id))); });
    // The stroke count follows the tool: 16565 gave 2 and 16567 gives 4. The tremolo already there
    // is changed, not joined by a second one.
    EXPECT_EQ(tremolo()->GetStrokes(), 4);

    // Deleted with a tremolo tool, both chords are as they were before.
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);
    Only(16565);
    ExpectStep("Delete tremolo", [&] { Click(BoxPoint(StemById(id))); });
    EXPECT_EQ(tremolo(), nullptr);
    EXPECT_EQ(Dump(), without);
}

TEST_F(Melvane4ViewSymbolToolsTest, DeleteModeTakesAGuitarChordAwayAndUndoGivesItsChordBack)
{
    const std::string without = Dump();
    CGuitarChordChunk* symbol = nullptr;
    Edit(44115, [&](CEditTransaction& transaction) { symbol = CGuitarChordChunk::Insert(transaction, *Measure(2), 0x4000); });
    ASSERT_NE(symbol, nullptr);
    CGuitarChord chord;
    chord.Root = 0x01;   // C
    // The chord is set after the insertion, directly on the symbol. Undoing the deletion must
    // bring this content back, and not just an empty symbol with the same id.
    symbol->SetChordRaw(chord, 0);
    // The symbol was made without a click, so layout and drawing have to run before its box can be
    // found and clicked.
    context->RelayoutAndSync();
    view->RedrawNow();
    const ScoreId id = symbol->GetId();

    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);
    CPaletteManager::Instance().ClearToolSelection(true);
    ExpectStep("Delete guitar chord", [&] { Click(BoxPoint(symbol)); });
    EXPECT_EQ(Measure(2)->FindChunkById(id), nullptr);
    // The step check ends with the deletion redone, so this first undo restores the symbol.
    ASSERT_TRUE(document->GetHistory().Undo());
    auto* back = dynamic_cast<CGuitarChordChunk*>(Measure(2)->FindChunkById(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetChord().Root, 0x01);
    ASSERT_TRUE(document->GetHistory().Undo());   // the insertion
    EXPECT_EQ(Dump(), without);
}

TEST_F(Melvane4ViewSymbolToolsTest, OnATablatureStaffANoteToolAddsANoteOnTheStringAndAChordTakesANewValue)
{
    Edit(44160, [&](CEditTransaction& transaction) { Measure(1)->GetStaff()->ConvertToTablature(transaction, 6, nullptr, false); });
    ASSERT_TRUE(Measure(1)->GetStaff()->IsTablature());
    // The chords are gathered from the four voice slots of each event and keyed by id. Each call
    // builds the map anew, so its pointers fit the present state; indexing it needs an id that is
    // still in the measure.
    const auto chords = [&] {
        std::map<ScoreId, CTabulatureStemChunk*> found;
        for (std::size_t c = 0; c < Measure(2)->GetChunkCount(); ++c)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(Measure(2)->GetChunk(c)))
                for (int slot = 0; slot < 4; ++slot)
                    if (auto* chord = dynamic_cast<CTabulatureStemChunk*>(event->GetVoice(slot)))
                        found[chord->GetId()] = chord;
        return found;
    };
    std::map<ScoreId, std::size_t> notes;
    for (const auto& [id, chord] : chords())
        notes[id] = chord->GetNotes().size();
    // The second string from the bottom, in the column of a chord or beside it.
    const std::int32_t string = 0x80000 | ((Strip()->GetBottomStep() + 2) & 0xFFFF);
    Only(toolNoteQuarter);
    ExpectStep("Insert note", [&] { Click(ClientPoint(FreeX(2, string), string)); });
    ScoreId grown = kNoScoreId;
    for (const auto& [id, chord] : chords())
        if (!notes.count(id) || chord->GetNotes().size() > notes[id])
            grown = id;
    ASSERT_NE(grown, kNoScoreId) << "a note on a chord of the column or a new chord";
    const auto& added = chords()[grown]->GetNotes();
    EXPECT_TRUE(std::any_of(added.begin(), added.end(), [](const auto& note) { return note->GetString() == 1; }));

    // On the staff the chord's column is the event's and its notes', so its
    // value changes through the controller.
    ExpectStep("Change note", [&] { context->ChangeTabStem(chords()[grown], 5, 0); });
    // The same value a second time changes nothing, so it must not leave an empty step in the
    // history.
    ExpectNoStep([&] { context->ChangeTabStem(chords()[grown], 5, 0); });
    EXPECT_EQ(chords()[grown]->GetCode(), 5);

    // Delete mode takes the note off its string; the chord stays while it has others.
    CTabulatureNoteChunk* onString = nullptr;
    for (const auto& note : chords()[grown]->GetNotes())
        if (note->GetString() == 1)
            onString = note.get();
    ASSERT_NE(onString, nullptr);
    // The count is taken before the deletion and decides what to expect. If the click had joined a
    // chord of two notes, it is now 3 and must become 2; if it had made a new chord, it is 1 and
    // the chord itself must go.
    const std::size_t count = chords()[grown]->GetNotes().size();
    CPaletteManager::Instance().SetModeFlags(modeGroup, modeDelete);
    Only(toolNoteQuarter);
    ExpectStep("Delete note", [&] { Click(BoxPoint(onString)); });
    if (count > 1) {
        ASSERT_TRUE(chords().count(grown));
        EXPECT_EQ(chords()[grown]->GetNotes().size(), count - 1);
    } else {
        EXPECT_FALSE(chords().count(grown)) << "a chord without notes goes with them";
    }
}

} // namespace
} // namespace jx::test
