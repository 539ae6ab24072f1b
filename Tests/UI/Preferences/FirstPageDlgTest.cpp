// The header dialog on its own: the first character typed ticks a line's
// box, font and colour dialogs change only what they accept, and Cancel.
#include "CFirstPageDlg.h"
#include "DialogDriver.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace jx::test {
namespace {

using HeaderDlg = CFirstPageDlg;

LOGFONT HeaderFont(const char* face, LONG height)
{
    // Zeroing the structure also ends the face name: strncpy copies at most one character less
    // than the array holds, so the last one stays NUL.
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = 400;
    std::strncpy(font.lfFaceName, face, sizeof font.lfFaceName - 1);
    return font;
}

// Called before the dialog is created, so that its controls start from these values. The bytes of
// each colour differ, so a swapped channel would show.
void FillHeader(CFirstPageDlg& dialog)
{
    dialog.m_strTitle = "Sonata";
    dialog.m_strComposer = "Someone";
    dialog.m_strPartName = "Violin";
    dialog.m_titleFont = HeaderFont("DejaVu Serif", -24);
    dialog.m_composerFont = HeaderFont("DejaVu Sans", -12);
    dialog.m_titleColor = 0x00112233;
    dialog.m_composerColor = 0x00445566;
}

TEST(FirstPageDlgTest, TheFirstCharacterOfALineTicksItsBoxAndEditingNeverUnticks)
{
    CFirstPageDlg dialog(nullptr);
    FillHeader(dialog);
    // The dialog is created but not run modally. The test works on its widgets, calls OnOK itself
    // and reads the answer from m_nResult.
    ASSERT_TRUE(dialog.Create(HeaderDlg::kTemplateId, nullptr));
    EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "Header");
    const struct {
        const char* edit;
        const char* box;
    } kLines[] = {{"lineEditTitle", "checkBoxTitle"},
                  {"lineEditComposer", "checkBoxComposer"},
                  {"lineEditPartName", "checkBoxPartName"}};
    for (const auto& line : kLines) {
        auto* edit = dialog.m_pWindowWidget->findChild<QLineEdit*>(QLatin1String(line.edit));
        auto* box = dialog.m_pWindowWidget->findChild<QCheckBox*>(QLatin1String(line.box));
        box->setChecked(false);
        // The box is unticked before the line is emptied, so this also shows that an empty line
        // does not tick it.
        edit->clear();
        EXPECT_FALSE(box->isChecked()) << line.edit;
        QTest::keyClicks(edit, QStringLiteral("Ab"));
        EXPECT_TRUE(box->isChecked()) << line.edit << ": the first letter";
        // Deleted down to one character: ticked again.
        box->setChecked(false);
        // What counts is a length of one after the change, not typing: going from "Ab" to "A"
        // ticks the box too.
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), "A");
        EXPECT_TRUE(box->isChecked()) << line.edit << ": one character left";
        // More text leaves an unticked box alone; emptying never unticks.
        box->setChecked(false);
        // The text grows from "A" to "Aria" through lengths 2, 3 and 4. None of them is one, so
        // the box stays unticked.
        QTest::keyClicks(edit, QStringLiteral("ria"));
        EXPECT_FALSE(box->isChecked()) << line.edit;
        box->setChecked(true);
        edit->clear();
        EXPECT_TRUE(box->isChecked()) << line.edit;
    }
    dialog.SetDlgItemText(HeaderDlg::kTitleEditId, "Partita");
    dialog.OnOK();
    ASSERT_EQ(dialog.m_nResult, IDOK);
    EXPECT_EQ(dialog.m_strTitle, CString("Partita"));
    // The loop left each box ticked, and OK carries that state into the show flags.
    EXPECT_EQ(dialog.m_bShowTitle, 1);
    EXPECT_EQ(dialog.m_bShowPartName, 1);
}

TEST(FirstPageDlgTest, FontAndColourChangeOnlyWhenTheirDialogIsAccepted)
{
    CFirstPageDlg dialog(nullptr);
    FillHeader(dialog);
    ASSERT_TRUE(dialog.Create(HeaderDlg::kTemplateId, nullptr));
    dialog.m_pWindowWidget->show();
    // A copy taken before any dialog opens, for the byte-by-byte comparison after the rejected
    // font dialog.
    const LOGFONT titleFont = dialog.m_titleFont;
    // Each Qt dialog is answered once it is up.
    const auto answerFont = [](bool accept) {
        DialogDriver::WhenModal([accept](QWidget* modal) {
            auto* fonts = qobject_cast<QFontDialog*>(modal);
            // Returning false says that this modal widget is not the one waited for, so the answer
            // is not spent on it.
            if (fonts == nullptr)
                return false;
            if (accept)
                fonts->accept();
            else
                fonts->reject();
            return true;
        });
    };
    const auto answerColour = [](bool accept, QColor colour) {
        DialogDriver::WhenModal([accept, colour](QWidget* modal) {
            auto* colours = qobject_cast<QColorDialog*>(modal);
            if (colours == nullptr)
                return false;
            // The colour is set even when the dialog is about to be rejected. Otherwise an
            // unchanged title colour would prove nothing.
            colours->setCurrentColor(colour);
            if (accept)
                colours->accept();
            else
                colours->reject();
            return true;
        });
    };

    // The answer must be arranged before the click, since the click opens a modal dialog that has
    // to be closed for the test to go on.
    answerFont(false);
    DialogDriver::Click(dialog, HeaderDlg::kTitleFontId);
    EXPECT_EQ(std::memcmp(&dialog.m_titleFont, &titleFont, sizeof titleFont), 0);
    EXPECT_EQ(dialog.m_titleColor, 0x00112233u);
    answerColour(false, Qt::red);
    DialogDriver::Click(dialog, HeaderDlg::kTitleColorId);
    EXPECT_EQ(dialog.m_titleColor, 0x00112233u);

    answerColour(true, QColor(0x10, 0x20, 0x30));
    DialogDriver::Click(dialog, HeaderDlg::kComposerColorId);
    // Red 0x10 goes into the lowest byte, green 0x20 into the next and blue 0x30 above them.
    EXPECT_EQ(dialog.m_composerColor, 0x00302010u) << "kept as 0x00BBGGRR";
    EXPECT_EQ(dialog.m_titleColor, 0x00112233u);
    // An accepted font dialog keeps the colour it was given with the font.
    answerFont(true);
    DialogDriver::Click(dialog, HeaderDlg::kComposerFontId);
    EXPECT_EQ(dialog.m_composerColor, 0x00302010u);
    // Accepting the composer's font must leave the title's font alone.
    EXPECT_STREQ(dialog.m_titleFont.lfFaceName, "DejaVu Serif");
}

TEST(FirstPageDlgTest, CancelAnswersIdCancel)
{
    CFirstPageDlg dialog(nullptr);
    FillHeader(dialog);
    DialogDriver driver;
    EXPECT_EQ(driver.Run(dialog, {[&] {
                             dialog.SetDlgItemText(HeaderDlg::kTitleEditId, "Other");
                             dialog.OnCancel();
                         }}),
              IDCANCEL);
    // The text typed into the control is dropped: Cancel does not copy the controls into the
    // members.
    EXPECT_EQ(dialog.m_strTitle, CString("Sonata"));
}

} // namespace
} // namespace jx::test
