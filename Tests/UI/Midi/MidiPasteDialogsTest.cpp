// "Paste Special" and "Velocity and Duration" driven off-screen, and the MIDI
// views' part- and track-level commands through them: typing refused as it
// happens, arrows that stop at their limits, a time snapped to the view's
// grid, the track setting, range widening, and each confirmed dialog one
// named step on the document (none for a paste without a track, or for
// 100 % and 100 %).
#include "CMidiEditService.h"
#include "CMidiPasteDialog.h"
#include "CMidiPerPartView.h"
#include "CMidiPerTrackView.h"
#include "CMidiScrView.h"
#include "CMidiVelocityDurationDialog.h"
#include "DialogDriver.h"
#include "MidiNoteScaling.h"
#include "Support/MidiEditFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace jx::test {
namespace {

// A MIDI view over the fixture's model, without a document or a window.
class EditingMidiView : public CMidiScrView, public CMidiPerPartView, public CMidiPerTrackView {
public:
    // The view keeps only a reference, so the model must outlive it. In the fixture below the
    // model is inherited, so it is built before the view and destroyed after it.
    explicit EditingMidiView(CMidi& midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return &m_midi; }
    void Update(CView*, LPARAM, CObject*) override { ++updates; }
    int updates = 0;

private:
    CMidi& m_midi;
};

class MidiPasteDialogs : public MidiEditFixture {
protected:
    // The members exist by the time this body runs, so the address handed out is that of a
    // finished service. The destructor body in turn runs before the members go, so the application
    // pointer is cleared while the service is still alive and cannot dangle into the next test.
    MidiPasteDialogs() : view(midi) { SetAppMidiEditService(&service); }
    ~MidiPasteDialogs() override { SetAppMidiEditService(nullptr); }

    static QLineEdit* Edit(CDialog& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)->HandleWidget()); }
    static QScrollBar* Bar(CDialog& dialog, int id)
    {
        return qobject_cast<QScrollBar*>(dialog.GetDlgItem(id)->HandleWidget());
    }
    // What typing over the selected text gives.
    static void Type(CDialog& dialog, int id, const char* text)
    {
        // QLineEdit::insert() deletes the selection, adds the text and validates the result as one
        // edit. A refused text is therefore rolled back to what stood before, which is what the
        // tests check. setText() would put the text in without that check.
        QLineEdit* edit = Edit(dialog, id);
        edit->selectAll();
        edit->insert(QString::fromLatin1(text));
    }
    static void LeaveEdit(CDialog& dialog, int id)
    {
        // The event is sent straight to the edit because no real focus moves off-screen.
        // sendEvent() returns only after the handler has run, so a test can read the corrected
        // text on its next line.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(Edit(dialog, id), &out);
    }

    CMidiEditService service;
    EditingMidiView view;
    DialogDriver driver;
};

TEST_F(MidiPasteDialogs, RepetitionArrowsStopAtOneAndHundredAndTypingIsChecked)
{
    CMidiPasteDialog dialog(part, &view);
    dialog.m_pTrack = &Track(1);
    // Run() executes the steps while the dialog is open and returns the code it was closed with.
    // The steps must therefore end with a click that closes the dialog, and the checks after Run()
    // read what the dialog's members kept.
    const INT_PTR result = driver.Run(
        dialog, {[&] {
                     DialogDriver::SaveScreenshot(dialog, "midi-paste-special.png");
                     QScrollBar* bar = Bar(dialog, CMidiPasteDialog::kRepetitionsBarId);
                     // Add moves the bar's own value forward, which is its down arrow, and that
                     // lowers the count. Sub is the up arrow and raises it. The start time bar in
                     // the next test works the same way round.
                     bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                     EXPECT_EQ(Edit(dialog, CMidiPasteDialog::kRepetitionsEditId)->text(), "1") << "down stops at 1";
                     Type(dialog, CMidiPasteDialog::kRepetitionsEditId, "99");
                     // From 99 the first press gives 100 and the second must change nothing.
                     bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
                     bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
                     EXPECT_EQ(Edit(dialog, CMidiPasteDialog::kRepetitionsEditId)->text(), "100") << "up stops at 100";
                     // Each of these must leave the 100 from the arrows in place: an empty text,
                     // zero in two spellings and a number with a letter after it. The count thus
                     // never falls below 1, whether typed or stepped.
                     for (const char* refused : {"", "0", "00", "3x"}) {
                         Type(dialog, CMidiPasteDialog::kRepetitionsEditId, refused);
                         EXPECT_EQ(Edit(dialog, CMidiPasteDialog::kRepetitionsEditId)->text(), "100") << refused;
                     }
                     // The limit of 100 binds only the arrows, so 250 is accepted here.
                     Type(dialog, CMidiPasteDialog::kRepetitionsEditId, "250");
                     // A measure with a colon but no beat is refused, and the time the dialog
                     // opened with comes back. "2:1" is complete without its ticks: measure 2,
                     // beat 1 lies one measure of 480 ticks after the start, and the member
                     // follows at once, without leaving the edit.
                     Type(dialog, CMidiPasteDialog::kStartTimeEditId, "2:");
                     EXPECT_EQ(Edit(dialog, CMidiPasteDialog::kStartTimeEditId)->text(), "1:1:0000");
                     Type(dialog, CMidiPasteDialog::kStartTimeEditId, "2:1");
                     EXPECT_EQ(dialog.m_nStartTime, 480);
                     DialogDriver::Click(dialog, CMidiPasteDialog::kReplaceId);
                     DialogDriver::Click(dialog, IDOK);
                 }});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nRepetitions, 250u) << "a typed count above 100 stands";
    EXPECT_EQ(dialog.m_nStartTime, 480);
    EXPECT_EQ(dialog.m_nPasteMode, 2);
    // The dialog keeps the chosen button as the number 2, and GetServiceMode() translates it into
    // the service's own mode. The two checks together pin that mapping.
    EXPECT_EQ(dialog.GetServiceMode(), midiPasteReplace);
    EXPECT_EQ(dialog.m_nTrackMode, 0);
    EXPECT_EQ(dialog.m_pTrack, &Track(1));
}

TEST_F(MidiPasteDialogs, AQuarterGridSnapsTheTimeOnLeavingAndTheArrowsStep)
{
    midi.SetSnap(22406);
    CMidiPasteDialog dialog(part, &view);
    dialog.m_nRefTime = 0;
    driver.Run(dialog, {[&] {
                   Type(dialog, CMidiPasteDialog::kStartTimeEditId, "1:2:0001");
                   // Typing stores the time exactly as entered: one beat of 120 ticks plus 1 gives
                   // 121. Only leaving the edit snaps it, to 120, and rewrites the text to match.
                   // Snapping during typing would change the text under the user's hands.
                   EXPECT_EQ(dialog.m_nStartTime, 121);
                   LeaveEdit(dialog, CMidiPasteDialog::kStartTimeEditId);
                   EXPECT_EQ(dialog.m_nStartTime, 120);
                   EXPECT_EQ(Edit(dialog, CMidiPasteDialog::kStartTimeEditId)->text(), "1:2:0000");
                   QScrollBar* bar = Bar(dialog, CMidiPasteDialog::kStartTimeBarId);
                   bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
                   EXPECT_EQ(dialog.m_nStartTime, 240) << "up adds the grid's quantum";
                   // From 240 two presses reach 0 by way of 120. The other two show that the time
                   // does not go negative.
                   for (int k = 0; k < 4; ++k)
                       bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                   EXPECT_EQ(dialog.m_nStartTime, 0) << "down stops at 0";
                   DialogDriver::Click(dialog, IDCANCEL);
               }});
}

TEST_F(MidiPasteDialogs, TheTrackSettingFixesTheTrack)
{
    CMidiPasteDialog dialog(part, &view);
    dialog.m_pTrack = &Track(2);
    // These members must be set before Run(), as the dialog shows them when it opens. With the
    // choice switched off, the list still displays track 2 but is disabled, and so is the other
    // track button. Confirming then returns the same mode and track.
    dialog.m_nTrackMode = 1;
    dialog.m_bTrackChoice = false;
    driver.Run(dialog, {[&] {
                   auto* tracks = qobject_cast<QComboBox*>(dialog.GetDlgItem(CMidiPasteDialog::kTrackListId)->HandleWidget());
                   EXPECT_FALSE(tracks->isEnabled());
                   EXPECT_EQ(tracks->currentIndex(), 2);
                   EXPECT_FALSE(dialog.GetDlgItem(CMidiPasteDialog::kStartFromTrackId)->HandleWidget()->isEnabled());
                   EXPECT_EQ(dialog.IsDlgButtonChecked(CMidiPasteDialog::kAllToTrackId), 1u);
                   DialogDriver::SaveScreenshot(dialog, "midi-paste-special-track.png");
                   DialogDriver::Click(dialog, IDOK);
               }});
    EXPECT_EQ(dialog.m_nTrackMode, 1);
    EXPECT_EQ(dialog.m_pTrack, &Track(2));
}

TEST_F(MidiPasteDialogs, PasteSpecialOnAPartIsOneStep)
{
    AddNote(1, 0, 120, 60)->Select();
    AddNote(1, 120, 120, 62)->Select();
    view.SetPart(part);
    ASSERT_TRUE(view.CopyPart());
    // With no note selected any more, the paste has to come from what CopyPart() stored.
    DeselectAll();
    ExpectOneUndoableStep(kIdsMidiPaste, [&] {
        // The command creates its own dialog, so the step cannot capture it and asks the driver
        // for the modal one instead. RunCommand() is given the command and the steps for the
        // dialog that the command opens.
        driver.RunCommand([&] { EXPECT_TRUE(view.PasteSpecialPart(960, 9, &view)); },
                          {[&] {
                              CDialog& dialog = *DialogDriver::ModalDialog();
                              Type(dialog, CMidiPasteDialog::kRepetitionsEditId, "2");
                              DialogDriver::Click(dialog, IDOK);
                          }});
    });
    // Each entry reads start+duration:pitch. The first copy puts pitch 60 at 960 and 62 at 1080.
    // The second starts 120 ticks later, not 240, with 60 at 1080 and 62 at 1200, so the copies
    // overlap at 1080.
    EXPECT_EQ(Notes(2), "960+120:60 1080+120:60 1080+120:62 1200+120:62") << "a track index past the last targets the last track";
}

TEST_F(MidiPasteDialogs, APasteWithoutATrackChangesNothing)
{
    AddNote(1, 0, 120, 60)->Select();
    view.SetPart(part);
    ASSERT_TRUE(view.CopyPart());
    const std::string before = DumpMidiModel(midi);
    // The index -1 names no track. The command still returns true after the dialog is confirmed,
    // so its result tells nothing about whether notes were pasted. The comparison of the whole
    // model and the undo count show that.
    driver.RunCommand([&] { EXPECT_TRUE(view.PasteSpecialPart(960, -1, &view)); },
                      {[&] { DialogDriver::Click(*DialogDriver::ModalDialog(), IDOK); }});
    EXPECT_EQ(DumpMidiModel(midi), before);
    EXPECT_EQ(history.GetUndoCount(), 0);
}

TEST_F(MidiPasteDialogs, VelocityAndDurationWidenTheBarAndScaleTheTrack)
{
    CMidiVelocityDurationDialog dialog(&view);
    const INT_PTR result = driver.Run(
        dialog, {[&] {
                     DialogDriver::SaveScreenshot(dialog, "midi-velocity-duration.png");
                     Type(dialog, CMidiVelocityDurationDialog::kVelocityEditId, "350");
                     LeaveEdit(dialog, CMidiVelocityDurationDialog::kVelocityEditId);
                     QScrollBar* velocity = Bar(dialog, CMidiVelocityDurationDialog::kVelocityBarId);
                     EXPECT_EQ(velocity->maximum(), 350);
                     EXPECT_EQ(velocity->value(), 350);
                     // A page step down from 5 would pass the lower limit, so it ends at 1. On
                     // this dialog's bars Sub lowers the value, unlike the arrow bars of the paste
                     // dialog. The refused "x" then leaves that 1 in place.
                     Type(dialog, CMidiVelocityDurationDialog::kDurationEditId, "5");
                     LeaveEdit(dialog, CMidiVelocityDurationDialog::kDurationEditId);
                     Bar(dialog, CMidiVelocityDurationDialog::kDurationBarId)
                         ->triggerAction(QAbstractSlider::SliderPageStepSub);
                     EXPECT_EQ(Edit(dialog, CMidiVelocityDurationDialog::kDurationEditId)->text(), "1");
                     Type(dialog, CMidiVelocityDurationDialog::kDurationEditId, "x");
                     EXPECT_EQ(Edit(dialog, CMidiVelocityDurationDialog::kDurationEditId)->text(), "1");
                     DialogDriver::Click(dialog, IDOK);
                 }});
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nVelocityPercent, 350u);
    EXPECT_EQ(dialog.m_nDurationPercent, 1u);

    // The dialog above was run on its own and only reported its percentages. From here the same
    // dialog is reached through the view's command, which applies them to the track.
    CMidiNote* note = AddNote(1, 0, 120, 60);
    note->SetVelocities(85, 85, true);
    note->Select();
    view.SetTrack(&Track(1));
    ExpectOneUndoableStep(kIdsChangeVelocitiesDurations, [&] {
        driver.RunCommand([&] { EXPECT_TRUE(view.ChangeVelocityDurationTrack(&view)); },
                          {[&] {
                              CDialog& shown = *DialogDriver::ModalDialog();
                              Type(shown, CMidiVelocityDurationDialog::kVelocityEditId, "50");
                              Type(shown, CMidiVelocityDurationDialog::kDurationEditId, "150");
                              DialogDriver::Click(shown, IDOK);
                          }});
    });
    // Half of 85 is 42.5, which rounds up to 43. The duration becomes 120 * 150 / 100 = 180 while
    // start and pitch stay.
    EXPECT_EQ(FirstNote(1)->GetWrittenVelocity(), 43);
    EXPECT_EQ(Notes(1), "0+180:60");

    // The new dialog is confirmed untouched. It opens at 100 for both values, so the 50 and 150
    // typed before are not carried over.
    driver.RunCommand([&] { EXPECT_TRUE(view.ChangeVelocityDurationTrack(&view)); },
                      {[&] { DialogDriver::Click(*DialogDriver::ModalDialog(), IDOK); }});
    EXPECT_EQ(history.GetUndoCount(), 1) << "100 % and 100 % record nothing";
}

} // namespace
} // namespace jx::test
