// The piano roll on the MIDI editing fixture: the keys a track opens with,
// note bars from velocities, program changes found or inserted, snapping,
// following a removed track, and the mouse: the keyboard's cursors and
// sounds, marker and note drags and drawn notes (on a staff's track too),
// each one undoable step.
#include "CMidiEventDialog.h"
#include "CMidiProgramChange.h"
#include "DialogDriver.h"
#include "LinkedMidiFixture.h"
#include "MidiEditServiceEvents.h"
#include "MidiHints.h"
#include "MidiViewMouseDriver.h"
#include "Playback/MidiNotePreview.h"
#include "MidiViewTestHosts.h"
#include "ScoreContext/CPaletteManager.h"
#include "Support/MidiEditFixture.h"
#include "Tables/CMidiInstrumentList.h"


namespace jx::test {
namespace {

// Runs the piano roll's commands and mouse gestures over a plain MIDI model and over models linked
// to a score, and checks notes, selection and undo steps. Open creates the view, so it comes
// before anything that uses At or the mouse driver. A key's row is 256 units high and starts at
// (127 - key) * 256, with high keys on top. At turns ticks and units into pixels for the present
// zoom and scroll, so points are worked out after ShowKeyAtTop. Boxes are taken again after a
// rebuild, because an edit moves them.
class PianoRoll : public MidiEditFixture, public MidiViewMouseDriver {
protected:
    // A grid of 120 ticks, to which the drags below are snapped.
    PianoRoll() { midi.SetSnap(22406); }
    // A pitch change sounds the note: it ends with the document.
    ~PianoRoll() override { StopPreviewNote(); }

    // Kept apart from the constructor so that a test can choose the size and a derived fixture can
    // add its note before the view exists.
    void Open(int width = 800, int height = 300)
    {
        view = MakeMidiView<PianoRollTestView>(host, &midi, part, width, height);
    }
    // Rows of one unit per pixel, the key's row at the top of the data area.
    void ShowKeyAtTop(int key)
    {
        // The zoom comes first: scroll positions are in pixels and match the row units only at
        // 1.0. Key 72 then scrolls to 55 * 256 = 14080.
        view->SetZoom(view->zoomX, 1.0);
        view->ScrollToPosition(CPoint(0, (127 - key) * 256));
    }
    CPoint At(int tick, int unit) { return view->ModelToDevice(tick, unit); }

    CMidiViewBase& Target() override { return *view; }


    // Destroyed after the view declared below it, which was created inside this window.
    TimelineHost host;
    MidiViewPtr<PianoRollTestView> view;
};

TEST_F(PianoRoll, ATrackOpensOnItsKeysAndAnEmptyOneOnTwentySixKeysUnderC6)
{
    Open();
    ASSERT_EQ(view->GetTrack(), &Track(1));
    // The height of the data area counted in rows at zoom 1; divided by the number of keys to
    // show, it gives the zoom expected.
    const double rows = view->DataArea().Height() / 256.0;
    EXPECT_NEAR(view->zoomY * 26, rows, 1e-9);
    // 54.5 is 127 - 72 - 0.5: the view starts half a row above key 72.
    EXPECT_EQ(view->GetScrollPosition().y, static_cast<int>(54.5 * 256 * view->zoomY));

    AddNote(2, 0, 480, 60);
    AddNote(2, 480, 480, 64);
    view->SetTrack(&Track(2));
    // Keys 60 to 64 are five rows, and half a row of margin above and below makes six.
    EXPECT_NEAR(view->zoomY * 6, rows, 1e-9);
    EXPECT_EQ(view->GetScrollPosition().y, static_cast<int>((127 - 64 - 0.5) * 256 * view->zoomY));
}

TEST_F(PianoRoll, ABarIsAsHighAsItsVelocityAndAtLeastSixUnits)
{
    Open();
    struct Case {
        int velocity;
        int height;
    };
    // Velocity 127 fills the 256 units of a row and 64 takes half of it, while 0 and 3 both stand
    // at the floor of 6.
    for (const Case& c : {Case{127, 256}, Case{0, 6}, Case{3, 6}, Case{64, 128}}) {
        CMidiNote* note = AddNote(1, 0, 240, 60);
        note->SetVelocities(c.velocity, c.velocity, true);
        const CRect bar = RebuiltNoteBox(*view, note);
        EXPECT_EQ(bar.Height(), c.height) << c.velocity;
        // Top plus bottom is twice the centre, which shows without halving that the bar stays
        // centred on its key at each height.
        EXPECT_EQ(bar.top + bar.bottom, 2 * (CMidiPianoRoll::kKeyCentre - 256 * 60)) << c.velocity;
        // Removed so that the next velocity is measured on a note of its own at the same place.
        DeleteNoteChain(transaction, *note);
    }
    // Velocity 127 fills key 60's row exactly.
    EXPECT_EQ((127 - 60) * 256, CMidiPianoRoll::kKeyCentre - 128 - 256 * 60);
}

TEST_F(PianoRoll, ANoteAcrossABarlineIsLinkedPieces)
{
    Open();
    // The note runs from 360 to 840 across the barline at 480, so it has a piece of 120 ticks and
    // one of 360. The second belongs to the tied note, and the full box spans both, 480 wide.
    CMidiNote* note = AddNote(1, 360, 480, 62);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    CMidiRect* first = CMidiMeasureRect::FindRect(note, view.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->nextPiece, nullptr);
    EXPECT_EQ(first->nextPiece->GetObject(), note->GetTiedTo());
    EXPECT_EQ(first->GetFullRect().Width(), 480);
}

TEST_F(PianoRoll, ProgramChangeEditsAMarkerOrInsertsOneThatCancelTakesAway)
{
    Open();
    auto* existing = new CMidiProgramChange(midi.NewObjectId());
    // Placed directly on the track and not through a transaction, so the history is still empty
    // when the commands run.
    Track(1).PlaceEvent(existing, 480, false);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    ASSERT_EQ(view->programChangeLane.size(), 6u);
    // Tick 480 begins the second measure, so the marker is found at index 1.
    EXPECT_EQ(view->programChangeLane[1].GetItems().size(), 1u);

    DialogDriver driver;
    const auto run = [&](int tick) {
        // The command works at the play cursor, so the cursor is what picks the marker to edit or
        // the place to insert one.
        midi.SetPlayCursor(tick);
        CMidiTrackEvent* shown = nullptr;
        driver.RunCommand([&] { view->OnProgramChange(); }, {[&] {
                              auto* dialog = dynamic_cast<CMidiEventDialog*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr);
                              // Looked up while the dialog is still open. An inserted event is
                              // there only until the cancel, so a later look could not tell that
                              // it had been inserted.
                              shown = Track(1).FindEventAt(tick, midiProgramChange, 0);
                              dialog->EndDialog(IDCANCEL);
                          }});
        return shown;
    };
    const std::string before = DumpMidiModel(midi);
    EXPECT_EQ(run(480), existing);
    // At 960 there was nothing before. The event exists during the dialog and is gone after it,
    // with the model's dump and the undo count unchanged.
    EXPECT_NE(run(960), nullptr);
    EXPECT_EQ(Track(1).FindEventAt(960, midiProgramChange, 0), nullptr);
    EXPECT_EQ(DumpMidiModel(midi), before);
    EXPECT_EQ(history.GetUndoCount(), 0);
}

// A program change's marker dragged along the ruler band moves the event
// as one step, snapped; a marker clicked without moving is only selected.
TEST_F(PianoRoll, AProgramChangeMarkerDragsAlongTheRulerAsOneStep)
{
    Open();
    auto* program = new CMidiProgramChange(midi.NewObjectId());
    Track(1).PlaceEvent(program, 480, false);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    // Searches by the event and not by a kept marker, so it also finds the box after a rebuild.
    const auto markerBox = [&] {
        for (const CMidiMeasureRect& lane : view->programChangeLane)
            for (const auto& item : lane.GetItems())
                if (auto* marker = dynamic_cast<CMidiPChRect*>(item.get()); marker && marker->GetObject() == program)
                    return view->MarkerDeviceBox(*marker);
        return CRect();
    };
    CPoint grip = markerBox().CenterPoint();
    ASSERT_FALSE(markerBox().IsRectEmpty());
    // 470 ticks to the right snaps to the quarter grid at 960.
    ExpectOneUndoableStep(kIdsChangeNoteStart, [&] {
        Drag(grip, CPoint(grip.x + static_cast<int>(470 * view->zoomX), grip.y));
    });
    // The same object is found at the new tick: the drag moved the event and did not replace it.
    EXPECT_EQ(Track(1).FindEventAt(960, midiProgramChange, 0), program);

    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    grip = markerBox().CenterPoint();
    // Deselected first, so the selection checked at the end can only come from the still click.
    midi.DeselectAll(true);
    const int steps = history.GetUndoCount();
    Drag(grip, grip);
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(Track(1).FindEventAt(960, midiProgramChange, 0), program);
    EXPECT_TRUE(program->IsSelected());
}

TEST_F(PianoRoll, SnapWithoutASelectionOnlyChangesTheSetting)
{
    Open();
    AddNote(1, 130, 200, 60);
    const std::string before = DumpMidiModel(midi);
    view->SetSnap(22404);
    // The chosen grid is kept in the model even though no note was touched.
    EXPECT_EQ(midi.GetSnapCommand(), 22404);
    EXPECT_EQ(DumpMidiModel(midi), before);
    EXPECT_EQ(history.GetUndoCount(), 0);

    FirstNote(1)->Select();
    // The same command again, now with a note selected. On the grid of 60 the start at 130 is off
    // the lines, so the notes must change, as one step.
    ExpectOneUndoableStep(kIdsSnapNotes, [&] { view->SetSnap(22404); });
    EXPECT_NE(Notes(1), "130+200:60");
}

TEST_F(PianoRoll, RemovingTheShownTrackMovesToTheNextOrThePrevious)
{
    Open();
    // Only the hint is sent and the track stays in the model, so what is tested is the view's own
    // choice of another track.
    CMidiTrackRemoveHint first(midiHintTrackRemoving, &Track(1));
    view->OnUpdate(nullptr, midiHintTrackRemoving, &first);
    EXPECT_EQ(view->GetTrack(), &Track(2));
    // Track 2 has no track after it to show, so the view goes back to the one before.
    CMidiTrackRemoveHint last(midiHintTrackRemoving, &Track(2));
    view->OnUpdate(nullptr, midiHintTrackRemoving, &last);
    EXPECT_EQ(view->GetTrack(), &Track(1));
    // A hint about another track changes nothing.
    view->OnUpdate(nullptr, midiHintTrackRemoving, &last);
    EXPECT_EQ(view->GetTrack(), &Track(1));
}

// ---- Mouse --------------------------------------------------------------------------------------

TEST_F(PianoRoll, TheKeyboardsRightQuarterRescalesOnlyAtWhiteKeyBorders)
{
    Open();
    ShowKeyAtTop(72);
    // Five pixels from the right edge of the keyboard, inside the quarter where white keys meet
    // behind the black ones.
    const int x = view->leftWidth - 5;
    struct Case {
        int unit;
        bool northSouth;
    };
    const int f = (127 - 65) * 256;
    const int cSharp = (127 - 61) * 256;
    // C and D meet at the middle of the C sharp row, and F and E at the lower edge of the F row,
    // so both rescale. The upper and lower edges of C sharp are borders of a black key, and 60
    // units down is no border at all.
    for (const Case& c : {Case{cSharp + 128, true}, Case{f + 256, true}, Case{cSharp + 256, false},
                          Case{cSharp, false}, Case{cSharp + 60, false}}) {
        Hover(CPoint(x, At(0, c.unit).y));
        EXPECT_EQ(Cursor() == Qt::SizeVerCursor, c.northSouth) << c.unit;
        EXPECT_EQ(view->rowBoundary >= 0, c.northSouth) << c.unit;
    }
}

TEST_F(PianoRoll, AClickInABlackKeysRightQuarterSoundsTheWhiteKeyAboveOrBelow)
{
    Open();
    ShowKeyAtTop(72);
    const int row = (127 - 61) * 256;
    struct Case {
        int x;
        int unit;
        int key;
    };
    // At x 95, behind the black key, the lower half of the C sharp row sounds C (60) and the upper
    // half D (62). At x 30 the row's own key sounds, black (61) or white (64).
    for (const Case& c : {Case{95, row + 200, 60}, Case{95, row + 50, 62}, Case{30, row + 200, 61},
                          Case{30, (127 - 64) * 256 + 100, 64}}) {
        Hover(CPoint(c.x, At(0, c.unit).y));
        Press(CPoint(c.x, At(0, c.unit).y));
        // Checked between press and release, because the sound lasts only while the button is
        // down.
        EXPECT_EQ(view->auditionKey, c.key);
        Release(CPoint(c.x, At(0, c.unit).y));
        EXPECT_FALSE(view->auditionActive);
    }
}

class PianoRollNote : public PianoRoll {
protected:
    PianoRollNote()
    {
        // The note is added before the view opens. Key 62 is then put at the top, which leaves two
        // rows above the note for the drag that raises its pitch.
        note = AddNote(1, 480, 480, 60);
        Open();
        ShowKeyAtTop(62);
        view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
        bar = view->ModelRectToDevice(CMidiMeasureRect::FindRect(note, view.get())->GetFullRect());
    }

    CMidiNote* note = nullptr;
    // The note's box in pixels as of the last rebuild; tests take it again after an edit that
    // moves an edge they need.
    CRect bar;
};

TEST_F(PianoRollNote, EdgeDragsChangeStartDurationAndVelocityAsOneStepEach)
{
    const int middle = bar.CenterPoint().x;
    // The bar grows from its centre at two units of height for each velocity step. Ten pixels up
    // at its top edge therefore add ten, and ten down at its bottom edge add ten more.
    ExpectOneUndoableStep(kIdsChangeNoteVelocity,
                          [&] { Drag(CPoint(middle, bar.top + 1), CPoint(middle, bar.top - 9)); });
    EXPECT_EQ(note->GetWrittenVelocity(), 110);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    bar = view->ModelRectToDevice(CMidiMeasureRect::FindRect(note, view.get())->GetFullRect());
    ExpectOneUndoableStep(kIdsChangeNoteVelocity,
                          [&] { Drag(CPoint(middle, bar.bottom - 1), CPoint(middle, bar.bottom + 9)); });
    EXPECT_EQ(note->GetWrittenVelocity(), 120);

    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    // The start goes to 240 and the end stays at 960, which leaves 720 ticks. At(240, 0) lies far
    // above the visible rows, which does not matter, as an edge drag follows only the horizontal
    // position.
    ExpectOneUndoableStep(kIdsChangeNoteStart,
                          [&] { Drag(CPoint(bar.left + 1, bar.CenterPoint().y), At(240, 0)); });
    EXPECT_EQ(Notes(1), "240+720:60");
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    bar = view->ModelRectToDevice(CMidiMeasureRect::FindRect(note, view.get())->GetFullRect());
    // The right edge goes to 1200, and 1200 - 240 = 960.
    ExpectOneUndoableStep(kIdsChangeNoteDuration,
                          [&] { Drag(CPoint(bar.right - 1, bar.CenterPoint().y), At(1200, 0)); });
    EXPECT_EQ(Notes(1), "240+960:60");
}

TEST_F(PianoRollNote, ALeftEdgePastTheEndKeepsTheStartAndAStillClickSelects)
{
    // The note ends at 960, so a start at 1200 would leave a negative length; the edit is dropped
    // without a step, but the press still selects the note.
    Drag(CPoint(bar.left + 1, bar.CenterPoint().y), At(1200, 0));
    EXPECT_EQ(Notes(1), "480+480:60");
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_TRUE(note->IsSelected());

    // Clears the selection made by the first drag so that the click has to make its own.
    midi.DeselectAll(true);
    Drag(bar.CenterPoint(), bar.CenterPoint());
    EXPECT_EQ(Notes(1), "480+480:60");
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_TRUE(note->IsSelected());
}

TEST_F(PianoRollNote, TheBodyMovesInTimeAndPitchAsOneStep)
{
    ExpectOneUndoableStep(kIdsMoveNote, [&] {
        // 240 ticks to the right give 720, and 512 pixels up are two rows of 256, so pitch 60
        // becomes 62.
        Drag(bar.CenterPoint(), CPoint(bar.CenterPoint().x + static_cast<int>(240 * view->zoomX),
                                       bar.CenterPoint().y - 512));
    });
    EXPECT_EQ(Notes(1), "720+480:62");
}

TEST_F(PianoRollNote, NothingStartsInTheActualPlaybackMode)
{
    // Mode 0 is actual playback, where neither a drag on the note nor drawing with the right
    // button may begin.
    view->SetMode(0);
    Hover(bar.CenterPoint());
    Press(bar.CenterPoint());
    EXPECT_FALSE(view->drag.active);
    Release(bar.CenterPoint());
    Drag(At(1500, (127 - 61) * 256 + 100), At(1800, (127 - 61) * 256 + 100), Qt::RightButton);
    EXPECT_EQ(Notes(1), "480+480:60");
    EXPECT_EQ(history.GetUndoCount(), 0);
}

TEST_F(PianoRollNote, TheRightButtonDrawsOneNoteAcrossABarline)
{
    // 100 units below the top of key 62's row, well inside it.
    const int unit = (127 - 62) * 256 + 100;
    ExpectOneUndoableStep(kIdsAddNoteInMidiView, [&] { Drag(At(1320, unit), At(1560, unit), Qt::RightButton); });
    // The text shows one note of 240 ticks, although the barline at 1440 splits it into two tied
    // pieces of 120.
    EXPECT_EQ(Notes(1), "480+480:60 1320+240:62");
    CMidiNote* drawn = dynamic_cast<CMidiNote*>(Track(1).FindEventAt(1320, midiNoteOn, 0));
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetWrittenVelocity(), CMidiPianoRoll::kNewNoteVelocity);
    EXPECT_EQ(drawn->GetVoice(), 0);
    ASSERT_NE(drawn->GetTiedTo(), nullptr);
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    CMidiRect* piece = CMidiMeasureRect::FindRect(drawn, view.get());
    ASSERT_NE(piece, nullptr);
    EXPECT_NE(piece->nextPiece, nullptr);

    // Released where it started: nothing.
    Drag(At(2040, unit), At(2040, unit), Qt::RightButton);
    EXPECT_EQ(Notes(1), "480+480:60 1320+240:62");
}

TEST_F(PianoRoll, ANoteDrawnBelowTheLowestKeyTakesKeyZero)
{
    // Tall enough that at the smallest zoom the whole keyboard fits and space is left under it.
    Open(800, 800);
    view->SetZoom(view->zoomX, view->minZoomY);
    view->ScrollToPosition(CPoint(0, 0));
    // Unit 128 * 256 is the lower end of key 0's row. Twenty pixels further there is no key, and
    // the note takes the lowest one.
    const int below = At(0, 128 * 256).y + 20;
    Drag(CPoint(At(240, 0).x, below), CPoint(At(480, 0).x, below), Qt::RightButton);
    EXPECT_EQ(Notes(1), "240+240:0");
}


// A score behind the model: a note drawn on a staff's track reaches the
// score inside one step that undo and redo take whole, score included.
class LinkedPianoRoll : public LinkedMidiFixture, public MidiViewMouseDriver {
protected:
    LinkedPianoRoll()
    {
        // The grid is set first, and the view is created last, when attaching the score has given
        // the model its first part.
        midi.SetSnap(22406);
        BuildPart(1, 2);
        // The staff's instrument sounds from its note in the second measure.
        AddChord(Measure(1), kQuarterNote);
        midi.AttachScore(&score);
        view = MakeMidiView<PianoRollTestView>(host, &midi, midi.GetPart(0), 800, 300);
    }
    CMidiViewBase& Target() override { return *view; }

    TimelineHost host;
    MidiViewPtr<PianoRollTestView> view;
};

TEST_F(LinkedPianoRoll, ANoteDrawnOnAStaffsTrackIsOneStepOfMidiAndScore)
{
    CMidiTrack* track = view->GetTrack();
    ASSERT_NE(track, nullptr);
    // Makes sure that the drawn note takes the way through the score.
    ASSERT_NE(track->GetStaff(), nullptr);
    // Zoom before scroll, as the scroll position is in pixels; key 62 at the top keeps key 60 in
    // view two rows below.
    view->SetZoom(view->zoomX, 1.0);
    view->ScrollToPosition(CPoint(0, (127 - 62) * 256));
    const int y = view->ModelToDevice(0, (127 - 60) * 256 + 128).y;
    const auto instruments = midi.GetInstrumentList()->GetCount();
    const std::string before = Dumps();
    // Drawn in the first measure, which is empty, from tick 120 to 360. The chord starts in the
    // second, so the track's first note afterwards is the drawn one.
    Drag(CPoint(view->ModelToDevice(120, 0).x, y), CPoint(view->ModelToDevice(360, 0).x, y), Qt::RightButton);
    EXPECT_EQ(history.GetUndoCount(), 1);
    // Fetched from the track after the drag, because the edit goes through the score and the track
    // is built again from it.
    CMidiNote* drawn = track->GetFirstNote();
    ASSERT_NE(drawn, nullptr) << "the rebuilt track holds the score's new note";
    EXPECT_EQ(drawn->GetPitch(), 60);
    EXPECT_EQ(drawn->GetWrittenTime(), 120);
    EXPECT_GT(Measure(0).GetChunkCount(), 0u) << "the score has the note";
    EXPECT_EQ(midi.GetInstrumentList()->GetCount(), instruments) << "the staff's own instrument plays it";
    // Taken before the undo, so that redo is held to the exact state the drag left in both models.
    const std::string after = Dumps();
    history.Undo();
    EXPECT_EQ(Dumps(), before);
    history.Redo();
    EXPECT_EQ(Dumps(), after);
}

// A staff whose track has no instrument yet: the note drawn there plays
// with the staff's own voice instrument, so undo leaves no free instrument
// behind that the note made.
class EmptyLinkedPianoRoll : public LinkedMidiFixture, public MidiViewMouseDriver {
protected:
    EmptyLinkedPianoRoll()
    {
        // Unlike the fixture above, no chord is written, so the staff's track has no instrument
        // when the note is drawn.
        midi.SetSnap(22406);
        BuildPart(1, 2);
        midi.AttachScore(&score);
        view = MakeMidiView<PianoRollTestView>(host, &midi, midi.GetPart(0), 800, 300);
    }
    CMidiViewBase& Target() override { return *view; }
    // An instrument counts as free when it belongs to no staff.
    std::size_t FreeInstruments() const
    {
        const CMidiInstrumentList& list = *midi.GetInstrumentList();
        std::size_t count = 0;
        for (std::size_t i = 0; i < list.GetCount(); ++i)
            count += list.GetAt(i).GetStaff() == nullptr ? 1 : 0;
        return count;
    }

    TimelineHost host;
    MidiViewPtr<PianoRollTestView> view;
};

TEST_F(EmptyLinkedPianoRoll, ANoteDrawnOnAStaffTrackWithoutInstrumentMakesNoFreeOne)
{
    CMidiTrack* track = view->GetTrack();
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->GetStaff(), nullptr);
    view->SetZoom(view->zoomX, 1.0);
    view->ScrollToPosition(CPoint(0, (127 - 62) * 256));
    const int y = view->ModelToDevice(0, (127 - 60) * 256 + 128).y;
    // Only the difference matters, so free instruments that were there from the start do not
    // disturb the test.
    const std::size_t free = FreeInstruments();
    Drag(CPoint(view->ModelToDevice(120, 0).x, y), CPoint(view->ModelToDevice(360, 0).x, y), Qt::RightButton);
    ASSERT_EQ(history.GetUndoCount(), 1);
    CMidiNote* drawn = track->GetFirstNote();
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn->GetInstrument(), nullptr);
    EXPECT_EQ(drawn->GetInstrument()->GetStaff(), track->GetStaff()) << "the staff's voice instrument";
    history.Undo();
    // A free instrument made for the note would stay in the list after the undo and raise this
    // count.
    EXPECT_EQ(FreeInstruments(), free);
    EXPECT_EQ(track->GetFirstNote(), nullptr);
}

} // namespace
} // namespace jx::test
