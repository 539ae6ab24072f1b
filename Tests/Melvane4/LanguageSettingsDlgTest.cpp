// The first start's language chooser: the languages in order, the current
// one shown, and the shown name stored by OK and by closing the window.
#include "CLanguageSettingsDlg.h"

#include "CLanguageManager.h"
#include "DialogDriver.h"
#include "Melvane4TestApp.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// The manager belongs to the one application of the process, so each test stores the language it
// starts from and the fixture puts English back afterwards, even when an ASSERT ended the test
// early.
class LanguageSettingsDlgTest : public ::testing::Test {
protected:
    void TearDown() override { languages.SetLanguage(CLanguageManager::kEnglish); }

    // Searches all descendants of the window and gives null if there is no combo box. The tests
    // call it from the driver's steps, while the dialog is running.
    static QComboBox* Combo(CDialog& dialog) { return dialog.m_pWindowWidget->findChild<QComboBox*>(); }

    CLanguageManager& languages = TestApp().GetLanguageManager();
};

TEST_F(LanguageSettingsDlgTest, ClosingByTheFrameStoresTheShownLanguageAndCancels)
{
    // With no language stored beforehand, the German read at the end can only have come from the
    // dialog.
    languages.SetLanguage(CLanguageManager::kNone);
    CLanguageSettingsDlg dialog(languages, nullptr);
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {[&] {
                                          QComboBox* combo = Combo(dialog);
                                          // A failed ASSERT leaves this lambda only; the checks
                                          // after Run belong to the test body.
                                          ASSERT_NE(combo, nullptr);
                                          ASSERT_EQ(combo->count(), 2);
                                          EXPECT_EQ(combo->itemText(0), "English");
                                          EXPECT_EQ(combo->itemText(1), "Deutsch");
                                          combo->setCurrentIndex(1);
                                          DialogDriver::SaveScreenshot(dialog, "language-settings.png");
                                          dialog.m_pWindowWidget->close();
                                      }});
    // The result says cancel although the choice was stored, so a caller cannot take IDCANCEL to
    // mean that the language is unchanged.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(languages.GetLanguage(), CLanguageManager::kGerman);
}

TEST_F(LanguageSettingsDlgTest, OkStoresTheChoiceAndTheCurrentLanguageIsShown)
{
    // German is the second entry, so showing it proves that the stored language is selected and
    // not simply index 0.
    languages.SetLanguage(CLanguageManager::kGerman);
    CLanguageSettingsDlg dialog(languages, nullptr);
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {[&] {
                                          EXPECT_EQ(Combo(dialog)->currentText(), "Deutsch");
                                          Combo(dialog)->setCurrentIndex(0);
                                          DialogDriver::Click(dialog, IDOK);
                                      }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(languages.GetLanguage(), CLanguageManager::kEnglish);
}

TEST_F(LanguageSettingsDlgTest, TheFirstStartAsksOnlyWithoutALanguage)
{
    languages.SetLanguage(CLanguageManager::kEnglish);
    // No driver is set up here, because no dialog may open.
    EXPECT_FALSE(AskInterfaceLanguage(languages));

    languages.SetLanguage(CLanguageManager::kNone);
    DialogDriver driver;
    bool asked = false;
    driver.RunCommand([&] { asked = AskInterfaceLanguage(languages); },
                      {[] {
                          // AskInterfaceLanguage creates the dialog itself, so the step has to
                          // fetch it as the current modal one.
                          CDialog* dialog = DialogDriver::ModalDialog();
                          ASSERT_NE(dynamic_cast<CLanguageSettingsDlg*>(dialog), nullptr);
                          DialogDriver::Click(*dialog, IDOK);
                      }});
    EXPECT_TRUE(asked);
    EXPECT_EQ(languages.GetLanguage(), CLanguageManager::kEnglish) << "the first language is shown first";
}

} // namespace
} // namespace jx::test
