// The preferences pages of the program and of a score document, driven
// through their widgets in the running program: what each page shows from
// the options, the limits of its controls, what its buttons start, and that
// applied values are read back by a restarted set of options or travel in
// the score file. One program start and one document serve every test.
#include "CDialogPropertiesManager.h"
#include "CEMFFrame.h"
#include "CMelvane4Doc.h"
#include "CScanSelectSourceDlg.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Commands/JXQtCommandBinding.h"
#include "Controls/JXQtStaticColor.h"
#include "DialogDriver.h"
#include "PreferencesDialogWidgets.h"
#include "FontFamilies.h"
#include "IO/CMemoryScoreStream.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertySet.h"
#include "Options/OptionTables.h"
#include "StartupSession.h"
#include "Themes/KaraokeColorOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Walks through the preferences pages of the running program and of one open score, checking
// defaults, limits, buttons and stored values. The suite starts the program once, records its
// options, opens a score and makes its frame active; at the end it writes back only the options
// that changed. Score and program options carry over from test to test, so the order matters: the
// tests that expect defaults stand before those that apply other values. Tempo's size, for
// example, is expected at 100 before the playback test sets it to 200.
constexpr int kPagesTextStylesCommand = 33212;
// Appears only in the text of a failed check. The test presses the page's button and does not run
// the command by its number.
constexpr int kPagesSelectScannerCommand = 32868;
// The limit for one run of a dialog with all its steps, so a dialog that hangs ends the test
// instead of stopping the whole run.
constexpr std::chrono::seconds kPagesWatchdog{40};

// The font options: seven text-symbol rows and the octave texts.
constexpr UINT kPagesFontOptions[] = {8256, 8262, 8268, 8274, 8280, 8286, 8293, 8213};

std::vector<std::string> PagesEntries(CDialog& dialog, const char* name)
{
    // When no box has that name, the lookup reports it and the loop condition ends at once. The
    // empty list then fails the caller's comparison as well.
    std::vector<std::string> entries;
    auto* box = PrefsWidget<QComboBox>(dialog, name);
    for (int k = 0; box != nullptr && k < box->count(); ++k)
        entries.push_back(box->itemText(k).toStdString());
    return entries;
}

// A box with nothing selected gives an empty text, which matches none of the entries the tests
// expect.
std::string PagesCurrent(CDialog& dialog, const char* name)
{
    return PrefsWidget<QComboBox>(dialog, name)->currentText().toStdString();
}

// Each item of a set as its record, to find what a test changed.
std::map<UINT, std::vector<BYTE>> PagesRecords(const CPropertySet& set)
{
    std::map<UINT, std::vector<BYTE>> records;
    for (const auto& [id, item] : set.m_items) {
        // A fresh stream for each item keeps the records apart. Two maps can then be compared
        // option by option, which a single stream for the whole set would not allow.
        CMemoryScoreStream stream;
        item->Write(stream);
        records[id] = stream.GetData();
    }
    return records;
}

// The document and the snapshot are static because gtest makes a new fixture object for each test.
// The suite functions fill and release them once; the tests share what lies between.
class PreferencesPagesTest : public StartupTest {
protected:
    static void SetUpTestSuite()
    {
        StartupTest::SetUpTestSuite();
        // If the program did not start there are no options to record and nothing to open a score
        // with. The score stays null, and the end of the suite takes the same early way out.
        if (!startedOk)
            return;
        // Recorded before the score is opened and before any test runs, so the end of the suite
        // can tell what has changed since.
        programBefore = PagesRecords(*TestApp().GetPrefSet());
        // The score's window is the active one, as when its view opens the
        // document's preferences: Apply brings that score in line.
        const QString path = StartupCopyOfSample(QStringLiteral("preferences-pages.lnf"));
        // A file that fails to open gives null, and the cast passes it on. The steps below
        // tolerate that, and SetUp then fails each test with a clear message.
        score = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(CString(path)));
        CMelvane4View* view = score != nullptr ? StartupScorePane(score) : nullptr;
        // Each link of the chain may be null, so the frame is activated only if score, pane and
        // frame were all found.
        if (auto* frame = view != nullptr ? dynamic_cast<CEMFFrame*>(view->GetParentFrame()) : nullptr)
            Main()->ActivateChildFrame(frame);
    }
    // Only the program options a test changed are written back, one by one:
    // storing the whole set takes seconds under the sanitizers.
    static void TearDownTestSuite()
    {
        if (score != nullptr) {
            // The tests change and apply options of this score. Clearing the flag lets it close as
            // unmodified, since nothing of it is to be kept.
            score->SetModifiedFlag(FALSE);
            score->OnCloseDocument();
            // The pointer is cleared because the document must not be used once it has been
            // closed.
            score = nullptr;
        }
        if (!startedOk)
            return;
        CPropertySet& set = *TestApp().GetPrefSet();
        // The present records are compared with the snapshot by option id. Equal bytes mean an
        // untouched option, and an id the snapshot lacks has no old value to return to; both are
        // skipped.
        for (const auto& [id, record] : PagesRecords(set)) {
            const auto before = programBefore.find(id);
            if (before == programBefore.end() || before->second == record)
                continue;
            // A record holds nothing but the item's bytes, so the stream has to be told which
            // version they were written in: the current one, as they stem from this same run.
            CMemoryScoreStream stream(before->second, kScoreStreamCurrentVersion);
            CPropertyItem& item = *set.m_items.at(id);
            // Read returns the old value to the live option and Save stores that one item. Both
            // are needed, as the last test leaves changed values in the store as well.
            item.Read(stream);
            item.Save();
        }
    }
    void SetUp() override
    {
        StartupTest::SetUp();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests may use
        // the score without checking it again.
        ASSERT_NE(score, nullptr);
    }

    // The owner's preferences with the steps run in the dialog; a dialog
    // still open afterwards is cancelled.
    static void RunPages(DialogDriver& driver, IPropertiesOwner& owner, bool document,
                         const std::function<void(CDialogPropertiesManager&)>& step)
    {
        // Opens the dialog through the owner itself, so one helper serves the program and the
        // score. The call blocks until the dialog has closed; the step runs from within.
        driver.RunCommand([&owner, document] { owner.ShowPreferences(nullptr, document, -1); },
                          {[step] {
                              auto* dialog = dynamic_cast<CDialogPropertiesManager*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr) << "no preferences dialog";
                              step(*dialog);
                              // After a step that ended with OK the modal dialog is a different
                              // one or none, and nothing more is clicked. Otherwise Cancel ends
                              // the blocked call; values applied earlier stay applied.
                              if (DialogDriver::ModalDialog() == dialog)
                                  PrefsClickBox(*dialog, QDialogButtonBox::Cancel);
                          }},
                          kPagesWatchdog);
    }
    static void RunPages(IPropertiesOwner& owner, bool document,
                         const std::function<void(CDialogPropertiesManager&)>& step)
    {
        // The driver lives for just this one dialog. Steps that raise message boxes would need the
        // other overload with answers queued in advance.
        DialogDriver driver;
        RunPages(driver, owner, document, step);
    }

    // Null before the suite is set up, after a failed opening and again once the suite has closed
    // it.
    static inline CMelvane4Doc* score = nullptr;
    // The program's options at the start of the suite, one record for each option id.
    static inline std::map<UINT, std::vector<BYTE>> programBefore;
};

// Each dialog lists the shared pages and its own: the document's never
// shows the program's user interface, the program's never the document's
// text symbols and playback.
TEST_F(PreferencesPagesTest, EachDialogListsItsOwnAndTheSharedPages)
{
    RunPages(TestApp(), false, [](CDialogPropertiesManager& dialog) {
        // The program's rows are only tested for presence and absence, so a further page does not
        // break this test. The document's list below must match in full, order included.
        const std::vector<std::string> rows = PrefsRows(dialog);
        for (const char* shown : {"Systems", "Score symbols", "User Interface", "Scanning", "MP3 Export"})
            EXPECT_NE(std::find(rows.begin(), rows.end(), shown), rows.end()) << shown;
        for (const char* absent : {"Text symbols", "Playback", "LNF-PDF"})
            EXPECT_EQ(std::find(rows.begin(), rows.end(), absent), rows.end()) << absent;
        // The page can exist without a row in the list: GetPage returns it, while its title is
        // missing from the rows.
        EXPECT_NE(dialog.GetPage(CDialogPropertiesManager::pageLnfPdf), nullptr) << "built, never listed";
    });
    RunPages(*score, true, [](CDialogPropertiesManager& dialog) {
        EXPECT_EQ(PrefsRows(dialog), (std::vector<std::string>{"Text symbols", "Systems", "Score symbols",
                                                          "Page numbers", "Playback"}));
    });
}

// The program's pages as the options fill them, the limits of their
// controls, the instruments and channel colours of the MIDI page, and the
// scanner button; Cancel stores nothing.
TEST_F(PreferencesPagesTest, ProgramPagesShowTheirOptionsAndCancelStoresNothing)
{
    // Refreshes the actions before the dialog opens, so the command behind the scanner button is
    // in its current state when the button runs it.
    JXQtActionManager::Instance()->UpdateAllActions();
    RunPages(TestApp(), false, [](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "MP3 Export");
        EXPECT_EQ(PagesEntries(dialog, "comboBoxChanneling"),
                  (std::vector<std::string>{"Mono", "Stereo", "Joint Stereo"}));
        EXPECT_EQ(PagesCurrent(dialog, "comboBoxChanneling"), "Joint Stereo");
        EXPECT_EQ(PagesCurrent(dialog, "comboBoxBitrate"), "224 kbit/s (High quality)");
        EXPECT_EQ(PagesCurrent(dialog, "comboBoxQuality"), "Good quality, fast");
        auto* volume = PrefsWidget<QDoubleSpinBox>(dialog, "spinBoxGain");
        EXPECT_DOUBLE_EQ(volume->value(), 0.4);
        EXPECT_EQ(volume->decimals(), 1);
        // One step is 0.2, so 0.4 becomes 0.6. The limits are 0 and 10, which is why 12.0 falls
        // back to 10.0 and -1.0 rises to 0.0 below.
        volume->stepBy(1);
        EXPECT_DOUBLE_EQ(volume->value(), 0.6);
        volume->setValue(12.0);
        EXPECT_DOUBLE_EQ(volume->value(), 10.0);
        volume->setValue(-1.0);
        EXPECT_DOUBLE_EQ(volume->value(), 0.0);
        // Left selected without Apply. The check after the scanner dialog uses it to see that
        // pressing the button collected the values of the controls.
        PrefsWidget<QComboBox>(dialog, "comboBoxBitrate")->setCurrentIndex(2);

        // The scanner button first takes every control's value into the
        // edit copies, then runs Select Scanner with the dialog open.
        PrefsShowPage(dialog, "Scanning");
        auto* select = PrefsWidget<QPushButton>(dialog, "btnSelectScanner");
        EXPECT_EQ(select->text(), QStringLiteral("Select Scanner Driver"));
        bool scannerShown = false;
        // Scheduled before the click, because the click returns only once the scanner dialog has
        // closed. For the same reason the captured references are still valid when the timer
        // fires.
        QTimer::singleShot(0, [&scannerShown, &dialog] {
            CDialog* inner = DialogDriver::ModalDialog();
            scannerShown = dynamic_cast<CScanSelectSourceDlg*>(inner) != nullptr;
            EXPECT_EQ(dialog.m_pWindowWidget->isVisible(), true) << "the preferences stay open";
            // If the scanner dialog did not appear, the modal dialog found here is the preferences
            // dialog itself. It must stay open for the rest of the steps, so only another dialog
            // is ended.
            if (inner != nullptr && inner != &dialog)
                inner->EndDialog(IDCANCEL);
        });
        select->click();
        EXPECT_TRUE(scannerShown) << kPagesSelectScannerCommand;
        // The 2 is the bitrate entry chosen above, on a page no longer in front. It has reached
        // the edit copy, while the live option in the next check still has 1.
        EXPECT_EQ(dynamic_cast<CPropertyItem_int&>(*dialog.m_pSet->m_items.at(8369)).m_edit, 2);
        EXPECT_EQ(TestApp().GetPrefInt(8369), 1) << "nothing applied";
        EXPECT_EQ(select->text(), QStringLiteral("Select Scanner Driver"));
        EXPECT_EQ(DialogDriver::ModalDialog(), &dialog);

        PrefsShowPage(dialog, "Midi");
        const char* const instruments[] = {"cb1part1staff", "cb2part1staff", "cb2part2staff", "cb3part1staff",
                                           "cb3part2staff", "cb3part3staff", "cb4part1staff", "cb4part2staff",
                                           "cb4part3staff", "cb4part4staff"};
        const char* const defaults[] = {"Nylon Guitar", "PianoR", "PianoL", "Oboe", "PianoR",
                                        "PianoL",       "Womens Voices", "Mens Voices", "PianoR", "PianoL"};
        // Each of the ten boxes offers the same number of instruments but has its own default. The
        // two arrays run in parallel, so a new box needs an entry at the same place in both.
        for (std::size_t k = 0; k < std::size(instruments); ++k) {
            EXPECT_EQ(PrefsWidget<QComboBox>(dialog, instruments[k])->count(), 69) << instruments[k];
            EXPECT_EQ(PagesCurrent(dialog, instruments[k]), defaults[k]) << instruments[k];
        }
        DialogDriver::SaveScreenshot(dialog, "preferences-midi.png");
        // The top staves of a two- and a three-staff part are set apart.
        PrefsWidget<QComboBox>(dialog, "cb2part1staff")->setCurrentIndex(5);
        // The staves of the two parts have separate options. A change that leaked from one box to
        // the other would replace the Oboe here.
        EXPECT_EQ(PagesCurrent(dialog, "cb3part1staff"), "Oboe");
        EXPECT_EQ(PrefsSwatch(dialog, "colorChannel2"), QColor(255, 0, 0));
        EXPECT_EQ(PrefsSwatch(dialog, "colorChannel16"), QColor(192, 192, 192));
        auto* change = PrefsWidget<QPushButton>(dialog, "btnChannel2");
        // An invalid colour makes the colour dialog cancel, so the swatch has to keep its red.
        PrefsAnswerColourDialog(QColor());
        change->click();
        EXPECT_EQ(PrefsSwatch(dialog, "colorChannel2"), QColor(255, 0, 0)) << "cancelled";
        PrefsAnswerColourDialog(QColor(10, 20, 30));
        change->click();
        EXPECT_EQ(PrefsSwatch(dialog, "colorChannel2"), QColor(10, 20, 30)) << "shown before Apply";
        // The neighbouring channel still has its own green, so the change went to the channel
        // whose button was pressed.
        EXPECT_EQ(PrefsSwatch(dialog, "colorChannel3"), QColor(0, 255, 0));

        PrefsShowPage(dialog, "Notifications");
        EXPECT_EQ(PagesCurrent(dialog, "cbOnBtnSelected"), "ask for applying changes");
        EXPECT_EQ(PagesCurrent(dialog, "cbWriteMidi"), "with articulations (for playback)");
        for (const char* box : {"chBoxShowWarning", "chBoxShowPasteOptions", "chBoxShowNotification",
                                "chBoxNotifyOnChangingStaff", "chBoxAskAboutMidiFormat", "chBoxWarnWhileMovingVoice"})
            EXPECT_TRUE(PrefsWidget<QCheckBox>(dialog, box)->isChecked()) << box;
        DialogDriver::SaveScreenshot(dialog, "preferences-notifications.png");

        PrefsShowPage(dialog, "Page Type & Printing");
        // The order of the entries is part of what is stored: the last test picks index 1, A4, and
        // expects a 1 in option 50.
        EXPECT_EQ(PagesEntries(dialog, "cbPageType"),
                  (std::vector<std::string>{"Letter (8.5 x 11 in.)", "A4 (210 x 297 mm)", "Legal (8.5 x 14 in.)"}));
        EXPECT_EQ(PagesCurrent(dialog, "cbPageOrientation"), "Portrait");
        EXPECT_TRUE(PrefsWidget<QCheckBox>(dialog, "chBoxCenterMusic")->isChecked());

        PrefsShowPage(dialog, "Page numbers");
        EXPECT_EQ(PagesCurrent(dialog, "cbShow"), "None");
        EXPECT_EQ(PagesCurrent(dialog, "cbHorizontalPos"), "Middle");
        EXPECT_EQ(PagesCurrent(dialog, "cbVerticalPos"), "Bottom");
        auto* first = PrefsWidget<QSpinBox>(dialog, "spinBoxBeginningPageNum");
        EXPECT_EQ(first->value(), 1);
        EXPECT_EQ(first->minimum(), 1);
        // The playback test relies on this upper limit: it enters 20000 and expects 10000 to be
        // applied.
        EXPECT_EQ(first->maximum(), 10000);

        PrefsShowPage(dialog, "Systems");
        EXPECT_EQ(PagesCurrent(dialog, "cbPartNames"), "Don't show");
        EXPECT_EQ(PagesCurrent(dialog, "cbMeasureAppearance"), "Every measure");
        EXPECT_EQ(PrefsWidget<QLineEdit>(dialog, "lineEditStartNumber")->text(), QStringLiteral("1"));
        PrefsShowPage(dialog, "Score symbols");
        EXPECT_EQ(PagesEntries(dialog, "cbTripletAngle"), (std::vector<std::string>{"Flat", "Beamed", "Round", "None"}));
        EXPECT_EQ(PrefsWidget<QSpinBox>(dialog, "spinBoxOctavasSize")->value(), 100);

        PrefsShowPage(dialog, "User Interface");
        EXPECT_EQ(PagesEntries(dialog, "comboBoxLanguage"), (std::vector<std::string>{"English", "Deutsch"}));
        EXPECT_EQ(PagesCurrent(dialog, "comboViewMode"), "Vertical");
        EXPECT_EQ(PagesCurrent(dialog, "comboViewPane"), "View TIFF and LNF");
        EXPECT_TRUE(PrefsWidget<QCheckBox>(dialog, "chBoxOverlay")->isChecked());
        EXPECT_FALSE(PrefsWidget<QCheckBox>(dialog, "chBoxShowMargins")->isChecked());
        DialogDriver::SaveScreenshot(dialog, "preferences-user-interface.png");
    });
    // The bitrate box stood at index 2 when the dialog was cancelled. The live option still has 1,
    // so filling the edit copies for the scanner button has applied nothing.
    EXPECT_EQ(TestApp().GetPrefInt(8369), 1);
    EXPECT_EQ(TestApp().GetPrefInt(1873), 0);
    // Red sits in the lowest byte, so 0x0000FF is the red 255 that channel 2 began with. The
    // colour 10, 20, 30 picked above would read as 0x1E140A.
    EXPECT_EQ(TestApp().GetPrefDWord(1285), 0x0000FFu) << "cancelled colours are not stored";
}

// Text symbols: the defaults, an installed family selected, the hidden
// size edits following their spin boxes, the Text styles command; the
// fonts the machine lacks are kept by OK.
TEST_F(PreferencesPagesTest, TextSymbolsFollowTheirSpinBoxesAndKeepMissingFonts)
{
    std::vector<CString> families;
    FillFontFamilyList(families);
    // The test takes a family from the back of this list, so an empty one has to end it here.
    ASSERT_FALSE(families.empty());
    std::map<UINT, CString> before;
    // The names are taken down before the dialog opens and compared after OK. Whether a font is
    // installed plays no part in that comparison.
    for (UINT id : kPagesFontOptions)
        before[id] = score->GetPrefString(id);
    EXPECT_STREQ(before[8256], "Times New Roman");
    EXPECT_STREQ(before[8293], "Arial");
    // The row of the tuplets shows an installed family.
    score->SetPrefString(8262, families.back());
    // The tuplets' row was changed on purpose, so its expected name changes too. The last loop can
    // then treat all eight options alike.
    before[8262] = families.back();

    // The text styles command, answered by a recorder that stands in front
    // of the program's own action.
    JXQtActionManager* registry = JXQtActionManager::Instance();
    int textStyles = 0;
    // The recorder belongs to this test; the registry gets only a QPointer to it and does not keep
    // it alive.
    auto recorder = std::make_unique<JXQtAction>(nullptr, kPagesTextStylesCommand);
    JXQtCommandBinding binding;
    binding.m_targetKind = TargetApp;
    // A test that answers true for any object lets the binding apply whatever is active, so the
    // count depends on the button alone.
    binding.m_test = [](CObject*) { return true; };
    binding.m_handler = [&textStyles](CObject*) { ++textStyles; };
    binding.m_update = &NoUpdateHandler;
    recorder->AddBinding(std::move(binding));
    // The front place makes the lookup meet the recorder before the program's own action. It also
    // fixes where the entry has to be removed afterwards.
    registry->m_actions.insert(registry->m_actions.begin(), QPointer<JXQtAction>(recorder.get()));
    registry->UpdateAllActions();

    RunPages(*score, true, [&families](CDialogPropertiesManager& dialog) {
        struct Row {
            const char* name;
            const char* font;
            bool bold;
            bool italic;
        };
        // The font box has its own column because its name cannot be built from the row's name in
        // each case: the row CodaMarkings goes with comboBoxCodeMarkings. The other widget names
        // are put together from the first column.
        const Row rows[] = {{"MultimeasureRests", "comboBoxMultimeasureRests", true, true},
                            {"Dynamics", "comboBoxDynamics", true, true},
                            {"CodaMarkings", "comboBoxCodeMarkings", true, true},
                            {"Tempo", "comboBoxTempo", true, true},
                            {"Expression", "comboBoxExpression", false, true},
                            {"MeasureNumbers", "comboBoxMeasureNumbers", false, false}};
        for (const Row& row : rows) {
            const std::string name = row.name;
            auto* font = PrefsWidget<QComboBox>(dialog, row.font);
            EXPECT_EQ(static_cast<std::size_t>(font->count()), families.size()) << name;
            const std::string wanted = name == "MeasureNumbers" ? "Arial" : "Times New Roman";
            // What to expect depends on the machine. With the family installed the box shows it;
            // without it nothing may be selected, so the index is -1 and no other font is passed
            // off as the stored one.
            if (font->findText(QString::fromStdString(wanted)) < 0)
                EXPECT_EQ(font->currentIndex(), -1) << name << ": no such family here";
            else
                EXPECT_EQ(font->currentText().toStdString(), wanted) << name;
            EXPECT_EQ(PrefsWidget<QCheckBox>(dialog, ("checkBox" + name + "Bold").c_str())->isChecked(), row.bold)
                << name;
            EXPECT_EQ(PrefsWidget<QCheckBox>(dialog, ("checkBox" + name + "Italic").c_str())->isChecked(), row.italic)
                << name;
            EXPECT_FALSE(PrefsWidget<QCheckBox>(dialog, ("checkBox" + name + "Underline").c_str())->isChecked());
            EXPECT_EQ(PrefsWidget<QSpinBox>(dialog, ("spinBox" + name).c_str())->value(), 100) << name;
        }
        // This row was given an installed family above, so at least one box shows a real selection
        // on any machine.
        EXPECT_EQ(PrefsWidget<QComboBox>(dialog, "comboBoxTuplets")->currentText(),
                  QString::fromUtf8(static_cast<const char*>(families.back())));
        DialogDriver::SaveScreenshot(dialog, "preferences-text-symbols.png");

        auto* size = PrefsWidget<QSpinBox>(dialog, "spinBoxDynamics");
        auto* hidden = PrefsWidget<QLineEdit>(dialog, "lineEditDynamics");
        EXPECT_EQ(hidden->text(), QStringLiteral("100"));
        // The edit must follow each change of the spin box by itself. A single step from 100 shows
        // 101 there with no Apply in between.
        size->stepBy(1);
        EXPECT_EQ(hidden->text(), QStringLiteral("101")) << "at once";
        // The size is held between 10 and 300, so 5 becomes 10 and 400 becomes 300. The 150 set
        // afterwards lies inside the range and is the value OK applies.
        size->setValue(5);
        EXPECT_EQ(size->value(), 10);
        size->setValue(400);
        EXPECT_EQ(size->value(), 300);
        size->setValue(150);
        EXPECT_EQ(hidden->text(), QStringLiteral("150"));

        // Runs the recorder in place of the real command, so no further dialog opens and the
        // preferences are still the modal one.
        PrefsWidget<QPushButton>(dialog, "btnTextStyles")->click();
        EXPECT_EQ(DialogDriver::ModalDialog(), &dialog);
        DialogDriver::Click(dialog, IDOK);
    });
    // The recorder is still the first entry. It is taken out before it is destroyed at the end of
    // the test, so the registry is not left with an emptied pointer at its front.
    registry->m_actions.erase(registry->m_actions.begin());
    EXPECT_EQ(textStyles, 1);
    EXPECT_EQ(score->GetPrefInt(8272), 150) << "the spin box's value";
    // A row with nothing selected must not write an empty name over the stored one. Fonts this
    // machine lacks therefore come through OK unchanged.
    for (UINT id : kPagesFontOptions)
        EXPECT_STREQ(score->GetPrefString(id), before[id]) << id;
}

// Playback: the labels follow the sliders before Apply, Cancel keeps the
// stored percentages, no control enables another, and applied options
// travel in the score file.
TEST_F(PreferencesPagesTest, PlaybackLabelsFollowTheirSlidersAndAppliedOptionsTravelInTheFile)
{
    RunPages(*score, true, [](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "Playback");
        auto* start = PrefsWidget<QSlider>(dialog, "sliderStartTime");
        auto* velocity = PrefsWidget<QSlider>(dialog, "sliderVelocity");
        EXPECT_EQ(PrefsWidget<QLabel>(dialog, "labelStartTime")->text(), QStringLiteral("5%"));
        EXPECT_EQ(PrefsWidget<QLabel>(dialog, "labelVelocity")->text(), QStringLiteral("15%"));
        start->setValue(37);
        EXPECT_EQ(PrefsWidget<QLabel>(dialog, "labelStartTime")->text(), QStringLiteral("37%"));
        // Both sliders run from 1 to 50, so 0 ends at 1 and 99 at 50. The velocity label checked
        // next shows the clamped value, not the 99 that was asked for.
        for (QSlider* slider : {start, velocity}) {
            slider->setValue(0);
            EXPECT_EQ(slider->value(), 1);
            slider->setValue(99);
            EXPECT_EQ(slider->value(), 50);
        }
        EXPECT_EQ(PrefsWidget<QLabel>(dialog, "labelVelocity")->text(), QStringLiteral("50%"));
        EXPECT_EQ(PagesEntries(dialog, "comboBoxTimeSignature"),
                  (std::vector<std::string>{"Lock to Time Signature", "Play all measures as written"}));
    });
    // Both sliders stood at 50 when the dialog was cancelled; the stored 5 and 15 show that the
    // labels followed the widgets alone.
    EXPECT_EQ(score->GetPrefInt(8324), 5) << "cancelled";
    EXPECT_EQ(score->GetPrefInt(8326), 15);

    RunPages(*score, true, [](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "Playback");
        auto* random = PrefsWidget<QCheckBox>(dialog, "checkBoxModifyRandomly");
        EXPECT_FALSE(random->isChecked());
        // The slider can be moved while random changes are switched off, so its percentage can be
        // set in advance.
        EXPECT_TRUE(PrefsWidget<QSlider>(dialog, "sliderStartTime")->isEnabled()) << "usable while off";
        PrefsWidget<QCheckBox>(dialog, "checkBoxSwingPairs")->setChecked(true);
        random->setChecked(true);
        PrefsWidget<QSlider>(dialog, "sliderStartTime")->setValue(37);
        PrefsWidget<QSlider>(dialog, "sliderVelocity")->setValue(22);
        PrefsWidget<QComboBox>(dialog, "comboBoxTimeSignature")->setCurrentIndex(1);
        PrefsShowPage(dialog, "Page numbers");
        EXPECT_EQ(PagesCurrent(dialog, "cbShow"), "None");
        EXPECT_TRUE(PrefsWidget<QComboBox>(dialog, "cbHorizontalPos")->isEnabled()) << "usable with no numbers";
        PrefsWidget<QComboBox>(dialog, "cbShow")->setCurrentIndex(1);
        // Above the limit of 10000. The spin box cuts it down, and the table below expects the cut
        // value in option 8300.
        PrefsWidget<QSpinBox>(dialog, "spinBoxBeginningPageNum")->setValue(20000);
        PrefsShowPage(dialog, "Systems");
        PrefsWidget<QComboBox>(dialog, "cbLineStyle")->setCurrentIndex(1);
        PrefsShowPage(dialog, "Score symbols");
        PrefsWidget<QSpinBox>(dialog, "spinBoxOctavasSize")->setValue(120);
        PrefsShowPage(dialog, "Text symbols");
        PrefsWidget<QSpinBox>(dialog, "spinBoxTempo")->setValue(200);
        PrefsWidget<QCheckBox>(dialog, "checkBoxTempoUnderline")->setChecked(true);
        // Apply commits the changes of all the pages visited, not just of the one in front. The
        // helper's Cancel afterwards closes the dialog without undoing them.
        PrefsClickBox(dialog, QDialogButtonBox::Apply);
        EXPECT_EQ(DialogDriver::ModalDialog(), &dialog) << "Apply keeps the dialog open";
    });
    // Each pair is an option id and its value as a number, with 1 for a ticked box. The same table
    // serves twice: for the live score and for the copy read back from disk.
    const std::pair<UINT, int> applied[] = {{8322, 1}, {8323, 1}, {8324, 37}, {8326, 22}, {8321, 1},
                                            {8244, 1}, {8300, 10000}, {8248, 1}, {8214, 120},
                                            {8284, 200}, {8283, 1}};
    const auto expectApplied = [&applied](IPropertiesOwner& owner, const char* where) {
        for (const auto& [id, value] : applied) {
            const CPropertyItem* item = owner.GetPrefSet()->m_items.at(id).get();
            // The item's own type decides which getter fits: 'b' is a yes or no option, turned
            // into 1 or 0, and the others in the table are read as integers.
            const int stored = item->GetType() == 'b' ? (owner.GetPrefBool(id) ? 1 : 0) : owner.GetPrefInt(id);
            EXPECT_EQ(stored, value) << where << ": option " << id;
        }
    };
    expectApplied(*score, "applied");
    // The score now begins at page 10000 while the program keeps its 1, so applying to a document
    // did not touch the program's set.
    EXPECT_EQ(TestApp().GetPrefInt(8300), 1) << "a document's values stay its own";

    const QString copy = SandboxFolder() + QStringLiteral("/scores/preferences-pages-saved.lnf");
    ASSERT_TRUE(score->SaveAsType(CString(copy), CMelvane4Doc::saveLnf, false));
    // A separate document object has nothing from the open score. Values that match the table here
    // must have travelled through the saved file.
    CMelvane4Doc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(CString(copy)));
    expectApplied(reopened, "reopened");
}

// One value changed on every program page and confirmed: a restarted set
// of options reads them all back.
TEST_F(PreferencesPagesTest, AppliedProgramPagesAreReadBackAfterARestart)
{
    std::vector<CString> families;
    FillFontFamilyList(families);
    // The first family is picked below for the octave texts; an empty list would leave nothing to
    // pick.
    ASSERT_FALSE(families.empty());
    const CString family = families.front();
    RunPages(TestApp(), false, [&family](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "MP3 Export");
        PrefsWidget<QComboBox>(dialog, "comboBoxChanneling")->setCurrentIndex(0);
        PrefsWidget<QDoubleSpinBox>(dialog, "spinBoxGain")->setValue(3.2);
        PrefsShowPage(dialog, "Midi");
        PrefsWidget<QComboBox>(dialog, "cb3part1staff")->setCurrentIndex(40);
        // The three components differ, so a mix-up of their order would show. Red 0x12 goes into
        // the lowest byte and blue 0x56 into the third, which gives 0x00563412.
        PrefsAnswerColourDialog(QColor(0x12, 0x34, 0x56));
        PrefsWidget<QPushButton>(dialog, "btnChannel16")->click();
        PrefsShowPage(dialog, "Notifications");
        PrefsWidget<QComboBox>(dialog, "cbOnBtnSelected")->setCurrentIndex(2);
        PrefsWidget<QCheckBox>(dialog, "chBoxAskAboutMidiFormat")->setChecked(false);
        PrefsShowPage(dialog, "Page Type & Printing");
        PrefsWidget<QComboBox>(dialog, "cbPageType")->setCurrentIndex(1);
        PrefsWidget<QCheckBox>(dialog, "chBoxCenterMusic")->setChecked(false);
        PrefsShowPage(dialog, "Page numbers");
        PrefsWidget<QSpinBox>(dialog, "spinBoxBeginningPageNum")->setValue(7);
        PrefsShowPage(dialog, "Systems");
        PrefsWidget<QCheckBox>(dialog, "chBoxAutotuplets")->setChecked(false);
        PrefsShowPage(dialog, "Score symbols");
        // Chosen by name from the installed families, so the entry exists in the box and the
        // selection really changes to it.
        PrefsWidget<QComboBox>(dialog, "cbFontName")->setCurrentText(QString::fromUtf8(static_cast<const char*>(family)));
        PrefsShowPage(dialog, "User Interface");
        PrefsWidget<QComboBox>(dialog, "comboViewPane")->setCurrentIndex(2);
        PrefsWidget<QCheckBox>(dialog, "chBoxNonStandardStaffsDefault")->setChecked(true);
        // OK both applies and stores. The step leaves no open dialog behind, so the helper finds
        // nothing to cancel.
        DialogDriver::Click(dialog, IDOK);
    });
    // This owner has its own set and registers the same options anew. It cannot see the live
    // values of the program, so what it returns was read from the store.
    IPropertiesOwner restarted;
    RegisterProgramOptions(restarted, RegisterKaraokeColorOptions);
    // Indexes and numbers as the steps left them: 40 in option 1875 from the three-staff part's
    // top staff, 1 in option 50 for A4, and 7 in option 8300 for the first page number.
    const std::pair<UINT, int> ints[] = {{8368, 0}, {1875, 40}, {1873, 0}, {769, 2},  {50, 1},
                                         {8300, 7}, {8373, 2},  {8372, 1}};
    for (const auto& [id, value] : ints)
        EXPECT_EQ(restarted.GetPrefInt(id), value) << id;
    const std::pair<UINT, bool> bools[] = {{1443, false}, {52, false}, {8253, false}, {8393, true}, {73, true}};
    // The getter returns a BOOL, an integer type. Comparing it with FALSE first gives a real bool
    // to set against the table.
    for (const auto& [id, value] : bools)
        EXPECT_EQ(restarted.GetPrefBool(id) != FALSE, value) << id;
    // The gain is a fraction, so this also shows that storing and reading it back keeps 3.2
    // without a visible rounding error.
    EXPECT_DOUBLE_EQ(restarted.GetPrefDouble(8371), 3.2);
    EXPECT_EQ(restarted.GetPrefDWord(1299), 0x00563412u);
    // The family chosen on the "Score symbols" page. The end of the suite returns this and the
    // other changed program options to their earlier values.
    EXPECT_STREQ(restarted.GetPrefString(8213), family);
}

} // namespace
} // namespace jx::test
