// "File Settings" and "Measure Properties" driven off-screen: the tempo
// edit with its scroll bar (typing refused with a beep, select-all on focus,
// range widening, the bar's codes), the signature lists with values that
// have no entry, the time base refused at OK, and the two steps that apply
// the dialogs to a MIDI-only part, each one undoable step.
#include "CMidiFileDialog.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiSystemDialog.h"
#include "CMidiView.h"
#include "DialogDriver.h"
#include "File/CMidiFileReader.h"
#include "MidiColumnSteps.h"
#include "Support/MidiEditFixture.h"
#include "WinApi/WinApiWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace jx::test {
namespace {

// Works the two modal dialogs off-screen and reads the results from the dialog object or from the
// MIDI model. The fixture's helpers reach the controls by id, and DialogDriver runs a list of
// steps while the modal dialog holds the caller. A dialog built in the test goes to Run and its
// fields are checked afterwards; a command that opens its own goes to RunCommand, and the step
// looks the open dialog up. State carries over from input to input, so their order matters.
const CString kSettingsSharedMidi = MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared.mid";

class MidiSettingsDialogs : public MidiEditFixture {
protected:
    // Null comes back for an id without a control and for a widget of another class. The helpers
    // below use the result unchecked, so id and class must fit the dialog at hand.
    template <class Widget>
    static Widget* Child(CDialog& dialog, int id)
    {
        CWnd* control = dialog.GetDlgItem(id);
        return control ? qobject_cast<Widget*>(control->HandleWidget()) : nullptr;
    }
    static QLineEdit* Tempo(CDialog& dialog) { return Child<QLineEdit>(dialog, CMidiColumnDialog::kTempoEditId); }
    static QScrollBar* Bar(CDialog& dialog) { return Child<QScrollBar>(dialog, CMidiColumnDialog::kTempoBarId); }
    static QString Shown(CDialog& dialog, int id) { return Child<QComboBox>(dialog, id)->currentText(); }
    // The assertion leaves just this function when the entry is missing: the test is marked
    // failed, but the calling step goes on with the list unchanged.
    static void Choose(CDialog& dialog, int id, const char* entry)
    {
        QComboBox* list = Child<QComboBox>(dialog, id);
        const int index = list->findText(QString::fromLatin1(entry));
        ASSERT_GE(index, 0) << entry;
        list->setCurrentIndex(index);
    }
    static bool Checked(CDialog& dialog, int id) { return Child<QAbstractButton>(dialog, id)->isChecked(); }
    // The user selects everything and types the text, key by key.
    static void TypeTempo(CDialog& dialog, const char* text)
    {
        // With everything selected, the first accepted key replaces the old text. An empty text
        // types no key and leaves the selection standing.
        Tempo(dialog)->selectAll();
        QTest::keyClicks(Tempo(dialog), QString::fromLatin1(text));
    }
    static void Focus(CDialog& dialog, QEvent::Type type)
    {
        QFocusEvent event(type);
        QApplication::sendEvent(Tempo(dialog), &event);
    }
    static void TypeTimeBase(CDialog& dialog, const char* text)
    {
        Child<QComboBox>(dialog, CMidiFileDialog::kTimeBaseId)->setEditText(QString::fromLatin1(text));
    }

    // A tempo event at the tick of the part's first track.
    CMidiTempo* AddTempo(int tick, int bpm)
    {
        // The event holds microseconds a quarter, cut to a whole number: 120 gives 500000, and 90
        // gives 666666, which still reads back as 90. bpm must not be 0.
        auto* tempo = new CMidiTempo(midi.NewObjectId(), 60000000 / bpm);
        Track(0).PlaceEvent(tempo, tick, false);
        return tempo;
    }
    // Flats are negative sharps and mode 1 is minor: -2 with mode 1 is shown as "2 flats" with the
    // minor button checked.
    CMidiMetaKeySignature* AddKey(int track, int tick, int sharps, int mode)
    {
        auto* key = new CMidiMetaKeySignature(midi.NewObjectId(), sharps, mode);
        Track(track).PlaceEvent(key, tick, false);
        return key;
    }
    // "sharps/mode" of the key event at the start of the track's measure in
    // the column, "-" without one.
    std::string KeyAt(int track, int column)
    {
        const CMidiMeasure* measure = part->GetSystem(column)->GetMeasure(track);
        // The search starts at tick 0 but may stop at a key further in, so the offset is checked
        // before the key counts.
        const auto* key = dynamic_cast<const CMidiMetaKeySignature*>(
            measure->FindEventFrom(0, midiMeta, midiMetaKeySignature));
        return key && key->GetOffset() == 0 ? std::to_string(key->GetSharps()) + "/" + std::to_string(key->GetMode())
                                            : "-";
    }

    DialogDriver driver;
};

// A typed tempo becomes a tempo a MIDI event can hold: never 0 microseconds
// a quarter, which would stop time, nor more than three bytes.
TEST(MidiColumnTempo, TypedTemposBecomeTemposAnEventCanHold)
{
    // 60000000 divided by the typed value, held within 1 to 0xFFFFFF: 400 gives 150000, 1 would
    // give 60000000 and is cut to 16777215, and 2000000000 would truncate to 0 and is raised to 1.
    // Zero and negative input are no tempo and give 0.
    const struct {
        int typed, microseconds;
    } cases[] = {{120, 500000}, {400, 150000}, {1, 0xFFFFFF}, {60000000, 1}, {2000000000, 1}, {0, 0}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MidiTempoToMicroseconds(c.typed), c.microseconds) << c.typed;
}

// One dialog session carries the whole test: the range widened to 5 early on is the one the bar
// runs down to later, and that 5 is what OK hands back.
TEST_F(MidiSettingsDialogs, FileSettingsShowThePartAndCheckTheTempoAsItIsTyped)
{
    AddTempo(0, 120);
    AddKey(1, 0, -2, 1);
    CMidiFileDialog dialog(part);
    const unsigned beeps = GetMessageBeepCount();
    // The answers are queued before the dialog runs, as a message box would otherwise wait for a
    // user: one for each of the four time bases refused below.
    for (int box = 0; box < 4; ++box)
        driver.AnswerMessageBox(IDOK);
    const INT_PTR result = driver.Run(dialog, {[&] {
        EXPECT_EQ(Tempo(dialog)->text(), "120");
        EXPECT_EQ(Shown(dialog, CMidiFileDialog::kTimeBaseId), "120");
        EXPECT_EQ(Shown(dialog, CMidiColumnDialog::kTimeSigNumId), "4");
        EXPECT_EQ(Shown(dialog, CMidiColumnDialog::kTimeSigDenId), "4");
        EXPECT_EQ(Shown(dialog, CMidiColumnDialog::kKeyId), "2 flats");
        EXPECT_TRUE(Checked(dialog, CMidiColumnDialog::kMinorId));
        EXPECT_EQ(Shown(dialog, CMidiFileDialog::kIdSystemId), "General Midi");
        EXPECT_EQ(Child<QComboBox>(dialog, CMidiFileDialog::kIdSystemId)->count(), 7);
        DialogDriver::SaveScreenshot(dialog, "midi-file-settings.png");

        Focus(dialog, QEvent::FocusIn);
        EXPECT_EQ(Tempo(dialog)->selectedText(), "120") << "focus selects the whole text";
        Tempo(dialog)->end(false);
        QTest::keyClick(Tempo(dialog), Qt::Key_A);
        EXPECT_EQ(Tempo(dialog)->text(), "120");
        EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
        // The zeros are typed over a full selection, so accepting one would leave a tempo of 0.
        // "0" beeps once and "00" twice, which with the letter's beep makes four.
        for (const char* zeros : {"0", "00"}) {
            TypeTempo(dialog, zeros);
            EXPECT_EQ(Tempo(dialog)->text(), "120") << zeros << ": typing a zero is refused";
        }
        EXPECT_EQ(GetMessageBeepCount(), beeps + 4) << "one beep for each zero typed";

        TypeTempo(dialog, "5");
        Focus(dialog, QEvent::FocusOut);
        EXPECT_EQ(Bar(dialog)->minimum(), 5) << "widened for the typed tempo";
        EXPECT_EQ(Bar(dialog)->maximum(), 300);
        // 295 is inside the range, five short of its end, so the page step is cut at 300 and the
        // edit follows the bar.
        TypeTempo(dialog, "295");
        Focus(dialog, QEvent::FocusOut);
        Bar(dialog)->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(Tempo(dialog)->text(), "300") << "a page up stops at the end";
        // The minimum is now the widened 5. The bar's move reaches the edit and m_nTempo at once,
        // before OK.
        Bar(dialog)->triggerAction(QAbstractSlider::SliderToMinimum);
        EXPECT_EQ(Tempo(dialog)->text(), "5");
        EXPECT_EQ(dialog.m_nTempo, 5);

        // A time base no MIDI file can hold keeps the dialog open.
        for (const char* refused : {"0", "abc", "-96", "40000"}) {
            // 0 and -96 lie below 1, abc is no number and 40000 is above 32767. The click on OK
            // brings up a message box that uses up one queued answer.
            TypeTimeBase(dialog, refused);
            DialogDriver::Click(dialog, IDOK);
            EXPECT_TRUE(dialog.HandleWidget()->isVisible()) << refused;
        }
        TypeTimeBase(dialog, "96");
        Choose(dialog, CMidiColumnDialog::kKeyId, "3 sharps");
        DialogDriver::Click(dialog, CMidiColumnDialog::kMajorId);
        DialogDriver::Click(dialog, IDOK);
    }});
    ASSERT_EQ(result, IDOK);
    // Four boxes for four refused texts also show that 96 raised none.
    ASSERT_EQ(driver.MessageBoxes().size(), 4u);
    EXPECT_EQ(driver.MessageBoxes()[0], "Please enter an integer between 1 and 32767.");
    EXPECT_EQ(dialog.GetTimeBase(), 96);
    EXPECT_EQ(dialog.GetKeySignature(), 3);
    EXPECT_EQ(dialog.m_nMode, 0);
    EXPECT_EQ(dialog.GetTimeSigNumerator(), 4);
    EXPECT_EQ(dialog.GetTimeSigDenominator(), 4);
    EXPECT_EQ(dialog.m_nTempo, 5);
}

// With four quarters of 120 ticks a column is 480 long at first, so the tempo at 960 opens column
// 2 and lies outside the column being edited.
TEST_F(MidiSettingsDialogs, FileSettingsSetTheFirstColumnAsOneUndoableStep)
{
    AddTempo(0, 120);
    AddTempo(960, 90);
    const CMidiSystem& first = *part->GetFirstSystem();
    ExpectOneUndoableStep(kIdsChangeFileSettings, [&] {
        // The command creates its dialog itself and returns once it is closed, so the step asks
        // for the open one. Track 1 decides which measure receives the key.
        driver.RunCommand([&] { EXPECT_TRUE(CMidiView::EditPartSettings(part, &Track(1))); },
                          {[&] {
                              CDialog& shown = *DialogDriver::ModalDialog();
                              Choose(shown, CMidiColumnDialog::kTimeSigNumId, "3");
                              Choose(shown, CMidiColumnDialog::kKeyId, "1 sharp");
                              TypeTempo(shown, "150");
                              Focus(shown, QEvent::FocusOut);
                              TypeTimeBase(shown, "240");
                              DialogDriver::Click(shown, IDOK);
                          }});
    });
    EXPECT_EQ(midi.GetDivision(), 240);
    EXPECT_EQ(first.GetNumerator(), 3);
    EXPECT_EQ(first.GetDenominator(), 4);
    EXPECT_EQ(first.GetLength(), 720) << "three quarters at the new time base";
    EXPECT_EQ(KeyAt(1, 0), "1/0") << "the track's measure";
    EXPECT_EQ(KeyAt(2, 0), "-") << "no other measure";
    EXPECT_EQ(first.GetTempoEvent()->GetBPM(), 150);
    EXPECT_EQ(part->GetSystem(2)->GetTempoEvent()->GetBPM(), 90) << "a later tempo stays";

    driver.RunCommand([&] { EXPECT_TRUE(CMidiView::EditPartSettings(part, nullptr)); },
                      {[&] {
                          CDialog& shown = *DialogDriver::ModalDialog();
                          Choose(shown, CMidiColumnDialog::kKeyId, "4 flats");
                          DialogDriver::Click(shown, IDOK);
                      }});
    for (int track = 0; track < 3; ++track)
        EXPECT_EQ(KeyAt(track, 0), "-4/0") << "without a track every measure of the column: " << track;
}

// A part without systems has no meter or key to show, so the lists stand at index -1 and neither
// mode is checked. The time base belongs to the whole MIDI document and can still change.
TEST_F(MidiSettingsDialogs, APartWithoutColumnsSelectsNothingAndTakesOnlyTheTimeBase)
{
    CMidiPart& bare = *midi.InsertNewPart(midi.GetPartCount());
    const std::string before = DumpMidiModel(midi);
    driver.RunCommand([&] { EXPECT_TRUE(CMidiView::EditPartSettings(&bare, nullptr)); },
                      {[&] {
                          CDialog& shown = *DialogDriver::ModalDialog();
                          for (const int id : {CMidiColumnDialog::kTimeSigNumId, CMidiColumnDialog::kTimeSigDenId,
                                               CMidiColumnDialog::kKeyId})
                              EXPECT_EQ(Child<QComboBox>(shown, id)->currentIndex(), -1) << id;
                          EXPECT_FALSE(Checked(shown, CMidiColumnDialog::kMajorId));
                          EXPECT_FALSE(Checked(shown, CMidiColumnDialog::kMinorId));
                          TypeTimeBase(shown, "480");
                          DialogDriver::Click(shown, IDOK);
                      }});
    // The part was inserted straight into the model, outside the history, so the count of 1 is the
    // dialog's step alone.
    EXPECT_EQ(history.GetUndoCount(), 1);
    EXPECT_EQ(midi.GetDivision(), 480);
    EXPECT_EQ(part->GetFirstSystem()->GetNumerator(), 4) << "the other part's columns keep their meter";
    EXPECT_NE(DumpMidiModel(midi), before);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(DumpMidiModel(midi), before);
}

TEST_F(MidiSettingsDialogs, MeasurePropertiesShowTheColumnsOwnTempoAndLeaveItOnOk)
{
    AddTempo(0, 120);
    // The pointer is kept to tell an event left alone from one replaced by an equal one.
    CMidiTempo* own = AddTempo(960, 90);
    CMidiSystem& third = *part->GetSystem(2);
    driver.RunCommand([&] { EXPECT_TRUE(EditMeasureProperties(third, nullptr, nullptr)); },
                      {[&] {
                          CDialog& shown = *DialogDriver::ModalDialog();
                          EXPECT_EQ(Tempo(shown)->text(), "90") << "the column's own, not the one before it";
                          DialogDriver::Click(shown, IDOK);
                      }});
    EXPECT_EQ(third.GetTempoEvent(), own);
    EXPECT_EQ(own->GetBPM(), 90);

    // A column without a tempo of its own changes the tempo in force there.
    ExpectOneUndoableStep(kIdsChangeMeasureProperties, [&] {
        // Column 3 starts at tick 1440 without a tempo event, so the one at 960 governs it. The
        // typed 100 is written into that event, not into a new one, and column 2 changes with it.
        driver.RunCommand([&] { EXPECT_TRUE(EditMeasureProperties(*part->GetSystem(3), nullptr, nullptr)); },
                          {[&] {
                              CDialog& shown = *DialogDriver::ModalDialog();
                              EXPECT_EQ(Tempo(shown)->text(), "90");
                              TypeTempo(shown, "100");
                              Focus(shown, QEvent::FocusOut);
                              DialogDriver::Click(shown, IDOK);
                          }});
    });
    EXPECT_EQ(own->GetBPM(), 100);
    EXPECT_EQ(part->GetSystem(0)->GetTempoEvent()->GetBPM(), 120);
}

TEST_F(MidiSettingsDialogs, MeasurePropertiesSetMeterAndKeyAndKeepWhatHasNoEntry)
{
    part->GetSystem(1)->SetMeter(6, 8, 24, 8);
    part->GetSystem(2)->SetMeter(5, 128, 24, 8);
    // wantKeys joins the KeyAt results with blanks: "- - -5/0" is no key on tracks 0 and 1 and
    // five flats major on track 2.
    struct Case {
        const char* what;
        int column;
        CMidiMeasure* keyMeasure;
        const char* numerator;   // null: left as shown
        const char* denominator;
        const char* key;
        // True clicks the minor button; false leaves the mode as the dialog shows it, which need
        // not be major.
        bool minor;
        int wantNumerator, wantDenominator;
        const char* wantKeys;   // tracks 0, 1, 2
    };
    // The cases build on each other. The first puts a minor key on column 1, which is in force at
    // column 2, so the second finds minor shown and gets 2/1 without a click. The third works on
    // column 0, before both, where no key stands and the mode is major.
    const Case cases[] = {
        {"6/8 becomes 3/4, keys on every measure", 1, nullptr, "3", "4", "No Key Signature", true, 3, 4,
         "0/1 0/1 0/1"},
        {"a denominator without entry stays; the minor shown stays", 2, nullptr, "6", nullptr, "2 sharps", false, 6,
         128, "2/1 2/1 2/1"},
        {"the view's track alone gets the key", 0, part->GetSystem(0)->GetMeasure(2), nullptr, nullptr, "5 flats",
         false, 4, 4, "- - -5/0"},
    };
    for (const Case& c : cases) {
        driver.RunCommand([&] { EXPECT_TRUE(EditMeasureProperties(*part->GetSystem(c.column), c.keyMeasure, nullptr)); },
                          {[&] {
                              CDialog& shown = *DialogDriver::ModalDialog();
                              if (c.column == 1) {
                                  EXPECT_EQ(Shown(shown, CMidiColumnDialog::kTimeSigNumId), "6");
                                  EXPECT_EQ(Shown(shown, CMidiColumnDialog::kTimeSigDenId), "8");
                              }
                              // Index -1 has to pass through OK as "unchanged": the column keeps
                              // its 128 while the numerator goes from 5 to 6.
                              if (c.column == 2)
                                  EXPECT_EQ(Child<QComboBox>(shown, CMidiColumnDialog::kTimeSigDenId)->currentIndex(),
                                            -1);
                              if (c.numerator)
                                  Choose(shown, CMidiColumnDialog::kTimeSigNumId, c.numerator);
                              if (c.denominator)
                                  Choose(shown, CMidiColumnDialog::kTimeSigDenId, c.denominator);
                              Choose(shown, CMidiColumnDialog::kKeyId, c.key);
                              if (c.minor)
                                  DialogDriver::Click(shown, CMidiColumnDialog::kMinorId);
                              DialogDriver::Click(shown, IDOK);
                          }});
        const CMidiSystem& column = *part->GetSystem(c.column);
        EXPECT_EQ(column.GetNumerator(), c.wantNumerator) << c.what;
        EXPECT_EQ(column.GetDenominator(), c.wantDenominator) << c.what;
        EXPECT_EQ(KeyAt(0, c.column) + " " + KeyAt(1, c.column) + " " + KeyAt(2, c.column), c.wantKeys) << c.what;
    }
}

TEST_F(MidiSettingsDialogs, MeasurePropertiesWidenTheBarAndRefuseLetters)
{
    CMidiSystemDialog dialog(part->GetSystem(0));
    const unsigned beeps = GetMessageBeepCount();
    driver.Run(dialog, {[&] {
        EXPECT_EQ(Tempo(dialog)->text(), "100") << "the document's default tempo";
        TypeTempo(dialog, "400");
        Focus(dialog, QEvent::FocusOut);
        EXPECT_EQ(Bar(dialog)->minimum(), 20);
        EXPECT_EQ(Bar(dialog)->maximum(), 400);
        EXPECT_EQ(Bar(dialog)->value(), 400);
        Tempo(dialog)->end(false);
        QTest::keyClick(Tempo(dialog), Qt::Key_X);
        EXPECT_EQ(Tempo(dialog)->text(), "400");
        EXPECT_EQ(GetMessageBeepCount(), beeps + 1);
        // Types nothing and selects 400; the Backspace then deletes the selection and leaves the
        // edit empty. Up to leaving the edit, this adds one beep to that of the X.
        TypeTempo(dialog, "");
        QTest::keyClick(Tempo(dialog), Qt::Key_Backspace);
        Focus(dialog, QEvent::FocusOut);
        EXPECT_EQ(Tempo(dialog)->text(), "400") << "leaving an empty edit shows the last tempo";
        EXPECT_EQ(GetMessageBeepCount(), beeps + 2);
        DialogDriver::Click(dialog, IDOK);
    }});
    EXPECT_EQ(dialog.m_nTempo, 400);
    EXPECT_EQ(dialog.GetKeySignature(), 0);
    EXPECT_EQ(dialog.m_nMode, 0);
}

TEST_F(MidiSettingsDialogs, MeasurePropertiesSelectTheTempoAfterTheFocusEventAndNotOnceClosed)
{
    // Held by pointer so that the test can destroy the dialog while the posted selection is still
    // waiting in the event queue.
    auto dialog = std::make_unique<CMidiSystemDialog>(part->GetSystem(0));
    QPointer<QLineEdit> edit;
    driver.Run(*dialog, {[&] {
        edit = Tempo(*dialog);
        Tempo(*dialog)->deselect();
        Focus(*dialog, QEvent::FocusIn);
        EXPECT_EQ(Tempo(*dialog)->selectedText(), "") << "posted, not at once";
        QApplication::processEvents();
        EXPECT_EQ(Tempo(*dialog)->selectedText(), "100");
        // Posted just before the dialog closes, run once it is gone.
        Focus(*dialog, QEvent::FocusIn);
        DialogDriver::Click(*dialog, IDCANCEL);
    }});
    dialog.reset();
    // Delivers the selection posted before the close, which must find the dialog gone and do
    // nothing.
    QApplication::processEvents();
    // The form may outlive its dialog; its edit's focus then reaches nothing.
    if (edit) {
        QFocusEvent in(QEvent::FocusIn);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &in);
        QApplication::sendEvent(edit, &out);
    }
}

TEST_F(MidiSettingsDialogs, MeasurePropertiesOnTheSharedFile)
{
    CMidiFileReader reader(kSettingsSharedMidi);
    // Declared before the MIDI object that is given its address, so it is destroyed after it.
    CScoreDocumentCore sharedDocument;
    CMidi shared;
    shared.SetDocument(&sharedDocument);
    ASSERT_TRUE(reader.Read(&shared)) << static_cast<const char*>(reader.GetMessage());
    // Systems count from 0, so measure 9 is index 8. Its tempo divides out to 91.99999, which
    // truncation would show as 91.
    CMidiSystemDialog dialog(shared.GetPart(0)->GetSystem(8));
    driver.Run(dialog, {[&] {
        // The file's 92 a minute is 652,174 microseconds a quarter, which
        // read back as 92 to the nearest whole beat.
        EXPECT_EQ(Tempo(dialog)->text(), "92") << "the tempo change at measure 9";
        EXPECT_EQ(Shown(dialog, CMidiColumnDialog::kKeyId), "No Key Signature");
        DialogDriver::SaveScreenshot(dialog, "midi-measure-properties.png");
        DialogDriver::Click(dialog, IDCANCEL);
    }});
}

} // namespace
} // namespace jx::test
