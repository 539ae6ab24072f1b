// The document's MIDI commands through the running program: a MIDI file
// becomes a score through "LNF View" and the MIDI-to-score dialog, the
// default tempo changes as one named step, and the drum pattern command
// follows the drum notes of the document and keeps the name given.
#include "CDrumTrackCreateDialog.h"
#include "CMidi.h"
#include "CMidiConsole.h"
#include "CMidiOverView.h"
#include "CMidiTrack.h"
#include "CTrPlDlg.h"
#include "IMidiTrackEvents.h"
#include "CMidiPart.h"
#include "CMidi2ScoreDialog.h"
#include "CMidiPianoRoll.h"
#include "CPageLine.h"
#include "CScoreLayout.h"
#include "CSelectAutoDrumPtrn.h"
#include "CTempoDlg.h"
#include "DialogDriver.h"
#include "DocumentRequests.h"
#include "Operations/CMultiOperation.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"
#include "StartupEditingWindow.h"
#include "Tables/CDrumData.h"
#include "Tables/TListedInstrument.h"

#include <QComboBox>
#include <QFile>
#include <QScopeGuard>
#include <QSlider>
#include <QTableWidget>

#include <algorithm>
#include <functional>
#include <set>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Runs the MIDI commands through their registered actions or the view's command handler, and
// answers the dialogs they open. Documents that a test opens or a command creates are kept in the
// fixture's pointers, which TearDown closes. Some commands finish in a posted step, so tests take
// the list of open documents first, trigger the command, and then wait or settle before looking
// for a new one. Console tests change a volume fader and check that the change is a single step of
// the right document's history.
const CString kConvertSharedMidi = MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared.mid";

// Has no SetUp of its own; each test opens the documents it needs. The shared helpers store what
// they open in the fields, so a test that fails halfway still gets its documents closed.
class WindowMidiCommandsTest : public StartupEditingWindowTest {
protected:
    void TearDown() override
    {
        // The list holds references to the fields, so setting opened to null clears the field
        // itself and not a copy.
        for (CMelvane4Doc*& opened : {std::ref(midiDocument), std::ref(converted), std::ref(recording)})
            if (opened != nullptr) {
                // The flag is cleared before the close, so that changes made by the test do not
                // count as unsaved.
                opened->SetModifiedFlag(FALSE);
                opened->OnCloseDocument();
                opened = nullptr;
            }
        CloseEditedDocument();
    }

    // Refreshes the actions before asking. A command with no action gives false, just like a
    // disabled one, so a false result alone does not prove that the command exists.
    static bool Enabled(int command)
    {
        JXQtActionManager* registry = JXQtActionManager::Instance();
        registry->UpdateAllActions();
        JXQtAction* action = registry->FindAction(command);
        return action != nullptr && action->isEnabled();
    }
    // Uses the action without a null check, so the command must be registered.
    static void Trigger(int command) { JXQtActionManager::Instance()->FindAction(command)->trigger(); }

    void OpenSharedMidi()
    {
        // The cast gives null both when the file does not open and when the document is of another
        // class.
        midiDocument = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(kConvertSharedMidi));
        ASSERT_NE(midiDocument, nullptr);
        StartupSettleFor(100);
        ASSERT_TRUE(midiDocument->IsMidiOnly());
    }

    // The shared MIDI file with its console open.
    void OpenSharedMidiConsole()
    {
        OpenSharedMidi();
        // An ASSERT that fails in a helper returns only from that helper, so the caller has to ask
        // before it uses the document.
        ASSERT_FALSE(HasFatalFailure());
        // The command toggles: with no console open it opens one, and called again it closes it.
        midiDocument->OnToggleMidiConsole();
        StartupSettleFor(200);
        ASSERT_NE(CMidiConsole::Get(), nullptr);
    }

    static std::vector<CMelvane4Doc*> OpenDocuments()
    {
        // Keeps the template's own order, because one test compares two such lists as a whole.
        std::vector<CMelvane4Doc*> open;
        CDocTemplate* scores = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
        for (POSITION pos = scores->GetFirstDocPosition(); pos != nullptr;)
            open.push_back(dynamic_cast<CMelvane4Doc*>(scores->GetNextDoc(pos)));
        return open;
    }

    // An open score-template document other than those named, found by its
    // kind: MIDI data alone, or a score.
    static CMelvane4Doc* OtherDocument(const std::vector<CMelvane4Doc*>& known, bool midiOnly)
    {
        // A document that is not MIDI alone counts only once it has a score. A wait on this
        // function therefore goes on while a new document is still without one.
        CDocTemplate* scores = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
        for (POSITION pos = scores->GetFirstDocPosition(); pos != nullptr;)
            if (auto* document = dynamic_cast<CMelvane4Doc*>(scores->GetNextDoc(pos));
                document != nullptr && std::find(known.begin(), known.end(), document) == known.end() &&
                document->IsMidiOnly() == midiOnly && (midiOnly || document->GetScore() != nullptr))
                return document;
        return nullptr;
    }

    // Whether one of the document's views is of that class.
    template <class View>
    static bool ShownIn(CMelvane4Doc& document)
    {
        for (POSITION pos = document.GetFirstViewPosition(); pos != nullptr;)
            if (dynamic_cast<View*>(document.GetNextView(pos)) != nullptr)
                return true;
        return false;
    }

    // A MIDI document opened or made by a test. Null means there is nothing for TearDown to close.
    CMelvane4Doc* midiDocument = nullptr;
    // The score document that a conversion made.
    CMelvane4Doc* converted = nullptr;
    // The document made by New Pattern, kept apart because the one made by Modify is still open
    // beside it.
    CMelvane4Doc* recording = nullptr;
};

TEST_F(WindowMidiCommandsTest, NotationOfAMidiFileIsANewScoreOfTwoMeasuresALine)
{
    OpenSharedMidi();
    EXPECT_TRUE(Enabled(32890)) << "a MIDI file converts";
    // The later checks count against this list, so documents that were already open do not matter.
    const std::vector<QString> before = StartupOpenPaths();
    DialogDriver driver;
    bool asked = false;
    driver.RunCommand([] { Trigger(33224); },
                      {[&asked] {
                          auto* dialog = dynamic_cast<CMidi2ScoreDialog*>(DialogDriver::ModalDialog());
                          // Set before the ASSERT, which would leave only the lambda. The message
                          // of the later count check can then tell whether the dialog was met.
                          asked = dialog != nullptr;
                          ASSERT_NE(dialog, nullptr) << "LNF View asks how to convert";
                          // Entry 2 is the choice of two measures a system, which the line lengths
                          // at the end confirm.
                          qobject_cast<QComboBox*>(dialog->GetDlgItem(CMidi2ScoreDialog::kMeasuresPerSystemId)
                                                       ->HandleWidget())
                              ->setCurrentIndex(2);
                          DialogDriver::Click(*dialog, IDOK);
                      }});
    // The conversion opens its document from a posted step: on a busy
    // machine that takes longer than a fixed wait.
    StartupSettleUntil([&] { return StartupOpenPaths().size() > before.size(); });
    ASSERT_EQ(StartupOpenPaths().size(), before.size() + 1)
        << "one new score document (the conversion dialog " << (asked ? "was" : "was not") << " answered)";
    CDocTemplate* scores = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
    // The new score has no path and an empty title, which tells it from the MIDI document and from
    // named scores. Should several match, the last one is kept.
    for (POSITION pos = scores->GetFirstDocPosition(); pos != nullptr;)
        if (auto* document = dynamic_cast<CMelvane4Doc*>(scores->GetNextDoc(pos));
            document != midiDocument && document->GetPathName().IsEmpty() && document->GetScore() != nullptr &&
            document->GetScore()->GetTitle().IsEmpty())
            converted = document;
    ASSERT_NE(converted, nullptr);
    ASSERT_EQ(converted->GetScore()->GetPartCount(), 1u);
    const CSystemManager& manager = *converted->GetScore()->GetPart(0)->GetSystemManager();
    // The quantised MIDI data holds the columns the score is made of.
    const auto columns = static_cast<std::size_t>(midiDocument->GetMidi()->GetPart(0)->GetSystemCount());
    EXPECT_GE(columns, 12u);
    EXPECT_EQ(manager.GetSystemCount(), columns) << "a system for each measure column";
    EXPECT_EQ(manager.GetStaffCount(), 4u) << "melody, accompaniment, bass and drums";
    ASSERT_NE(converted->GetMidi(), nullptr) << "the new score plays";
    EXPECT_EQ(converted->GetMidi()->GetScore(), converted->GetScore());
    // Gathers the number of strips of each page line of the part, in the order the layout visits
    // them.
    std::vector<std::size_t> lines;
    converted->GetLayout()->ForEachPageLine(converted->GetScore()->GetPart(0),
                                            [&](CPageLine& line) { lines.push_back(line.GetStripCount()); });
    // This form of the constructor means a count and a value: 13 columns give six lines of 2 and
    // then one of 1, while 12 columns give just six lines of 2.
    std::vector<std::size_t> wanted(columns / 2, 2);
    if (columns % 2 != 0)
        wanted.push_back(1);
    EXPECT_EQ(lines, wanted) << "\"Measures per System\" 2";

    // The score's window is the active one now: nothing left to convert,
    // and LNF View only brings that window forward.
    EXPECT_FALSE(Enabled(32890));
    // The second trigger must open no document, so the count stays one above the start.
    Trigger(33224);
    StartupSettleFor(50);
    EXPECT_EQ(StartupOpenPaths().size(), before.size() + 1);
}

// The Task Window's "Import MIDI File": the chosen file opens in its
// overview, which asks how to convert it and makes its score; a choice
// cancelled leaves nothing behind that would convert the next MIDI file.
TEST_F(WindowMidiCommandsTest, ImportingAMidiFileFromTheTaskWindowMakesItsScore)
{
    ASSERT_TRUE(Enabled(63530));
    const QString file = QString::fromUtf8(static_cast<const char*>(kConvertSharedMidi));
    QString preselected;
    // An empty list stands for a cancelled choice. The filter is noted on the way to check which
    // one was preselected.
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request& request, QString&) {
        preselected = request.selectedFilter;
        return QStringList();
    });
    Trigger(63530);
    // The answerer refers to local variables, so it is taken out as soon as the command has
    // returned.
    JXQtFileDialog::SetAnswerer(nullptr);
    EXPECT_TRUE(preselected.contains(QStringLiteral("MIDI Files"))) << preselected.toStdString();
    EXPECT_FALSE(HasApplicationRequest(requestOverviewConverts)) << "a cancelled import asks for nothing";

    const std::vector<CMelvane4Doc*> before = OpenDocuments();
    bool asked = false;
    // Registered before the command, since the dialog comes from a later step. Returning false for
    // another modal window keeps the wait going, and true ends it.
    DialogDriver::WhenModal([&asked](QWidget*) {
        auto* dialog = dynamic_cast<CMidi2ScoreDialog*>(DialogDriver::ModalDialog());
        if (dialog == nullptr)
            return false;
        asked = true;
        DialogDriver::Click(*dialog, IDOK);
        return true;
    });
    JXQtFileDialog::SetAnswerer([&file](const JXQtFileDialog::Request&, QString&) { return QStringList{file}; });
    Trigger(63530);
    JXQtFileDialog::SetAnswerer(nullptr);
    // Waits for a document that has a score; the MIDI document opened on the way does not satisfy
    // this.
    StartupSettleUntil([&] { return OtherDocument(before, false) != nullptr; });
    // Nobody sees the program's message boxes here: one that stopped the
    // import or its conversion is named with the failure.
    std::string boxes;
    for (const std::string& text : Melvane4Boxes::Texts())
        boxes += "\nmessage box: " + text;
    EXPECT_TRUE(Melvane4Boxes::Texts().empty()) << boxes;
    // Stored in the field before further checks, so that TearDown closes the document if one of
    // them fails.
    midiDocument = OtherDocument(before, true);
    ASSERT_NE(midiDocument, nullptr);
    EXPECT_TRUE(ShownIn<CMidiOverView>(*midiDocument)) << "the imported file opens in its overview";
    converted = OtherDocument(before, false);
    ASSERT_NE(converted, nullptr) << "the conversion dialog " << (asked ? "was" : "was not") << " answered";
    EXPECT_TRUE(asked);
    EXPECT_GT(converted->GetScore()->GetPart(0)->GetSystemManager()->GetSystemCount(), 0u);

    // The request was used up: the same file opened by name shows its piano
    // roll and stays MIDI.
    midiDocument->SetModifiedFlag(FALSE);
    // Closed first, so that the same file is really opened afresh. The field is then overwritten,
    // with null if the opening fails, and TearDown never sees the closed document.
    midiDocument->OnCloseDocument();
    midiDocument = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(kConvertSharedMidi));
    ASSERT_NE(midiDocument, nullptr);
    StartupSettleFor(100);
    EXPECT_TRUE(ShownIn<CMidiPianoRoll>(*midiDocument));
    EXPECT_FALSE(ShownIn<CMidiOverView>(*midiDocument));
}

// An overview closed before its posted conversion runs converts nothing
// (the task once called into the destroyed view).
TEST_F(WindowMidiCommandsTest, AnOverviewClosedBeforeItsConversionRunsConvertsNothing)
{
    const std::vector<CMelvane4Doc*> before = OpenDocuments();
    // The request is set just before the file opens and cleared right after, so that it reaches
    // this opening and no later one.
    SetApplicationRequests(requestOverviewConverts);
    auto* opened = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(kConvertSharedMidi));
    ClearApplicationRequests(requestOverviewConverts);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(ShownIn<CMidiOverView>(*opened));
    // Nothing waits between opening and closing, so the conversion is still pending when its view
    // goes.
    opened->OnCloseDocument();
    // Gives the posted step time to run, since a conversion that came late would otherwise be
    // missed.
    StartupSettleFor(200);
    // Equal lists mean that the closed document is gone and that no score was made in its place.
    EXPECT_EQ(OpenDocuments(), before);
}

// "New MIDI": an empty MIDI document of one part, shown in its overview.
TEST_F(WindowMidiCommandsTest, NewMidiOpensAnEmptyMidiDocumentInItsOverview)
{
    ASSERT_TRUE(Enabled(32923));
    const std::vector<CMelvane4Doc*> before = OpenDocuments();
    Trigger(32923);
    StartupSettleFor(100);
    midiDocument = OtherDocument(before, true);
    ASSERT_NE(midiDocument, nullptr);
    EXPECT_TRUE(midiDocument->GetPathName().IsEmpty());
    ASSERT_EQ(midiDocument->GetMidi()->GetPartCount(), 1);
    EXPECT_TRUE(ShownIn<CMidiOverView>(*midiDocument));
    EXPECT_FALSE(ShownIn<CMidiPianoRoll>(*midiDocument));
    EXPECT_FALSE(HasApplicationRequest(requestEmptyMidi));
    // Named as a MIDI document, not as a score.
    const std::string title(static_cast<const char*>(midiDocument->GetTitle()));
    // A search that may match only at position 0 is a test for a prefix: a title starting with Mid
    // gives 0, any other gives npos.
    EXPECT_EQ(title.rfind("Mid", 0), 0u) << title;
}

TEST_F(WindowMidiCommandsTest, DefaultTempoIsOneNamedStepThatUndoes)
{
    OpenForEditing(QStringLiteral("default-tempo.lnf"));
    CScore& score = *document->GetScore();
    std::int32_t unit = 0, dots = 0, rate = 0;
    score.GetDefaultTempo(unit, dots, rate);
    // The test sets 90, so a score already at 90 would show no change.
    ASSERT_NE(rate, 90);
    const int steps = document->GetHistory().GetUndoCount();
    DialogDriver driver;
    driver.RunCommand([] { Trigger(32889); },
                      {[rate] {
                          auto* dialog = dynamic_cast<CTempoDlg*>(DialogDriver::ModalDialog());
                          ASSERT_NE(dialog, nullptr);
                          CString shown;
                          dialog->GetDlgItemText(CTempoDlg::kTempoEditId, shown);
                          EXPECT_EQ(shown, CString(std::to_string(rate).c_str())) << "the score's tempo";
                          dialog->SetDlgItemText(CTempoDlg::kTempoEditId, "90");
                          DialogDriver::Click(*dialog, IDOK);
                      }});
    std::int32_t newUnit = 0, newDots = 0, newRate = 0;
    score.GetDefaultTempo(newUnit, newDots, newRate);
    EXPECT_EQ(newRate, 90);
    // Fatal, because the current step is read next and needs to be there.
    ASSERT_EQ(document->GetHistory().GetUndoCount(), steps + 1);
    EXPECT_EQ(document->GetHistory().GetCurrentStep()->GetNameId(), 44098u) << "\"Set default tempo\"";
    // The same command number is looked up as Undo in the console test below. Here it has to
    // restore the rate noted at the start.
    Trigger(57643);
    StartupSettleFor(50);
    score.GetDefaultTempo(newUnit, newDots, newRate);
    EXPECT_EQ(newRate, rate);

    // Cancel changes nothing.
    driver.RunCommand([] { Trigger(32889); },
                      {[] { DialogDriver::Click(*DialogDriver::ModalDialog(), IDCANCEL); }});
    // The undo has already brought the count back to its start, so a step left by Cancel would
    // show as one too many.
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
}

TEST_F(WindowMidiCommandsTest, DrumPatternNeedsDrumNotesAndRemembersTheNameGiven)
{
    OpenForEditing(QStringLiteral("drum-pattern.lnf"));
    EXPECT_FALSE(Enabled(22466)) << "the sample has no drums";
    // The sample is closed before the MIDI file opens, so the command is judged on the MIDI file
    // alone.
    CloseEditedDocument();
    OpenSharedMidi();
    ASSERT_TRUE(Enabled(22466)) << "the MIDI file plays drums";
    // The pattern's file goes with the test: one left behind would make the
    // next run's save ask to overwrite it.
    CDrumData saved;
    // The object serves to work out the pattern's path from the name and later to ask whether the
    // file exists.
    saved.SetName("Twinkle beat");
    const CString savedFile = GetPatternPath(saved, kDrumFolderUser, false);
    // The guard removes the file on every way out of the test, an early return from a failed
    // ASSERT included.
    const auto removeSaved = qScopeGuard([&savedFile] { QFile::remove(QString(savedFile)); });
    DialogDriver driver;
    driver.RunCommand([] { Trigger(22466); },
                      {[] {
                          auto* dialog = dynamic_cast<CDrumTrackCreateDialog*>(DialogDriver::ModalDialog());
                          ASSERT_NE(dialog, nullptr);
                          EXPECT_TRUE(dialog->m_strName.IsEmpty()) << "no pattern made yet";
                          dialog->SetDlgItemText(CDrumTrackCreateDialog::kNameId, "Twinkle beat");
                          DialogDriver::Click(*dialog, IDOK);
                      }});
    EXPECT_TRUE(driver.MessageBoxes().empty());
    EXPECT_TRUE(saved.Exists()) << "the pattern is saved under its name";
    EXPECT_EQ(midiDocument->GetLastDrumPattern().GetName(), CString("Twinkle beat"));
    // Opens the dialog again on the same document and cancels, so the remembered name is read
    // without saving a second time.
    driver.RunCommand([] { Trigger(22466); },
                      {[] {
                          auto* dialog = dynamic_cast<CDrumTrackCreateDialog*>(DialogDriver::ModalDialog());
                          ASSERT_NE(dialog, nullptr);
                          CString name;
                          dialog->GetDlgItemText(CDrumTrackCreateDialog::kNameId, name);
                          EXPECT_EQ(name, CString("Twinkle beat")) << "the last pattern's name again";
                          DialogDriver::Click(*dialog, IDCANCEL);
                      }});
}

// The program keeps the tracks' controllers: a row's volume is a step of
// the document's history that undoes.
TEST_F(WindowMidiCommandsTest, ConsoleVolumeIsAStepThatUndoes)
{
    OpenSharedMidiConsole();
    ASSERT_FALSE(HasFatalFailure());
    CMidiConsole* console = CMidiConsole::Get();
    ASSERT_FALSE(console->GetTrackList().GetRows().empty());
    // A reference to the console's own row, so it may be used only while the console is open.
    const CTrPlRow& row = *console->GetTrackList().GetRows().front();
    // Reads the volume that holds at the very start of the track. Only events at tick 0 of this
    // row's instrument count, the last of them wins, and -1 means there is none. The callback
    // answers true only while it is still at tick 0.
    const auto volumeAtStart = [&row] {
        int value = -1;
        GetMidiTrackEvents().VisitFrom(*row.track, 0, kMidiStatusController, 7,
                                       [&](const MidiChannelEventValue& event) {
                                           if (event.tick == 0 && event.instrument == row.instrument)
                                               value = event.value;
                                           return event.tick == 0;
                                       });
        return value;
    };
    const int before = volumeAtStart();
    const int steps = midiDocument->GetHistory().GetUndoCount();
    auto* slider = qobject_cast<QSlider*>(row.sliderVolume.HandleWidget());
    // Picks a value that differs from the present one, because a slider set to the value it
    // already has reports no change and would make no step.
    slider->setValue(slider->value() == 100 ? 90 : 100);
    // The event holds the slider's value shifted up by 7 bits: 100 is stored as 12800 and 90 as
    // 11520.
    const int stored = slider->value() << 7;
    EXPECT_EQ(volumeAtStart(), stored);
    ASSERT_EQ(midiDocument->GetHistory().GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(midiDocument->GetHistory().GetCurrentStep()->GetNameId(), 44147u);
    ASSERT_TRUE(midiDocument->GetHistory().Undo());
    StartupSettleFor(50);
    // Compares with the first reading, which may be -1; the undo then has to remove the event and
    // not merely reset its value.
    EXPECT_EQ(volumeAtStart(), before);
    // The flag is cleared before the console closes, so that the closing does not go on to a
    // conversion.
    console->m_bNotifyDocumentOnClose = 0;
    midiDocument->OnToggleMidiConsole();
    StartupSettleFor(50);
}

// The console's steps are the active window's document's: after a row's
// fader moved, the program's Undo is enabled and its key undoes the step,
// and the row shows the level undone (score and MIDI file alike).
TEST_F(WindowMidiCommandsTest, UndoKeysActOnTheConsoleVolumeStep)
{
    // Both documents stay open through the test, so the undo keys have to find the right history
    // out of two.
    OpenForEditing(QStringLiteral("console-undo.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    OpenSharedMidi();
    ASSERT_FALSE(HasFatalFailure());
    JXQtAction* undo = JXQtActionManager::Instance()->FindAction(57643);
    ASSERT_NE(undo, nullptr);
    // The same steps run on the score first and then on the MIDI file; the trace names the one
    // that failed.
    for (CMelvane4Doc* shown : {document, midiDocument}) {
        SCOPED_TRACE(shown->IsMidiOnly() ? "MIDI file" : "score");
        POSITION position = shown->GetFirstViewPosition();
        CView* view = position != nullptr ? shown->GetNextView(position) : nullptr;
        ASSERT_NE(view, nullptr);
        // The document's frame is made active first, since the undo commands follow the active
        // window.
        Main()->ActivateChildFrame(view->GetParentFrame());
        StartupSettleFor(100);
        shown->OnToggleMidiConsole();
        StartupSettleFor(200);
        CMidiConsole* console = CMidiConsole::Get();
        ASSERT_NE(console, nullptr);
        ASSERT_FALSE(console->GetTrackList().GetRows().empty());
        const CTrPlRow& row = *console->GetTrackList().GetRows().front();
        auto* slider = qobject_cast<QSlider*>(row.sliderVolume.HandleWidget());
        ASSERT_NE(slider, nullptr);
        slider->setFocus();
        const int before = slider->value();
        const int steps = shown->GetHistory().GetUndoCount();
        // A slider at 0 cannot go lower, so it is moved right there and left everywhere else.
        // Either way the value changes.
        QTest::keyClick(slider, before > 0 ? Qt::Key_Left : Qt::Key_Right);
        const int changed = slider->value();
        ASSERT_NE(changed, before);
        ASSERT_EQ(shown->GetHistory().GetUndoCount(), steps + 1) << "one step";
        EXPECT_TRUE(undo->isEnabled()) << "Undo offered at once";
        // The key goes to the slider that has the focus, not to the score view, so the shortcut
        // has to work from inside the console.
        QTest::keyClick(slider, Qt::Key_Z, Qt::ControlModifier);
        StartupSettleFor(50);
        EXPECT_EQ(shown->GetHistory().GetUndoCount(), steps) << "Ctrl+Z undoes";
        EXPECT_EQ(slider->value(), before) << "the row shows the volume again";
        // The instrument keeps the plain slider value, without the shift that the stored
        // controller event has.
        EXPECT_EQ(row.instrument->GetVolume(), before) << "and the instrument plays it";
        QTest::keyClick(slider, Qt::Key_Y, Qt::ControlModifier);
        StartupSettleFor(50);
        EXPECT_EQ(shown->GetHistory().GetUndoCount(), steps + 1) << "Ctrl+Y redoes";
        EXPECT_EQ(slider->value(), changed);
        EXPECT_EQ(row.instrument->GetVolume(), changed);
        console->m_bNotifyDocumentOnClose = 0;
        // The console is closed before the next pass, where the toggle would otherwise meet one
        // already open.
        console->Close();
        StartupSettleFor(50);
    }
}

TEST_F(WindowMidiCommandsTest, ConsoleMovesToTheScoreWhoseWindowBecomesActive)
{
    OpenSharedMidiConsole();
    ASSERT_FALSE(HasFatalFailure());
    OpenForEditing(QStringLiteral("default-tempo.lnf"));
    StartupSettleFor(200);
    ASSERT_NE(document, nullptr);
    // A frame just made has no active view yet: switching between the
    // windows moves the console.
    const auto frameOf = [](CDocument* shown) {
        // A document without a view has no frame; the lambda then gives null and the ASSERT in the
        // loop stops the test.
        POSITION position = shown->GetFirstViewPosition();
        CView* view = position != nullptr ? shown->GetNextView(position) : nullptr;
        return view != nullptr ? view->GetParentFrame() : nullptr;
    };
    // The MIDI window is activated first and the score last, so the final activation is a real
    // switch to the score.
    for (CDocument* shown : {static_cast<CDocument*>(midiDocument), static_cast<CDocument*>(document)}) {
        CFrameWnd* frame = frameOf(shown);
        ASSERT_NE(frame, nullptr);
        frame->ActivateFrame();
        StartupSettleFor(100);
    }
    // Fetched only after the switching, so the check looks at the console that is open now.
    CMidiConsole* console = CMidiConsole::Get();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetMidi(), document->GetMidi()) << "the new window's score";
    EXPECT_TRUE(console->HandleWidget()->isVisible());
    console->m_bNotifyDocumentOnClose = 0;
    console->Close();
    StartupSettleFor(50);
}

} // namespace
} // namespace jx::test

namespace jx::test {
namespace {

// The playback console in the running program, on the shared MIDI file:
// the console command opens it with a row per track instrument, and again
// closes it.
TEST_F(WindowMidiCommandsTest, PlaybackConsoleShowsARowPerTrackInstrument)
{
    OpenSharedMidiConsole();
    ASSERT_FALSE(HasFatalFailure());
    CMidiConsole* console = CMidiConsole::Get();
    // The console has to work on the very MIDI data of the document, compared by pointer and not
    // by content.
    EXPECT_EQ(console->GetMidi(), midiDocument->GetMidi());
    EXPECT_GE(console->GetTrackList().GetRows().size(), 4u);
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        console->HandleWidget()->grab().save(folder + QStringLiteral("/midi-console.png"), "PNG");
    // Closed from here, the MIDI data goes on to no conversion.
    console->m_bNotifyDocumentOnClose = 0;
    // The second call of the toggle closes the console, and Get then has to return null.
    midiDocument->OnToggleMidiConsole();
    StartupSettleFor(50);
    EXPECT_EQ(CMidiConsole::Get(), nullptr);
}

// Modify in the automatic drum track hands its pattern to the application
// and opens a new document for it; New Pattern opens one to record into.
// The score stays as it was.
TEST_F(WindowMidiCommandsTest, DrumTrackModifyAndNewPatternOpenANewDocumentEach)
{
    constexpr UINT kAutomaticDrumTrack = 33174;
    OpenForEditing(QStringLiteral("drum-pattern.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    const int steps = document->GetHistory().GetUndoCount();
    // Runs the drum track command, lets the answer act in its dialog, and returns the document
    // that appeared. It gives null when none came within the wait, so callers assert on the
    // result.
    const auto run = [&](const std::function<void(CSelectAutoDrumPtrn&)>& answer) -> CMelvane4Doc* {
        // Taken anew in each run, so the document made by the first run counts as known in the
        // second.
        std::set<CDocument*> before;
        CDocTemplate* scores = TestApp().GetTemplateByMask(CMelvane4App::kMaskScore);
        for (POSITION pos = scores->GetFirstDocPosition(); pos != nullptr;)
            before.insert(scores->GetNextDoc(pos));
        DialogDriver driver;
        driver.RunCommand([&] { view->OnViewDialogCommand(kAutomaticDrumTrack); },
                          {[&] {
                              auto* dialog = dynamic_cast<CSelectAutoDrumPtrn*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr);
                              answer(*dialog);
                          }});
        // The new document may open from a posted step: waited for.
        StartupSettleUntil(
            [&] {
                // Any document that is not in the earlier set ends the wait, whatever its class.
                for (POSITION pos = scores->GetFirstDocPosition(); pos != nullptr;)
                    if (!before.count(scores->GetNextDoc(pos)))
                        return true;
                return false;
            },
            10000);
        CMelvane4Doc* made = nullptr;
        for (POSITION pos = scores->GetFirstDocPosition(); pos != nullptr;)
            if (CDocument* opened = scores->GetNextDoc(pos); !before.count(opened)) {
                // Fails when a second new document turns up, since made is then already set.
                EXPECT_EQ(made, nullptr) << "one new document";
                made = dynamic_cast<CMelvane4Doc*>(opened);
            }
        return made;
    };

    midiDocument = run([](CSelectAutoDrumPtrn& dialog) {
        auto* table = qobject_cast<QTableWidget*>(dialog.GetDlgItem(CSelectAutoDrumPtrn::kTableId)->HandleWidget());
        // Finds the row by its text, so the order of the patterns in the table does not matter.
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text() == QStringLiteral("Swing"))
                table->selectRow(row);
        // A failure leaves this lambda before OnModify, so no wrong pattern is handed on.
        ASSERT_EQ(dialog.GetSelectedPatternName(), "Swing");
        dialog.OnModify();
    });
    ASSERT_NE(midiDocument, nullptr);
    EXPECT_TRUE(midiDocument->IsMidiOnly());
    EXPECT_TRUE(midiDocument->GetPathName().IsEmpty());
    // The application's pattern has to carry both the chosen name and events; a name alone would
    // not show that the pattern itself was handed over.
    EXPECT_EQ(ApplicationDrumPattern().GetName(), "Swing");
    EXPECT_TRUE(ApplicationDrumPattern().HasEvents());
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        Main()->grab().save(folder + QStringLiteral("/drum-pattern-document.png"), "PNG");

    recording = run([](CSelectAutoDrumPtrn& dialog) { dialog.OnNewPattern(); });
    ASSERT_NE(recording, nullptr);
    EXPECT_TRUE(recording->IsMidiOnly());
    // Both request bits have to be clear once the documents are open, or the next document opened
    // would meet a request left over.
    EXPECT_EQ(ApplicationRequests() & (requestDrumPatternEdit | requestDrumPatternRecord), 0u);
    // The score's own history has gained no step from either command.
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
}

} // namespace
} // namespace jx::test
