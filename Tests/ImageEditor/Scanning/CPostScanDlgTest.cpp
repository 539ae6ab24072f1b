#include "CPostScanDlg.h"
#include "DialogDriver.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// The choice after a scan lists its buttons as the form does, the save
// first and the default, whatever the platform's order of button roles;
// each ends the dialog with its own result.
TEST(PostScanDlg, ButtonsStandInTheFormsOrderAndEndWithTheirResults)
{
    const std::pair<const char*, INT_PTR> cases[] = {
        {"btnSaveAs", IDOK}, {"btnOpen", CPostScanDlg::kOpenId}, {"btnCancel", IDCANCEL}};
    for (const auto& [name, result] : cases) {
        SCOPED_TRACE(name);
        CPostScanDlg dialog;
        DialogDriver driver;
        const INT_PTR answer = driver.Run(dialog, {[&, name = name] {
            QWidget* form = dialog.HandleWidget();
            std::vector<int> tops;
            for (const char* button : {"btnSaveAs", "btnOpen", "btnCancel"})
                tops.push_back(form->findChild<QPushButton*>(QLatin1String(button))->mapTo(form, QPoint()).y());
            EXPECT_TRUE(tops[0] < tops[1] && tops[1] < tops[2]) << tops[0] << " " << tops[1] << " " << tops[2];
            EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("btnSaveAs"))->isDefault());
            DialogDriver::SaveScreenshot(dialog, "post-scan-dialog.png");
            form->findChild<QPushButton*>(QLatin1String(name))->click();
        }});
        EXPECT_EQ(answer, result);
    }
}

} // namespace
} // namespace jx::test
