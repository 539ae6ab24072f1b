// The overview on the MIDI editing fixture: pitch ranges fitted to a track,
// track 0 shown or hidden, note drags that move instead of changing the
// velocity, the nearest key line deciding a pitch change, the track
// titles' clicks, and the track dialog on plain and staff tracks.
#include "CMidiTrackDialog.h"
#include "DialogDriver.h"
#include "LinkedMidiFixture.h"
#include "MidiViewMouseDriver.h"
#include "Playback/MidiNotePreview.h"
#include "MidiViewTestHosts.h"
#include "Support/MidiEditFixture.h"


namespace jx::test {
namespace {

// Checks the overview with real mouse input and the track dialog with its buttons. Open makes the
// view and has to follow the adding of notes, because a row's pitch range is taken from its
// track's notes; mouse input reaches the view through Target and needs it open. The note tests
// work in device pixels from the bar of one middle note, which is measured again after the note
// moves. The dialog tests need no view: RunTrackDialog opens the dialog on a track, reads its
// buttons and presses one, first on plain tracks and then on tracks tied to a score's staves.
class MidiOverView : public MidiEditFixture, public MidiViewMouseDriver {
protected:
    MidiOverView() { midi.SetSnap(22406); }
    // Stops a note started by a click or drag while the view and its host still exist.
    ~MidiOverView() override { StopPreviewNote(); }

    void Open() { view = MakeMidiView<OverViewTestView>(host, &midi, part, 800, 600); }
    CMidiViewBase& Target() override { return *view; }

    TimelineHost host;
    MidiViewPtr<OverViewTestView> view;
};

TEST_F(MidiOverView, ARowsPitchRangeCoversItsTracksOctavesWithTwoSemitonesToSpare)
{
    AddNote(1, 0, 240, 60);
    CMidiNote* high = AddNote(1, 240, 240, 64);
    CMidiNote* bottom = AddNote(2, 0, 240, 0);
    AddNote(2, 240, 240, 127);
    Open();
    const auto& narrow = view->rowPitchRanges[1];
    // The range runs from the octave start at 60 less 2 to the next octave start at 72 plus 2.
    // That is 16 semitones in a row of 256 units, so 16 units each, and a note's box is two
    // semitones or 32 units high.
    EXPECT_EQ(narrow.lowKey, 58);
    EXPECT_EQ(narrow.highKey, 74);
    EXPECT_DOUBLE_EQ(narrow.unitsPerSemitone, 16.0);
    EXPECT_EQ(RebuiltNoteBox(*view, high).Height(), 32);

    const auto& wide = view->rowPitchRanges[2];
    // Here the range is 0 - 2 to 132 + 2, or 136 semitones at about 1.9 units. Two semitones would
    // be under 4 units high, so the bars are held at a least height of 9 or 10 and must still stay
    // within the row.
    EXPECT_EQ(wide.lowKey, -2);
    EXPECT_EQ(wide.highKey, 134);
    for (int key = 0; key < 128; ++key) {
        const CRect bar = view->NoteBox(0, 10, key, wide);
        EXPECT_TRUE(bar.Height() == 9 || bar.Height() == 10) << key;
        EXPECT_GE(bar.top, 0) << key;
        EXPECT_LE(bar.bottom, 256) << key;
    }
    // The lowest key's bar is shifted back inside the row.
    EXPECT_EQ(RebuiltNoteBox(*view, bottom).bottom, 256);
}

TEST_F(MidiOverView, TrackZeroIsHiddenOnlyWhenItIsTheSeparateMetaTrack)
{
    Open();
    EXPECT_EQ(view->GetFirstRow(), 1);
    view->OnShowTrack0();
    EXPECT_EQ(view->GetFirstRow(), 0);
    // Hides the track again, so that showTrack0 being true further down comes from the change of
    // part.
    view->OnShowTrack0();

    // A part whose first track holds notes shows it always.
    CMidiPart& plain = AddPart({{4, 4, 2}});
    plain.RemoveTrack(plain.GetTrack(0), true);
    plain.AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
    view->SetPart(&plain);
    EXPECT_TRUE(view->showTrack0);
    EXPECT_EQ(view->GetFirstRow(), 0);
}

class MidiOverViewNote : public MidiOverView {
protected:
    MidiOverViewNote()
    {
        // The outer notes at 58 and 64 hold the row's range at 46 to 74 while the middle note
        // moves between 59 and 61, so the key lines do not shift during a test.
        AddNote(1, 0, 240, 58);
        note = AddNote(1, 480, 480, 60);
        AddNote(1, 1440, 240, 64);
        Open();
        // Changing the zoom and rebuilding come before the bar is measured, as its pixels depend
        // on both.
        view->SetZoom(view->zoomX, 1.0);
        view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
        bar = view->ModelRectToDevice(CMidiMeasureRect::FindRect(note, view.get())->GetFullRect());
    }

    CMidiNote* note = nullptr;
    CRect bar;
};

TEST_F(MidiOverViewNote, TopAndBottomEdgesMoveTheNote)
{
    const int x = bar.CenterPoint().x;
    const int dx = static_cast<int>(240 * view->zoomX);
    // 240 ticks are turned into pixels, so the start goes from 480 to 720. The press is one pixel
    // inside the top edge, and the velocity checked below has to stay at 100.
    ExpectOneUndoableStep(kIdsMoveNote, [&] { Drag(CPoint(x, bar.top + 1), CPoint(x + dx, bar.top + 1)); });
    EXPECT_EQ(Notes(1), "0+240:58 720+480:60 1440+240:64");
    EXPECT_EQ(note->GetWrittenVelocity(), 100);
    // The note has moved, so its old rectangle is stale; the next drag has to start from a bar
    // measured anew.
    view->OnUpdate(nullptr, CMidiViewBase::hintRebuild, nullptr);
    bar = view->ModelRectToDevice(CMidiMeasureRect::FindRect(note, view.get())->GetFullRect());
    ExpectOneUndoableStep(kIdsMoveNote,
                          [&] { Drag(CPoint(bar.CenterPoint().x, bar.bottom - 1), CPoint(x, bar.bottom - 1)); });
    // The bottom edge lies nearer to the line of the key below.
    EXPECT_EQ(Notes(1), "0+240:58 480+480:59 1440+240:64");
}

TEST_F(MidiOverViewNote, AVerticalDragChangesTheKeyOnlyNearerToItsLine)
{
    const CPoint centre = bar.CenterPoint();
    const int line61 = view->KeyToDeviceY(61, 1);
    const int gap = view->KeyToDeviceY(60, 1) - line61;
    ASSERT_GE(gap, 5);
    // Past key 61's line, nearer to key 62's: no change.
    Drag(centre, CPoint(centre.x, line61 - gap * 6 / 10));
    EXPECT_EQ(Notes(1), "0+240:58 480+480:60 1440+240:64");
    Drag(centre, CPoint(centre.x, line61 - gap / 5));
    EXPECT_EQ(Notes(1), "0+240:58 480+480:61 1440+240:64");
}

TEST_F(MidiOverViewNote, ATitleClickSelectsTheTrackAndARightClickOpensItsDialog)
{
    // Track 0 is hidden, so the first row shown is track 1. Rows are 256 units high, and 128 is
    // the middle of that row.
    const CPoint title(20, view->ModelToDevice(0, 128).y);
    Click(title);
    EXPECT_TRUE(Track(1).IsSelected());
    EXPECT_TRUE(note->IsSelected());
    EXPECT_FALSE(Track(2).IsSelected());
    EXPECT_EQ(view->GetSelectedTrack(), &Track(1));

    DialogDriver driver;
    CMidiTrack* shown = nullptr;
    // The right click blocks in a modal dialog, so a step reads the dialog's track and closes it
    // with Cancel, which leaves the track as it was.
    driver.RunCommand(
        [&] { Click(title, Qt::RightButton); },
        {[&] {
            auto* dialog = dynamic_cast<CMidiTrackDialog*>(DialogDriver::ModalDialog());
            ASSERT_NE(dialog, nullptr);
            shown = dialog->m_pTrack;
            dialog->EndDialog(IDCANCEL);
        }});
    EXPECT_EQ(shown, &Track(1));
}

// ---- Track dialog -------------------------------------------------------------------------------

// What the track dialog's buttons showed.
struct TrackDialogState {
    bool pianoRoll = false;
    bool newTrack = false;
    bool remove = false;
};

// Runs the dialog on the track; the step sees the buttons and may type a
// name and click one.
TrackDialogState RunTrackDialog(CMidiTrack& track, const char* name = nullptr, int button = IDOK)
{
    CMidiTrackDialog dialog(nullptr);
    dialog.m_pTrack = &track;
    TrackDialogState state;
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                   // The buttons are read before the click, since the click can end the dialog.
                   state = {dialog.m_btnPianoRoll.IsWindowEnabled() != FALSE,
                            dialog.m_btnNewTrack.IsWindowEnabled() != FALSE,
                            dialog.m_btnDelete.IsWindowEnabled() != FALSE};
                   // A null name leaves the edit field untouched, which is how a run with an
                   // unchanged name is made.
                   if (name)
                       dialog.m_editName.SetWindowText(name);
                   DialogDriver::Click(dialog, button);
               }});
    return state;
}

class MidiTrackDialogTest : public MidiEditFixture {
protected:
    using State = TrackDialogState;
    static State Run(CMidiTrack& track, const char* name = nullptr, int button = IDOK)
    {
        return RunTrackDialog(track, name, button);
    }
};

TEST_F(MidiTrackDialogTest, TheButtonsFollowTheTrackAndTheFileFormat)
{
    const State meta = Run(Track(0));
    EXPECT_FALSE(meta.pianoRoll);
    EXPECT_FALSE(meta.remove);
    EXPECT_TRUE(meta.newTrack);
    const State plain = Run(Track(1));
    EXPECT_TRUE(plain.pianoRoll && plain.remove && plain.newTrack);
    CMidiTrack* drums = part->GetOrCreateDrumTrack();
    ASSERT_NE(drums, nullptr);
    EXPECT_FALSE(Run(*drums).remove);
    // A standard MIDI file of format 0 holds a single track, so the dialog must not offer a second
    // one.
    midi.SetFileFormat(0);
    EXPECT_FALSE(Run(Track(1)).newTrack);
}

TEST_F(MidiTrackDialogTest, RenamingIsOneStepAndAnUnchangedNameNone)
{
    Run(Track(1));
    EXPECT_EQ(history.GetUndoCount(), 0);
    ExpectOneUndoableStep(kIdsChangeStaffName, [&] { Run(Track(0), "Conductor"); });
    EXPECT_STREQ(static_cast<const char*>(Track(0).GetName()), "Conductor");
}

TEST_F(MidiTrackDialogTest, NewTrackTakesTheTypedNameAndDeleteRemovesTheTrack)
{
    Track(1).SetName("Piano");
    const int tracks = part->GetTrackCount(false);
    // The typed name goes to the new track, while the track the dialog was opened on keeps
    // "Piano". Adding and naming together count as one undo step.
    Run(Track(1), "Strings", CMidiTrackDialog::kNewTrackId);
    ASSERT_EQ(part->GetTrackCount(false), tracks + 1);
    EXPECT_STREQ(static_cast<const char*>(part->GetTrack(tracks)->GetName()), "Strings");
    EXPECT_STREQ(static_cast<const char*>(Track(1).GetName()), "Piano");
    EXPECT_EQ(history.GetUndoCount(), 1);

    CMidiTrack* added = part->GetTrack(tracks);
    Run(*added, nullptr, CMidiTrackDialog::kDeleteId);
    EXPECT_EQ(part->GetTrackCount(false), tracks);
    EXPECT_EQ(history.GetUndoCount(), 2);
}


// A score behind the model, with the document's recorded history: the
// dialog's rename and delete of a staff's track act on the staff.
class LinkedTrackDialog : public LinkedMidiFixture {
protected:
    LinkedTrackDialog()
    {
        BuildPart(2, 2);
        AddChord(Measure(0, 1), kQuarterNote);
        // Attached once the staves and the chord are there, so the test starts from a finished
        // score.
        midi.AttachScore(&score);
    }

    CMidiTrack* TrackOf(CStaff* staff)
    {
        // Searches all the model's tracks and gives null when none belongs to the staff. It
        // compares addresses without reading the staff, so it can still be asked after the staff
        // is deleted.
        for (CMidiTrack* track = midi.GetFirstTrack(); track; track = midi.GetNextTrack(track))
            if (track->GetStaff() == staff)
                return track;
        return nullptr;
    }
};

TEST_F(LinkedTrackDialog, RenameAndDeleteActOnTheStaffAsOneStepEach)
{
    CStaff* staff = Manager().GetStaff(1);
    CMidiTrack* track = TrackOf(staff);
    ASSERT_NE(track, nullptr);
    const std::string before = Dumps();
    RunTrackDialog(*track, "Violin");
    EXPECT_STREQ(static_cast<const char*>(staff->GetName()), "Violin");
    EXPECT_STREQ(static_cast<const char*>(track->GetName()), "Violin");
    ASSERT_EQ(history.GetUndoCount(), 1);
    const std::string renamed = Dumps();

    EXPECT_TRUE(RunTrackDialog(*track, nullptr, CMidiTrackDialog::kDeleteId).remove);
    EXPECT_EQ(Manager().GetStaffCount(), 1u) << "the staff went with its track";
    EXPECT_EQ(TrackOf(staff), nullptr);
    ASSERT_EQ(history.GetUndoCount(), 2);
    const std::string deleted = Dumps();

    // Whole-state dumps are compared, so anything a step fails to restore shows up. Two undos lead
    // from deleted to renamed to the start, and two redos back; the old staff and track pointers
    // are not used again.
    history.Undo();
    EXPECT_EQ(Manager().GetStaffCount(), 2u);
    EXPECT_EQ(Dumps(), renamed);
    history.Undo();
    EXPECT_EQ(Dumps(), before);
    history.Redo();
    history.Redo();
    EXPECT_EQ(Dumps(), deleted);
}

} // namespace
} // namespace jx::test
