// The mouse in a time-line view, driven through the test library on the
// test view: edges caught two pixels before and one after, boundary drags
// kept at 5 pixels, measure ends that change only the horizontal zoom, the
// zoom tool's clicks, small bands and right clicks, the four-arrow cursor
// on a piece continuing into the next measure, clicks in the ruler and in
// the data area, double clicks opening their dialogs, and event-time
// changes as one undo step on MIDI-only and staff-linked tracks.
#include "CMelvane4Doc.h"
#include "CMidiColumnDialog.h"
#include "DialogDriver.h"
#include "LinkedMidiFixture.h"
#include "ScoreContext/CPaletteManager.h"
#include "Support/MidiDump.h"
#include "Support/MidiEditFixture.h"
#include "Support/MidiScoreFixture.h"
#include "Support/ScoreDump.h"
#include "MidiViewMouseDriver.h"
#include "TimelineTestView.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

namespace jx::test {
namespace {

// Sends mouse gestures to a time-line view over an editing model and checks what they leave in the
// view, the model and the undo history. The first fixture creates the view in a host window, and
// the mouse driver reaches it through Target(). The two later fixtures leave the mouse out and
// call ChangeEventTime on a view without a host, first over a MIDI-only model, then over one
// attached to a score. Tests that add notes send a rebuild update before they point at them, and
// calls that edit event times stand between transaction.Begin and transaction.End.
class MidiViewMouse : public MidiEditFixture, public MidiViewMouseDriver {
protected:
    MidiViewMouse()
    {
        // Command 22406 gives a grid of 120 ticks. The clicks below count on it: 500 goes to 480
        // and 1000 to 960.
        midi.SetSnap(22406);
        // The palette manager is one instance for the whole process, so the tool modes are reset
        // before the view is made and again in the destructor. Otherwise a zoom tool left on by
        // one test would change what the next test's clicks do.
        CPaletteManager::Instance().ResetToInitialState();
        view = MakeTimelineView(host, &midi, part);
    }
    ~MidiViewMouse() override { CPaletteManager::Instance().ResetToInitialState(); }

    void ZoomTool(bool on)
    {
        // The mode to change is the same in both cases; the second argument decides whether it is
        // set or cleared.
        CPaletteManager::Instance().SetModeFlags(modeZoom, on ? modeZoom : 0);
    }
    CMidiViewBase& Target() override { return *view; }

    // Declared before the view on purpose: members are destroyed in reverse order, so the view
    // goes while the window it was created in still exists.
    TimelineHost host;
    TimelineViewPtr view;
};

TEST_F(MidiViewMouse, EdgesAreCaughtTwoPixelsBeforeAndOneAfter)
{
    const int ruler = view->headerHeight;
    const int labels = view->leftWidth;
    // The expected boundaries are indices, with -1 for none. Row boundary 0 is the lower edge of
    // the ruler and 1 the end of the first row; column boundary 0 is the right edge of the labels
    // and 1 the end of the first measure.
    struct Case {
        CPoint point;
        int rowBoundary;
        int columnBoundary;
    };
    const int firstRowEdge = ruler + static_cast<int>(TimelineTestView::kRowUnits * view->zoomY);
    // A measure has 480 ticks, which is 84 pixels at the opening zoom of 0.175.
    const int firstMeasureEnd = labels + static_cast<int>(480 * view->zoomX);
    // Points in the data area hover items only; edges are caught around it.
    for (const Case& c : {Case{{320, ruler + 1}, -1, -1}, Case{{30, ruler - 2}, 0, -1}, Case{{320, ruler - 3}, -1, -1},
                          Case{{labels, 150}, -1, 0}, Case{{labels - 2, 150}, -1, 0},
                          Case{{labels - 3, 150}, -1, -1}, Case{{20, firstRowEdge + 1}, 1, -1},
                          Case{{20, firstRowEdge + 2}, -1, -1}, Case{{firstMeasureEnd - 2, 10}, -1, 1},
                          Case{{firstMeasureEnd + 2, 10}, -1, -1}}) {
        // One view serves all the cases, so a hover that misses must also put the indices of the
        // hover before it back to -1.
        Hover(c.point);
        EXPECT_EQ(view->rowBoundary, c.rowBoundary) << c.point.x << "," << c.point.y;
        EXPECT_EQ(view->columnBoundary, c.columnBoundary) << c.point.x << "," << c.point.y;
    }
    // Below the ruler in the label column.
    Hover(CPoint(20, ruler + 1));
    EXPECT_EQ(view->rowBoundary, 0);
    // Three pixels below the edge is outside the catching range, which reaches only one pixel past
    // it.
    Hover(CPoint(20, ruler + 3));
    EXPECT_EQ(view->rowBoundary, -1);
}

TEST_F(MidiViewMouse, RulerAndLabelEdgesDraggedBelowFiveLeaveFive)
{
    // Dropping the edge at y 1 asks for a height of 1, and the view keeps 5.
    Drag(CPoint(20, view->headerHeight), CPoint(20, 1));
    EXPECT_EQ(view->headerHeight, 5);
    Drag(CPoint(view->leftWidth, 150), CPoint(0, 150));
    EXPECT_EQ(view->leftWidth, 5);
    // The release must end the drag even when the size asked for was refused.
    EXPECT_FALSE(view->boundaryDrag);
}

TEST_F(MidiViewMouse, AMeasureEndDragChangesOnlyTheHorizontalZoom)
{
    const double zoomY = view->zoomY;
    // The end lies 84 pixels right of the labels. Dragging it 84 further makes the measure 168
    // pixels wide, so the zoom becomes 168 / 480 = 0.35.
    const int end = view->leftWidth + static_cast<int>(480 * view->zoomX);
    Drag(CPoint(end, 10), CPoint(end + 84, 10));
    EXPECT_NEAR(view->zoomX, (84 + 84.0) / 480, 1e-9);
    EXPECT_DOUBLE_EQ(view->zoomY, zoomY);
}

TEST_F(MidiViewMouse, ARowEdgeDragScalesEveryRow)
{
    const double zoomY = view->zoomY;
    // The grip is in the label column at the end of the first row; twice the height for that row
    // means twice the zoom for all of them, since they share zoomY.
    const int edge = view->headerHeight + static_cast<int>(TimelineTestView::kRowUnits * zoomY);
    Drag(CPoint(20, edge), CPoint(20, edge + 25));
    EXPECT_NEAR(view->zoomY, zoomY * 2, 1e-9) << "the row's 25 pixels became 50";
}

TEST_F(MidiViewMouse, ZoomToolClicksZoomByTheirPlace)
{
    ZoomTool(true);
    // The place decides which axis takes the factor 1.5: the data area both, the ruler only the
    // horizontal, the labels only the vertical, and the corner neither. The right button divides
    // instead, so 0.25 becomes about 0.167.
    struct Case {
        CPoint point;
        Qt::MouseButton button;
        double factorX;
        double factorY;
    };
    const CPoint data(400, 150);
    for (const Case& c : {Case{data, Qt::LeftButton, 1.5, 1.5}, Case{CPoint(400, 10), Qt::LeftButton, 1.5, 1},
                          Case{CPoint(20, 150), Qt::LeftButton, 1, 1.5}, Case{CPoint(20, 10), Qt::LeftButton, 1, 1},
                          Case{data, Qt::RightButton, 1 / 1.5, 1 / 1.5}}) {
        // Set anew for each case, as the factors would otherwise multiply from one click to the
        // next.
        view->SetZoom(0.175, 0.25);
        Hover(c.point);
        Press(c.point, c.button);
        Release(c.point, c.button);
        EXPECT_NEAR(view->zoomX, 0.175 * c.factorX, 1e-9) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(view->zoomY, 0.25 * c.factorY, 1e-9) << c.point.x << "," << c.point.y;
    }
    // A band of 5 x 5 is a click; a larger one fills the data area.
    view->SetZoom(0.175, 0.25);
    Drag(data, data + CSize(5, 5));
    EXPECT_NEAR(view->zoomX, 0.175 * 1.5, 1e-9);
    view->SetZoom(0.175, 0.25);
    Drag(data, data + CSize(75, 25));
    // Only a lower bound is checked, because the exact factor depends on how large the data area
    // is compared with the band.
    EXPECT_GT(view->zoomX, 0.175 * 5);
}

TEST_F(MidiViewMouse, AnItemContinuingIntoTheNextMeasureShowsTheFourArrowsAtItsRightEdge)
{
    // The note runs from 240 to 720 and is split at the barline at 480, so its first piece ends
    // exactly on the measure's end. The note on track 2 ends at 240, well inside its measure.
    AddNote(1, 240, 480, 60);
    AddNote(2, 0, 240, 62);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    const auto device = [&](int tick, int unit) { return view->ModelToDevice(tick, unit); };
    // One pixel left of the barline is still inside the first piece; the barline itself would
    // belong to the next measure.
    Hover(device(480, 155) - CSize(1, 0));
    ASSERT_NE(view->hoverRect, nullptr);
    EXPECT_EQ(view->hoverZone, 15);
    EXPECT_EQ(Cursor(), Qt::SizeAllCursor);
    EXPECT_EQ(view->hoverRect->highlightCount, 1);

    Hover(device(240, 255) - CSize(1, 0));
    EXPECT_EQ(view->hoverZone, 4) << "an item ending in its measure resizes";
    EXPECT_EQ(Cursor(), Qt::SizeHorCursor);
}

TEST_F(MidiViewMouse, AClickInTheRulerMovesTheSnappedPositionAndClearsTheSelection)
{
    CMidiNote* note = AddNote(1, 0, 240, 60);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    note->Select();
    // Emptied after the rebuild and the selection, so that the entry looked for below can only
    // come from the click.
    views.log.clear();
    // Tick 500 is 20 from 480 and 100 from 600, so the grid takes it down.
    const CPoint ruler = view->ModelToDevice(500, 0);
    Hover(CPoint(ruler.x, 10));
    Press(CPoint(ruler.x, 10));
    Release(CPoint(ruler.x, 10));
    EXPECT_EQ(midi.GetPlayCursor(), 480) << "snapped to the quarter grid";
    EXPECT_FALSE(note->IsSelected());
    EXPECT_NE(views.log.find("10 "), std::string::npos);

    // Selected again because the ruler click has just cleared it. The next click lands in track
    // 2's row, away from the note.
    note->Select();
    const CPoint data = view->ModelToDevice(1000, 250);
    Hover(data);
    Press(data);
    Release(data);
    EXPECT_TRUE(note->IsSelected()) << "a click in the data area keeps the selection";
    EXPECT_EQ(midi.GetPlayCursor(), 960);
}

TEST_F(MidiViewMouse, ARubberBandSelectsTheNotesItMeets)
{
    CMidiNote* inside = AddNote(1, 480, 240, 60);
    CMidiNote* outside = AddNote(2, 1440, 240, 60);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    // The band covers ticks 400 to 600 in track 1's row. The first note runs from 480 to 720, so
    // being partly covered is enough to be selected.
    Drag(view->ModelToDevice(400, 110), view->ModelToDevice(600, 190));
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_FALSE(outside->IsSelected());
    // This is the start of the selected note, and not 360 or 600, the grid points for the two ends
    // of the band.
    EXPECT_EQ(midi.GetPlayCursor(), 480);
}

TEST_F(MidiViewMouse, DragsNearTheEdgesScrollByHalfTheOvershootWithinTheLimits)
{
    // Thirty more measures, with the higher vertical zoom, give the view room to scroll both ways.
    for (int c = 0; c < 30; ++c)
        part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
    view->SetZoom(0.175, 2.0);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    CRect client;
    view->GetClientRect(&client);
    const int limitX = view->GetScrollLimit(SB_HORZ);
    const int limitY = view->GetScrollLimit(SB_VERT);
    // The cases scroll to 100 horizontally and 50 vertically, which the view could not reach with
    // shorter limits.
    ASSERT_GT(limitX, 100);
    ASSERT_GT(limitY, 100);
    struct Case {
        CPoint scroll;
        CPoint point;
        int dx;
        int dy;
    };
    // Half the overshoot is rounded toward zero: 41 pixels past the right give 20, and 9 past the
    // bottom give 4. The result is then cut to the way left, so at limitY - 1 those 4 become 1,
    // and at scroll 15 the view goes back by 15 and no further.
    for (const Case& c : {Case{{0, 0}, {10, 100}, 0, 0}, Case{{100, 0}, {10, 100}, -20, 0},
                          Case{{15, 0}, {0, 100}, -15, 0}, Case{{0, 0}, {client.right + 41, 100}, 20, 0},
                          Case{{limitX, 0}, {client.right + 41, 100}, 0, 0}, Case{{0, 50}, {300, 5}, 0, -7},
                          Case{{0, 0}, {300, client.bottom + 9}, 0, 4},
                          Case{{0, limitY - 1}, {300, client.bottom + 9}, 0, 1}, Case{{0, 50}, {300, 150}, 0, 0}}) {
        // The delta depends on where the view stands, so each case scrolls there first.
        view->ScrollToPosition(c.scroll);
        const CSize delta = view->AutoScrollDelta(c.point);
        EXPECT_EQ(delta.cx, c.dx) << c.point.x << "," << c.point.y;
        EXPECT_EQ(delta.cy, c.dy) << c.point.x << "," << c.point.y;
    }
}

TEST_F(MidiViewMouse, TheShuttleWaitsWhileTheJukeboxPlays)
{
    // Shuttle mode is static and thus shared by all views; the toggle near the end turns it off
    // again for the tests that follow.
    CMidiViewBase::shuttleMode = true;
    // Setting a query returns the one it replaces, which is put back after the release so that no
    // later test finds the jukebox playing.
    const auto previous = CMelvane4Doc::SetJukeboxPlayingQuery([] { return true; });
    const CPoint data(400, 150);
    Hover(data);
    Press(data);
    EXPECT_FALSE(view->shuttleDrag);
    EXPECT_TRUE(view->rubberBand) << "the press selects instead";
    Release(data);
    CMelvane4Doc::SetJukeboxPlayingQuery(previous);
    view->OnToggleShuttle();
    EXPECT_FALSE(CMidiViewBase::shuttleMode);
    EXPECT_EQ(view->playTick, -1);
}

TEST_F(MidiViewMouse, DoubleClicksOpenTheFileSettingsAndTheMeasureDialog)
{
    DialogDriver driver;
    std::string opened;
    const auto doubleClick = [&](CPoint point) {
        // Cleared first, so a double click that opens no dialog cannot pass with the name from the
        // call before.
        opened.clear();
        // The double click does not return while its modal dialog is open. The step handed to the
        // driver runs in that time, notes the dialog's class and cancels it so that the command
        // can finish.
        driver.RunCommand([&] { QTest::mouseDClick(MouseWidget(*view), Qt::LeftButton, Qt::NoModifier,
                                                   QPoint(point.x, point.y)); },
                          {[&] {
                              CDialog* dialog = DialogDriver::ModalDialog();
                              ASSERT_NE(dialog, nullptr);
                              opened = dialog->GetRuntimeClass()->m_lpszClassName;
                              dialog->EndDialog(IDCANCEL);
                          }});
    };
    doubleClick(CPoint(10, 10));
    EXPECT_EQ(opened, "CMidiFileDialog");
    // Tick 1000 lies in the third measure, which runs from 960 to 1440.
    const CPoint third = view->ModelToDevice(1000, 0);
    doubleClick(CPoint(third.x, 10));
    EXPECT_EQ(opened, "CMidiSystemDialog");
}

// ---- Event times --------------------------------------------------------------------------------

class MidiEventTimes : public MidiEditFixture {
protected:
    // No window is created here; the view has the model and its part, and the tests call it
    // directly.
    MidiEventTimes() : view(&midi) { view.SetPart(part); }

    TimelineTestView view;
};

TEST_F(MidiEventTimes, EachChangeOfAMidiOnlyNoteIsOneUndoableStep)
{
    CMidiNote* note = AddNote(1, 240, 480, 60);
    struct Case {
        UINT what;
        int tick;
        const char* notes;
    };
    // The tick means something different for each command. A new start of 120 keeps the end at 720
    // and gives 600 ticks; for a duration the tick is the new end, so 1200 - 240 = 960; a move to
    // 600 keeps the length of 480.
    for (const Case& c : {Case{kIdsChangeNoteStart, 120, "120+600:60"}, Case{kIdsChangeNoteDuration, 1200, "240+960:60"},
                          Case{kIdsMoveNote, 600, "600+480:60"}}) {
        ExpectOneUndoableStep(c.what, [&] {
            transaction.Begin(c.what);
            EXPECT_TRUE(view.ChangeEventTime(note, c.what, c.tick));
            transaction.End();
            EXPECT_EQ(Notes(1), c.notes) << c.what;
        });
        // Each case starts from 240+480 again. The note is then looked up anew, not reached
        // through a pointer held across the undo.
        history.Undo();
        note = FirstNote(1);
    }
    const int steps = history.GetUndoCount();
    transaction.Begin(kIdsMoveNote);
    // 240 is the present start and 720 the present end, so both calls return false and the
    // transaction closes without a step.
    EXPECT_FALSE(view.ChangeEventTime(note, kIdsMoveNote, 240));
    EXPECT_FALSE(view.ChangeEventTime(note, kIdsChangeNoteDuration, 720));
    transaction.End();
    EXPECT_EQ(history.GetUndoCount(), steps) << "an unchanged time records nothing";
}

// A score behind the MIDI model, shown by the tests' time-line view.
class LinkedEventTimes : public LinkedMidiFixture {
protected:
    LinkedEventTimes() : view(&midi)
    {
        // The order counts: the chord is written before the score is attached, and the MIDI part
        // is asked for only after that.
        BuildPart(1, 2);
        AddChord(Measure(0), kQuarterNote);
        midi.AttachScore(&score);
        view.SetPart(midi.GetPart(0));
    }

    // The score's note in MIDI; the rebuild after each edit renders it anew.
    CMidiNote* StaffNote()
    {
        // Tracks without notes are passed over; null comes back only when no track has one.
        for (CMidiTrack* track = midi.GetFirstTrack(); track; track = midi.GetNextTrack(track))
            if (CMidiNote* note = track->GetFirstNote())
                return note;
        return nullptr;
    }

    TimelineTestView view;
};

TEST_F(LinkedEventTimes, EachChangeOfAStaffNoteIsOneUndoableStepOfMidiAndScore)
{
    for (UINT what : {kIdsChangeNoteStart, kIdsChangeNoteDuration, kIdsMoveNote}) {
        // Flushed before the note is fetched and the dumps are taken, so that both belong to the
        // same state of the model.
        midi.FlushAllParts(false);
        CMidiNote* note = StaffNote();
        ASSERT_NE(note, nullptr);
        // Without a staff this would only repeat the MIDI-only test above.
        ASSERT_NE(note->GetTrack()->GetStaff(), nullptr);
        const int start = static_cast<int>(note->GetWrittenTime());
        // For a duration the tick is the new end, so start plus twice the tied length doubles the
        // note. The other two commands go 120 ticks later.
        const int tick = what == kIdsChangeNoteDuration ? start + note->GetTiedLength(1) * 2 : start + 120;
        const std::string before = Dumps();
        const int steps = history.GetUndoCount();
        transaction.Begin(what);
        EXPECT_TRUE(view.ChangeEventTime(note, what, tick)) << what;
        transaction.End();
        const std::string after = Dumps();
        EXPECT_NE(after, before) << what;
        ASSERT_EQ(history.GetUndoCount(), steps + 1) << what;
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Dumps(), before) << what;
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Dumps(), after) << what;
        // Undone once more so that the next command starts from the untouched score.
        ASSERT_TRUE(history.Undo());
    }
    midi.FlushAllParts(false);
    CMidiNote* note = StaffNote();
    ASSERT_NE(note, nullptr);
    const int steps = history.GetUndoCount();
    transaction.Begin(kIdsMoveNote);
    // A move to the note's own start is refused for staff notes as well and leaves the history as
    // it was.
    EXPECT_FALSE(view.ChangeEventTime(note, kIdsMoveNote, static_cast<int>(note->GetWrittenTime())));
    transaction.End();
    EXPECT_EQ(history.GetUndoCount(), steps);
}

} // namespace
} // namespace jx::test
