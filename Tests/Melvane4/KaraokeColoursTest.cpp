// The karaoke colours are program preferences kept in the profile of the
// program's own application object, so they are tested under it.
#include "AfxState.h"
#include "CString.h"
#include "CWinApp.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"
#include "Themes/KaraokeColorOptions.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

constexpr UINT kKaraokeOptionIds[] = {1445, 1446, 1447, 8385, 8386, 8387};

class KaraokeColoursTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = *GetSettingsApp();
        ForgetStoredColours();
    }
    void TearDown() override
    {
        *GetSettingsApp() = m_previous;
        ForgetStoredColours();
    }

    static void ForgetStoredColours()
    {
        for (UINT id : kKaraokeOptionIds) {
            CString entry;
            entry.Format("%x", id);
            AfxGetApp()->WriteProfileString("Settings", entry, nullptr);
        }
    }

    IPropertiesOwner* m_previous = nullptr;
};

// Each start registers the options as the program does and reads the stored
// values back from the profile.
TEST_F(KaraokeColoursTest, ReadableDefaultsUntilStoredAndStoredColoursAfterARestart)
{
    const CTheme* theme = GetCurrentTheme();
    ASSERT_NE(theme, nullptr);
    {
        IPropertiesOwner program;
        RegisterProgramOptions(program, RegisterKaraokeColorOptions);
        *GetSettingsApp() = &program;
        EXPECT_EQ(theme->GetKaraokeColor(0), RGB(0xff, 0xff, 0xff));
        EXPECT_EQ(theme->GetKaraokeColor(1), RGB(0x0b, 0x74, 0xc3));
        EXPECT_EQ(theme->GetKaraokeColor(2), RGB(0x3a, 0x39, 0x3a));
        // The dark theme's options: its background, the same blue, its text.
        EXPECT_EQ(program.GetPrefDWord(8385), RGB(0x1e, 0x1e, 0x1e));
        EXPECT_EQ(program.GetPrefDWord(8386), RGB(0x0b, 0x74, 0xc3));
        EXPECT_EQ(program.GetPrefDWord(8387), RGB(0xdd, 0xdd, 0xdd));
        theme->SetKaraokeColor(1, RGB(200, 10, 20));
        theme->SetKaraokeColor(7, RGB(250, 250, 210));   // any other index is the background
        *GetSettingsApp() = m_previous;
    }
    IPropertiesOwner restarted;
    RegisterProgramOptions(restarted, RegisterKaraokeColorOptions);
    *GetSettingsApp() = &restarted;
    EXPECT_EQ(theme->GetKaraokeColor(0), RGB(250, 250, 210));
    EXPECT_EQ(theme->GetKaraokeColor(1), RGB(200, 10, 20));
    EXPECT_EQ(theme->GetKaraokeColor(2), RGB(0x3a, 0x39, 0x3a));
    EXPECT_EQ(restarted.GetPrefDWord(8386), RGB(0x0b, 0x74, 0xc3));

    // The options are the program's own: without them the colours read 0.
    IPropertiesOwner bare;
    RegisterProgramOptions(bare);
    *GetSettingsApp() = &bare;
    EXPECT_EQ(theme->GetKaraokeColor(1), 0u);
}

} // namespace
} // namespace jx::test
