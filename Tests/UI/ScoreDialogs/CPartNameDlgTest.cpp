#include "CPartNameDlg.h"
#include "DialogDriver.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>

namespace jx::test {
namespace {

QLineEdit* NameEdit(CDialog& dialog)
{
    return dialog.HandleWidget()->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
}

TEST(CPartNameDlg, ProposesTheTextUpToItsLastPoint)
{
    EXPECT_EQ(CPartNameDlg::ProposeName("Score.page1.tif"), CString("Score.page1"));
    EXPECT_EQ(CPartNameDlg::ProposeName("Score page 1"), CString("Score page 1"));
    EXPECT_EQ(CPartNameDlg::ProposeName(".tif"), CString(""));
}

// Up to 64 characters pass; a longer name is refused on OK with the length
// message, and the dialog stays open.
TEST(CPartNameDlg, AcceptsNamesUpTo64CharactersAndRefusesLongerOnes)
{
    struct Case {
        int length;
        bool accepted;
    };
    for (const Case& entry : {Case{0, true}, Case{64, true}, Case{65, false}}) {
        SCOPED_TRACE(entry.length);
        const QString name(entry.length, QLatin1Char('a'));
        CPartNameDlg dialog;
        dialog.m_strName = "Score.page1";
        DialogDriver driver;
        if (!entry.accepted)
            driver.AnswerMessageBox(IDOK);
        std::vector<DialogDriver::Step> steps;
        steps.push_back([&] {
            QLineEdit* edit = NameEdit(dialog);
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QStringLiteral("Score.page1"));
            DialogDriver::SaveScreenshot(dialog, "part-name-dialog.png");
            edit->setText(name);
            DialogDriver::Click(dialog, IDOK);
        });
        if (!entry.accepted)
            steps.push_back([&] {
                EXPECT_TRUE(dialog.HandleWidget()->isVisible()) << "the dialog stays open";
                NameEdit(dialog)->setText(QStringLiteral("Violin"));
                DialogDriver::Click(dialog, IDOK);
            });
        EXPECT_EQ(driver.Run(dialog, steps), IDOK);
        if (entry.accepted) {
            EXPECT_TRUE(driver.MessageBoxes().empty());
            EXPECT_EQ(std::string(dialog.m_strName), name.toStdString());
        } else {
            ASSERT_EQ(driver.MessageBoxes().size(), 1u);
            EXPECT_EQ(driver.MessageBoxes().front(), "Please enter text shorter than 64 characters");
            EXPECT_EQ(dialog.m_strName, CString("Violin"));
        }
    }
}

TEST(CPartNameDlg, HeightIsFixed)
{
    CPartNameDlg dialog;
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                   QWidget* widget = dialog.HandleWidget();
                   EXPECT_EQ(widget->minimumHeight(), widget->maximumHeight());
                   EXPECT_LT(widget->minimumWidth(), widget->maximumWidth());
                   DialogDriver::Click(dialog, IDCANCEL);
               }});
}

} // namespace
} // namespace jx::test
