// "Text style": the editor on a table of the six standard styles and four
// of the user's, driven through its real widgets; and the command that
// applies it to a small score as one step.
#include "CTextStylesCommand.h"
#include "CTextStylesDlg.h"
#include "CTextStylesNewDlg.h"

#include "AppFolders.h"
#include "Core/CScoreDocumentCore.h"
#include "DialogDriver.h"
#include "Items/CTextChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CETextStyleLib.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace jx::test {
namespace {

constexpr const char* kUserStyleNames[] = {"Strings", "Brass", "Woodwind", "Drums"};

// Starts from default style 0 so that the remaining fields have defined values; the name and the
// height are what tell these styles apart.
tagETextStyle UserStyle(const char* name, int height)
{
    tagETextStyle style = MakeDefaultETextStyle(0);
    SetETextStyleName(style, name);
    style.height = height;
    return style;
}

// The six standard styles, then "Strings" (6) to "Drums" (9).
CETextStyleMgr TenStyles()
{
    // A new table already holds the six standard styles, so the loop's additions land at 6 to 9.
    // Their heights run from -20 for Strings to -23 for Drums, and later checks recognise a style
    // by its height.
    CETextStyleMgr styles;
    for (int i = 0; i < 4; ++i)
        styles.Add(UserStyle(kUserStyleNames[i], -20 - i));
    return styles;
}

// The names are copied out as strings, so a list taken before an edit can be compared with the
// table after it.
std::vector<std::string> Names(const CETextStyleMgr& styles)
{
    std::vector<std::string> names;
    for (int i = 0; i < styles.GetSize(); ++i)
        names.emplace_back(static_cast<const char*>(ETextStyleName(styles.GetAt(i))));
    return names;
}

// The real list widget behind the dialog's control. Its rows are not style indexes, see
// SelectStyle.
QListWidget* StyleList(CDialog& dialog)
{
    return qobject_cast<QListWidget*>(dialog.GetDlgItem(CTextStylesDlg::kListId)->HandleWidget());
}
bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->HandleWidget()->isEnabled(); }

// Selects the list item that carries the working index, as a click would.
void SelectStyle(CTextStylesDlg& dialog, int index)
{
    QListWidget* list = StyleList(dialog);
    // A row number cannot serve as the index, because the lyric style, index 1, has no row: in the
    // full table Strings has index 6 but stands in row 5. The working index is kept as the item's
    // data.
    for (int row = 0; row < list->count(); ++row)
        if (static_cast<int>(dialog.m_list.GetItemData(row)) == index) {
            list->setCurrentRow(row);
            return;
        }
    // Marks the test as failed and lets it go on with the old selection, so a missing item is
    // reported here and not just by some later check.
    ADD_FAILURE() << "no item for style " << index;
}

// The font dialog that opens next is confirmed with the font's height
// changed by the step.
void AcceptFontDialog(int pointSize)
{
    // To be called before the click that opens the font dialog, as that click does not return
    // until the dialog is closed. The size is captured by value because the handler runs after
    // this function has returned. Answering false tells the driver that the window is not the one
    // expected.
    DialogDriver::WhenModal([pointSize](QWidget* modal) {
        auto* fonts = qobject_cast<QFontDialog*>(modal);
        if (fonts == nullptr)
            return false;
        // Starts from the font the dialog opened with, so the point size is the one thing the
        // answer changes.
        QFont font = fonts->currentFont();
        font.setPointSize(pointSize);
        fonts->setCurrentFont(font);
        fonts->accept();
        return true;
    });
}

// One opening of the name dialog. The typed text is a plain pointer, so the string behind it has
// to live until the dialog has been answered.
struct NameAnswer {
    QString shown;      // the text the dialog opens with
    const char* typed;  // null cancels
};

// The name dialog's openings in turn: each checks the text it shows, then
// types its name and confirms, or cancels.
void AnswerNameDialogs(std::vector<NameAnswer> answers, std::size_t next = 0)
{
    // Ends the chain once the last answer has been used.
    if (next >= answers.size())
        return;
    // The answers are copied into the handler, since this function returns long before the dialog
    // opens.
    DialogDriver::WhenModal([answers, next](QWidget* modal) {
        auto* dialog = dynamic_cast<CTextStylesNewDlg*>(DialogDriver::ModalDialog());
        // The dialog must be the name dialog and its widget the modal one; the editor underneath
        // or a message box is not taken for it.
        if (dialog == nullptr || dialog->HandleWidget() != modal)
            return false;
        const NameAnswer& answer = answers[next];
        auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(CTextStylesNewDlg::kNameId)->HandleWidget());
        EXPECT_EQ(edit->text(), answer.shown) << "opening " << next;
        if (answer.typed != nullptr)
            edit->setText(QString::fromUtf8(answer.typed));
        // The next answer is armed before this one is confirmed. A refused name makes the dialog
        // open again, and by then a handler has to be waiting for it.
        AnswerNameDialogs(answers, next + 1);
        DialogDriver::Click(*dialog, answer.typed != nullptr ? IDOK : IDCANCEL);
        return true;
    });
}

// Answers a QMessageBox, as opposed to the boxes queued with the driver's AnswerMessageBox. The
// string receiving the text must outlive the box, and the button must be one the box offers,
// because button() gives null for any other.
void AnswerQtMessageBox(QMessageBox::StandardButton button, std::string* text = nullptr)
{
    DialogDriver::WhenModal([button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return false;
        // The text is read before the click, which closes the box.
        if (text != nullptr)
            *text = box->text().toStdString();
        box->button(button)->click();
        return true;
    });
}

class CTextStylesDlgTest : public ::testing::Test {
protected:
    // The style library is a file in the application data folder. It is removed before and after
    // each test, so that a style saved in one test cannot turn up in another.
    void SetUp() override { QFile::remove(QString(GetAppDataPath(kETextStyleLibFileName))); }
    void TearDown() override { QFile::remove(QString(GetAppDataPath(kETextStyleLibFileName))); }

    // Runs the editor on the table with the steps, then the button.
    INT_PTR RunEditor(CTextStylesDlg& dialog, const std::vector<std::function<void(CTextStylesDlg&)>>& steps,
                      int button = IDOK)
    {
        // Each step becomes an entry of its own in the driver's list, with the closing click as
        // the last one. The step is copied into its entry, while the dialog is held by reference
        // and so must outlive the run.
        std::vector<DialogDriver::Step> posted;
        for (const auto& step : steps)
            posted.push_back([&dialog, step] { step(dialog); });
        posted.push_back([&dialog, button] { DialogDriver::Click(dialog, button); });
        return driver.Run(dialog, std::move(posted));
    }

    DialogDriver driver;
};

TEST_F(CTextStylesDlgTest, TheListLeavesOutTheLyricStyleAndOpensOnTheFirstItemForIndexOneOrOutside)
{
    // 1 is the lyric style, which has no item, 99 lies past the ten styles and -3 before them; all
    // three open on the first item.
    for (int initial : {1, 99, -3}) {
        CETextStyleMgr styles = TenStyles();
        CTextStylesDlg dialog(&styles, "Let's make music!");
        dialog.m_nCurStyle = initial;
        RunEditor(dialog, {[](CTextStylesDlg& d) {
                      QListWidget* list = StyleList(d);
                      // Ten styles without the lyric one make nine items, and Strings, index 6,
                      // moves up to row 5.
                      ASSERT_EQ(list->count(), 9);
                      for (int row = 0; row < list->count(); ++row)
                          EXPECT_NE(d.m_list.GetItemData(row), 1u) << "the lyric style is not listed";
                      EXPECT_EQ(list->item(5)->text(), QString("Strings"));
                      EXPECT_EQ(list->currentRow(), 0);
                      EXPECT_EQ(d.m_nCurStyle, 0);
                  }},
                  IDCANCEL);
    }
    CETextStyleMgr styles = TenStyles();
    CTextStylesDlg dialog(&styles, "");
    // A listed index is kept: the dialog opens on Woodwind, and OK answers the same slot 8.
    dialog.m_nCurStyle = 8;
    RunEditor(dialog, {[](CTextStylesDlg& d) { EXPECT_EQ(StyleList(d)->currentItem()->text(), QString("Woodwind")); }});
    EXPECT_EQ(dialog.m_nCurStyle, 8) << "OK answers the slot";
}

TEST_F(CTextStylesDlgTest, StandardStylesCannotBeDeletedOrSaved)
{
    CETextStyleMgr styles = TenStyles();
    CTextStylesDlg dialog(&styles, "");
    // The answer is queued before the run. One box is expected in all, from the direct call of the
    // handler below, as the disabled buttons are not clicked.
    driver.AnswerMessageBox(IDOK);
    RunEditor(dialog,
              {[](CTextStylesDlg& d) {
                   for (int index : {0, 2, 5}) {
                       SelectStyle(d, index);
                       EXPECT_FALSE(Enabled(d, CTextStylesDlg::kDeleteId)) << index;
                       EXPECT_FALSE(Enabled(d, CTextStylesDlg::kSaveId)) << index;
                   }
                   // Index 5 is still selected from the loop, which is why the message checked at
                   // the end names that style. Nothing is removed, and no slot is noted as
                   // deleted.
                   d.OnDeleteStyle();   // the handler itself refuses
                   EXPECT_EQ(d.m_styles.GetSize(), 10);
                   EXPECT_TRUE(d.m_deletedSlots.empty());
                   SelectStyle(d, 6);
                   EXPECT_TRUE(Enabled(d, CTextStylesDlg::kDeleteId));
                   EXPECT_TRUE(Enabled(d, CTextStylesDlg::kSaveId));
               }},
              IDCANCEL);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0], "You cannot delete standard ' Rehearsal Marks' style!");
}

TEST_F(CTextStylesDlgTest, DeletedStylesKeepTheirRecordsAndTheRestKeepTheirSlots)
{
    CETextStyleMgr styles = TenStyles();
    CTextStylesDlg dialog(&styles, "");
    // Each of the two deletions below shows a message box, so two answers are queued.
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK);
    RunEditor(dialog, {[](CTextStylesDlg& d) {
                  // Index 7 is Brass. Once it is gone, Woodwind takes working index 7 and the
                  // selection.
                  SelectStyle(d, 7);
                  DialogDriver::Click(d, CTextStylesDlg::kDeleteId);
                  // "Drums" moved up to working index 8.
                  EXPECT_EQ(StyleList(d)->currentItem()->text(), QString("Woodwind"));
                  SelectStyle(d, 8);
                  DialogDriver::Click(d, CTextStylesDlg::kDeleteId);
                  EXPECT_EQ(StyleList(d)->currentItem()->text(), QString("Woodwind")) << "the last item's neighbour";
                  EXPECT_EQ(d.m_styles.GetSize(), 8);
                  d.m_styles.ElementAt(7).colour = 0x0000FF;   // Woodwind in red
              }});
    // The slots are those of the original table, not working indexes. The second deletion was made
    // at working index 8, but Drums came from slot 9, so 9 is what is recorded.
    EXPECT_EQ(dialog.m_deletedSlots, (std::vector<int>{7, 9}));
    EXPECT_EQ(Names(styles)[7], "Brass") << "a deleted record stays";
    EXPECT_EQ(Names(styles)[9], "Drums");
    // Woodwind was coloured at working index 7 and comes back in slot 8. Were the working table
    // simply copied over the original, texts that refer to a style by its slot would change their
    // look.
    EXPECT_EQ(styles.GetAt(8).colour, 0x0000FFu) << "Woodwind written back into its slot";
    EXPECT_EQ(styles.GetSize(), 10);
    // The selection is translated as well: working index 7 is answered as slot 8.
    EXPECT_EQ(dialog.m_nCurStyle, 8);
    EXPECT_EQ(driver.MessageBoxes()[0],
              "All texts associated with 'Brass' style will be associated with default style.\n");
}

TEST_F(CTextStylesDlgTest, AddStyleAsksAgainForATakenOrEmptyNameAndCutsLongNames)
{
    // 70 bytes, seven more than the 63 a style name can hold.
    const std::string seventy(70, 'x');
    CETextStyleMgr styles = TenStyles();
    CTextStylesDlg dialog(&styles, "");
    dialog.m_nCurStyle = 9;
    RunEditor(dialog, {[&](CTextStylesDlg& d) {
                           // A case-only variant, then nothing: asked again with the text kept.
                           AcceptFontDialog(30);
                           // "BRASS" clashes with Brass, as case does not count, so the dialog
                           // opens again with that text. The empty name is refused too and opens
                           // it a third time, now empty, where it is cancelled.
                           AnswerNameDialogs({{"", "BRASS"}, {"BRASS", ""}, {"", nullptr}});
                           DialogDriver::Click(d, CTextStylesDlg::kAddId);
                           EXPECT_EQ(d.m_styles.GetSize(), 10) << "cancelled names add nothing";
                       },
                       [&](CTextStylesDlg& d) {
                           AcceptFontDialog(30);
                           AnswerNameDialogs({{"", seventy.c_str()}});
                           DialogDriver::Click(d, CTextStylesDlg::kAddId);
                           ASSERT_EQ(d.m_styles.GetSize(), 11);
                           EXPECT_EQ(StyleList(d)->currentItem()->text(), QString::fromStdString(seventy.substr(0, 63)));
                           EXPECT_EQ(d.m_nCurStyle, 10);
                           // -23 is the height of Drums, which was selected when the editor
                           // opened. The new style has to differ from it in height, because of the
                           // chosen font, and agree with it in width.
                           EXPECT_NE(d.m_styles.GetAt(10).height, -23) << "the chosen font, 30 points";
                           EXPECT_EQ(d.m_styles.GetAt(10).width, d.m_styles.GetAt(9).width);
                       }});
    // Nothing was deleted, so the new style has the same index, 10, in the working table and in
    // the score's table.
    ASSERT_EQ(styles.GetSize(), 11);
    EXPECT_EQ(Names(styles)[10], seventy.substr(0, 63));
    EXPECT_EQ(dialog.m_nCurStyle, 10);
}

TEST_F(CTextStylesDlgTest, ALongNameIsCutAtACharacterBoundary)
{
    // 31 two-byte characters and one more: 64 bytes, the last character
    // cannot be half kept.
    std::string name;
    for (int i = 0; i < 32; ++i)
        name += "\xC3\xA9";
    // A plain cut at 63 bytes would keep the first byte of the last character without its second,
    // which is not valid UTF-8. The cut therefore goes back to 62 bytes, 31 whole characters.
    const CString cut = CTextStylesDlg::FitStyleName(CString(name));
    EXPECT_EQ(std::string(static_cast<const char*>(cut)), name.substr(0, 62));
    // Exactly 63 bytes fit, so this name comes back unchanged.
    EXPECT_EQ(std::string(static_cast<const char*>(CTextStylesDlg::FitStyleName(CString(std::string(63, 'a'))))),
              std::string(63, 'a'));
    // 61 letters and a three-byte character make 64 bytes. Two of the three bytes would still fit,
    // but the character is dropped whole and 61 bytes remain.
    const std::string mixed = std::string(61, 'a') + "\xE2\x82\xAC";   // a euro sign over the edge
    EXPECT_EQ(std::string(static_cast<const char*>(CTextStylesDlg::FitStyleName(CString(mixed)))), std::string(61, 'a'));
}

TEST_F(CTextStylesDlgTest, LockedOnTheLyricStyleTheEditorChangesItAndOkKeepsIt)
{
    // A lyric's editor opens the styles locked on the unlisted lyric style:
    // its colour is what changes, and OK hands the lyric style back.
    CETextStyleMgr styles = TenStyles();
    CTextStylesDlg dialog(&styles, "Let's make music!");
    dialog.m_nCurStyle = 1;
    // With the lock set, index 1 stays the current style; without it, the editor falls back to the
    // first item, as an earlier test shows.
    dialog.m_bLockStyle = TRUE;
    RunEditor(dialog, {[](CTextStylesDlg& d) {
        EXPECT_EQ(StyleList(d)->currentRow(), -1) << "no listed style stands for the lyric one";
        // With no row selected, the example and the colour button have to follow the current
        // style, not the list. Otherwise the colour would go to another style.
        EXPECT_EQ(d.m_example.m_nStyle, 1);
        DialogDriver::AcceptColour(QColor(0, 0, 255));
        DialogDriver::Click(d, CTextStylesDlg::kColorId);
    }});
    EXPECT_EQ(dialog.m_nCurStyle, 1);
    // Colours are stored with red in the lowest byte and blue in the third, so pure blue is
    // 0xFF0000.
    EXPECT_EQ(styles.GetAt(1).colour, 0xFF0000u);
    EXPECT_EQ(styles.GetAt(0).colour, 0u) << "the default style is left alone";
}

TEST_F(CTextStylesDlgTest, FrameColourAndFontChangeTheSelectedStyle)
{
    CETextStyleMgr styles = TenStyles();
    styles.ElementAt(6).flags = 0x100;   // a higher bit the editor carries along
    CTextStylesDlg dialog(&styles, "Let's make music!");
    dialog.m_nCurStyle = 6;
    RunEditor(dialog, {[](CTextStylesDlg& d) {
                           auto* frame = d.HandleWidget()->findChild<QCheckBox*>("checkBoxFrame");
                           auto* shape = d.HandleWidget()->findChild<QComboBox*>("cbFrameType");
                           EXPECT_FALSE(shape->isEnabled());
                           // Ticking the frame box is what enables the choice of shape, so the
                           // shape can be set only after this click.
                           frame->click();
                           EXPECT_TRUE(shape->isEnabled());
                           shape->setCurrentIndex(1);
                           // The frame and its shape set the low bits, 0x3, and the 0x100 from
                           // before must survive: 0x100 + 0x3 = 0x103. Writing the flags anew from
                           // the two controls would lose it.
                           EXPECT_EQ(d.m_styles.GetAt(6).flags, 0x103);
                           DialogDriver::AcceptColour(QColor(255, 0, 0));
                           DialogDriver::Click(d, CTextStylesDlg::kColorId);
                           EXPECT_EQ(d.m_styles.GetAt(6).colour, 0x0000FFu);
                           AcceptFontDialog(24);
                           DialogDriver::Click(d, CTextStylesDlg::kFontId);
                           EXPECT_EQ(d.m_styles.GetAt(6).colour, 0x0000FFu) << "the font dialog keeps the colour";
                           EXPECT_NE(d.m_styles.GetAt(6).height, -20) << "the chosen font, 24 points";
                       },
                       [](CTextStylesDlg& d) {
                           // The example: red text inside a rectangle on white.
                           const QImage picture =
                               d.GetDlgItem(CTextStylesDlg::kExampleId)->HandleWidget()->grab().toImage();
                           int red = 0;
                           for (int y = 0; y < picture.height(); ++y)
                               for (int x = 0; x < picture.width(); ++x) {
                                   const QColor c = picture.pixelColor(x, y);
                                   // The limits are loose because smoothed letter edges blend red
                                   // with white; pixels that are clearly red are counted.
                                   red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
                               }
                           EXPECT_GT(red, 100);
                           int edge = 0;
                           // A strip 6 pixels wide and 16 rows high at the left border. A vertical
                           // line one pixel wide gives 16 dark pixels, so more than 10 means a
                           // line running down most of the strip.
                           for (int y = 12; y < 28; ++y)
                               for (int x = 0; x < 6; ++x)
                                   edge += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
                           EXPECT_GT(edge, 10) << "the frame's left edge";
                           // A point ten pixels in from the lower right corner shows the plain
                           // background.
                           EXPECT_EQ(picture.pixelColor(picture.width() - 10, picture.height() - 10), QColor(Qt::white));
                           DialogDriver::SaveScreenshot(d, "text-style-editor-framed-red.png");
                       }});
    // After OK the changes made in the editor's working table are in the table it was opened on.
    EXPECT_EQ(styles.GetAt(6).flags, 0x103);
    EXPECT_EQ(styles.GetAt(6).colour, 0x0000FFu);
}

TEST_F(CTextStylesDlgTest, SaveStyleAddsOrAsksBeforeOverwritingAndLoadSkipsIdenticalStyles)
{
    CETextStyleMgr styles = TenStyles();
    CTextStylesDlg dialog(&styles, "");
    dialog.m_nCurStyle = 7;
    std::string added, question;
    RunEditor(dialog, {[&](CTextStylesDlg& d) {
                           // The library is empty at first, so this save adds Brass and reports
                           // it. The handler is set before the click because the box opens during
                           // it.
                           AnswerQtMessageBox(QMessageBox::Ok, &added);
                           DialogDriver::Click(d, CTextStylesDlg::kSaveId);
                           // The style now differs from the saved one under the same name, so the
                           // later check can tell whether the library was overwritten.
                           d.m_styles.ElementAt(7).height = -50;
                           AnswerQtMessageBox(QMessageBox::No, &question);
                           DialogDriver::Click(d, CTextStylesDlg::kSaveId);
                       }},
                  IDCANCEL);
    EXPECT_EQ(added, "Brass has been successfully added to text styles library and can be imported to each LNF document.");
    EXPECT_EQ(question, "Text style named Brass already exists in library. Do you want to overwrite the old style with "
                        "the new one?");
    {
        // The editor was cancelled, yet the library holds the style: saving takes effect at once
        // and does not wait for OK. The inner block ends this object's life before the second
        // editor loads from the library.
        CETextStyleLib library;
        ASSERT_EQ(library.GetSize(), 1);
        // -21 is the height Brass had when first saved; the -50 would be here if the answer No had
        // been ignored.
        EXPECT_EQ(library.GetAt(0).height, -21) << "No keeps the saved style";
        // Beside it: Brass in bold only, and a new style.
        tagETextStyle bold = library.GetAt(0);
        // The copy has the same name and differs in weight alone, which the load below must still
        // treat as a style the table already has.
        bold.weight = 700;
        library.Add(bold);
        library.Add(UserStyle("Voices", -14));
    }
    CETextStyleMgr target = TenStyles();
    CTextStylesDlg loader(&target, "");
    loader.m_nCurStyle = 8;
    // The lock fixes which style is current, so choosing, adding and deleting are disabled. Saving
    // and loading stay enabled, as neither changes the selection.
    loader.m_bLockStyle = TRUE;
    RunEditor(loader, {[](CTextStylesDlg& d) {
                  EXPECT_FALSE(Enabled(d, CTextStylesDlg::kListId));
                  EXPECT_FALSE(Enabled(d, CTextStylesDlg::kAddId));
                  EXPECT_FALSE(Enabled(d, CTextStylesDlg::kDeleteId));
                  EXPECT_TRUE(Enabled(d, CTextStylesDlg::kSaveId));
                  EXPECT_TRUE(Enabled(d, CTextStylesDlg::kLoadId));
                  // The library dialog is recognised as a modal dialog other than the editor
                  // itself; while the editor is still on top the handler answers false.
                  DialogDriver::WhenModal([&d](QWidget*) {
                      auto* library = DialogDriver::ModalDialog();
                      if (library == nullptr || library == &d)
                          return false;
                      auto* list = library->HandleWidget()->findChild<QListWidget*>("listWidget");
                      // Brass, its bold copy and Voices. All three are selected, so it is the load
                      // and not the choice that leaves styles out.
                      EXPECT_EQ(list->count(), 3);
                      for (int row = 0; row < list->count(); ++row)
                          list->item(row)->setSelected(true);
                      DialogDriver::Click(*library, IDOK);
                      return true;
                  });
                  DialogDriver::Click(d, CTextStylesDlg::kLoadId);
                  // Ten styles and one new one. Both entries named Brass are skipped, the bold one
                  // included.
                  EXPECT_EQ(d.m_styles.GetSize(), 11) << "only Voices is new";
                  EXPECT_EQ(StyleList(d)->currentItem()->text(), QString("Woodwind")) << "the lock keeps the selection";
              }});
    ASSERT_EQ(target.GetSize(), 11);
    EXPECT_EQ(Names(target)[10], "Voices");
    EXPECT_EQ(loader.m_nCurStyle, 8);
}

// One part, one measure with five texts of the styles 7, 8, 9, 9 and 6;
// the last is selected.
class CTextStylesCommandTest : public ::testing::Test {
protected:
    // The transaction is given the addresses of the document and the history, and it takes the
    // document's id counter, so both must exist before it.
    CTextStylesCommandTest() : transaction(&document, &history, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        // Score and history are tied to the document before the first edit, and the ten styles are
        // in place before a text refers to them.
        score.SetDocument(&document);
        history.SetDocument(&document);
        score.GetTextStyles() = TenStyles();
        transaction.Begin(1);
        score.InsertPart(transaction, 0);
        CMeasure* measure = score.GetPart(0)->GetSystemManager()->GetStaff(0)->GetMeasure(0);
        int i = 0;
        for (int style : {7, 8, 9, 9, 6}) {
            // The counter goes up before the multiplication, so the five texts get the positions
            // 0x1000 to 0x5000.
            CTextChunk* text = CTextChunk::Insert(transaction, *measure, 0x1000 * ++i);
            CTextData data = text->GetData();
            data.styleIndex = style;
            text->SetDataRaw(data);
            texts.push_back(text);
        }
        transaction.End();
        // The last text, with style 6, is the selected one and so the one that receives the style
        // chosen in the editor.
        texts.back()->Select();
    }
    // The style index of each text in the order of insertion, so results can be compared as a
    // whole with the list 7, 8, 9, 9, 6.
    std::vector<int> TextStyles() const
    {
        std::vector<int> styles;
        for (const CTextChunk* text : texts)
            styles.push_back(text->GetData().styleIndex);
        return styles;
    }
    // Runs the command with the steps and answers what it returned. No closing click is added,
    // unlike in RunEditor, so the steps themselves have to end with OK or Cancel.
    int RunCommand(const std::vector<std::function<void(CTextStylesDlg&)>>& steps, int initial = 0)
    {
        std::vector<DialogDriver::Step> posted;
        for (const auto& step : steps)
            posted.push_back([step] {
                // The command creates its dialog itself, so a step cannot hold a reference to it
                // and looks it up as the modal dialog.
                auto* dialog = dynamic_cast<CTextStylesDlg*>(DialogDriver::ModalDialog());
                ASSERT_NE(dialog, nullptr) << "the editor is not open";
                step(*dialog);
            });
        // Neither a style index nor the -1 of a cancelled editor, so a command that never returned
        // a result can be told from both.
        int result = -2;
        driver.RunCommand([&] { result = CTextStylesCommand(score, transaction).Run(initial, false); }, std::move(posted));
        return result;
    }

    DialogDriver driver;
    // Members are constructed in the order of declaration: document and history have to stay above
    // the transaction, which is built from them.
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
    std::vector<CTextChunk*> texts;
};

TEST_F(CTextStylesCommandTest, CancelAfterChangesLeavesTheScoreAndTheHistoryAlone)
{
    driver.AnswerMessageBox(IDOK);
    // The count is taken here because the fixture has already run a transaction; what matters is
    // the difference the command makes.
    const int steps = history.GetUndoCount();
    const auto names = Names(score.GetTextStyles());
    EXPECT_EQ(RunCommand({[](CTextStylesDlg& d) {
                  EXPECT_EQ(d.m_strExample, CString("Let's make music!"));
                  SelectStyle(d, 7);
                  DialogDriver::Click(d, CTextStylesDlg::kDeleteId);
                  // Changes the editor's working table directly. That the score's style 2 keeps
                  // its colour shows that the two are separate tables.
                  d.m_styles.ElementAt(2).colour = 0xFF;
                  DialogDriver::Click(d, IDCANCEL);
              }}),
              -1);
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(Names(score.GetTextStyles()), names);
    EXPECT_EQ(score.GetTextStyles().GetAt(2).colour, 0u);
    EXPECT_EQ(TextStyles(), (std::vector<int>{7, 8, 9, 9, 6}));
}

TEST_F(CTextStylesCommandTest, DeletedStylesMoveTheirTextsAndTheChoiceGoesToTheSelectionInOneStep)
{
    driver.AnswerMessageBox(IDOK);
    driver.AnswerMessageBox(IDOK);
    const int steps = history.GetUndoCount();
    // A copy, not a reference, as the command changes the score's own table and the undo is
    // compared with this state.
    const CETextStyleMgr before = score.GetTextStyles();
    const int chosen = RunCommand({[](CTextStylesDlg& d) {
        SelectStyle(d, 7);
        DialogDriver::Click(d, CTextStylesDlg::kDeleteId);
        // With Brass gone, Drums is at working index 8, so this deletes slot 9.
        SelectStyle(d, 8);
        DialogDriver::Click(d, CTextStylesDlg::kDeleteId);
        // A new style, chosen for the selected text.
        AcceptFontDialog(40);
        AnswerNameDialogs({{"", "Soloist"}});
        // Eight styles are left after the deletions, so Soloist gets working index 8 in the editor
        // and becomes the current style.
        DialogDriver::Click(d, CTextStylesDlg::kAddId);
        DialogDriver::Click(d, IDOK);
    }});
    // The answer is a slot of the score's table: slots 0 to 9 keep their records, the deleted ones
    // too, so working index 8 is answered as 10.
    EXPECT_EQ(chosen, 10);
    // The text of Brass and the two of Drums fall back to the default style 0, the text of
    // Woodwind keeps 8, and the selected text goes from 6 to the new style 10.
    EXPECT_EQ(TextStyles(), (std::vector<int>{0, 8, 0, 0, 10}));
    const CETextStyleMgr& after = score.GetTextStyles();
    ASSERT_EQ(after.GetSize(), 11);
    EXPECT_EQ(Names(after)[7], "Brass") << "the records of deleted styles stay";
    EXPECT_EQ(Names(after)[9], "Drums");
    EXPECT_EQ(Names(after)[10], "Soloist");
    // The table, the moved texts and the selected text make one step together, so a single undo
    // takes back all of it.
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(history.GetStepNames(57643).front(), CString("Change text styles"));

    // The undo brings back the texts' indexes and the table's names together; a text left at 10
    // would refer to a style the restored table does not have.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(TextStyles(), (std::vector<int>{7, 8, 9, 9, 6}));
    EXPECT_EQ(Names(score.GetTextStyles()), Names(before));
    // The redo has to reach the same indexes again without opening the editor.
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(TextStyles(), (std::vector<int>{0, 8, 0, 0, 10}));
}

} // namespace
} // namespace jx::test
