// "Custom tabulature": the string rows, the count, the template name that
// follows the notes, and loading and saving templates through the name
// dialogs.
#include "CCustTabDlg.h"

#include "CLoadTemplateDlg.h"
#include "CSaveTemplateDlg.h"
#include "DialogDriver.h"
#include "TemplateStoreFiles.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <functional>
#include <string>
#include <vector>

namespace jx::test {
namespace {

// Runs a real dialog and reads its controls through their dialog ids. A test hands its steps to
// Run, which executes them while the dialog is open and then closes it. What the dialog hands back
// is checked afterwards on its public m_tuning. String numbers in the helpers count from 1, while
// m_notes counts from 0, so string 7 is m_notes[6].
class CCustTabDlgTest : public TemplateUserFilesTest {
protected:
    static QComboBox* NoteBox(CCustTabDlg& d, int string)
    {
        // The note boxes have consecutive ids, so string 1 is kFirstNoteBoxId itself and string 20
        // is that id plus 19. The labels below follow the same scheme.
        return qobject_cast<QComboBox*>(d.GetDlgItem(CCustTabDlg::kFirstNoteBoxId + string - 1)->HandleWidget());
    }
    static QWidget* StringLabel(CCustTabDlg& d, int string)
    {
        return d.GetDlgItem(CCustTabDlg::kFirstStringLabelId + string - 1)->HandleWidget();
    }
    static QSpinBox* Strings(CCustTabDlg& d)
    {
        return qobject_cast<QSpinBox*>(d.GetDlgItem(CCustTabDlg::kStringsSpinId)->HandleWidget());
    }
    static std::string Name(CCustTabDlg& d)
    {
        return qobject_cast<QLabel*>(d.GetDlgItem(CCustTabDlg::kTemplateNameId)->HandleWidget())->text().toStdString();
    }
    // The notes shown by the visible rows, and how many rows are visible.
    static std::vector<std::string> Shown(CCustTabDlg& d)
    {
        // QWidget::isVisible is true only while the window itself is shown, so this works only
        // inside the steps of Run. Before or after it every row would count as hidden and the
        // result would be empty.
        std::vector<std::string> notes;
        for (int string = 1; string <= kCustomTuningMaxStrings; ++string) {
            const bool visible = NoteBox(d, string)->isVisible();
            // A row is a label and a box that must appear and vanish together. EXPECT rather than
            // ASSERT lets the loop go on and report each row that disagrees.
            EXPECT_EQ(visible, StringLabel(d, string)->isVisible()) << "string " << string;
            if (visible)
                notes.push_back(NoteBox(d, string)->currentText().toStdString());
        }
        return notes;
    }
    // Picks `name` in the load dialog the next click opens.
    static void AnswerLoad(const char* name)
    {
        // Must be called before the click that opens the dialog, because that click does not
        // return until the modal dialog closes. The callback answers false for any other modal and
        // true once it has pressed OK. It keeps the pointer and not a copy of the text, so `name`
        // has to outlive the call; the tests pass literals.
        DialogDriver::WhenModal([name](QWidget* modal) {
            auto* dialog = dynamic_cast<CCustTabLoadTemplateDlg*>(DialogDriver::ModalDialog());
            if (dialog == nullptr || dialog->HandleWidget() != modal)
                return false;
            QComboBox* combo = qobject_cast<QComboBox*>(dialog->GetDlgItem(CLoadTemplateDlg::kTemplateComboId)->HandleWidget());
            const int index = combo->findText(QString::fromUtf8(name));
            // A missing template gives index -1, which is reported here. The steps still go on to
            // press OK, so the dialog does not stay open.
            EXPECT_GE(index, 0) << name;
            combo->setCurrentIndex(index);
            DialogDriver::Click(*dialog, IDOK);
            return true;
        });
    }
    static void AnswerSave(const char* name)
    {
        DialogDriver::WhenModal([name](QWidget* modal) {
            auto* dialog = dynamic_cast<CCustTabSaveTemplateDlg*>(DialogDriver::ModalDialog());
            if (dialog == nullptr || dialog->HandleWidget() != modal)
                return false;
            // The name is typed into the combo box's line edit, so it need not be in the list.
            // lineEdit() exists only on an editable combo box.
            qobject_cast<QComboBox*>(dialog->GetDlgItem(CSaveTemplateDlg::kNameComboId)->HandleWidget())
                ->lineEdit()
                ->setText(QString::fromUtf8(name));
            DialogDriver::Click(*dialog, IDOK);
            return true;
        });
    }
    // Steps and closing click share one driver step. An ASSERT that fails inside `steps` returns
    // from that lambda only, so the click still closes the dialog. Pass IDCANCEL to leave without
    // accepting.
    INT_PTR Run(CCustTabDlg& dialog, const std::function<void(CCustTabDlg&)>& steps, int button = IDOK)
    {
        DialogDriver driver;
        return driver.Run(dialog, {[&] {
                              steps(dialog);
                              DialogDriver::Click(dialog, button);
                          }});
    }
};

TEST_F(CCustTabDlgTest, TheDefaultTuningShowsSixStandardStrings)
{
    CCustTabDlg dialog;
    EXPECT_EQ(Run(dialog, [](CCustTabDlg& d) {
                  EXPECT_EQ(d.HandleWidget()->windowTitle(), "Custom tabulature");
                  // String 1 is the highest. The names are MIDI pitches with octave = pitch / 12:
                  // 76 is E-6 (6 * 12 + 4) and 52 is E-4.
                  EXPECT_EQ(Shown(d), (std::vector<std::string>{"E-6", "B-5", "G-5", "D-5", "A-4", "E-4"}));
                  EXPECT_EQ(Name(d), "Standard 6-string");
                  EXPECT_EQ(Strings(d)->value(), 6);
                  EXPECT_EQ(Strings(d)->minimum(), 1);
                  EXPECT_EQ(Strings(d)->maximum(), 20);
                  QComboBox* box = NoteBox(d, 20);
                  ASSERT_EQ(box->count(), 128);
                  EXPECT_EQ(box->itemText(0), "G-10");
                  // The boxes list pitches from high to low, so the index is 127 minus the pitch.
                  // Pitch 66 sits at index 61, and index 0 is pitch 127, G-10. The other tests
                  // select notes by the same formula.
                  EXPECT_EQ(box->itemText(127 - 66), "F#-5");
                  EXPECT_EQ(box->itemText(127), "C-0");
                  EXPECT_TRUE(d.m_bInitialized);
              }),
              IDOK);
    EXPECT_FALSE(dialog.m_bInitialized);
    const TCustomTuning standard;
    // All twenty notes are compared, not just the six visible ones, so accepting an untouched
    // dialog must leave the hidden strings alone too.
    EXPECT_TRUE(std::equal(dialog.m_tuning.m_notes, dialog.m_tuning.m_notes + 20, standard.m_notes));
    EXPECT_EQ(dialog.m_tuning.m_nStrings, 6);
}

TEST_F(CCustTabDlgTest, HiddenRowsKeepTheirNotesUntilTheCountGrowsAgain)
{
    CCustTabDlg dialog;
    Run(dialog, [](CCustTabDlg& d) {
        Strings(d)->setValue(8);
        EXPECT_EQ(Shown(d), (std::vector<std::string>{"E-6", "B-5", "G-5", "D-5", "A-4", "E-4", "E-5", "E-5"}));
        EXPECT_EQ(Name(d), "");
        // Index 84 is pitch 43, G-3. String 7 is then hidden and shown again to see whether the
        // edit survives.
        NoteBox(d, 7)->setCurrentIndex(127 - 43);
        Strings(d)->setValue(6);
        EXPECT_EQ(Shown(d).size(), 6u);
        // The name depends only on the visible strings: the changed string 7 is hidden now and
        // does not prevent the match. A new count updates the name at once, with no timer call.
        EXPECT_EQ(Name(d), "Standard 6-string");
        Strings(d)->setValue(7);
        EXPECT_EQ(Shown(d).back(), "G-3");
        // The grid keeps its shape.
        EXPECT_EQ(NoteBox(d, 20)->sizePolicy().retainSizeWhenHidden(), true);
    });
    EXPECT_EQ(dialog.m_tuning.m_nStrings, 7);
    EXPECT_EQ(dialog.m_tuning.m_notes[6], 43);
    // String 8 was shown but never edited, so it still has its default 64, E-5.
    EXPECT_EQ(dialog.m_tuning.m_notes[7], 64);
}

TEST_F(CCustTabDlgTest, ANoteChangeRenamesTheTemplateWhenTheTimerFires)
{
    CCustTabDlg dialog;
    Run(dialog, [](CCustTabDlg& d) {
        // Lowers string 6 from E-4 (52) to D-4 (50), the one difference between the standard and
        // the drop D tuning.
        NoteBox(d, 6)->setCurrentIndex(127 - 50);
        EXPECT_EQ(Name(d), "Standard 6-string") << "not before the timer";
        // The handler is called directly, so the test does not depend on how long the real timer
        // takes.
        d.OnTimer(CCustTabDlg::kNameTimer);
        EXPECT_EQ(Name(d), "Drop \"D\" 6-string");
        NoteBox(d, 1)->setCurrentIndex(0);
        d.OnTimer(CCustTabDlg::kNameTimer);
        EXPECT_EQ(Name(d), "");
    });
    EXPECT_EQ(dialog.m_tuning.m_notes[0], 127);
    EXPECT_EQ(dialog.m_tuning.m_notes[5], 50);
}

TEST_F(CCustTabDlgTest, LoadingASixStringTemplateAfterTenStringsHidesTheOtherFour)
{
    CCustTabDlg dialog;
    Run(dialog, [](CCustTabDlg& d) {
        AnswerLoad("Pedal Steel C6");
        DialogDriver::Click(d, CCustTabDlg::kLoadTemplateId);
        // Loading sets the count as well as the notes, so the spin box has to follow the template.
        EXPECT_EQ(Strings(d)->value(), 10);
        EXPECT_EQ(Shown(d), (std::vector<std::string>{"G-6", "E-6", "C-6", "A-5", "G-5", "E-5", "C-5", "A-4", "F-4",
                                                      "C-4"}));
        EXPECT_EQ(Name(d), "Pedal Steel C6");
        DialogDriver::SaveScreenshot(d, "custom-tablature-10-strings.png");

        AnswerLoad("Open \"G\" 6-string");
        DialogDriver::Click(d, CCustTabDlg::kLoadTemplateId);
        EXPECT_EQ(Shown(d), (std::vector<std::string>{"D-6", "B-5", "G-5", "D-5", "G-4", "D-4"}));
        EXPECT_EQ(Name(d), "Open \"G\" 6-string");
    });
    EXPECT_EQ(dialog.m_tuning.m_nStrings, 6);
    // Strings 7 to 10 keep the pedal steel's C-5, A-4, F-4 and C-4 although the six-string
    // template was loaded over them. String 11 was in neither template and still has the default
    // 64.
    EXPECT_EQ(std::vector<int>(dialog.m_tuning.m_notes + 6, dialog.m_tuning.m_notes + 11),
              (std::vector<int>{60, 57, 53, 48, 64}));
}

TEST_F(CCustTabDlgTest, ATemplateOfMoreThanTwentyStringsShowsTwenty)
{
    // Builds a record of name, count and notes: "Harp_25 25 31 32" and so on up to 55. String n
    // has pitch 30 + n, so string 20 is 50, D-4, the last one that fits.
    QByteArray record = "Harp_25 25";
    for (int string = 1; string <= 25; ++string)
        record += " " + QByteArray::number(30 + string);
    WriteTemplateFile(TemplateUserFile(kTabTemplateFileName), record);
    CCustTabDlg dialog;
    Run(dialog, [](CCustTabDlg& d) {
        AnswerLoad("Harp 25");
        DialogDriver::Click(d, CCustTabDlg::kLoadTemplateId);
        EXPECT_EQ(Strings(d)->value(), 20);
        EXPECT_EQ(Shown(d).size(), 20u);
        EXPECT_EQ(Shown(d).back(), "D-4");
        EXPECT_EQ(Name(d), "") << "twenty strings are not the template's twenty-five";
    });
    EXPECT_EQ(dialog.m_tuning.m_nStrings, 20);
    EXPECT_EQ(dialog.m_tuning.m_notes[19], 50);
}

TEST_F(CCustTabDlgTest, ANameTypedWithSpacesIsStoredWithUnderscoresAndListedWithSpaces)
{
    CCustTabDlg dialog;
    // Set before the dialog runs, so it opens with the first four standard strings: 76, 71, 67,
    // 62.
    dialog.m_tuning.m_nStrings = 4;
    Run(dialog, [](CCustTabDlg& d) {
        NoteBox(d, 1)->setCurrentIndex(127 - 43);
        AnswerSave("My Bass Tuning");
        DialogDriver::Click(d, CCustTabDlg::kSaveAsTemplateId);
        EXPECT_EQ(Name(d), "") << "the label waits for the next edit";
        // Setting the spin box to the value it already has would send no change, so the count goes
        // to 5 and back to make the dialog look up the name again.
        Strings(d)->setValue(5);
        Strings(d)->setValue(4);
        EXPECT_EQ(Name(d), "My Bass Tuning");
    });
    // The record holds the count and only the visible notes. String 1 is the edited 43, the other
    // three are the defaults.
    EXPECT_EQ(ReadTemplateFile(TemplateUserFile(kTabTemplateFileName)), "My_Bass_Tuning 4 43 71 67 62\r\n");

    // A later dialog, as after a restart, lists it.
    CCustTabDlg later;
    later.m_tuning.m_nStrings = 4;
    // With the same four notes as the saved record the name is found as the dialog opens, before
    // any edit.
    later.m_tuning.m_notes[0] = 43;
    Run(later, [](CCustTabDlg& d) {
        EXPECT_EQ(Name(d), "My Bass Tuning");
        AnswerLoad("My Bass Tuning");
        DialogDriver::Click(d, CCustTabDlg::kLoadTemplateId);
    });
    EXPECT_EQ(later.m_tuning.m_nStrings, 4);
}

TEST_F(CCustTabDlgTest, CancellingTheSaveDialogWritesNothing)
{
    CCustTabDlg dialog;
    Run(dialog, [](CCustTabDlg& d) {
        DialogDriver::WhenModal([](QWidget* modal) {
            auto* save = dynamic_cast<CCustTabSaveTemplateDlg*>(DialogDriver::ModalDialog());
            if (save == nullptr || save->HandleWidget() != modal)
                return false;
            // The inner dialog is cancelled here, the outer one by the IDCANCEL passed to Run.
            DialogDriver::Click(*save, IDCANCEL);
            return true;
        });
        DialogDriver::Click(d, CCustTabDlg::kSaveAsTemplateId);
    }, IDCANCEL);
    // The file must not exist at all; an empty one would fail as well.
    EXPECT_FALSE(QFile::exists(TemplateUserFile(kTabTemplateFileName)));
}

} // namespace
} // namespace jx::test
