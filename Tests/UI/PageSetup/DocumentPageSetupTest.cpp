// The document page setup on its own, created unseen and driven through its
// handlers: the modes offered, the visibility table, unset paper values,
// the template list with its locked built-ins, Add, Edit and Remove through
// the margins dialog, and the results of OK, Apply and Cancel.
#include "CDialogDocumentPageSetup.h"
#include "CPageTemplateSettings.h"
#include "DialogDriver.h"
#include "PageSetupTestOptions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx::test {
namespace {

// The Remove question answered with OK; what it asked and its caption.
void AnswerRemoveQuestion(QString& text, QString& caption)
{
    // Call this before the command that asks: the question is modal, so the command does not
    // return until the box is answered. Both strings are captured by reference and must live until
    // then. They are read before the click, which ends the box.
    DialogDriver::WhenModal([&text, &caption](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return false;
        text = box->text();
        caption = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
        return true;
    });
}

// Gives the tests short ways to the Qt widgets behind the dialog's control ids, so they can read
// what a user would see and call the handlers directly. The usual order is to fill m_formats, call
// Open(), change the controls, and then end with a handler such as OnOK() and read m_formats and
// m_nResult. GoogleTest builds a new fixture for each test, so the options member is set up and
// torn down around every one.
class DocumentPageSetupTest : public ::testing::Test {
protected:
    // Created unseen, as the automatic run does; the controls are live.
    void Open(CDialogDocumentPageSetup& dialog)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(dialog.Create(CDialogDocumentPageSetup::kTemplateId, nullptr));
    }
    // The cast gives null when the id belongs to a control of another kind, so pass combo box ids
    // only.
    static QComboBox* Combo(CDialog& dialog, int id) { return dynamic_cast<QComboBox*>(dialog.GetDlgItem(id)->HandleWidget()); }
    static QListWidget* List(CDialog& dialog)
    {
        return dynamic_cast<QListWidget*>(dialog.GetDlgItem(CDialogDocumentPageSetup::kListId)->HandleWidget());
    }
    static std::vector<std::string> Items(QComboBox* combo)
    {
        std::vector<std::string> items;
        for (int i = 0; i < combo->count(); ++i)
            items.push_back(combo->itemText(i).toStdString());
        return items;
    }
    static std::vector<std::string> Rows(CDialog& dialog)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < List(dialog)->count(); ++i)
            rows.push_back(List(dialog)->item(i)->text().toStdString());
        return rows;
    }
    // Asks isHidden() rather than isVisible(): the dialog itself is never shown, so isVisible()
    // would be false for every control, while isHidden() tells whether this one was hidden on
    // purpose.
    static bool Shown(CDialog& dialog, int id) { return !dialog.GetDlgItem(id)->HandleWidget()->isHidden(); }
    static bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->HandleWidget()->isEnabled(); }
    static void Choose(CDialog& dialog, int id, const char* text)
    {
        QComboBox* combo = Combo(dialog, id);
        const int index = combo->findText(QString::fromUtf8(text));
        // findText() gives -1 for a missing entry, and setting that index would silently clear the
        // selection, so the helper stops here and names the text.
        ASSERT_GE(index, 0) << text;
        // Qt signals a change only when the index differs, so choosing the current entry again
        // does not run the dialog's handler.
        combo->setCurrentIndex(index);
    }
    // One recognized page is enough for the dialog to offer the two recognition modes and the
    // separator.
    static CPageFormatList Recognized()
    {
        CPageFormatList formats;
        CPageFormat page;
        page.SetPaper(0, 0);
        formats.AddRecognizedPage(page);
        return formats;
    }
    static QByteArray FileBytes()
    {
        QFile file(PageSetupTestOptions::FilePath());
        // An unreadable file gives "missing" instead of empty bytes, so a comparison can tell a
        // lost file from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }

    PageSetupTestOptions options;
};

using Ids = CDialogDocumentPageSetup;

TEST_F(DocumentPageSetupTest, ModesOfferedWithAndWithoutRecognizedPages)
{
    const std::vector<std::string> loose = {"Loose Leaf", "Loose Leaf with Header Page", "Facing",
                                            "Facing with Header Page"};
    CDialogDocumentPageSetup plain(nullptr);
    // Mode 3 is "Facing", the third entry at index 2 here, but at index 5 once the recognition
    // entries come first. The box's index is therefore not the mode number.
    plain.m_formats.SetMode(3);
    Open(plain);
    // The answer is 1 for no and 2 for yes, so it must be compared with a number; used as a
    // condition it would be true both times.
    EXPECT_EQ(plain.HasRecognizedPages(), 1);
    EXPECT_EQ(Items(Combo(plain, Ids::kModeComboId)), loose);
    EXPECT_EQ(Combo(plain, Ids::kModeComboId)->currentText(), "Facing");
    EXPECT_EQ(plain.m_pWindowWidget->windowTitle(), "Document Page Setup");

    CDialogDocumentPageSetup recognized(nullptr);
    recognized.m_formats = Recognized();
    recognized.m_formats.SetMode(0);
    Open(recognized);
    EXPECT_EQ(recognized.HasRecognizedPages(), 2);
    std::vector<std::string> all = {"From Recognition", "Center on Page", "----- Custom Layouts -----"};
    all.insert(all.end(), loose.begin(), loose.end());
    EXPECT_EQ(Items(Combo(recognized, Ids::kModeComboId)), all);
    // Move away from the opening mode first. Choosing the separator then lands on "From
    // Recognition" and not back on "Facing", which shows that it selects the first entry rather
    // than undoing the choice.
    Choose(recognized, Ids::kModeComboId, "Facing");
    Choose(recognized, Ids::kModeComboId, "----- Custom Layouts -----");
    EXPECT_EQ(Combo(recognized, Ids::kModeComboId)->currentText(), "From Recognition") << "the separator never stays";

    // Mode 0 without recognized pages has no entry: nothing is selected.
    CDialogDocumentPageSetup orphan(nullptr);
    orphan.m_formats.SetMode(0);
    Open(orphan);
    EXPECT_EQ(Combo(orphan, Ids::kModeComboId)->currentIndex(), -1);
}

TEST_F(DocumentPageSetupTest, EachModeShowsItsDefaultBoxesAndDisablesWhatItCannotUse)
{
    // Each row gives the boxes a mode shows, whether paper and list can be used, and how many
    // paper types are offered. "From Recognition" offers none, and "Center on Page" offers 3
    // because the custom entry is left out of the usual 4.
    const struct {
        const char* mode;
        bool front, center, left, right;
        bool paper, list;
        int types;
    } cases[] = {{"From Recognition", false, false, false, false, false, false, 0},
                 {"Center on Page", false, false, false, false, true, false, 3},
                 {"Loose Leaf", false, true, false, false, true, true, 4},
                 {"Loose Leaf with Header Page", true, true, false, false, true, true, 4},
                 {"Facing", false, false, true, true, true, true, 4},
                 {"Facing with Header Page", true, false, true, true, true, true, 4}};
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_formats = Recognized();
    dialog.m_formats.SetMode(1);
    Open(dialog);
    // One dialog goes through all the modes, so every step also checks that the previous mode is
    // undone. From "Loose Leaf with Header Page" to "Facing", for example, the front and center
    // boxes must go and the left and right ones appear.
    for (const auto& c : cases) {
        Choose(dialog, Ids::kModeComboId, c.mode);
        EXPECT_EQ(Shown(dialog, Ids::kFrontComboId), c.front) << c.mode;
        EXPECT_EQ(Shown(dialog, Ids::kFrontLabelId), c.front) << c.mode;
        EXPECT_EQ(Shown(dialog, Ids::kCenterComboId), c.center) << c.mode;
        EXPECT_EQ(Shown(dialog, Ids::kLeftComboId), c.left) << c.mode;
        EXPECT_EQ(Shown(dialog, Ids::kRightComboId), c.right) << c.mode;
        EXPECT_EQ(Enabled(dialog, Ids::kTypeComboId), c.paper) << c.mode;
        EXPECT_EQ(Enabled(dialog, Ids::kListId), c.list) << c.mode;
        EXPECT_EQ(Enabled(dialog, Ids::kAddId), c.list) << c.mode;
        EXPECT_EQ(Combo(dialog, Ids::kTypeComboId)->count(), c.types) << c.mode;
        // A usable list holds the four built-in layouts of the current paper and orientation; a
        // disabled one is emptied as well.
        EXPECT_EQ(List(dialog)->count(), c.list ? 4 : 0) << c.mode;
    }
}

TEST_F(DocumentPageSetupTest, UnsetPaperOpensWithTheDefaultOptionsAndFromRecognitionKeepsIt)
{
    // Options 50 and 51 supply the default paper kind and orientation. They must be set before
    // Open(), which is where unset values are replaced.
    SetProgramOption(50, 1);
    SetProgramOption(51, 1);
    CDialogDocumentPageSetup dialog(nullptr);
    // Paper kind 4 and orientation 2 count as unset, so the dialog takes 1 and 1 from the options,
    // shown as A4 and Landscape.
    dialog.m_formats.SetPaperKind(4);
    dialog.m_formats.SetOrientation(2);
    Open(dialog);
    EXPECT_EQ(Combo(dialog, Ids::kTypeComboId)->currentText(), "A4 (210 x 297 mm)");
    EXPECT_EQ(Combo(dialog, Ids::kOrientationComboId)->currentText(), "Landscape");
    EXPECT_EQ(dialog.m_formats.GetPaperKind(), 1) << "the unset value is replaced";
    EXPECT_EQ(dialog.m_formats.GetOrientation(), 1);
    // The option stores the position in the box, not the paper kind: A4 is kind 1 but stands at
    // index 0. The fallback of -1 would show that nothing had been stored.
    EXPECT_EQ(GetProgramOption(1536, -1), 0) << "the type box's index, A4 first";

    // Custom paper under "Center on Page": no such entry, nothing chosen,
    // and OK keeps the list's custom paper.
    CDialogDocumentPageSetup centred(nullptr);
    centred.m_formats = Recognized();
    centred.m_formats.SetMode(5);
    centred.m_formats.SetPaperKind(3);
    Open(centred);
    EXPECT_EQ(Combo(centred, Ids::kTypeComboId)->currentIndex(), -1);
    centred.OnOK();
    EXPECT_EQ(centred.m_nResult, IDOK);
    EXPECT_EQ(centred.m_formats.GetPaperKind(), 3);
    EXPECT_EQ(centred.m_formats.GetMode(), 5);

    CDialogDocumentPageSetup recognition(nullptr);
    recognition.m_formats = Recognized();
    recognition.m_formats.SetMode(0);
    // The type box stays empty in this mode, so OK has no choice to read and must leave kind 2 and
    // orientation 1 as they were.
    recognition.m_formats.SetPaperKind(2);
    recognition.m_formats.SetOrientation(1);
    Open(recognition);
    EXPECT_EQ(Combo(recognition, Ids::kTypeComboId)->count(), 0);
    recognition.OnOK();
    EXPECT_EQ(recognition.m_formats.GetPaperKind(), 2);
    EXPECT_EQ(recognition.m_formats.GetOrientation(), 1);
}

TEST_F(DocumentPageSetupTest, BuiltInLetterTemplatesAreListedAndLockedAndDefaultsFollowThem)
{
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_formats.SetMode(4);
    dialog.m_formats.SetPaperKind(0);
    dialog.m_formats.SetOrientation(0);
    Open(dialog);
    const std::vector<std::string> letter = {
        "Default Header Page (Letter, Portrait)", "Default Centered (Letter, Portrait)",
        "Default Left (Letter, Portrait)", "Default Right (Letter, Portrait)"};
    EXPECT_EQ(Rows(dialog), letter);
    EXPECT_EQ(dialog.GetDlgItem(Ids::kAvailableGroupId)->HandleWidget()->property("title").toString(),
              "Available Letter (8.5 x 11 in.) Layouts");
    // No mode shows all four boxes at once, yet each one holds its own default, so the hidden ones
    // can be checked here too.
    EXPECT_EQ(Combo(dialog, Ids::kFrontComboId)->currentText().toStdString(), letter[0]);
    EXPECT_EQ(Combo(dialog, Ids::kCenterComboId)->currentText().toStdString(), letter[1]);
    EXPECT_EQ(Combo(dialog, Ids::kLeftComboId)->currentText().toStdString(), letter[2]);
    EXPECT_EQ(Combo(dialog, Ids::kRightComboId)->currentText().toStdString(), letter[3]);
    for (int row = 0; row < 4; ++row) {
        // Selecting a row is what updates the Edit and Remove buttons, so each of the four rows is
        // selected in turn.
        List(dialog)->setCurrentRow(row);
        EXPECT_FALSE(Enabled(dialog, Ids::kEditId)) << row;
        EXPECT_FALSE(Enabled(dialog, Ids::kRemoveId)) << row;
    }
    // A format of the list that is one of the templates stays chosen.
    CDialogDocumentPageSetup reopened(nullptr);
    reopened.m_formats.SetMode(3);
    reopened.m_formats.SetPaperKind(0);
    reopened.m_formats.SetOrientation(0);
    CPageFormat right;
    // Template 7 is the built-in right page for Letter portrait. Placed in slot 2, which feeds the
    // left box, it must be found among the templates and kept instead of giving way to "Default
    // Left".
    right.LoadTemplate(7);
    reopened.m_formats.SetDefaultFormat(2, right);   // the right page's template as the left page
    Open(reopened);
    EXPECT_EQ(Combo(reopened, Ids::kLeftComboId)->currentText().toStdString(), letter[3]);

    // OK copies the visible choices with their slots, the mode and the paper.
    // A new mode shows the list's paper again; the paper is chosen after it.
    Choose(dialog, Ids::kModeComboId, "Facing");
    Choose(dialog, Ids::kTypeComboId, "A4 (210 x 297 mm)");
    Choose(dialog, Ids::kOrientationComboId, "Landscape");
    EXPECT_EQ(Rows(dialog).front(), "Default Header Page (A4, Landscape)");
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nResult, IDOK);
    EXPECT_EQ(dialog.m_formats.GetMode(), 3);
    EXPECT_EQ(dialog.m_formats.GetPaperKind(), 1);
    EXPECT_EQ(dialog.m_formats.GetOrientation(), 1);
    EXPECT_EQ(dialog.m_formats.GetDefaultFormat(2).m_strName, "Default Left");
    // Widths are stored at 360 units per millimetre: the long side of A4, 297 mm, gives 297 x 360
    // = 106920, so the landscape width was taken.
    EXPECT_EQ(dialog.m_formats.GetDefaultFormat(2).m_nWidth, 106920);
    EXPECT_EQ(dialog.m_formats.GetDefaultFormat(2).m_nTemplateSlot, 2);
    // Kind 0 is still Letter, although the paper chosen above is A4, so slot 1 was not written.
    EXPECT_EQ(dialog.m_formats.GetDefaultFormat(1).m_nPaperKind, 0) << "the hidden front box is not taken";
    EXPECT_EQ(dialog.m_nAllParts, 0);
    EXPECT_TRUE(QFile::exists(PageSetupTestOptions::FilePath())) << "OK writes the templates";
}

TEST_F(DocumentPageSetupTest, CustomTemplatesShowTheirSizeAndAreEditable)
{
    CPageTemplates templates;
    SetBuiltInPageTemplates(templates);
    CPageFormat custom;
    custom.m_strName = "Octavo";
    custom.m_nPaperKind = 3;
    custom.m_nOrientation = 0;
    templates.push_back(custom);   // 8.5 x 11 in
    // The dialog reads its templates from the file, so they must be saved before it is opened.
    ASSERT_TRUE(SavePageTemplates(templates));
    // Option 48 picks the unit of the size text, 0 for inches and 1 for millimetres. Millimetres
    // are cut, not rounded: 8.5 in is 215.9 mm and shows as 215, and 11 in is 279.4 mm and shows
    // as 279.
    const struct {
        int units;
        const char* row;
    } cases[] = {{0, "Octavo (8.5 x 11.0 in., Portrait)"}, {1, "Octavo (215 x 279 mm, Portrait)"}};
    for (const auto& c : cases) {
        SetProgramOption(48, c.units);
        CDialogDocumentPageSetup dialog(nullptr);
        dialog.m_formats.SetPaperKind(3);
        dialog.m_formats.SetOrientation(0);
        Open(dialog);
        // The whole list is compared, so this also checks that no built-in layout appears under
        // custom paper. Row 0, locked in the Letter list, can be edited here.
        ASSERT_EQ(Rows(dialog), std::vector<std::string>{c.row});
        List(dialog)->setCurrentRow(0);
        EXPECT_TRUE(Enabled(dialog, Ids::kEditId)) << "any row under Custom";
        EXPECT_TRUE(Enabled(dialog, Ids::kRemoveId));
    }
}

TEST_F(DocumentPageSetupTest, AddEditAndRemoveGoThroughTheMarginsDialogAndOnlyOkOrApplyWriteTheFile)
{
    CPageTemplates templates;
    SetBuiltInPageTemplates(templates);
    CPageFormat mine;
    // Template 5 is a Letter portrait layout, so both copies show up in the same list as the four
    // built-ins.
    mine.LoadTemplate(5);
    mine.m_strName = "Mine";
    templates.push_back(mine);
    templates.insert(templates.begin(), mine);   // a duplicate elsewhere
    ASSERT_TRUE(SavePageTemplates(templates));
    // Taken after the templates are saved, so that Cancel can be checked against the exact bytes
    // further down.
    const QByteArray before = FileBytes();

    DialogDriver driver;
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_formats.SetMode(1);
    dialog.m_formats.SetPaperKind(0);
    dialog.m_formats.SetOrientation(0);
    Open(dialog);
    // The rows follow the file's order: the copy put in front, the four built-ins, then the copy
    // at the end, 6 in all.
    ASSERT_EQ(List(dialog)->count(), 6);

    // Add: a new Letter portrait layout named in the margins dialog.
    driver.RunCommand([&] { dialog.OnAdd(); }, {[] {
                          auto* margins = dynamic_cast<CPageTemplateSettings*>(DialogDriver::ModalDialog());
                          ASSERT_NE(margins, nullptr);
                          // A new layout starts with the paper of the page setup: 8.5 in at 9144
                          // units per inch gives 77724.
                          EXPECT_EQ(margins->m_template.m_nWidth, 77724);
                          EXPECT_EQ(margins->m_template.m_nPaperKind, 0);
                          margins->SetDlgItemText(CPageTemplateSettings::kNameId, "Wide margins");
                          margins->OnOK();
                      }});
    ASSERT_EQ(List(dialog)->count(), 7);
    EXPECT_EQ(List(dialog)->item(6)->text(), "Wide margins (Letter, Portrait)");

    // Edit the added row.
    List(dialog)->setCurrentRow(6);
    // The lock goes by position in the list, and row 6 lies beyond the first four, so the layout
    // just added can be changed.
    EXPECT_TRUE(Enabled(dialog, Ids::kEditId));
    driver.RunCommand([&] { dialog.OnEdit(); }, {[] {
                          auto* margins = dynamic_cast<CPageTemplateSettings*>(DialogDriver::ModalDialog());
                          ASSERT_NE(margins, nullptr);
                          EXPECT_EQ(margins->m_strName, "Wide margins");
                          margins->m_pWindowWidget->findChild<QLineEdit*>(QStringLiteral("lineEditLeftMargin"))
                              ->setText("1.5");
                          margins->OnOK();
                      }});
    // Edit changes the template in place, so it is still the last one. Its margin of 1.5 in
    // becomes 1.5 x 9144 = 13716.
    EXPECT_EQ(dialog.GetTemplates().back().m_nLeftMargin, 13716);

    // Remove "Mine": both copies go after OK in the question.
    // Row 0 is the first copy, locked among the first four; row 5 the second.
    List(dialog)->setCurrentRow(5);
    QString asked, caption;
    AnswerRemoveQuestion(asked, caption);
    // The answer has to be arranged first, because this call waits inside the question.
    dialog.OnRemove();
    EXPECT_EQ(asked, QStringLiteral("Do you want to remove the Mine (Letter, Portrait) template?"));
    EXPECT_EQ(caption, QStringLiteral("Document Page Setup")) << "the dialog's own title, not the program's";
    // The file held 26 templates, the 24 built-ins and two copies of "Mine". Adding one made 27,
    // and removing both copies leaves 25; the list goes from 7 rows to 5 in the same way.
    EXPECT_EQ(dialog.GetTemplates().size(), 25u);
    EXPECT_EQ(Rows(dialog).size(), 5u);

    dialog.OnCancel();
    EXPECT_EQ(dialog.m_nResult, IDCANCEL);
    EXPECT_EQ(FileBytes(), before) << "Cancel writes nothing";

    // Apply ends with its own code and writes what was changed.
    CDialogDocumentPageSetup applied(nullptr);
    Open(applied);
    // Cancel left the file alone, so this dialog loads both copies again and row 5 is once more
    // the second one.
    List(applied)->setCurrentRow(5);
    AnswerRemoveQuestion(asked, caption);
    applied.OnRemove();
    applied.OnApply();
    EXPECT_EQ(applied.m_nResult, CDialogDocumentPageSetup::kApplyResult);
    CPageTemplates saved;
    LoadPageTemplates(saved);
    // The added layout was dropped with the cancelled dialog, so 26 less the two copies leaves
    // just the 24 built-ins.
    EXPECT_EQ(saved.size(), 24u);
}

TEST_F(DocumentPageSetupTest, AllPartsBoxShowsOnlyForSeveralPartsAndFitToPageAndFormatScoreEndTheRun)
{
    CDialogDocumentPageSetup single(nullptr);
    // With a single part there is nothing to choose between, so the box is hidden and OK reports
    // 0.
    single.m_nPartCount = 1;
    Open(single);
    EXPECT_FALSE(Shown(single, Ids::kAllPartsId));
    single.OnOK();
    EXPECT_EQ(single.m_nAllParts, 0);

    CDialogDocumentPageSetup two(nullptr);
    two.m_nPartCount = 2;
    Open(two);
    EXPECT_TRUE(Shown(two, Ids::kAllPartsId));
    // The box is ticked through the dialog itself, and Apply must read it just as OK does.
    two.CheckDlgButton(Ids::kAllPartsId, 1);
    two.OnApply();
    EXPECT_EQ(two.m_nAllParts, 1);

    // The OK and Apply above may have written the file, so it is removed first; otherwise the last
    // check could not tell whether these two commands wrote it.
    PageSetupTestOptions::RemoveFile();
    CDialogDocumentPageSetup fit(nullptr);
    Open(fit);
    fit.OnFitToPage();
    // Fit to page ends the dialog with a result of its own, so the caller can tell it from OK and
    // Apply.
    EXPECT_EQ(fit.m_nResult, CDialogDocumentPageSetup::kFitToPageResult);
    CDialogDocumentPageSetup format(nullptr);
    Open(format);
    format.OnFormatScore();
    EXPECT_EQ(format.m_nResult, IDCANCEL) << "the score view formats after the dialog";
    EXPECT_FALSE(QFile::exists(PageSetupTestOptions::FilePath())) << "nothing written";
}

TEST_F(DocumentPageSetupTest, AutomaticCentringTakesTheFirstPagesOrientation)
{
    // A recognized page with orientation 0 or 1 passes it on whatever its size: 1 with 100 x 200
    // stays 1. With the unset value 2 the size decides, and a page at least as wide as it is high
    // counts as landscape: 200 x 100 and the square 100 x 100 give 1, while 100 x 200 gives 0.
    const struct {
        int orientation, width, height;
        int expected;
    } cases[] = {{1, 100, 200, 1}, {0, 200, 100, 0}, {2, 200, 100, 1}, {2, 100, 100, 1}, {2, 100, 200, 0}};
    for (const auto& c : cases) {
        CDialogDocumentPageSetup dialog(nullptr);
        CPageFormat page;
        page.m_nOrientation = c.orientation;
        page.m_nWidth = c.width;
        page.m_nHeight = c.height;
        dialog.m_formats.AddRecognizedPage(page);
        dialog.m_formats.SetMode(0);
        dialog.m_formats.SetPaperKind(1);
        Open(dialog);
        // No handler is called by the test: this one call switches from mode 0 to mode 5, "Center
        // on Page", and ends the dialog with IDOK. The paper kind stays at 1 and only the
        // orientation comes from the page.
        EXPECT_EQ(dialog.AutoCenterOnPage(), 1);
        EXPECT_EQ(dialog.m_nResult, IDOK);
        EXPECT_EQ(dialog.m_formats.GetMode(), 5);
        EXPECT_EQ(dialog.m_formats.GetPaperKind(), 1);
        EXPECT_EQ(dialog.m_formats.GetOrientation(), c.expected) << c.orientation << " " << c.width;
    }
}

// The collection's count is one byte: while it holds 255 templates Add
// stays disabled, so a 256th can never wipe the file.
TEST_F(DocumentPageSetupTest, AddIsDisabledWhileTheCollectionIsFull)
{
    CPageTemplates templates(kPageTemplatesMax);
    // Every template gets Letter portrait paper, so they all fall into the list opened below and
    // row 5 exists.
    for (CPageFormat& format : templates)
        format.SetPaper(0, 0);
    ASSERT_TRUE(SavePageTemplates(templates));
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_formats.SetPaperKind(0);
    dialog.m_formats.SetOrientation(0);
    Open(dialog);
    EXPECT_FALSE(Enabled(dialog, Ids::kAddId));
    // A direct call bypasses the disabled button, so the handler has to check the limit itself. No
    // answer is arranged here, and a margins dialog would keep the test waiting.
    dialog.OnAdd();   // no margins dialog opens
    EXPECT_EQ(dialog.GetTemplates().size(), kPageTemplatesMax);
    // Row 5 is past the four locked rows, so it can be removed even though the collection is full.
    List(dialog)->setCurrentRow(5);
    QString asked, caption;
    AnswerRemoveQuestion(asked, caption);
    dialog.OnRemove();
    // Removing brings the count below the limit, and the button must come back at once, without
    // the dialog being opened again.
    EXPECT_TRUE(Enabled(dialog, Ids::kAddId)) << "room again";
}

} // namespace
} // namespace jx::test
