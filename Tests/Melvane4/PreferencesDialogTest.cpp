// The preferences dialog in the running program: the program's preferences
// through Edit > Program Preferences, the document's through the score
// view's Document Preferences, each run under the shared dialog driver.
// The pages of the autosave rule, the colours, the units and zoom and the
// dynamics are driven through their widgets; applied values are read back
// by a restarted set of options, and a document's through its score file.
#include "CDialogPropertiesManager.h"
#include "CLanguageManager.h"
#include "Commands/JXQtAction.h"
#include "ControlID.h"
#include "Controls/JXQtStaticColor.h"
#include "DialogDriver.h"
#include "PreferencesDialogWidgets.h"
#include "IO/CMemoryScoreStream.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertyLayout.h"
#include "Options/CPropertySet.h"
#include "Options/OptionTables.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Items/CBarlineChunk.h"
#include "StartupEditingWindow.h"
#include "Themes/KaraokeColorOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Runs the program's and a score's preferences dialogs for real and checks both what the widgets
// show and what the options hold afterwards. The dialogs are modal, so a test hands a step
// function to a driver, which runs it while the call that opened the dialog is still blocked. A
// step works on widgets and edit copies; Apply or OK carries these into the live options, and
// Cancel drops them. The program's options outlive a single test, so the fixture snapshots them
// first and puts them back at the end.
constexpr int kPrefsProgramPreferences = 35023;
constexpr int kPrefsDocumentPreferences = 35024;

// The order counts: the rows are compared one by one, and a row's position is also its page's
// index in the stack. Counting from 0, "Units & zoom" is row 2, "Color settings" row 3 and
// "Dynamics" row 9, the numbers the first test expects.
const std::vector<std::string> kPrefsProgramPages = {
    "User Interface", "Page Type & Printing", "Units & zoom", "Color settings", "Midi",
    "Autosave",       "Notifications",        "Scanning",     "MP3 Export",     "Dynamics",
    "Systems",        "Score symbols",        "Page numbers"};

// Each test gets a fresh fixture object, so the snapshot stream starts empty. SetUp fills it and
// TearDown compares against it, which lets a test change and store program options without the
// next test seeing them.
class PreferencesDialogTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // The snapshot comes before the document is opened, so it holds the options as the test
        // found them, whatever opening a score may do to them.
        TestApp().GetPrefSet()->Write(saved);
        OpenForEditing(QStringLiteral("preferences.lnf"));
    }
    void TearDown() override
    {
        // The document goes first, so it is no longer open when the program's options change back
        // underneath.
        CloseEditedDocument();
        // The program's options as they were before the test, stored again
        // when the test changed any.
        CPropertySet& set = *TestApp().GetPrefSet();
        CMemoryScoreStream now;
        // Both streams are written by the same set, so equal bytes mean unchanged options. The
        // comparison spares a test that applied nothing the slow SaveAll.
        set.Write(now);
        if (now.GetData() != saved.GetData()) {
            // Read puts the old values back into the live options and SaveAll then stores them.
            // Without the second step a set registered later would still read the test's values
            // from the store.
            set.Read(saved);
            set.SaveAll();
        }
        // The language manager keeps its own current language, which the comparison above does not
        // cover. It is therefore reset without a condition; one test here leaves it at German.
        TestApp().GetLanguageManager().SetLanguage(CLanguageManager::kEnglish);
    }

    // The command's dialog with the steps run in it. Every Apply stores all
    // program options, which takes seconds under the sanitizers.
    void RunPreferences(DialogDriver& driver, int command, const std::function<void(CDialogPropertiesManager&)>& step,
                        std::chrono::milliseconds watchdog = std::chrono::seconds(30))
    {
        JXQtActionManager* registry = JXQtActionManager::Instance();
        // The enabled states are brought up to date first, so the check below judges the command
        // for the document that is open now and not for an earlier state.
        registry->UpdateAllActions();
        JXQtAction* action = registry->FindAction(command);
        // A failed ASSERT returns from this helper only. The test that called it goes on to its
        // own checks after the dialog, so one missing command can show up as several failures.
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << command;
        // trigger() returns only when the dialog closes. The step is therefore given to the driver
        // beforehand and runs inside the dialog's own event loop; it is captured by value, so the
        // driver holds its own copy.
        driver.RunCommand([action] { action->trigger(); },
                          {[step] {
                              auto* dialog = dynamic_cast<CDialogPropertiesManager*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr) << "no preferences dialog";
                              step(*dialog);
                              // A step may have closed the dialog itself, for example with OK.
                              // Only the pointers are compared, so a closed dialog is not touched;
                              // one that is still open is cancelled, or the blocked trigger()
                              // would not return.
                              if (DialogDriver::ModalDialog() == dialog)
                                  PrefsClickBox(*dialog, QDialogButtonBox::Cancel);
                          }},
                          watchdog);
    }
    void RunPreferences(int command, const std::function<void(CDialogPropertiesManager&)>& step)
    {
        // For steps that expect no message box. A test that has to queue answers or read the
        // messages makes its own driver and calls the other overload.
        DialogDriver driver;
        RunPreferences(driver, command, step);
    }

    // The program's options in serialised form, written in SetUp and read in TearDown only when
    // the bytes differ.
    CMemoryScoreStream saved;
};

TEST_F(PreferencesDialogTest, EachDialogListsItsPagesAndSelectsTheFirst)
{
    RunPreferences(kPrefsProgramPreferences, [](CDialogPropertiesManager& dialog) {
        EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), QStringLiteral("Program Preferences"));
        EXPECT_EQ(PrefsRows(dialog), kPrefsProgramPages);
        EXPECT_EQ(PrefsWidget<QListWidget>(dialog, "listWidget")->currentRow(), 0);
        EXPECT_EQ(PrefsWidget<QLabel>(dialog, "label")->text(), QStringLiteral("User Interface"));
        auto* stack = PrefsWidget<QStackedWidget>(dialog, "stackedWidget");
        EXPECT_EQ(stack->count(), 13);
        // The index in the stack equals the row in the list, here 3 for "Color settings". indexOf
        // gives -1 for a widget the stack does not hold, which is how the unlisted page below is
        // recognised.
        EXPECT_EQ(stack->indexOf(dialog.GetPage(CDialogPropertiesManager::pageColors)), 3);
        EXPECT_EQ(stack->indexOf(dialog.GetPage(CDialogPropertiesManager::pageChordSymbols)), -1)
            << "built, never listed";
    });
    RunPreferences(kPrefsDocumentPreferences, [](CDialogPropertiesManager& dialog) {
        EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), QStringLiteral("Document Preferences"));
        EXPECT_EQ(PrefsRows(dialog), (std::vector<std::string>{"Text symbols", "Systems", "Score symbols",
                                                         "Page numbers", "Playback"}));
        EXPECT_EQ(PrefsWidget<QLabel>(dialog, "label")->text(), QStringLiteral("Text symbols"));
    });

    // The page asked for first, by its title; one no row carries leaves
    // the first.
    const std::pair<int, int> initial[] = {{54008, 9}, {50000, 2}, {54005, 0}, {53000, 0}, {-1, 0}};
    // Each pair is a page id and the row expected to be current. 54008 must lead to row 9,
    // "Dynamics", and 50000 to row 2, "Units & zoom"; the other three expect row 0.
    for (const auto& [initialPage, initialRow] : initial) {
        // Copied into plain variables because lambdas cannot capture structured bindings before
        // C++20.
        const int page = initialPage;
        const int row = initialRow;
        DialogDriver driver;
        // Calls the dialog function directly, because the page to start with is its last argument
        // and triggering the menu command offers no way to pass one.
        driver.RunCommand([page] { RunPreferencesDialog(TestApp(), nullptr, false, page); },
                          {[row, page] {
                              CDialog* dialog = DialogDriver::ModalDialog();
                              ASSERT_NE(dialog, nullptr);
                              // List and stack are checked separately: a selected row whose page
                              // is not brought to the front would pass the first check and fail
                              // the second.
                              EXPECT_EQ(PrefsWidget<QListWidget>(*dialog, "listWidget")->currentRow(), row) << page;
                              EXPECT_EQ(PrefsWidget<QStackedWidget>(*dialog, "stackedWidget")->currentIndex(), row);
                              PrefsClickBox(*dialog, QDialogButtonBox::Cancel);
                          }});
    }
}

// The control ids a page gives its widgets.
std::set<int> PrefsPageControlIds(QWidget* page)
{
    // findChildren searches the whole tree below the page, so widgets inside group boxes count as
    // well. A set is enough, as the callers only ask whether an id is there.
    std::set<int> ids;
    for (QWidget* child : page->findChildren<QWidget*>()) {
        ControlID identity;
        // A result of 0 means the widget has an id. Labels, layout helpers and the inner parts of
        // compound widgets that carry none are left out.
        if (GetControlID(child, identity) == 0)
            ids.insert(identity.id);
    }
    return ids;
}

// Every registered control of a built page is found there by its id, and
// every control with an id on such a page edits a registered option.
TEST_F(PreferencesDialogTest, BuiltPagesAndTheirOptionsFindEachOther)
{
    // The dialog is constructed but not run. GetPage must deliver the pages without it being
    // shown, so no driver is needed here.
    CDialogPropertiesManager dialog(false, -1, nullptr);
    // The autosave page offers two of the four rules; the user interface
    // page has no box for the run marker.
    const std::set<int> absent = {114, 115, 69};
    // This local hides the fixture's document: within this test the name means a bare set of
    // document options with no score behind it.
    IPropertiesOwner document;
    RegisterDocumentOptions(document);
    int checked = 0;
    // A group's title id is also the id of its page, which links the options to the widgets. A
    // group registered in both sets is looked at twice, each time against that set's own controls.
    for (const CPropertySet* set : {TestApp().GetPrefSet(), document.GetPrefSet()})
    for (const auto& [ordinal, group] : set->m_pages) {
        QWidget* page = dialog.GetPage(group->m_nTitleId);
        EXPECT_NE(page, nullptr) << group->m_nTitleId;
        if (page == nullptr)
            continue;
        // Both directions are compared per page: first each registered control must be among the
        // page's ids, then each id on the page must lead back to a registered control.
        const std::set<int> onPage = PrefsPageControlIds(page);
        std::set<int> registered;
        for (const auto& [frameOrdinal, frame] : group->m_frames)
            for (const auto& [id, item] : frame->m_items)
                for (const auto& control : item->m_controls) {
                    const int controlId = control->m_nControlID;
                    // An id of 0 or kPropUnboundId stands for no widget, and the three absent ids
                    // are known to have none. They are skipped before the insert, so they count
                    // neither as checked nor as registered.
                    if (controlId == 0 || controlId == kPropUnboundId || absent.count(controlId) != 0)
                        continue;
                    registered.insert(controlId);
                    ++checked;
                    EXPECT_EQ(onPage.count(controlId), 1u)
                        << group->m_nTitleId << ": control " << controlId << " of option " << id;
                }
        // A spin box stands beside the edit that carries its option.
        for (int id : onPage)
            EXPECT_TRUE(registered.count(id) != 0 || registered.count(id - 1) != 0)
                << group->m_nTitleId << ": control " << id << " edits no option";
    }
    // Guards against an empty success: with no groups registered the loops above would run zero
    // times and nothing would fail.
    EXPECT_GT(checked, 200);
}

TEST_F(PreferencesDialogTest, UnitsConvertTheLengthAndOkRefusesAnUnreadableOrEmptyLength)
{
    DialogDriver driver;
    // One answer for each of the three lengths refused further down. They must be queued before
    // the dialog runs, because each box blocks the click on OK until it is answered.
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK);
    RunPreferences(driver, kPrefsProgramPreferences, [&driver](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "Units & zoom");
        auto* units = PrefsWidget<QComboBox>(dialog, "cbPageUnits");
        auto* length = PrefsWidget<QLineEdit>(dialog, "lineEditLength");
        ASSERT_EQ(units->count(), 2);
        EXPECT_EQ(units->currentText(), QStringLiteral("inches"));
        EXPECT_EQ(length->text(), QStringLiteral("4.30")) << "opening converts nothing";
        DialogDriver::SaveScreenshot(dialog, "preferences-units-zoom.png");
        units->setCurrentIndex(1);
        // 4.30 inches times 2.54 is 10.922, shown with two decimals as 10.92.
        EXPECT_EQ(length->text(), QStringLiteral("10.92"));
        units->setCurrentIndex(0);
        // The way back starts from the rounded text: 10.92 divided by 2.54 is 4.299, which shows
        // as 4.30 again, so the round trip loses nothing visible.
        EXPECT_EQ(length->text(), QStringLiteral("4.30"));
        // Restored quietly to inches: the next change still converts from
        // inches.
        units->setCurrentIndex(1);
        PrefsClickBox(dialog, QDialogButtonBox::RestoreDefaults);
        EXPECT_EQ(units->currentText(), QStringLiteral("inches"));
        EXPECT_EQ(length->text(), QStringLiteral("4.30"));
        // This change shows which unit the page remembers. Had it still counted the restored 4.30
        // as centimetres, 10.92 could not come out.
        units->setCurrentIndex(1);
        EXPECT_EQ(length->text(), QStringLiteral("10.92"));
        units->setCurrentIndex(0);

        // "4.3a" does not parse as a number and gets the first message. "0" parses but is not
        // above 0, and the empty text gets the same message as "0". After each refusal the dialog
        // must still be the modal one, ready for the next text.
        for (const char* text : {"4.3a", "0", ""}) {
            length->setText(QLatin1String(text));
            DialogDriver::Click(dialog, IDOK);
            EXPECT_EQ(DialogDriver::ModalDialog(), &dialog) << "'" << text << "' keeps the dialog open";
        }
        // The messages are kept in the order they appeared, so this list also proves that each of
        // the three clicks raised exactly one box.
        EXPECT_EQ(driver.MessageBoxes(), (std::vector<std::string>{"Please enter an real value",
                                                                   "Please enter a length above 0.",
                                                                   "Please enter a length above 0."}));
    });
    // Each OK was refused and the helper then cancelled, so neither the length nor the unit has
    // moved: 4.3, and 0 for inches, the first entry of the box.
    EXPECT_DOUBLE_EQ(TestApp().GetPrefDouble(49), 4.3);
    EXPECT_EQ(TestApp().GetPrefInt(48), 0);
}

TEST_F(PreferencesDialogTest, TheAutosaveRuleEnablesTheCountItUses)
{
    RunPreferences(kPrefsProgramPreferences, [](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "Autosave");
        auto* minutesRule = PrefsWidget<QRadioButton>(dialog, "radioBtnEveryMins");
        auto* actionsRule = PrefsWidget<QRadioButton>(dialog, "radioBtnEveryActions");
        auto* minutes = PrefsWidget<QSpinBox>(dialog, "spinBoxSaveEveryMins");
        auto* actions = PrefsWidget<QSpinBox>(dialog, "spinBoxSaveEveryActions");
        EXPECT_TRUE(minutesRule->isChecked());
        EXPECT_EQ(minutes->value(), 5);
        EXPECT_TRUE(minutes->isEnabled());
        EXPECT_EQ(actions->value(), 30);
        EXPECT_FALSE(actions->isEnabled());
        DialogDriver::SaveScreenshot(dialog, "preferences-autosave.png");

        // click() goes the way of the user's mouse, including the signal for a click, which
        // setChecked would not send.
        actionsRule->click();
        EXPECT_FALSE(minutes->isEnabled());
        EXPECT_TRUE(actions->isEnabled());
        // Both boxes are tested although the minutes are disabled at this point: a disabled spin
        // box still takes setValue from code and clamps it the same way, 0 to 1 and 500 to 100.
        for (QSpinBox* count : {minutes, actions}) {
            EXPECT_EQ(count->minimum(), 1);
            EXPECT_EQ(count->maximum(), 100);
            count->setValue(0);
            EXPECT_EQ(count->value(), 1);
            count->setValue(500);
            EXPECT_EQ(count->value(), 100);
        }
        minutesRule->click();
        EXPECT_TRUE(minutes->isEnabled());
        EXPECT_FALSE(actions->isEnabled());
    });
    // Option 112 holds the rule, 0 for minutes and 1 for actions, and 116 the minutes. The minutes
    // box was left at 100, so the 5 read here shows that Cancel dropped the edit.
    EXPECT_EQ(TestApp().GetPrefInt(112), 0) << "cancelled";
    EXPECT_EQ(TestApp().GetPrefInt(116), 5);
}

TEST_F(PreferencesDialogTest, ColourSwatchesFollowTheEditCopiesAndOnlyApplyStoresThem)
{
    RunPreferences(kPrefsProgramPreferences, [](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "Color settings");
        EXPECT_EQ(PrefsSwatch(dialog, "color2Voice"), QColor(204, 0, 0));
        EXPECT_EQ(PrefsSwatch(dialog, "colorLnfBackground"), QColor(255, 255, 255));
        auto* change = PrefsWidget<QPushButton>(dialog, "btn2Voice");
        // The answer is set up before the click, because click() returns only after the colour
        // dialog has closed. The zero timer fires in that dialog's event loop, and the invalid
        // colour makes it cancel.
        PrefsAnswerColourDialog(QColor());
        change->click();
        EXPECT_EQ(PrefsSwatch(dialog, "color2Voice"), QColor(204, 0, 0)) << "cancelled";
        PrefsAnswerColourDialog(QColor(10, 120, 230));
        change->click();
        EXPECT_EQ(PrefsSwatch(dialog, "color2Voice"), QColor(10, 120, 230)) << "repainted before Apply";
        // Colours are stored with red in the lowest byte, so the red 204 reads as 0x0000CC. The
        // live option still has it while the swatch already shows the new colour.
        EXPECT_EQ(TestApp().GetPrefDWord(1555), 0x0000CCu);
        DialogDriver::SaveScreenshot(dialog, "preferences-color-settings.png");

        auto* print = PrefsWidget<QCheckBox>(dialog, "chBoxPrintColors");
        // Moved away from its default so that Restore Defaults has something to undo besides the
        // second voice's colour.
        print->setChecked(true);
        PrefsClickBox(dialog, QDialogButtonBox::RestoreDefaults);
        EXPECT_FALSE(print->isChecked());
        const std::pair<const char*, QColor> defaults[] = {
            {"colorDefColor", QColor(0, 0, 0)},          {"colorError", QColor(255, 255, 204)},
            {"color1Voice", QColor(0, 0, 0)},            {"color2Voice", QColor(204, 0, 0)},
            {"color3Voice", QColor(0, 204, 0)},          {"color4Voice", QColor(0, 0, 204)},
            {"colorHiddenSymbol", QColor(153, 153, 153)}, {"colorMargins", QColor(136, 200, 134)},
            {"colorSlurs", QColor(66, 65, 164)},         {"color1HiddenVoice", QColor(153, 153, 153)},
            {"color2HiddenVoice", QColor(255, 153, 153)}, {"color3HiddenVoice", QColor(153, 255, 153)},
            {"color4HiddenVoice", QColor(153, 153, 255)}, {"colorSelected", QColor(191, 173, 11)},
            {"colorSelectedMeasure", QColor(215, 237, 249)}, {"colorHighlighted", QColor(244, 164, 109)},
            {"colorHighlightedEvent", QColor(0, 213, 10)}, {"colorLnfBackground", QColor(255, 255, 255)},
            {"colorImageBackground", QColor(255, 255, 192)}};
        // The second voice's swatch showed 10, 120, 230 before the restore, so its row proves a
        // change back; the other rows pin the default of a swatch this test did not touch.
        for (const auto& [name, colour] : defaults)
            EXPECT_EQ(PrefsSwatch(dialog, name), colour) << name;
    });

    // Restore Defaults changes no live value until Apply, which stores
    // the defaults at once.
    TestApp().SetPrefDWord(1555, 0x00112233);
    // Both options now differ from their defaults, the box as well as the colour. If Restore
    // Defaults wrote through to the live options, the checks after the next dialog would notice.
    TestApp().SetPrefBool(1539, true);
    RunPreferences(kPrefsProgramPreferences, [](CDialogPropertiesManager& dialog) {
        PrefsClickBox(dialog, QDialogButtonBox::RestoreDefaults);
    });
    EXPECT_EQ(TestApp().GetPrefDWord(1555), 0x00112233u);
    EXPECT_TRUE(TestApp().GetPrefBool(1539));
    // The same restore again, this time applied. The helper's Cancel at the end must not take back
    // what Apply has already carried out.
    RunPreferences(kPrefsProgramPreferences, [](CDialogPropertiesManager& dialog) {
        PrefsClickBox(dialog, QDialogButtonBox::RestoreDefaults);
        PrefsClickBox(dialog, QDialogButtonBox::Apply);
        EXPECT_EQ(DialogDriver::ModalDialog(), &dialog) << "Apply keeps the dialog open";
    });
    EXPECT_EQ(TestApp().GetPrefDWord(1555), 0x0000CCu);
    EXPECT_FALSE(TestApp().GetPrefBool(1539));
    // Reads the store itself, not the live option. The key is the option id in hexadecimal, 1555
    // being 0x613, and -1 would mean that no such entry was written.
    EXPECT_EQ(TestApp().GetProfileInt("Settings", "613", -1), 0xCC);
}

TEST_F(PreferencesDialogTest, HairpinLevelsPullEachOtherAndStayInRange)
{
    RunPreferences(kPrefsProgramPreferences, [](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "Dynamics");
        auto* crescendoStart = PrefsWidget<QSpinBox>(dialog, "spinBoxCrescendoStart");
        auto* crescendoEnd = PrefsWidget<QSpinBox>(dialog, "spinBoxCrescendoEnd");
        auto* decrescendoStart = PrefsWidget<QSpinBox>(dialog, "spinBoxDecrescendoStart");
        auto* decrescendoEnd = PrefsWidget<QSpinBox>(dialog, "spinBoxDecrescendoEnd");
        EXPECT_EQ(crescendoStart->value(), 70);
        EXPECT_EQ(crescendoEnd->value(), 130);
        EXPECT_EQ(decrescendoStart->value(), 130);
        EXPECT_EQ(decrescendoEnd->value(), 70);
        EXPECT_EQ(PrefsWidget<QSpinBox>(dialog, "spinBoxPPPP")->value(), 30);
        EXPECT_EQ(PrefsWidget<QSpinBox>(dialog, "spinBoxFP")->value(), 75);
        DialogDriver::SaveScreenshot(dialog, "preferences-dynamics.png");
        // isHidden reports a widget that was hidden on purpose. Asking for visibility instead
        // would also be satisfied by a widget on a page that is not in front.
        for (const char* hidden : {"spinBoxCresc", "spinBoxDecresc", "spinBoxHidden", "labelCresc"})
            EXPECT_TRUE(PrefsWidget<QWidget>(dialog, hidden)->isHidden()) << hidden;
        // findChildren returns hidden spin boxes too, so the range holds for whatever spin box
        // sits on this page, shown or not.
        for (QSpinBox* spin : dialog.GetPage(CDialogPropertiesManager::pageDynamics)->findChildren<QSpinBox*>()) {
            EXPECT_EQ(spin->minimum(), 10) << spin->objectName().toStdString();
            EXPECT_EQ(spin->maximum(), 200) << spin->objectName().toStdString();
        }

        // A crescendo's end may not lie below its start. Start 150 passes the end of 130 and lifts
        // it to 150; an end of 50 then pulls the start down to 50.
        crescendoStart->setValue(150);
        EXPECT_EQ(crescendoEnd->value(), 150);
        crescendoEnd->setValue(50);
        EXPECT_EQ(crescendoStart->value(), 50);
        // The mirror case: a decrescendo's end may not lie above its start. An end of 150 lifts
        // the start from 130, and a start of 50 then brings the end down with it.
        decrescendoEnd->setValue(150);
        EXPECT_EQ(decrescendoStart->value(), 150);
        decrescendoStart->setValue(50);
        EXPECT_EQ(decrescendoEnd->value(), 50);
        crescendoEnd->setValue(5);
        EXPECT_EQ(crescendoEnd->value(), 10);

        // The crescendo's end is at 10 and the decrescendo's pair at 50 by now. The defaults must
        // come out whole even though setting one box can pull its partner along.
        PrefsClickBox(dialog, QDialogButtonBox::RestoreDefaults);
        EXPECT_EQ(crescendoStart->value(), 70);
        EXPECT_EQ(crescendoEnd->value(), 130);
        EXPECT_EQ(decrescendoStart->value(), 130);
        EXPECT_EQ(decrescendoEnd->value(), 70);
    });
}

TEST_F(PreferencesDialogTest, AnotherLanguageIsAnnouncedOncePerApplyThatChangesIt)
{
    DialogDriver driver;
    // Only one answer is queued for three Applies, as just the Apply that follows the change of
    // language should bring up a box.
    driver.AnswerMessageBox(IDOK);
    RunPreferences(driver, kPrefsProgramPreferences, [&driver](CDialogPropertiesManager& dialog) {
        auto* language = PrefsWidget<QComboBox>(dialog, "comboBoxLanguage");
        EXPECT_EQ(language->currentText(), QStringLiteral("English"));
        PrefsClickBox(dialog, QDialogButtonBox::Apply);
        // Checked before the language changes, so a box raised by the first Apply cannot be
        // mistaken for the one expected later.
        EXPECT_TRUE(driver.MessageBoxes().empty()) << "unchanged";
        language->setCurrentText(QStringLiteral("Deutsch"));
        PrefsClickBox(dialog, QDialogButtonBox::Apply);
        // Nothing has changed since the Apply before, so this one must stay silent; the list below
        // still holds a single message.
        PrefsClickBox(dialog, QDialogButtonBox::Apply);
        EXPECT_EQ(driver.MessageBoxes(),
                  std::vector<std::string>{"The language change will take effect after restart."});
    },
                   std::chrono::seconds(45));
    // The manager already reports the chosen language although the message speaks of a restart.
    // TearDown sets it back to English.
    EXPECT_EQ(TestApp().GetLanguageManager().GetLanguage(), CLanguageManager::kGerman);
}

TEST_F(PreferencesDialogTest, AppliedProgramOptionsSurviveARestart)
{
    RunPreferences(kPrefsProgramPreferences, [](CDialogPropertiesManager& dialog) {
        PrefsShowPage(dialog, "Color settings");
        // Three different components make a swapped order visible: red 0x56 lands in the lowest
        // byte and blue 0x12 in the third, giving the 0x00123456 read back below.
        PrefsAnswerColourDialog(QColor(0x56, 0x34, 0x12));
        PrefsWidget<QPushButton>(dialog, "btn2Voice")->click();
        PrefsShowPage(dialog, "Autosave");
        PrefsWidget<QRadioButton>(dialog, "radioBtnEveryActions")->click();
        PrefsShowPage(dialog, "Units & zoom");
        PrefsWidget<QLineEdit>(dialog, "lineEditLength")->setText("5.25");
        PrefsShowPage(dialog, "Dynamics");
        PrefsWidget<QSpinBox>(dialog, "spinBoxCrescendoStart")->setValue(90);
        DialogDriver::Click(dialog, IDOK);
    });
    // A new owner that registers the same options stands in for a restart. It shares no values
    // with the running program, so what it returns must come from the store OK wrote.
    IPropertiesOwner restarted;
    RegisterProgramOptions(restarted, RegisterKaraokeColorOptions);
    EXPECT_EQ(restarted.GetPrefDWord(1555), 0x00123456u);
    EXPECT_EQ(restarted.GetPrefInt(112), 1);
    EXPECT_DOUBLE_EQ(restarted.GetPrefDouble(49), 5.25);
    EXPECT_EQ(restarted.GetPrefInt(1028), 90);
    // The start was raised to 90, still below the end of 130, so the end was not pulled along and
    // keeps its default.
    EXPECT_EQ(restarted.GetPrefInt(1029), 130);
}

// The document's preferences: Restore Defaults returns to the program's
// values, Apply renumbers the open score from the starting number, and the
// value travels in the score file, not in the program's settings.
TEST_F(PreferencesDialogTest, AppliedDocumentOptionsReachTheScoreAndItsFile)
{
    // The program's own starting number, which a document's Restore
    // Defaults returns to.
    TestApp().SetPrefInt(8242, 3);
    RunPreferences(kPrefsDocumentPreferences, [this](CDialogPropertiesManager& dialog) {
        // The item is held directly to look at its edit copy, which Restore Defaults must change
        // before the page with its widget has been shown.
        auto* start = dynamic_cast<CPropertyItem_int*>(dialog.m_pSet->m_items.at(8242).get());
        ASSERT_NE(start, nullptr);
        PrefsClickBox(dialog, QDialogButtonBox::RestoreDefaults);
        // The 3 is the program's live value set above. The number built into the option table, 1,
        // would mean that the restore bypassed the program's settings.
        EXPECT_EQ(start->m_edit, 3);
        PrefsShowPage(dialog, "Systems");
        auto* shown = PrefsWidget<QLineEdit>(dialog, "lineEditStartNumber");
        EXPECT_EQ(shown->text(), QStringLiteral("3"));
        shown->setText(QStringLiteral("7"));
        PrefsClickBox(dialog, QDialogButtonBox::Apply);
        // Looks at the open score while the dialog is still up, so the renumbering has to come
        // from Apply and not from closing the dialog.
        CSystem* first = document->GetScore()->GetPart(0)->GetSystemManager()->GetFirstSystem();
        ASSERT_NE(first->GetStartBarline(), nullptr);
        EXPECT_EQ(first->GetStartBarline()->GetMeasureNumber(), 7);
        DialogDriver::Click(dialog, IDOK);
    });
    // The two owners must part here: the document has the 7, while the program keeps the 3 that
    // new restores return to.
    EXPECT_EQ(document->GetPrefInt(8242), 7);
    EXPECT_EQ(TestApp().GetPrefInt(8242), 3);

    const QString copy = SandboxFolder() + QStringLiteral("/scores/preferences-saved.lnf");
    ASSERT_TRUE(document->SaveAsType(CString(copy), CMelvane4Doc::saveLnf, false));
    // A second document object reads the copy. The program's value is 3, so a 7 can only have come
    // out of the file.
    CMelvane4Doc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(CString(copy)));
    EXPECT_EQ(reopened.GetPrefInt(8242), 7);
}

// A path option's browse button: the chosen file becomes the edit copy, and
// a cancelled file dialog leaves the path as it was.
TEST(PreferencesDialogPaths, ACancelledFileDialogKeepsThePath)
{
    constexpr UINT kPath = 0x7001;
    IPropertiesOwner owner;
    // Options sit in frames and frames in groups, so the group and the frame are made before the
    // item is added.
    owner.CreatePrefSet(false);
    owner.AddGroup(50037);
    owner.AddFrame(CString("Plug-ins"), CRect());
    CPropertySet& set = *owner.GetPrefSet();
    // The set takes ownership of the item and Add hands back a plain pointer to it, which stays
    // usable as long as the owner lives. The cast is sound because the item was created as this
    // very type on the next line.
    auto* path = static_cast<CPropertyItem_filepath*>(
        set.Add(std::make_unique<CPropertyItem_filepath>(kPath, CString("/plugins/old.so"))));
    path->m_nMainKind = kPropEdit;
    path->m_value = CString("/plugins/old.so");

    DialogDriver driver;
    // The answers are used in order: the empty list cancels the first file dialog, and the second
    // picks the new file.
    driver.AnswerFileDialog({});
    driver.AnswerFileDialog({QStringLiteral("/plugins/new.so")});
    driver.RunCommand([&owner] { RunPreferencesDialog(owner, nullptr, true, -1); },
                      {[path] {
                          auto* dialog = dynamic_cast<CDialogPropertiesManager*>(DialogDriver::ModalDialog());
                          ASSERT_NE(dialog, nullptr);
                          path->m_edit = CString("/plugins/old.so");
                          // The browse button's command is the option's id plus one, 0x7002 here.
                          // It is sent straight to the dialog, as this test has no button to
                          // click.
                          dialog->OnItemCommand(kPath + 1);
                          EXPECT_STREQ(path->m_edit, "/plugins/old.so") << "cancelled";
                          dialog->OnItemCommand(kPath + 1);
                          EXPECT_STREQ(path->m_edit, "/plugins/new.so");
                          PrefsClickBox(*dialog, QDialogButtonBox::Cancel);
                      }});
    // The edit copy held the new path when Cancel was clicked, and m_value is separate from it, so
    // the old path must still be there.
    EXPECT_STREQ(path->m_value, "/plugins/old.so") << "nothing applied";
}

} // namespace
} // namespace jx::test
