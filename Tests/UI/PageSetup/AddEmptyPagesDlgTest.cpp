// "Add empty pages" on its own: the numbers it is given, the spin boxes'
// ranges and what OK hands back.
#include "CAddEmptyPagesDlg.h"
#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"

#include <QTest>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Checks the dialog's round trip: fields set before Create() fill the spin boxes, and OnOK()
// copies the boxes back into the same fields. An untouched dialog is looked at first for its
// defaults, and the second one is shown for real so that a screenshot can be taken.
TEST(AddEmptyPagesDlgTest, ShowsTheGivenNumbersWithinTheirRangesAndOkReadsThem)
{
    CAddEmptyPagesDlg fresh(nullptr);
    EXPECT_EQ(fresh.m_nSystems, 3);
    EXPECT_EQ(fresh.m_nMeasures, 3);

    CAddEmptyPagesDlg dialog(nullptr);
    dialog.m_nSystems = 5;
    dialog.m_nMeasures = 4;
    ASSERT_TRUE(dialog.Create(CAddEmptyPagesDlg::kTemplateId, nullptr));
    EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "Add empty pages");
    auto* systems = dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("spinBoxNSystems"));
    auto* measures = dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QStringLiteral("spinBoxNMeasures"));
    ASSERT_NE(systems, nullptr);
    ASSERT_NE(measures, nullptr);
    EXPECT_EQ(systems->value(), 5);
    EXPECT_EQ(measures->value(), 4);
    EXPECT_EQ(systems->minimum(), 1);
    EXPECT_EQ(systems->maximum(), 100);
    EXPECT_EQ(measures->minimum(), 1);
    EXPECT_EQ(measures->maximum(), 10);
    dialog.m_pWindowWidget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.m_pWindowWidget));
    DialogDriver::SaveScreenshot(dialog, "add-empty-pages.png");
    // 250 lies above the maximum, so the box holds 100, and that is what OK must return; 7 is
    // within 1 to 10 and passes unchanged.
    systems->setValue(250);
    EXPECT_EQ(systems->value(), 100);
    measures->setValue(7);
    // The handler is called directly, so the result and fields can be read without a modal loop.
    dialog.OnOK();
    EXPECT_EQ(dialog.m_nResult, IDOK);
    EXPECT_EQ(dialog.m_nSystems, 100);
    EXPECT_EQ(dialog.m_nMeasures, 7);
}

} // namespace
} // namespace jx::test
