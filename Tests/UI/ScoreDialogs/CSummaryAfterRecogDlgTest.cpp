/*
 * Runs the system summary dialog on hand-set counts and checks the text it composes, the state of
 * its buttons and the values it hands back. FillCounts sets the dialog's members before the run,
 * because the text is made from them when the dialog opens. DialogDriver then opens the dialog and
 * executes the given step inside it, and the step's last click closes it. The result code and
 * m_nDoNotShow are therefore read after Run has returned.
 */
#include "CSummaryAfterRecogDlg.h"
#include "DialogDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// 12 systems on 3 pages; the largest, 4 parts, in 10 systems; the smallest,
// 2 parts, in one system on page 3.
void FillCounts(CSummaryAfterRecogDlg& dialog)
{
    dialog.m_nSystems = 12;
    dialog.m_nPages = 3;
    dialog.m_nLargestParts = 4;
    dialog.m_nLargestCount = 10;
    dialog.m_nLargestPage = 1;
    dialog.m_nSmallestParts = 2;
    dialog.m_nSmallestCount = 1;
    dialog.m_nSmallestPage = 3;
}

// Looks the button up by its Qt object name in the dialog's widget tree; the answer is null when
// no button carries that name.
QPushButton* Button(CDialog& dialog, const char* name)
{
    return dialog.HandleWidget()->findChild<QPushButton*>(QLatin1String(name));
}

TEST(CSummaryAfterRecogDlg, SaysHowManySystemsWereFoundAndHowLargeTheyAre)
{
    CSummaryAfterRecogDlg dialog;
    FillCounts(dialog);
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {[&] {
        auto* summary = dialog.HandleWidget()->findChild<QLabel*>(QStringLiteral("summaryLabel"));
        ASSERT_NE(summary, nullptr);
        CString expected;
        // The expected text is put together from string resources: 12 systems on 3 pages, then 4
        // parts in 10 systems. The smallest size occurs once, so its line uses another string that
        // takes the page, 3, instead of a count.
        expected.Format(63032, 12, 3);
        CString line;
        line.Format(63034, 4, 10);
        expected += line;
        line.Format(63035, 2, 3);
        expected += line;
        EXPECT_EQ(summary->text(), QString::fromUtf8(static_cast<const char*>(expected)));
        // The literal texts check the wording of the resources, which the comparison above cannot
        // do because both sides load the same strings.
        EXPECT_TRUE(summary->text().contains(QStringLiteral("12 system(s) found on 3 pages")));
        EXPECT_TRUE(summary->text().contains(QStringLiteral("4 part(s) found in 10 systems")));
        EXPECT_TRUE(summary->text().contains(QStringLiteral("2 part(s) found in 1 system on Page 3")));
        auto* advice = dialog.HandleWidget()->findChild<QLabel*>(QStringLiteral("infoLabel"));
        ASSERT_NE(advice, nullptr);
        EXPECT_TRUE(advice->text().startsWith(QStringLiteral("Light leaking into the margins")));
        EXPECT_TRUE(advice->wordWrap());
        DialogDriver::SaveScreenshot(dialog, "system-report.png");

        // The largest system cannot be looked at: its button does nothing.
        QPushButton* super = Button(dialog, "openSuperSystemButton");
        ASSERT_NE(super, nullptr);
        EXPECT_FALSE(super->isEnabled());
        QTest::mouseClick(super, Qt::LeftButton);
        EXPECT_TRUE(dialog.HandleWidget()->isVisible());

        auto* check = dialog.HandleWidget()->findChild<QCheckBox*>(QStringLiteral("checkBox"));
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->text(), QStringLiteral("Do not show System Reports anymore"));
        // The click goes near the left edge at half height, where the box itself is; the centre of
        // a wide check box may lie outside its clickable area.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QPushButton* open = Button(dialog, "openFileButton");
        ASSERT_NE(open, nullptr);
        EXPECT_TRUE(open->isDefault());
        QTest::mouseClick(open, Qt::LeftButton);
    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_nDoNotShow, 1);
}

TEST(CSummaryAfterRecogDlg, OneLargestSystemIsNamedWithItsPageAndOpenImageEditorEndsWith3)
{
    CSummaryAfterRecogDlg dialog;
    FillCounts(dialog);
    // Turns the first test's cases round: the largest size now occurs once, so its line names page
    // 2, and the smallest occurs 11 times, so its line gives the count.
    dialog.m_nLargestCount = 1;
    dialog.m_nLargestPage = 2;
    dialog.m_nSmallestCount = 11;
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {[&] {
        const QString text = dialog.HandleWidget()->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text();
        EXPECT_TRUE(text.contains(QStringLiteral("4 part(s) found in 1 system on Page 2"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2 part(s) found in 11 systems"))) << text.toStdString();
        QTest::mouseClick(Button(dialog, "openImageEditorButton"), Qt::LeftButton);
    }});
    // This button closes the dialog with a result code of its own, and the check box nobody
    // touched leaves m_nDoNotShow at 0.
    EXPECT_EQ(result, CSummaryAfterRecogDlg::kOpenImageEditor);
    EXPECT_EQ(dialog.m_nDoNotShow, 0);
}

} // namespace
} // namespace jx::test
