// The controller's part, staff, ossia, system and bracketing commands on the
// laid-out sample score.
#include "ScoreContextPointerFixture.h"

#include "Skeleton/CNewPartLayout.h"
#include "Skeleton/CSystemManager.h"
#include "Support/ScoreDump.h"

#include <functional>

namespace jx::test {
namespace {

class StructureCommands : public ScoreContextPointerFixture {
protected:
    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    // Times and the notes' sounding keys are computed again after every
    // step, as the view does; pieces of spans, which layout makes afresh,
    // are named by their place.
    std::string Dump()
    {
        score.RecalcAllTimes();
        for (std::size_t p = 0; p < score.GetPartCount(); ++p)
            score.GetPart(p)->ForEachMeasure([](CMeasure& measure) {
                for (CStemChunk* stem : StemsIn(&measure))
                    for (const auto& note : stem->GetNotes())
                        note->UpdateMidiKey();
            });
        return DumpScoreModel(score, false);
    }

    // The command makes one step; undo and redo give back the dumps before
    // and after it.
    void ExpectExactUndoRedo(const char* name, const std::function<void()>& command)
    {
        SCOPED_TRACE(name);
        // The call before this one may have ended with a new layout, so the cursor is brought up
        // to date before the command relies on it.
        context->ResyncIfStale();
        const std::string before = Dump();
        const int steps = history.GetUndoCount();
        command();
        ASSERT_FALSE(transaction.IsStepOpen());
        ASSERT_EQ(history.GetUndoCount(), steps + 1);
        const std::string after = Dump();
        // Without this check a command that changed nothing would pass, since its undo and redo
        // would trivially give the same text.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        // Undo and redo restore the model only as far as the test is concerned; the layout is
        // rebuilt by hand before each dump so that both texts describe a laid-out score.
        layout.RelayoutAll();
        EXPECT_EQ(Dump(), before);
        ASSERT_TRUE(history.Redo());
        layout.RelayoutAll();
        EXPECT_EQ(Dump(), after);
        // The redo leaves the command in force, so a test that chains several calls builds each on
        // the result of the last.
        context->ResyncIfStale();
    }

    void AddSecondPart()
    {
        // ExpectExactUndoRedo counts steps from its own start, so whatever this transaction leaves
        // on the history does not upset a later call.
        transaction.Begin(1);
        score.InsertPart(transaction, 1);
        transaction.End();
        layout.RelayoutAll();
        context->SyncCursor();
    }

    // The view point over the first measure of the first strip of the page.
    CPoint PointOnPage(int page)
    {
        // The page must hold a line whose first strip has a measure, as nothing on the way is
        // checked for being absent.
        CScorePage* target = layout.GetPage(page);
        CMeasureStrip* strip = target->GetLines().front()->GetFirstStrip();
        CScoreDrawContext& dc = context->GetDrawContext();
        // PitchToY is given a pitch and no staff, so the staff it belongs to has to be selected
        // first.
        dc.SelectStaff(strip);
        const std::int32_t x = strip->GetLeft() + strip->GetMeasures().front()->GetSystem()->GetDisplayWidth() / 2;
        return CPoint(static_cast<int>(std::ceil(x * kZoom / 100)), dc.PitchToY(0x08800400));
    }
};

// The view records where the controller scrolls to show the current line.
class LineScrollView : public PointerRecordingView {
public:
    // Placement 2 is the one used to show a line; scrolls with another placement are let through
    // uncounted.
    void ScrollToPoint(CPoint, int placement, bool) override { lineScrolls += placement == 2 ? 1 : 0; }
    int lineScrolls = 0;
};

// Dialogs that confirm with fixed answers and remember what they were shown.
class ConfirmingDialogs : public IScoreDialogFactory {
public:
    bool CanInsertPart() const override { return true; }
    bool RunNewPart(CNewPartLayout& settings, CPageFormatList& chosen) override
    {
        // The answer is a part of one staff with two lines of two measures each. The page formats
        // come from the formats member, which the test fills before the command runs.
        settings.staves.resize(1);
        settings.lines = 2;
        settings.measuresPerLine = 2;
        chosen = formats;
        return true;
    }
    bool CanAddEmptyPages() const override { return true; }
    bool RunAddEmptyPages(int& lines, int& systemsPerLine) override
    {
        // The same references bring the preset in and carry the answer out, so the preset is saved
        // before it is overwritten.
        shownLines = lines;
        shownSystems = systemsPerLine;
        lines = 2;
        systemsPerLine = 3;
        return true;
    }
    CPageFormatList formats;
    // Real presets are counts and cannot be negative, so -1 left here means the dialog was not
    // run.
    int shownLines = -1, shownSystems = -1;
};

TEST_F(StructureCommands, EveryCommandUndoesAndRedoesExactly)
{
    // The order matters, because each command starts from the score the previous one left.
    // Removing the bracketing, for one, must follow the two calls that set it, or the dump would
    // not change and the check would fail.
    ExpectExactUndoRedo("staff below", [&] { context->InsertStaffBelow(); });
    ExpectExactUndoRedo("staff above", [&] { context->InsertStaffAbove(); });
    ExpectExactUndoRedo("system above", [&] { context->InsertSystemAbove(); });
    ExpectExactUndoRedo("system below", [&] { context->InsertSystemBelow(); });
    ExpectExactUndoRedo("brace", [&] { context->SetBracketing(CScoreContext::kCmdBracketBrace); });
    ExpectExactUndoRedo("grand staff", [&] { context->SetBracketing(CScoreContext::kCmdBracketGrandStaff); });
    ExpectExactUndoRedo("none", [&] { context->SetBracketing(CScoreContext::kCmdBracketNone); });
    ExpectExactUndoRedo("staff gap", [&] {
        context->MoveStaffGap(1, context->GetLine()->GetStripTop(Strip(1)) + 500);
    });
    Paint();
    ExpectExactUndoRedo("ossia", [&] { context->InsertOssia(PointOnPage(context->GetPageIndex()), true); });
    // The only part of a score cannot be removed, so there has to be a second one before the last
    // command.
    AddSecondPart();
    ExpectExactUndoRedo("remove part", [&] { context->RemovePart(); });
}

TEST_F(StructureCommands, InsertingAStaffBelowShowsANewStaffUnderTheCurrentOne)
{
    const std::size_t staves = Manager().GetStaffCount();
    context->InsertStaffBelow();
    ASSERT_EQ(Manager().GetStaffCount(), staves + 1);
    EXPECT_EQ(LastStepName(), CString("Insert staff"));
    // The cursor stands on staff 0, so the new staff takes index 1 both in the part and in the
    // line's strips.
    EXPECT_EQ(context->GetLine()->GetStrips().at(1)->GetStaff(), Manager().GetStaff(1));
    EXPECT_EQ(context->GetLine()->GetStrips().size(), staves + 1);
}

TEST_F(StructureCommands, RemovingTheFirstPartMovesTheCursorToTheNewFirstPart)
{
    AddSecondPart();
    // The pointer is kept because the index will not identify the part: after the removal this
    // same part is found at index 0.
    CPart* second = score.GetPart(1);
    ASSERT_EQ(context->GetPartIndex(), 0);
    ASSERT_TRUE(context->CanRemovePart());
    context->RemovePart();
    EXPECT_EQ(LastStepName(), CString("Delete part"));
    ASSERT_EQ(score.GetPartCount(), 1u);
    EXPECT_EQ(context->GetPartIndex(), 0);
    EXPECT_EQ(context->GetPageIndex(), 0);
    EXPECT_EQ(context->GetPart(), second);
    EXPECT_FALSE(context->CanRemovePart());
}

TEST_F(StructureCommands, ACancelledPartDialogStillResynchronisesAndShowsTheLine)
{
    LineScrollView scrolls;
    // This controller has a view of its own and no dialog factory, so the insertion ends without a
    // part, yet its scrolling can be counted apart from the fixture's.
    CScoreContext other(&score, &transaction, &scrolls, &layout);
    other.SetZoom(kZoom);
    EXPECT_FALSE(other.CanInsertPart());
    other.InsertPartBelow();
    EXPECT_EQ(score.GetPartCount(), 1u);
    EXPECT_EQ(history.GetUndoCount(), 0);
    // A stamp equal to the score's layout counter shows that the controller has synchronised with
    // the latest layout.
    EXPECT_EQ(other.GetLayoutStamp(), static_cast<std::uint32_t>(score.GetLayoutCounter()));
    EXPECT_NE(other.GetLine(), nullptr);
    EXPECT_EQ(scrolls.lineScrolls, 1);
}

TEST_F(StructureCommands, AnOssiaInsertedOnAnotherPageMovesTheCursorThereFirst)
{
    ASSERT_GE(layout.GetPageCount(), 2) << "the sample has one page";
    context->GoNextPage();
    Paint();
    // The point is worked out while page 1 is shown and used after going back, so the command gets
    // a place on a page where the cursor is not.
    const CPoint point = PointOnPage(1);
    context->GoPrevPage();
    ASSERT_EQ(context->GetPageIndex(), 0);
    const std::size_t staves = Manager().GetStaffCount();
    context->InsertOssia(point, true);
    EXPECT_EQ(context->GetPageIndex(), 1);
    ASSERT_EQ(Manager().GetStaffCount(), staves + 1);
    EXPECT_EQ(LastStepName(), CString("Insert ossia"));
    // An ossia above goes in front of its staff, so it takes index 0 and the staff that was there
    // moves down by one.
    EXPECT_EQ(Manager().GetStaff(0)->GetOssiaKind(), ossiaAbove);
}

TEST_F(StructureCommands, NoneIsCheckedExactlyWithoutBraceAndGrandStaffBits)
{
    struct Case {
        std::uint32_t flags;
        bool none, brace, grand;
    };
    // The three lowest bits alone still count as no bracketing. Either 0x010 or 0x040 means brace
    // and 0x100 means grand staff, so 0x117, which holds 0x010 and 0x100, checks both and not
    // none.
    for (const Case& c : {Case{0x000, true, false, false}, Case{0x007, true, false, false},
                          Case{0x010, false, true, false}, Case{0x040, false, true, false},
                          Case{0x100, false, false, true}, Case{0x117, false, true, true}}) {
        SCOPED_TRACE(c.flags);
        // The flags go straight onto all staves without a transaction, so the loop leaves no steps
        // behind and the answer does not depend on which staff is current.
        for (std::size_t s = 0; s < Manager().GetStaffCount(); ++s)
            Manager().GetStaff(static_cast<int>(s))->SetBracketingDirect(c.flags);
        layout.RelayoutAll();
        context->SyncCursor();
        EXPECT_EQ(context->IsBracketingChecked(CScoreContext::kCmdBracketNone), c.none);
        EXPECT_EQ(context->IsBracketingChecked(CScoreContext::kCmdBracketBrace), c.brace);
        EXPECT_EQ(context->IsBracketingChecked(CScoreContext::kCmdBracketGrandStaff), c.grand);
        // An id that is none of the three commands is unchecked whatever the flags are.
        EXPECT_FALSE(context->IsBracketingChecked(32950));
    }
    context->SetBracketing(CScoreContext::kCmdBracketBrace);
    EXPECT_EQ(LastStepName(), CString("Change bracketing"));
    EXPECT_TRUE(context->IsBracketingChecked(CScoreContext::kCmdBracketBrace));
    EXPECT_FALSE(context->IsBracketingChecked(CScoreContext::kCmdBracketNone));
}

TEST_F(StructureCommands, TheFirstStaffsGapHandleChangesOnlyItsSpaceAboveAndNeverBelowZero)
{
    CMeasureStrip* first = Strip(0);
    const std::int32_t above = first->GetGapAbove();
    const std::int32_t below = first->GetGapBelow();
    const std::int32_t secondAbove = Strip(1)->GetGapAbove();
    // The handle is given a target position, not a distance: the strip's old top plus 500 makes a
    // space of 1200 into 1700.
    context->MoveStaffGap(0, context->GetLine()->GetStripTop(first) + 500);
    EXPECT_EQ(LastStepName(), CString("Change position"));
    for (CMeasure* measure : first->GetMeasures()) {
        EXPECT_EQ(measure->GetParam(measureParamSpaceAbove), above + 500);
        EXPECT_EQ(measure->GetParam(measureParamSpaceBelow), below);
    }
    EXPECT_EQ(Strip(1)->GetMeasures().front()->GetParam(measureParamSpaceAbove), secondAbove);
    // A target far above the line would make the space negative; it is held at zero instead.
    context->MoveStaffGap(0, -100000);
    for (CMeasure* measure : Strip(0)->GetMeasures())
        EXPECT_EQ(measure->GetParam(measureParamSpaceAbove), 0);
}

TEST_F(StructureCommands, AGapHandleBetweenTwoStavesSharesTheRoomEqually)
{
    CMeasureStrip* second = Strip(1);
    // The two spaces are treated as one room. With 800 below the first staff and 1000 above the
    // second, a move of 600 makes 2400, and each side gets 1200 however uneven they were before.
    const std::int32_t room = Strip(0)->GetGapBelow() + second->GetGapAbove();
    context->MoveStaffGap(1, context->GetLine()->GetStripTop(second) + 600);
    const std::int32_t half = (room + 600) / 2;
    EXPECT_EQ(Strip(1)->GetMeasures().front()->GetParam(measureParamSpaceAbove), half);
    EXPECT_EQ(Strip(0)->GetMeasures().front()->GetParam(measureParamSpaceBelow), half);
}

TEST_F(StructureCommands, StaffInsertionIsOfferedOnlyWhereAStaffIsMissing)
{
    ASSERT_EQ(Manager().GetRegularStaffCount(), 2);
    EXPECT_TRUE(context->CanRemoveStaff());
    EXPECT_FALSE(context->CanRemoveOssia());
    EXPECT_FALSE(context->CanInsertStaffAbove());
    EXPECT_FALSE(context->CanInsertStaffBelow());
    // The second staff hidden in the first line.
    for (CMeasure* measure : Strip(1)->GetMeasures())
        measure->SetShown(false);
    layout.RelayoutAll();
    context->SyncCursor();
    // With one staff left in view there is nothing that may be removed, and the hidden staff can
    // be offered only below, where it belongs.
    EXPECT_FALSE(context->CanRemoveStaff());
    EXPECT_TRUE(context->CanInsertStaffBelow());
    EXPECT_FALSE(context->CanInsertStaffAbove());
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

TEST_F(StructureCommands, AConfirmedPartDialogInsertsThePartAndPutsTheCursorOnIt)
{
    ConfirmingDialogs dialogs;
    // The new part takes over the first part's page formats, so the confirmed dialog hands back a
    // list that is already in use.
    dialogs.formats = score.GetPart(0)->PageFormats();
    context->SetDialogFactory(&dialogs);
    ASSERT_TRUE(context->CanInsertPart());
    const std::string before = Dump();
    context->InsertPartBelow();
    ASSERT_EQ(score.GetPartCount(), 2u);
    EXPECT_EQ(LastStepName(), CString("Insert part"));
    EXPECT_EQ(context->GetPartIndex(), 1);
    EXPECT_EQ(context->GetPart(), score.GetPart(1));
    EXPECT_EQ(context->GetPageIndex(), layout.GetFirstPageOfPart(1));
    const std::string after = Dump();
    ASSERT_TRUE(history.Undo());
    layout.RelayoutAll();
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(history.Redo());
    layout.RelayoutAll();
    EXPECT_EQ(Dump(), after);
    // The dialogs object is local to the test while the controller belongs to the fixture and
    // outlives it, so the pointer is withdrawn.
    context->SetDialogFactory(nullptr);
}

TEST_F(StructureCommands, EmptyPagesArePresetWithTheCurrentPageAndLine)
{
    ConfirmingDialogs dialogs;
    context->SetDialogFactory(&dialogs);
    // Both counts are read before the command, since they describe the page and line the dialog
    // should be preset with, not the ones that come after.
    const int lines = static_cast<int>(context->GetPage()->GetLines().size());
    const int systems = static_cast<int>(context->GetLine()->GetSystems().size());
    const std::size_t before = Manager().GetSystemCount();
    ExpectExactUndoRedo("empty pages", [&] { context->AddEmptyPages(); });
    EXPECT_EQ(dialogs.shownLines, lines);
    EXPECT_EQ(dialogs.shownSystems, systems);
    EXPECT_EQ(LastStepName(), CString("Add empty pages"));
    // Only growth is asked for here; the exact undo and redo above already cover what was added.
    EXPECT_GT(Manager().GetSystemCount(), before);
    context->SetDialogFactory(nullptr);
}

} // namespace
} // namespace jx::test
