// "Expression": the table of terms, its reading rules, and the dialog's
// languages and definitions.
#include "CExpressionDlg.h"

#include "Controls/CComboBox.h"
#include "DialogDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace jx::test {
namespace {

// Copies into a std::string so that gtest compares and prints the characters. Two plain char
// pointers would be compared by address.
std::string Text(const CString& text) { return static_cast<const char*>(text); }

TEST(ExpressionTableTest, TheBuiltInTableHoldsFourSectionsOfTermsWithGlosses)
{
    ExpressionList list;
    LoadExpressionTable(list, kExpressionTablePath);
    // The language value is used directly as an array index, so the four languages must number 0
    // to 3. The order is Italian, German, French, English. The dialog tests below meet the same
    // totals as combo box counts: 145 for Italian, 66 for German, 28 for French and 212 for
    // English.
    std::array<int, 4> counts{};
    for (const ExpressionRecord& record : list)
        ++counts[static_cast<std::size_t>(record.language)];
    EXPECT_EQ(counts, (std::array<int, 4>{145, 66, 28, 212}));
    for (const ExpressionRecord& record : list) {
        EXPECT_FALSE(record.term.IsEmpty());
        // Checks both directions at once: an English record must have no definition, and a record
        // of another language must have one.
        EXPECT_EQ(record.definition.IsEmpty(), record.language == expressionEnglish) << Text(record.term);
        EXPECT_NE(Text(record.term), "new") << "the short line is no record";
        EXPECT_NE(Text(record.term), "or");
    }
    EXPECT_EQ(Text(FindExpressionDefinition(list, "a capriccio")), "in a humorous manner");
    EXPECT_EQ(Text(FindExpressionDefinition(list, "BEWEGT")), "agitated");
    EXPECT_EQ(Text(FindExpressionDefinition(list, "doux")), "soft, light");
    EXPECT_EQ(Text(FindExpressionDefinition(list, "D\xC3\x84MPFER")), "mute") << "Latin-1 read as UTF-8, any case";
    // The literal is split because a hex escape takes every hex digit that follows. Unsplit, the c
    // of "clatant" would be read as part of the escape.
    EXPECT_EQ(FindExpressionLanguage(list, "\xC3\xA9" "clatant"), expressionFrench);
    EXPECT_EQ(FindExpressionLanguage(list, "soft, light"), expressionEnglish);
    // An unknown term also yields Italian, so this result alone does not tell a caller that the
    // term was found.
    EXPECT_EQ(FindExpressionLanguage(list, "nowhere"), expressionItalian);
}

TEST(ExpressionTableTest, LinesAreTrimmedShortOnesSkippedAndHeadersSwitchTheLanguage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("terms.mdt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Six of these lines are not headers, and four become records. "ab|" and "nur" have three
    // characters and are dropped, while "xy|z" has four once its blanks and carriage return are
    // trimmed, and is kept. The byte F6 is a Latin-1 letter, which must come back as the UTF-8
    // pair C3 B6.
    file.write("  first|before any header  \n"
               "@GERMAN\n"
               "ab|\n"
               "nur\n"
               "sch\xF6n|beautiful|really\n"
               "@Klingon\n"
               "no bar at all\n"
               "@English\r\n"
               "  xy|z \r\n");
    // Closing flushes QFile's buffer, so the loader finds the whole text on disk.
    file.close();
    ExpressionList list;
    LoadExpressionTable(list, path);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].language, expressionItalian);
    EXPECT_EQ(Text(list[0].definition), "before any header");
    EXPECT_EQ(Text(list[1].term), "sch\xC3\xB6n");
    // Only the first bar separates term from definition; later bars belong to the definition.
    EXPECT_EQ(Text(list[1].definition), "beautiful|really");
    EXPECT_EQ(list[2].language, expressionGerman) << "an unknown header keeps the language";
    // A line without a bar becomes a definition with an empty term.
    EXPECT_EQ(Text(list[2].term), "");
    EXPECT_EQ(Text(list[2].definition), "no bar at all");
    EXPECT_EQ(list[3].language, expressionEnglish);
    EXPECT_EQ(Text(list[3].term), "xy");

    // The list still holds four records here, so this shows that a failed load empties it and
    // leaves no old terms behind.
    LoadExpressionTable(list, folder.filePath("missing.mdt"));
    EXPECT_TRUE(list.empty());
}

class CExpressionDlgTest : public ::testing::Test {
protected:
    // The language is static and outlives each dialog. Resetting it before and after keeps one
    // test's choice out of the next.
    void SetUp() override { CExpressionDlg::s_nLanguage = expressionItalian; }
    void TearDown() override { CExpressionDlg::s_nLanguage = expressionItalian; }

    static QComboBox* Combo(CExpressionDlg& d)
    {
        return qobject_cast<QComboBox*>(d.GetDlgItem(CExpressionDlg::kTextId)->HandleWidget());
    }
    static QString Definition(CExpressionDlg& d)
    {
        return qobject_cast<QLabel*>(d.GetDlgItem(CExpressionDlg::kDefinitionId)->HandleWidget())->text();
    }
    static QAbstractButton* Radio(CExpressionDlg& d, int id)
    {
        return qobject_cast<QAbstractButton*>(d.GetDlgItem(id)->HandleWidget());
    }
    static void Type(CExpressionDlg& d, const char* text)
    {
        QLineEdit* edit = Combo(d)->lineEdit();
        // With everything selected, the first key replaces the old text. Real key events make the
        // field react as it does to a user.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    INT_PTR Run(CExpressionDlg& dialog, const std::function<void(CExpressionDlg&)>& steps, int button = IDOK)
    {
        DialogDriver driver;
        // The steps run while the dialog is open, and the button is clicked last, so they can
        // still read the controls.
        return driver.Run(dialog, {[&] {
                              steps(dialog);
                              DialogDriver::Click(dialog, button);
                          }});
    }
};

TEST_F(CExpressionDlgTest, TheFirstRecordDefinesATermWhateverLanguageIsChosen)
{
    CExpressionDlg dialog;
    Run(dialog, [](CExpressionDlg& d) {
        EXPECT_EQ(Combo(d)->count(), 145);
        QTest::mouseClick(Radio(d, CExpressionDlg::kFrenchId), Qt::LeftButton);
        EXPECT_EQ(Combo(d)->count(), 28);
        EXPECT_EQ(Combo(d)->itemText(0), QString("bien"));
        for (const char* typed : {"come", "COME", "cOmE"}) {
            Type(d, typed);
            EXPECT_EQ(Definition(d), QString("like, as")) << typed;
        }
        // Finding a definition does not move the language choice: French stays checked while
        // "come" is typed.
        EXPECT_TRUE(Radio(d, CExpressionDlg::kFrenchId)->isChecked());
        Combo(d)->setCurrentIndex(3);   // "doux"
        EXPECT_EQ(Definition(d), QString("soft, light"));
    });
    EXPECT_EQ(Text(dialog.m_strText), "doux");
    EXPECT_EQ(CExpressionDlg::s_nLanguage, expressionFrench) << "the language stays for the next opening";
}

TEST_F(CExpressionDlgTest, OpeningOnATermChoosesItsLanguage)
{
    CExpressionDlg dialog;
    dialog.m_strText = "bewegt";
    Run(dialog, [](CExpressionDlg& d) {
        EXPECT_TRUE(Radio(d, CExpressionDlg::kGermanId)->isChecked());
        EXPECT_EQ(Combo(d)->count(), 66);
        EXPECT_EQ(Combo(d)->currentText(), QString("bewegt"));
        EXPECT_EQ(Definition(d), QString("agitated"));
        DialogDriver::SaveScreenshot(d, "expression-german.png");
    });
    EXPECT_EQ(CExpressionDlg::s_nLanguage, expressionGerman);

    // The first dialog left German as the remembered language. Italian checked here therefore
    // comes from the fallback for unknown terms, not from the last choice.
    CExpressionDlg unknown;
    unknown.m_strText = "quasi niente";
    Run(
        unknown,
        [](CExpressionDlg& d) {
            EXPECT_TRUE(Radio(d, CExpressionDlg::kItalianId)->isChecked());
            EXPECT_EQ(Definition(d), QString());
            EXPECT_EQ(Combo(d)->currentText(), QString("quasi niente"));
        },
        IDCANCEL);
}

TEST_F(CExpressionDlgTest, EnglishOffersTheGlossesWithoutDefinitionsAndKeepsTheTypedText)
{
    CExpressionDlg dialog;
    Run(dialog, [](CExpressionDlg& d) {
        Type(d, "my own words");
        QTest::mouseClick(Radio(d, CExpressionDlg::kEnglishId), Qt::LeftButton);
        EXPECT_EQ(Combo(d)->count(), 212);
        // Changing the language refills the list, which must not replace what the user typed.
        EXPECT_EQ(Combo(d)->currentText(), QString("my own words")) << "the text stays in the field";
        EXPECT_EQ(Combo(d)->findText("new"), -1) << "lines of three characters are no terms";
        EXPECT_EQ(Combo(d)->findText("or"), -1);
        Combo(d)->setCurrentIndex(Combo(d)->findText("soft, light"));
        EXPECT_EQ(Definition(d), QString());
    });
    // Also proves that findText found the entry above. An index of -1 would have left the
    // definition empty too, but not this text.
    EXPECT_EQ(Text(dialog.m_strText), "soft, light");
}

} // namespace
} // namespace jx::test
