// The event dialog driven off-screen: its slots and captions from the
// event, the openers' transaction rules (OK keeps, Cancel takes a fresh
// insertion away, Delete is one step of its own), the editors' keys, and a
// score-linked note's pitch and velocity changed in one undoable step.
#include "CMidiEventDialog.h"
#include "CMidiListParams.h"
#include "CMidiMetaEvent.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"
#include "CMidiView.h"
#include "DialogDriver.h"
#include "File/CMidiFileReader.h"
#include "MidiParamEditors.h"
#include "Support/MidiEditFixture.h"
#include "Support/MidiScoreFixture.h"
#include "Support/ScoreDump.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Name ids of history steps. The first is compared with the step recorded after OK, the second is
// handed to ExpectOneUndoableStep, and the third opens the insertion that the dialog then confirms
// or takes back.
constexpr UINT kIdsStepMidiEvent = 44149;
constexpr UINT kIdsStepDeleteMidiEvent = 44182;
constexpr UINT kIdsStepInsertMidiEvent = 44181;

// The captions shown, in slot order, and the dialog's title.
std::vector<std::string> ShownCaptions(CMidiEventDialog& dialog)
{
    // The labels are visited by slot number, 1 to 9, so the order of the result does not depend on
    // where they sit in the dialog. All nine controls must exist, since GetDlgItem's result is
    // used directly. An unused slot is told by its hidden label: isVisibleTo asks about visibility
    // relative to the dialog and so does not need the dialog itself to be on the screen.
    std::vector<std::string> shown;
    for (int index = 1; index <= 9; ++index) {
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(CMidiEventDialog::LabelId(index))->HandleWidget());
        if (label && label->isVisibleTo(dialog.HandleWidget()))
            shown.push_back(label->text().toStdString());
    }
    return shown;
}

QWidget* Editor(CMidiEventDialog& dialog, int index)
{
    // at() throws for an index outside the table, so a wrong slot fails the test instead of
    // reading past the end. A slot without a control gives null.
    CWnd* control = dialog.m_controls.at(static_cast<std::size_t>(index));
    return control ? control->HandleWidget() : nullptr;
}

QLineEdit* EditField(CMidiEventDialog& dialog, int index)
{
    // Null stands both for a slot without a control and for a widget of another kind, so a test
    // that asserts on the result also checks which kind of editor the slot holds.
    return qobject_cast<QLineEdit*>(Editor(dialog, index));
}

QComboBox* List(CMidiEventDialog& dialog, int index)
{
    return qobject_cast<QComboBox*>(Editor(dialog, index));
}

std::string WindowTitle(CMidiEventDialog& dialog)
{
    CString title;
    dialog.GetWindowText(title);
    return static_cast<const char*>(title);
}

// An event dialog that remembers the parameters its editors report.
class ReportingEventDialog : public CMidiEventDialog {
public:
    using CMidiEventDialog::CMidiEventDialog;
    // Notes the parameter and then passes the message on, so the dialog behaves as it does without
    // the recording. The pointers are borrowed from the message and are never deleted here; read
    // them while the dialog is still running.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgMidiParamChanged)
            reported.push_back(reinterpret_cast<CMidiParam*>(lParam));
        return CMidiEventDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<CMidiParam*> reported;
};

class MidiEventDialogs : public MidiEditFixture {
protected:
    // Counts over the track's whole chain of measures, so an event that landed in another measure
    // is still found. Other tracks are not looked at.
    int ProgramChanges(int track)
    {
        int count = 0;
        for (CMidiMeasure* m = Track(track).GetFirstMeasure(); m; m = m->GetNext())
            for (CMidiTrackEvent* event : m->GetEvents())
                count += dynamic_cast<CMidiProgramChange*>(event) != nullptr ? 1 : 0;
        return count;
    }
    DialogDriver driver;
};

TEST_F(MidiEventDialogs, SlotsFollowTheEventAndAnEventWithoutValuesShowsOnlyTheButtons)
{
    CMidiNote* note = AddNote(1, 120, 240, 60);
    CMidiEventDialog dialog(note, nullptr, false);
    // The constructor's last argument decides whether Delete is offered: false here hides the
    // button, true in the second dialog below shows it. The lambda runs while the dialog is up and
    // has to end it itself.
    driver.Run(dialog, {[&] {
                   DialogDriver::SaveScreenshot(dialog, "midi-event-dialog.png");
                   EXPECT_EQ(WindowTitle(dialog), "Note On");
                   EXPECT_EQ(ShownCaptions(dialog),
                             (std::vector<std::string>{"Channel", "Time", "Duration", "Pitch", "Velocity"}));
                   EXPECT_FALSE(dialog.m_btnDelete.HandleWidget()->isVisibleTo(dialog.HandleWidget()));
                   dialog.EndDialog(IDCANCEL);
               }});

    // This event is never placed in a track, which makes it the detached case. It is declared
    // before its dialog and therefore outlives it.
    CMidiMetaEOT loose(midi.NewObjectId());
    CMidiEventDialog empty(&loose, nullptr, true);
    driver.Run(empty, {[&] {
                   EXPECT_TRUE(ShownCaptions(empty).empty());
                   EXPECT_TRUE(empty.m_btnDelete.HandleWidget()->isVisibleTo(empty.HandleWidget()));
                   // The click must leave the dialog open, so the explicit EndDialog afterwards is
                   // what lets the run return.
                   DialogDriver::Click(empty, IDOK);
                   EXPECT_NE(DialogDriver::ModalDialog(), nullptr) << "OK on a detached event is ignored";
                   empty.EndDialog(IDCANCEL);
               }});
}

TEST_F(MidiEventDialogs, DeleteOnAnAllowedProgramChangeIsOneStepOfItsOwn)
{
    TListedInstrument& piano = AddInstrument(0, 0);
    auto* change = new CMidiProgramChange(midi.NewObjectId());
    change->SetProgram(5);
    change->SetInstrument(&piano);
    // The test never deletes the event: once placed, it is left to the model.
    Track(1).PlaceEvent(change, 0, false);
    ExpectOneUndoableStep(kIdsStepDeleteMidiEvent, [&] {
        // Here the command opens the dialog itself, so the test has no dialog object to hand and
        // the step reaches it through ModalDialog(). No transaction is passed either, which leaves
        // the opener to record the deletion as its own step.
        driver.RunCommand(
            [&] {
                EXPECT_EQ(CMidiView::EditMidiEvent(&midi, change, nullptr, nullptr, true), CMidiEventDialog::kDeleteId);
            },
            {[] { DialogDriver::Click(*DialogDriver::ModalDialog(), CMidiEventDialog::kDeleteId); }});
    });
    // Counted after the helper is through, so the event must still be gone at that point.
    EXPECT_EQ(ProgramChanges(1), 0);
}

TEST_F(MidiEventDialogs, CancelTakesAFreshInsertionAwayAndOkKeepsIt)
{
    TListedInstrument& piano = AddInstrument(0, 0);
    const auto insertAndEdit = [&](int button) {
        // The step is opened before the insertion and is still open when the dialog comes up. The
        // test never closes it: handing over the transaction leaves that to the opener, and the
        // nesting of 0 after Cancel proves that it was done.
        transaction.Begin(kIdsStepInsertMidiEvent);
        CMidiProgramChange* change =
            CMidiProgramChange::Insert(transaction, *Track(1).GetFirstMeasure(), &piano, 0, false, 9);
        // A failed ASSERT returns from this lambda only; the rest of the test still runs.
        ASSERT_NE(change, nullptr);
        driver.RunCommand([&] { CMidiView::EditMidiEvent(&midi, change, nullptr, &transaction, false); },
                          {[button] { DialogDriver::Click(*DialogDriver::ModalDialog(), button); }});
    };
    // Cancel comes first so that its expected counts are 0 on an untouched history. The OK round
    // then has to raise both to exactly 1.
    insertAndEdit(IDCANCEL);
    EXPECT_EQ(ProgramChanges(1), 0) << "Cancel takes the new event away";
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_EQ(transaction.GetNesting(), 0);
    insertAndEdit(IDOK);
    EXPECT_EQ(ProgramChanges(1), 1);
    EXPECT_EQ(history.GetUndoCount(), 1);
}

TEST_F(MidiEventDialogs, EditorsRefuseCharactersAndKeepABadValue)
{
    CMidiNote* note = AddNote(1, 120, 240, 60);
    CMidiEventDialog dialog(note, nullptr, false);
    driver.Run(dialog, {[&] {
                   // The filter works key by key and does not judge the number as a whole:
                   // "a1+-b9" loses a and b and leaves "1+-9", although that is no number. "2:x1"
                   // loses only the x.
                   struct Case {
                       int index;
                       const char* typed;
                       const char* shown;
                   };
                   // Velocity in base 10; a time in measure notation.
                   for (const Case& c : {Case{midiParamP1, "a1+-b9", "1+-9"}, Case{midiParamTime, "2:x1", "2:1"}}) {
                       QLineEdit* edit = EditField(dialog, c.index);
                       ASSERT_NE(edit, nullptr) << c.index;
                       edit->clear();
                       QTest::keyClicks(edit, c.typed);
                       EXPECT_EQ(edit->text().toStdString(), c.shown) << c.index;
                   }
                   QLineEdit* velocity = EditField(dialog, midiParamP1);
                   // Both characters pass the key filter, so this text can be turned down only
                   // when the field is left.
                   velocity->setText("+-");
                   velocity->setFocus();
                   // Events are processed before the Tab so that the field really has the focus,
                   // and again after it so that queued focus changes have taken effect before the
                   // check.
                   QApplication::processEvents();
                   QTest::keyClick(velocity, Qt::Key_Tab);
                   QApplication::processEvents();
                   EXPECT_EQ(QApplication::focusWidget(), velocity) << "an unparsable number keeps the focus";
                   // A parsable value again before closing. It differs from the note's 100, so the
                   // check after the run shows that Cancel did not write it.
                   velocity->setText("90");
                   dialog.EndDialog(IDCANCEL);
               }});
    EXPECT_EQ(note->GetWrittenVelocity(), 100) << "Cancel leaves the event";

    auto* sysex = new CMidiSysExEvent(midi.NewObjectId());
    sysex->AssignData({0xF0, 0x7E});
    Track(1).PlaceEvent(sysex, 0, false);
    CMidiEventDialog data(sysex, nullptr, false);
    driver.Run(data, {[&] {
                   QLineEdit* bytes = EditField(data, midiParamP1);
                   ASSERT_NE(bytes, nullptr);
                   bytes->clear();
                   // Traced key by key: F, 0 and the space stay, the lower-case a is dropped, 7
                   // and E stay, g is dropped, which leaves "F0 7E".
                   QTest::keyClicks(bytes, "F0 a7Eg");
                   EXPECT_EQ(bytes->text(), "F0 7E") << "upper-case hexadecimal digits and spaces";
                   data.EndDialog(IDCANCEL);
               }});
}

TEST_F(MidiEventDialogs, AChannelChoiceIsReportedAtOnceAndEscapeTakesTheEventsValueBack)
{
    TListedInstrument& first = AddInstrument(0, 0);
    CMidiNote* note = AddNote(1, 0, 120, 60);
    note->SetInstrument(&first);
    ReportingEventDialog dialog(note, nullptr, false);
    driver.Run(dialog, {[&] {
                   QComboBox* channel = List(dialog, midiParamChannel);
                   ASSERT_NE(channel, nullptr);
                   EXPECT_EQ(channel->count(), 16);
                   // setCurrentIndex does not send activated, which Qt keeps for choices by the
                   // user, so the signal is emitted by hand. Exactly one report must follow; the
                   // ASSERT on the size also protects the front() call.
                   channel->setCurrentIndex(3);
                   emit channel->activated(3);
                   ASSERT_EQ(dialog.reported.size(), 1u);
                   auto* param = dynamic_cast<CMidiChannelParam*>(dialog.reported.front());
                   ASSERT_NE(param, nullptr);
                   EXPECT_EQ(param->GetValue(), 3);
                   EXPECT_EQ(note->GetChannel(), 0) << "the owner applies what is reported";

                   // List and parameter are moved to 7 together, without a signal. Escape must
                   // then bring back the event's 0, not the 3 that was reported last.
                   channel->setCurrentIndex(7);
                   param->SetValue(7);
                   QTest::keyClick(channel, Qt::Key_Escape);
                   EXPECT_EQ(param->GetValue(), 0) << "Escape: the event's channel again";
                   EXPECT_EQ(DialogDriver::ModalDialog(), &dialog) << "the key stays with the list";
                   dialog.EndDialog(IDCANCEL);
               }});
}

TEST(MidiEventDialogShared, ANoteOfTheSharedFileShowsItsValues)
{
    // The document is declared before the MIDI model that points to it, so it is destroyed after
    // it.
    CScoreDocumentCore document;
    CMidi midi;
    midi.SetDocument(&document);
    CMidiFileReader reader(MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared.mid");
    ASSERT_TRUE(reader.Read(&midi)) << static_cast<const char*>(reader.GetMessage());
    CMidiNote* note = nullptr;
    // Stops at the first track that has a note; tracks without one are passed over.
    for (CMidiTrack* track = midi.GetFirstTrack(); track && !note; track = midi.GetNextTrack(track))
        note = track->GetFirstNote();
    ASSERT_NE(note, nullptr);
    DialogDriver driver;
    CMidiEventDialog dialog(note, nullptr, false);
    driver.Run(dialog, {[&] {
        DialogDriver::SaveScreenshot(dialog, "midi-event-dialog-shared.png");
        EXPECT_EQ(WindowTitle(dialog), "Note On");
        EXPECT_EQ(ShownCaptions(dialog),
                  (std::vector<std::string>{"Channel", "Time", "Duration", "Pitch", "Velocity"}));
        // The expected text is formatted from the note itself, so the check holds whatever pitch
        // the file's first note has.
        EXPECT_EQ(List(dialog, midiParamPitch)->currentText().toStdString(),
                  static_cast<const char*>(FormatMidiPitch(note->GetPitch())));
        dialog.EndDialog(IDCANCEL);
    }});
}

// A score behind the MIDI model, with the document's recorded history.
class ScoreEventDialog : public MidiScoreFixture {
protected:
    // The history is tied to the document and the transaction to the history before the model
    // receives both. The part and its one quarter note are built before the score is attached.
    ScoreEventDialog()
    {
        history.SetDocument(&document);
        transaction.SetHistory(&history);
        views.editTransaction = &transaction;
        midi.SetDocument(&document, &views);
        BuildPart(1, 1);
        scoreNote = &AddChord(Measure(0), kQuarterNote);
        midi.AttachScore(&score);
    }
    // The history is a member of this class and is destroyed before the base's transaction, which
    // must therefore let go of it first.
    ~ScoreEventDialog() override { transaction.SetHistory(nullptr); }

    // The score renders its MIDI events anew on undo and redo, with ids
    // of their own: the events' ids are left out.
    std::string Dumps()
    {
        // Flushed first, so that the MIDI half of the dump is up to date with the score half. Both
        // go into one string, so a difference in either fails the comparison.
        midi.FlushAllParts(false);
        return MaskNumbersBetween(DumpMidiModel(midi), "event", "status") + "\n--- score\n" + DumpScoreModel(score);
    }

    // OK after the edit on the score's one quarter note is one step
    // "Change midi event"; undo and redo give back the dumps of MIDI and
    // score from before and after it.
    void ConfirmAsOneStep(const std::function<void(CMidiEventDialog&)>& edit, const std::function<void()>& check)
    {
        CMidiNote* note = NoteOf(*scoreNote);
        ASSERT_NE(note, nullptr);
        const std::string before = Dumps();
        const int steps = history.GetUndoCount();
        CMidiEventDialog dialog(note, nullptr, false);
        const INT_PTR result = driver.Run(dialog, {[&] {
            edit(dialog);
            DialogDriver::Click(dialog, IDOK);
        }});
        ASSERT_EQ(result, IDOK);
        // The check takes no note from here: the edit may have replaced the event, so it has to
        // look the note up again.
        check();
        const std::string after = Dumps();
        // Without this, an edit that changed nothing would let the undo and redo comparisons pass.
        EXPECT_NE(after, before);
        ASSERT_EQ(history.GetUndoCount(), steps + 1) << "every change is recorded";
        EXPECT_EQ(history.GetCurrentStep()->GetNameId(), kIdsStepMidiEvent);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Dumps(), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Dumps(), after);
    }

    CMidiNote* FirstNote()
    {
        for (CMidiTrack* track = midi.GetFirstTrack(); track; track = midi.GetNextTrack(track))
            if (CMidiNote* note = track->GetFirstNote())
                return note;
        return nullptr;
    }

    COperationHistory history;
    DialogDriver driver;
    CNoteChunk* scoreNote = nullptr;
};

TEST_F(ScoreEventDialog, PitchAndVelocityOfAScoreNoteAreOneUndoableStep)
{
    const int key = NoteOf(*scoreNote)->GetPitch();
    ConfirmAsOneStep([&](CMidiEventDialog& dialog) {
        EXPECT_EQ(WindowTitle(dialog), "Note On");
        EXPECT_EQ(ShownCaptions(dialog),
                  (std::vector<std::string>{"Voice", "Time", "Duration", "Pitch", "Velocity"}));
        // The pitch list runs downwards from 127 at index 0. For a key of 60 the wanted pitch is
        // 62, at index 127 - 62 = 65.
        List(dialog, midiParamPitch)->setCurrentIndex(127 - (key + 2));
        EditField(dialog, midiParamP1)->setText("40");
    }, [&] {
        EXPECT_EQ(scoreNote->GetMidiKey(), key + 2);
        // The MIDI event is looked up only after the flush, since the changed score renders it
        // anew.
        midi.FlushAllParts(false);
        ASSERT_NE(NoteOf(*scoreNote), nullptr);
        EXPECT_EQ(NoteOf(*scoreNote)->GetWrittenVelocity(), 40);
    });
}

TEST_F(ScoreEventDialog, ALongerScoreNoteIsWrittenBackIntoTheScoreInTheSameStep)
{
    // Two beats are twice the original quarter: 240 ticks, at 120 to the quarter, and a half note
    // in the score.
    ConfirmAsOneStep([](CMidiEventDialog& dialog) { EditField(dialog, midiParamDuration)->setText("0:2:0"); }, [&] {
        // The score note is replaced by this edit, so the check starts from the MIDI side and
        // follows the partner link instead of using scoreNote.
        CMidiNote* longer = FirstNote();
        ASSERT_NE(longer, nullptr);
        EXPECT_EQ(longer->GetTiedLength(1), 240);
        auto* written = dynamic_cast<CNoteChunk*>(longer->GetScorePartner());
        ASSERT_NE(written, nullptr) << "the score note was written anew";
        EXPECT_EQ(written->GetChord()->GetCode(), kHalfNote);
    });
}

} // namespace
} // namespace jx::test
