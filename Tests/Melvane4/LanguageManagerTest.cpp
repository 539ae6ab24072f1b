// The interface language: names and codes, the stored name read exactly,
// and German without translation files staying English with one warning.
#include "CLanguageManager.h"
#include "Melvane4TestApp.h"
#include "base/Logging.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

TEST(LanguageManager, NamesAndCodesOfTheLanguages)
{
    // The whole vector is compared, so a new language or another order fails here.
    EXPECT_EQ(CLanguageManager::GetLanguages(), (std::vector<quint16>{75, 94}));
    struct Case {
        quint16 language;
        const char* name;
        const char* code;
    };
    // Ids 0 and 31 are not in the list above and must give empty texts, not a fallback to English.
    for (const Case& c : {Case{75, "English", "eng"}, Case{94, "Deutsch", "ger"}, Case{0, "", ""}, Case{31, "", ""}}) {
        EXPECT_EQ(CLanguageManager::GetLanguageName(c.language), CString(c.name)) << c.language;
        EXPECT_EQ(CLanguageManager::GetLanguageCode(c.language), CString(c.code)) << c.language;
    }
}

TEST(LanguageManager, TheStoredNameIsReadExactly)
{
    CLanguageManager& languages = TestApp().GetLanguageManager();
    struct Case {
        const char* stored;
        quint16 language;
    };
    // "deutsch" and "ENGLISH" differ from the stored names in case alone and still read as 0.
    for (const Case& c : {Case{"English", 75}, Case{"Deutsch", 94}, Case{"deutsch", 0}, Case{"ENGLISH", 0},
                          Case{"", 0}, Case{"Français", 0}}) {
        // This writes past the manager, so GetLanguage has to look at the profile again on every
        // pass.
        TestApp().WriteProfileString("Language", "Language", c.stored);
        EXPECT_EQ(languages.GetLanguage(), c.language) << c.stored;
    }
    languages.SetLanguage(0);
    // The default "unset" tells a stored empty name from an entry that is missing.
    EXPECT_EQ(TestApp().GetProfileString("Language", "Language", "unset"), CString(""));
    languages.SetLanguageByName("Deutsch");
    EXPECT_EQ(languages.GetLanguage(), 94);
    languages.SetLanguageByName("Klingon");
    EXPECT_EQ(languages.GetLanguage(), 0);
    // The application is shared by the whole test process, so later tests get English back.
    languages.SetLanguage(75);
}

TEST(LanguageManager, GermanWithoutTranslationFilesStaysEnglishWithOneWarning)
{
    CLanguageManager& languages = TestApp().GetLanguageManager();
    languages.SetLanguage(CLanguageManager::kGerman);
    ApplyLoggingSettings(LoggingSettings{});
    testing::internal::CaptureStderr();
    languages.LoadTranslations();
    // Taken before ResetLogging and the switch back to English, so only output from
    // LoadTranslations is counted.
    const std::string log = testing::internal::GetCapturedStderr();
    ResetLogging();
    languages.SetLanguage(CLanguageManager::kEnglish);
    size_t warnings = 0;
    for (size_t at = log.find(":WARNING:"); at != std::string::npos; at = log.find(":WARNING:", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << log;
    EXPECT_NE(log.find("Translation file not loaded"), std::string::npos);
    // Qt returns the source text when no installed translator knows it.
    EXPECT_EQ(QCoreApplication::translate("MenuDefinitions", "&Open..."), QString("&Open..."));
}

} // namespace
} // namespace jx::test
