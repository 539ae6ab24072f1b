// The score view's tool, mode and controller commands through their actions,
// and its keys and presses through QTest: the ruler bands, Shift's
// temporary nudge, the context menu of the modes that place nothing.
#include "CZoomWnd.h"
#include "Commands/JXQtAction.h"
#include "JXQtContextMenuTitleAction.h"
#include "Melvane4ViewToolsFixture.h"
#include "MenuTables.h"
#include "Options/ProgramOptions.h"

#include <QAbstractScrollArea>
#include <QMenu>

namespace jx::test {
namespace {

// An action's state after the registry's update pass.
struct ModeCommandsState {
    bool enabled = false;
    // Mirrors isChecked as 0 or 1, so an action that isn't checkable reads 0 here just like an
    // unchecked one; checkable tells the two apart.
    int state = 0;
    bool checkable = false;
};

// Makes the document's window and view the active ones before each test, then drives commands with
// Run and reads them back with Update, Mode and Current. Run and Update take command ids, while
// Current gives a tool id; the two can differ, as command 22464 choosing tool 16576 shows.
class Melvane4ViewModeCommandsTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would use a document and view that may not be set up.
        if (HasFatalFailure())
            return;
        auto* frame = FrameOf(document);
        // The window is activated before the view inside it, and Settle comes last so that the
        // tests start after the activation has run its course.
        main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
        frame->SetActiveView(view);
        Settle();
    }

    // The command through its action, as a menu, a button or a key runs it.
    static void Run(int id)
    {
        // The ASSERT leaves only Run when the action isn't found. The calling test goes on, and
        // its next expectations then see an unchanged mode.
        JXQtAction* action = JXQtActionManager::Instance()->FindAction(id);
        ASSERT_NE(action, nullptr) << id;
        action->Dispatch();
    }
    // Returns a value, so it can't use ASSERT, which needs a void function. A missing action is
    // recorded as a failure and gives the default state: disabled, unchecked and not checkable.
    static ModeCommandsState Update(UINT id)
    {
        ModeCommandsState result;
        JXQtAction* action = JXQtActionManager::Instance()->FindAction(static_cast<int>(id));
        EXPECT_NE(action, nullptr) << id;
        if (action == nullptr)
            return result;
        // Has to run before the three reads below, which otherwise give the state left by an
        // earlier update.
        action->UpdateState();
        result.enabled = action->isEnabled();
        result.state = action->isChecked() ? 1 : 0;
        result.checkable = action->isCheckable();
        return result;
    }
    // The whole mode word. Tests mask it with modeGroup when they want the editing mode alone,
    // because switches such as automatic spacing sit in the same word.
    static std::uint32_t Mode() { return CPaletteManager::Instance().GetMode(); }
    static int Current() { return CPaletteManager::Instance().GetCurrentTool(); }
    // Mouse events and grabs use the viewport, not the scroll area around it, so their points
    // count from the viewport's top left corner.
    QWidget* Viewport() { return qobject_cast<QAbstractScrollArea*>(view->HandleWidget())->viewport(); }
    // Press and release are separate calls so that a test can run commands while the key is held
    // down.
    void Key(Qt::Key key, bool press)
    {
        // Keys reach the view through its scroll area.
        // A held Shift is what the palette reads back while nudging.
        if (press)
            QTest::keyPress(view->HandleWidget(), key, key == Qt::Key_Shift ? Qt::ShiftModifier : Qt::NoModifier);
        else
            QTest::keyRelease(view->HandleWidget(), key);
        Settle();
    }
};

TEST_F(Melvane4ViewModeCommandsTest, ToolCommandsChooseTheToolInInsertModeAndTheirActionsFollowTheFlags)
{
    // Starts from properties mode so that the change to inserting below is brought about by the
    // tool command and isn't just the mode already set.
    Run(33186);
    EXPECT_EQ(Mode() & modeGroup, modeProperties);
    Run(16403);
    EXPECT_EQ(Current(), toolNoteQuarter);
    EXPECT_EQ(Mode() & modeGroup, modeInsert) << "a tool goes back to inserting";
    EXPECT_EQ(CPaletteManager::Instance().GetRecentTools().Front().tool, toolNoteQuarter) << "kept as last used";
    EXPECT_EQ(Update(16403).state, 1);
    EXPECT_EQ(Update(16404).state, 0);
    // The quarter chosen above is still the current tool here, which is what keeps the beam action
    // disabled.
    EXPECT_FALSE(Update(toolRightBeam).enabled) << "beams wait for a note of 1/8 or shorter";

    Run(22464);
    EXPECT_EQ(Current(), 16576) << "Program Change is its palette tool";
    EXPECT_EQ(Update(22464).state, 1);

    EXPECT_TRUE(Update(16530).enabled);
    // The value 1 turns the lyrics tool off and 0 allows it again, so the option reads as a hide
    // flag. It is set back at the end.
    document->SetDocumentOption(8247, 1);
    EXPECT_FALSE(Update(16530).enabled) << "no lyrics tool while lyrics are neither shown nor printed";
    document->SetDocumentOption(8247, 0);
}

TEST_F(Melvane4ViewModeCommandsTest, InsertKeyActsAsInsertAndOnlyTheMenuCommandCarriesTheRadio)
{
    for (int id : {32845, 32834}) {
        // Each pass enters delete mode first, so both commands have a mode to leave.
        Run(32836);
        EXPECT_EQ(Mode() & modeGroup, modeDelete);
        EXPECT_EQ(Update(32836).state, 1);
        Run(id);
        EXPECT_EQ(Mode() & modeGroup, modeInsert) << id;
        // Checked for both ids: after 32845 too, it is the action of 32834 that shows the mode.
        EXPECT_EQ(Update(32834).state, 1);
    }
    EXPECT_FALSE(Update(32845).checkable) << "the key has no radio";
}

TEST_F(Melvane4ViewModeCommandsTest, SelectNudgeAndZoomToggleBackToTheModeBefore)
{
    Run(16403);
    for (int id : {32855, 32957, 375}) {
        // Comparing the masked mode with a single bit also proves that the other bits of the
        // group, inserting included, are off while the mode lasts.
        const std::uint32_t bit = id == 32855 ? modeSelect : id == 32957 ? modeNudge : modeZoom;
        Run(id);
        EXPECT_EQ(Mode() & modeGroup, bit) << id;
        EXPECT_EQ(Update(static_cast<UINT>(id)).state, 1) << id;
        Run(id);
        EXPECT_EQ(Mode() & modeGroup, modeInsert) << id << " gives back inserting";
        EXPECT_EQ(Current(), toolNoteQuarter);
    }
}

TEST_F(Melvane4ViewModeCommandsTest, DeleteKeyPutsTheToolsAwayAndBringsThemBack)
{
    Run(16403);
    // Three presses make the round: delete with the quarter, delete with tool 0, delete with the
    // quarter again. The mode stays modeDelete throughout; only the tool changes.
    Run(32878);
    EXPECT_EQ(Mode() & modeGroup, modeDelete);
    EXPECT_EQ(Current(), toolNoteQuarter) << "deleting with the tool";
    Run(32878);
    EXPECT_EQ(Current(), 0) << "deleting by group";
    Run(32878);
    EXPECT_EQ(Current(), toolNoteQuarter) << "the tools come back";
    EXPECT_EQ(Mode() & modeGroup, modeDelete);
}

TEST_F(Melvane4ViewModeCommandsTest, EscapeAndCancelLeaveNoToolInPropertiesMode)
{
    Run(16403);
    Key(Qt::Key_Escape, true);
    Key(Qt::Key_Escape, false);
    EXPECT_EQ(Mode() & modeGroup, modeProperties);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Update(33186).state, 1);
    // Chooses a tool again so that command 2 has something to put away; after Escape the tool is
    // already 0.
    Run(16404);
    Run(2);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Mode() & modeGroup, modeProperties);
}

TEST_F(Melvane4ViewModeCommandsTest, SwitchesFlipTheirBitsAndKeepTheMode)
{
    const std::uint32_t before = Mode();
    for (int id : {63505, 63506}) {
        const std::uint32_t bit = id == 63505 ? modeAutoSpacing : modeAutoBeaming;
        const int checked = Update(static_cast<UINT>(id)).state;
        Run(id);
        // The exclusive or leaves just the bits that changed, so equality with one bit shows that
        // the switch flipped and that the mode and the other switches stayed as they were.
        EXPECT_EQ(Mode() ^ before, bit) << id;
        EXPECT_NE(Update(static_cast<UINT>(id)).state, checked);
        Run(id);
        EXPECT_EQ(Mode(), before);
    }
}

TEST_F(Melvane4ViewModeCommandsTest, HiddenSymbolsModeTellsItsHintsUntilTheBoxIsTicked)
{
    options.AddBool(1061, false, true);
    Run(33159);
    EXPECT_NE(Mode() & modeHiddenSymbols, 0u);
    EXPECT_EQ(checkedBoxes.size(), 1u);
    EXPECT_EQ(Update(33159).state, 1);
    Run(33159);
    EXPECT_EQ(Mode() & modeHiddenSymbols, 0u);
    EXPECT_EQ(checkedBoxes.size(), 1u) << "nothing to tell when it goes off";
    // From here on the message box is answered with its tick set. The next switch-on still shows
    // the box, which brings the count to 2, and stores option 1061 as 0.
    checkedTick = 1;
    Run(33159);
    EXPECT_EQ(checkedBoxes.size(), 2u);
    EXPECT_EQ(GetProgramOption(1061, 1), 0) << "the ticked box keeps it quiet";
    // Off, then on again. The second of these would raise the count to 3 if the stored 0 weren't
    // honoured.
    Run(33159);
    Run(33159);
    EXPECT_EQ(checkedBoxes.size(), 2u);
    // Turns the mode off again, as it was before the test.
    Run(33159);
}

TEST_F(Melvane4ViewModeCommandsTest, DotAndMultipleTieKeysChooseTheirToolThenSwapInsertAndDelete)
{
    for (const auto& [command, tool] : {std::pair{32848, int(toolDot)}, std::pair{32849, int(toolMultipleTie)}}) {
        // Another tool in insert mode starts each pass, so the first press has to change the tool.
        // Later presses find the tool already chosen and swap the mode instead.
        Run(16404);
        Run(command);
        EXPECT_EQ(Current(), tool) << command;
        EXPECT_EQ(Mode() & modeGroup, modeInsert);
        Run(command);
        EXPECT_EQ(Mode() & modeGroup, modeDelete) << command;
        Run(command);
        EXPECT_EQ(Mode() & modeGroup, modeInsert) << command;
        // From select mode the command must go to inserting, not on to deleting, although its tool
        // was the last one in use.
        Run(32855);
        Run(command);
        EXPECT_EQ(Mode() & modeGroup, modeInsert) << command << " leaves select mode for inserting";
        EXPECT_EQ(Current(), tool);
    }
}

TEST_F(Melvane4ViewModeCommandsTest, BeamKeyCyclesTheBeamsOnlyForShortNotes)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    Run(16403);
    Run(32850);
    // Looks only at the range from toolRightBeam to toolLeftBeam, and 0 means that no beam in it
    // is selected.
    EXPECT_EQ(palette.GetSelectedToolInRange(toolRightBeam, toolLeftBeam), 0) << "a quarter takes no beam";
    Run(16405);
    // The right beam stands at both ends of the list: the fourth press has to wrap round to it, so
    // the cycle has three steps and no beamless one between them.
    for (int beam : {toolRightBeam, toolMiddleBeam, toolLeftBeam, toolRightBeam}) {
        Run(32850);
        EXPECT_EQ(palette.GetSelectedToolInRange(toolRightBeam, toolLeftBeam), beam);
    }
}

TEST_F(Melvane4ViewModeCommandsTest, ClusterKeyChoosesTheClusterAndGoesBackToTheLastNote)
{
    Run(16405);
    Run(32879);
    EXPECT_EQ(Current(), 16409);
    Run(32879);
    EXPECT_EQ(Current(), 16405) << "back to the last note";
    // Command 16440 moves away from the cluster by another way than the key, and the next press
    // must choose the cluster again instead of returning to 16405.
    Run(16440);
    Run(32879);
    EXPECT_EQ(Current(), 16409);
}

TEST_F(Melvane4ViewModeCommandsTest, ControllerGraphsShowHideAndPutTheToolsAway)
{
    Run(16403);
    Run(32988);
    EXPECT_TRUE(context->IsEditingVelocity());
    EXPECT_EQ(context->GetControllerMode(), CScoreContext::controllersLines);
    EXPECT_TRUE(context->m_bVelocityEdit);
    EXPECT_EQ(Current(), 0) << "the pointer edits the velocities";
    EXPECT_NE(Mode() & modeHiddenSymbols, 0u) << "velocities of hidden notes too";
    EXPECT_EQ(Update(32988).state, 1);
    EXPECT_EQ(Update(32989).state, 0);
    // Action 32983 is checked while the graph is shown as lines; 32981 below is the one for the
    // background.
    EXPECT_EQ(Update(32983).state, 1);

    // Goes straight from one graph to the other without hiding the first. The velocity flag and
    // the hidden symbols bit that came with it must both drop.
    Run(32989);
    EXPECT_TRUE(context->IsEditingTempo());
    EXPECT_TRUE(context->m_bTempoEdit);
    EXPECT_FALSE(context->m_bVelocityEdit);
    EXPECT_EQ(Mode() & modeHiddenSymbols, 0u);
    // The same command again hides its graph. The quarter put away by the first graph must come
    // back, though a second graph was opened in between.
    Run(32989);
    EXPECT_EQ(context->GetControllerMode(), CScoreContext::controllersInvisible);
    EXPECT_FALSE(context->m_bTempoEdit);
    EXPECT_EQ(Current(), toolNoteQuarter) << "the tools come back";

    Run(32981);
    EXPECT_EQ(context->GetControllerMode(), CScoreContext::controllersInBackground);
    EXPECT_EQ(Update(32981).state, 1);
    EXPECT_EQ(Update(32989).state, 1) << "shown in the background";
}

TEST_F(Melvane4ViewModeCommandsTest, ShiftNudgesUntilReleasedButNotOverAVelocityGraph)
{
    // Holding Shift shows the score in the Scan View Window, releasing it the image.
    CZoomWnd scanWindow;
    // The scan window is a local object, so the earlier pointer is kept and set back below, before
    // the local one is destroyed.
    CZoomWnd* previousWindow = GetScanViewWindow();
    SetScanViewWindow(&scanWindow);
    Run(16403);
    Key(Qt::Key_Shift, true);
    // Both bits belong to modeGroup, so this also shows that inserting is off while Shift is held.
    // The temporary bit marks a nudge that ends with the key.
    EXPECT_EQ(Mode() & modeGroup, modeNudge | modeTemporaryNudge);
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(context->IsNudgeMode()) << "the controller nudges";
    EXPECT_EQ(scanWindow.GetModeBits(), CZoomWnd::kScoreMode);
    Key(Qt::Key_Shift, false);
    EXPECT_EQ(Mode() & modeGroup, modeInsert);
    EXPECT_EQ(Current(), toolNoteQuarter);
    EXPECT_EQ(scanWindow.GetModeBits(), CZoomWnd::kImageMode);
    SetScanViewWindow(previousWindow);

    Run(32988);
    Key(Qt::Key_Shift, true);
    EXPECT_EQ(Mode() & (modeNudge | modeTemporaryNudge), 0u) << "velocity graph active";
    Key(Qt::Key_Shift, false);
}

TEST_F(Melvane4ViewModeCommandsTest, TempoWhileShiftIsHeldEndsTheNudgeFirst)
{
    Run(16403);
    Key(Qt::Key_Shift, true);
    ASSERT_NE(Mode() & modeTemporaryNudge, 0u);
    Run(32989);
    EXPECT_EQ(Mode() & (modeNudge | modeTemporaryNudge), 0u);
    EXPECT_TRUE(context->m_bTempoEdit);
    // The nudge is already over when the key comes up, so this late release must neither bring it
    // back nor disturb the tempo graph.
    Key(Qt::Key_Shift, false);
    EXPECT_EQ(Mode() & (modeNudge | modeTemporaryNudge), 0u);
    Run(32989);
    // Both the nudge and the graph put the tools away. If the graph had remembered the nudge's
    // empty tool, 0 would come back here instead of the quarter.
    EXPECT_EQ(Current(), toolNoteQuarter) << "the tools of before the nudge";
}

TEST_F(Melvane4ViewModeCommandsTest, PressesInTheTopBandGoToTheTopRulerAndBelowItInTheLeftBandToTheLeftRuler)
{
    // Scrolled so that both rulers have page positions at their bands.
    view->ScrollToX(SB_THUMBTRACK, 400);
    view->ScrollToY(SB_THUMBTRACK, 400);
    Settle();
    const double zoom = view->GetRulerZoom();
    // Turns a viewport pixel along a ruler into its page position: scroll less page origin, plus
    // the pixel, less the band, scaled by the zoom. A sum of 100 pixels at zoom 50 gives 200. The
    // cast drops the fraction.
    const auto at = [&](int along, bool vertical) {
        const CPoint scroll = view->GetRulerScroll();
        const CPoint origin = view->GetRulerPageOrigin();
        const int offset = vertical ? scroll.y - origin.y : scroll.x - origin.x;
        return static_cast<int>((offset + along - CScoreRuler::kBand) * 100 / zoom);
    };
    CScoreRuler& top = view->GetTopRuler();
    CScoreRuler& left = view->GetLeftRuler();
    ASSERT_GT(at(5, false), 100);
    ASSERT_GT(at(5, true), 100);
    // The markers are put exactly under the presses to come, and their ids 11 and 21 tell which
    // ruler took the drag.
    top.AddMarker(at(5, false), 11, 1, 0);
    left.AddMarker(at(5, true), 21, 1, 0);
    const int steps = document->GetHistory().GetUndoCount();
    // A note tool in insert mode makes the undo count at the end telling: a press that got past
    // the rulers could place a note.
    Run(16403);

    // The point (5, 5) lies in both bands. A marker waits there on each ruler, so only the order
    // in which the bands are tried decides who gets the press.
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(top.GetDraggedId(), 11) << "the top band, though x lies in the left band";
    EXPECT_FALSE(left.IsDragging());
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(top.IsDragging());

    // The drop laid the markers out again from the controller.
    left.AddMarker(at(300, true), 22, 1, 0);
    // At y 300 the press is below the top band, so the left ruler gets it with the same x as
    // before.
    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
    EXPECT_EQ(left.GetDraggedId(), 22);
    EXPECT_FALSE(top.IsDragging());
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 300));
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps) << "nothing placed from a ruler band";
}

TEST_F(Melvane4ViewModeCommandsTest, RightPressOpensTheContextMenuOnlyWhereItPlacesNothing)
{
    MenuTable tables;
    MenuDescription menu;
    menu.kind = MenuDescription::kSubMenu;
    MenuDescription item;
    item.text = CString("Select");
    item.value = UINT{32855};
    menu.children.push_back(item);
    tables[22502] = menu;
    // The tables stay owned by this test, and only their address is handed over. It is set back to
    // null at the end, before they go out of scope.
    SetMenuTables(&tables);

    const QPoint point = ClientPoint(FreeX(1, kSecondLine), kSecondLine);
    Run(16403);
    Click(point, Qt::RightButton);
    EXPECT_EQ(view->GetScoreContextMenu(), nullptr) << "a tool in insert mode";
    for (int mode : {33186, 32834, 32836}) {
        // Properties mode opens the menu even with a tool chosen first. Insert and delete mode get
        // an empty tool selection, since inserting with a tool was just seen to open no menu.
        if (mode == 33186)
            Run(16403);
        else
            CPaletteManager::Instance().ClearToolSelection(true);
        Run(mode);
        Click(point, Qt::RightButton);
        QMenu* shown = view->GetScoreContextMenu();
        ASSERT_NE(shown, nullptr) << mode;
        EXPECT_TRUE(shown->isVisible());
        const QList<QAction*> rows = shown->actions();
        ASSERT_EQ(rows.size(), 2);
        auto* title = dynamic_cast<JXQtContextMenuTitleAction*>(rows[0]);
        ASSERT_NE(title, nullptr) << "the title row";
        EXPECT_EQ(title->GetTitle(), QStringLiteral("Score Properties"));
        // The row is the manager's own action and not a copy, so it is the same object that Run
        // and Update work with.
        EXPECT_EQ(rows[1], JXQtActionManager::Instance()->FindAction(32855)) << "the table's row";
        // Closed within the pass, so that the next right press opens its menu with none left
        // showing.
        shown->close();
        Settle();
    }
    SetMenuTables(nullptr);
}

TEST_F(Melvane4ViewModeCommandsTest, AHairpinBandIsDrawnWhileDraggedAndMakesOneStepWithThePianoNotice)
{
    options.AddBool(8365, false, true);
    // The first system in the window.
    view->SetZoomFactor(view->GetZoom() / 2);
    view->ScrollToDevicePoint(CPoint(0, 0), 2);
    Settle();
    view->RedrawNow();
    // The page x range of the upper strip's measures 2 and 3.
    std::int32_t first = 0, last = 0;
    // Samples the strip every 10 units. The first hit is kept, with 0 meaning none yet, and last
    // moves on with each hit: hits at 1000, 1010 and 1020 give 1000 and 1020. With no hit both
    // stay 0 and the ASSERT below fails.
    for (std::int32_t x = Strip()->GetLeft(); x < Strip()->GetRight(); x += 10) {
        CMeasure* found = nullptr;
        std::int32_t offset = 0;
        if (Strip()->XToMeasure(x, found, &offset, false) && (found == Measure(1) || found == Measure(2))) {
            first = first == 0 ? x : first;
            last = x;
        }
    }
    ASSERT_LT(first, last);
    // Both corners lie 150 units inside the range found, so the drag starts in measure 2 and is
    // aimed at measure 3, clear of the outer bar lines.
    const QPoint from = ClientPoint(first + 150, 0x88008 + 5);
    QPoint to = ClientPoint(last - 150, 0x88000 - 5);
    // Inside the window: past its edge the band stops at the edge.
    to.setX(std::min(to.x(), Viewport()->width() - 60));
    // Enough width must remain after the clamp for the pixel count further down to mean anything.
    ASSERT_GT(to.x() - from.x(), 200);
    Run(16504);
    const int steps = document->GetHistory().GetUndoCount();
    // Redrawn after the tool is chosen and before the grab, so that what differs in the later
    // image comes from the drag.
    view->RedrawNow();
    const QImage before = Viewport()->grab().toImage();

    QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The move goes by way of the midpoint, so the band is already being dragged when it has to
    // follow to its final corner.
    QTest::mouseMove(Viewport(), (from + to) / 2);
    QTest::mouseMove(Viewport(), to);
    Settle();
    EXPECT_EQ(context->GetDragMode(), CScoreContext::dragToolBand);
    ASSERT_NE(context->GetRubberBand(), nullptr);
    const QImage during = Viewport()->grab().toImage();
    // The band's edge is drawn along its top, between the two corners.
    int drawn = 0;
    // Compares one pixel row at the height of the press, leaving out 5 pixels at each end. More
    // than half must differ: a band 300 pixels wide needs at least 151, which leaves room for gaps
    // in the line.
    for (int x = from.x() + 5; x < to.x() - 5; ++x)
        drawn += during.pixel(x, from.y()) != before.pixel(x, from.y()) ? 1 : 0;
    EXPECT_GT(drawn * 2, to.x() - from.x()) << "the band is on screen";
    SaveScreenshot(FrameOf(document), "hairpin-band-drag.png");

    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, to);
    Settle();
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps + 1) << "the hairpin and its twin in one step";
    EXPECT_EQ(context->GetRubberBand(), nullptr);
    ASSERT_EQ(checkedBoxes.size(), 1u);
    EXPECT_EQ(checkedBoxes[0], "Dynamic Markings for Piano");
}

TEST_F(Melvane4ViewModeCommandsTest, FlipStemWithNothingSelectedTurnsTheStemsOfNotesToCome)
{
    context->ClearSelection(true);
    const std::uint32_t before = Mode();
    const int steps = document->GetHistory().GetUndoCount();
    Run(32837);
    // Both bits must be the reverse of before: 0 and 1 become 1 and 0. The next check shows that
    // no other bit moved.
    EXPECT_EQ(Mode() & (modeStemsFlipped | modeStemSide), ~before & (modeStemsFlipped | modeStemSide));
    EXPECT_EQ(Mode() & ~(modeStemsFlipped | modeStemSide), before & ~(modeStemsFlipped | modeStemSide));
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
    Run(32837);
    EXPECT_EQ(Mode(), before) << "twice turns them back";

    // A selection is flipped instead, as one step, and the mode stays.
    context->SelectSystemRange(0, 0);
    ASSERT_NE(context->GetSelection(), nullptr);
    // The same command now has a selection to work on. Run is static, so the lambda needs no
    // capture.
    ExpectStep("Flip selected stems", [] { Run(32837); });
    EXPECT_EQ(Mode(), before);
}

} // namespace
} // namespace jx::test
