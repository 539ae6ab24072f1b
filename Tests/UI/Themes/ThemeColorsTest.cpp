/*
 * Checks the values that the light and dark themes hand out, and then the one theme installed for
 * the whole application. The first tests build CLightTheme and CDarkTheme as plain objects and
 * compare them with tables of expected values, or check that an unknown id throws.
 * CurrentThemeTest works on global state instead: installing a theme changes what GetCurrentTheme
 * returns, the application palette and the slider sheets. Its fixture therefore releases the theme
 * and restores the palette after each test.
 */
#include "Themes/CDarkTheme.h"
#include "Themes/CLightTheme.h"
#include "Themes/CurrentTheme.h"
#include "Themes/ThemeIds.h"

#include "Controls/SliderImageStyle.h"
#include "Options/IPropertiesOwner.h"
#include "Themes/IconStyleSheets.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <stdexcept>

namespace jx {
namespace {

TEST(ThemeColorsTest, EachThemeHasItsColours)
{
    const CLightTheme light;
    const CDarkTheme dark;
    const struct {
        int id;
        const char* light;
        const char* dark;
    } cases[] = {
        {THEME_COLOR_BASE, "#ffffff", "#1e1e1e"},
        {THEME_COLOR_WINDOW, "#ececec", "#3a3a3a"},
        {THEME_COLOR_ACCENT, "#0b74c3", "#494949"},
        {THEME_COLOR_ACCENT_TEXT, "#ececec", "#dddddd"},
        {THEME_COLOR_DARK_DISABLED, "#3a393a", "#4f4f4f"},
        {THEME_COLOR_TOOLTIP_TEXT, "#3a3a3a", "#3a3a3a"},
        {THEME_COLOR_BARLINE_MARKER, "#ffffff", "#999999"},
    };
    for (const auto& c : cases) {
        // QColor::name() gives lower-case #rrggbb without alpha, so the table has to use that form
        // and says nothing about transparency.
        EXPECT_EQ(light.GetColor(c.id).name(), c.light) << c.id;
        EXPECT_EQ(dark.GetColor(c.id).name(), c.dark) << c.id;
    }
    // Highlights come from the platform, whatever the theme.
    const QPalette platform = QGuiApplication::palette();
    // The casts give both list entries the same type, without which the braced list could not be
    // deduced.
    for (const CTheme* theme : {static_cast<const CTheme*>(&light), static_cast<const CTheme*>(&dark)}) {
        EXPECT_EQ(theme->GetColor(THEME_COLOR_HIGHLIGHT), platform.color(QPalette::Active, QPalette::Highlight));
        EXPECT_EQ(theme->GetColor(THEME_COLOR_HIGHLIGHTED_TEXT),
                  platform.color(QPalette::Active, QPalette::HighlightedText));
    }
}

TEST(ThemeColorsTest, UnknownColourIdThrows)
{
    const CLightTheme light;
    try {
        light.GetColor(28);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        // The text is compared word for word, so a lookup that throws the same type with another
        // message fails.
        EXPECT_STREQ(error.what(), "invalid map<K, T> key");
    }
}

TEST(ThemeColorsTest, IconSlotsOfBothThemes)
{
    const CLightTheme light;
    const CDarkTheme dark;
    // The dark theme's slots are the light ones plus 4. States outside 0 to 3 fall back to the
    // first slot: both 4 and -1 give 0 in light and 4 in dark.
    const struct {
        int state;
        int light;
        int dark;
    } cases[] = {{0, 0, 4}, {1, 1, 5}, {2, 2, 6}, {3, 3, 7}, {4, 0, 4}, {-1, 0, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(light.GetIconSlot(c.state), c.light) << c.state;
        EXPECT_EQ(dark.GetIconSlot(c.state), c.dark) << c.state;
    }
}

TEST(ThemeColorsTest, FaderPicturesByKeyAndIndex)
{
    const CLightTheme light;
    const CDarkTheme dark;
    // Both the key and the index select the picture, and the themes may share one: key 647997
    // gives 761 in both at index 0, but 648000 and 648004 at index 5.
    const struct {
        int key;
        int index;
        UINT light;
        UINT dark;
    } cases[] = {
        {647997, 0, 761, 761},       {647997, 5, 648000, 648004}, {1175, 4, 64249, 647943},
        {1175, 1, 669, 647953},      {64712, 3, 64714, 647949},   {647969, 2, 647989, 647993},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(light.GetFaderBitmapId(c.key, c.index), c.light) << c.key << "/" << c.index;
        EXPECT_EQ(dark.GetFaderBitmapId(c.key, c.index), c.dark) << c.key << "/" << c.index;
    }
    // Unlike the icon slots there is no fallback here: an unknown key throws, and so does an index
    // outside a known key's range.
    EXPECT_THROW(light.GetFaderBitmapId(1176, 0), std::out_of_range);
    EXPECT_THROW(dark.GetFaderBitmapId(1175, 6), std::out_of_range);
}

TEST(ThemeColorsTest, FillPaletteSetsTheGovernedRolesOnly)
{
    const CDarkTheme dark;
    QPalette palette;
    // A marker colour in a role the theme does not govern; it must still be there after
    // FillPalette.
    palette.setColor(QPalette::Active, QPalette::BrightText, QColor("#123456"));
    dark.FillPalette(palette);

    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window).name(), "#3a3a3a");
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::PlaceholderText).name(), "#dddddd");
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Shadow).name(), "#757575");
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ToolTipText).name(), "#3a3a3a");
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ButtonText).name(), "#777777");
    // The disabled group has colours of its own: Base is #303030 here, while the theme's base
    // colour is #1e1e1e.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Base).name(), "#303030");
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Dark).name(), "#4f4f4f");
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Highlight), dark.GetColor(THEME_COLOR_HIGHLIGHT));
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::BrightText).name(), "#123456");
}

TEST(ThemeColorsTest, KaraokeColoursLiveInTheProgramPreferences)
{
    const CLightTheme light;
    const CDarkTheme dark;
    // Option ids run upwards from 1445 in the light theme, so index 2 gives 1447. An index out of
    // range, such as 5 here or -1 below, gives the first id.
    EXPECT_EQ(light.GetKaraokeColorOptionId(5), 1445u);
    EXPECT_EQ(light.GetKaraokeColorOptionId(2), 1447u);
    EXPECT_EQ(dark.GetKaraokeColorOptionId(1), 8386u);
    EXPECT_EQ(dark.GetKaraokeColorOptionId(-1), 8385u);

    IPropertiesOwner options;
    options.CreatePrefSet(false);
    options.AddDWord(1446, false, 0);
    // The settings pointer is global and options lives on the stack, so the old pointer must be
    // put back before this test returns.
    IPropertiesOwner* previous = *GetSettingsApp();
    *GetSettingsApp() = &options;
    EXPECT_EQ(light.GetKaraokeColor(1), 0u);
    light.SetKaraokeColor(1, RGB(1, 2, 3));
    EXPECT_EQ(light.GetKaraokeColor(1), RGB(1, 2, 3));
    // Read back from the store itself, which shows that the theme writes through and does not just
    // remember the colour.
    EXPECT_EQ(options.GetPrefDWord(1446), RGB(1, 2, 3));
    *GetSettingsApp() = previous;
}

// The application's theme, installed as the application object installs it.
class CurrentThemeTest : public ::testing::Test {
protected:
    void SetUp() override { m_palette = QGuiApplication::palette(); }
    void TearDown() override
    {
        // Also runs after a test that has already released the theme, so a second release must do
        // no harm.
        ReleaseApplicationTheme();
        QApplication::setPalette(m_palette);
    }

    // The application palette from before the test; installing a theme overwrites it.
    QPalette m_palette;
};

TEST_F(CurrentThemeTest, InstalledThemeIsTheLightOne)
{
    // Holds only if every earlier test in the same program has released its theme.
    EXPECT_EQ(GetCurrentTheme(), nullptr);
    // Tools and tests draw before any theme is installed: the light colours.
    EXPECT_EQ(GetThemeColor(THEME_COLOR_WINDOW), 0x00ECECECu);
    EXPECT_FALSE(IsDarkModeEnabled());
    InstallApplicationTheme();

    ASSERT_NE(dynamic_cast<CLightTheme*>(GetCurrentTheme()), nullptr);
    EXPECT_EQ(GetThemeColor(THEME_COLOR_WINDOW), 0x00ECECECu);
    // Window grey reads the same in either byte order. This colour does not: RGB puts red in the
    // low byte, giving 0x00C3740B.
    EXPECT_EQ(GetThemeColor(THEME_COLOR_ACCENT), RGB(0x0b, 0x74, 0xc3));
    EXPECT_EQ(GetCurrentTheme()->GetIconSlot(ICON_STATE_PRESSED), 2);
    EXPECT_THROW(GetThemeColor(30), std::out_of_range);
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Active, QPalette::Window).name(), "#ececec");
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text).name(), "#939393");

    // Picture sliders of the class library take the theme's sheets.
    EXPECT_EQ(SliderImageStyleSheet(761, 647989, 647990, 647992, 647991),
              SliderIconStyleSheet(761, 647989, 647990, 647992, 647991));
    // Two empty sheets would also compare equal, so the check above needs this one.
    EXPECT_FALSE(SliderImageStyleSheet(761, 647989, 647990, 647992, 647991).isEmpty());

    // Installing again replaces the theme.
    InstallApplicationTheme();
    EXPECT_NE(dynamic_cast<CLightTheme*>(GetCurrentTheme()), nullptr);

    ReleaseApplicationTheme();
    EXPECT_EQ(GetCurrentTheme(), nullptr);
    // Releasing also takes the sheets away from the sliders, not just the theme pointer.
    EXPECT_TRUE(SliderImageStyleSheet(761, 647989, 647990, 647992, 647991).isEmpty());
}

} // namespace
} // namespace jx
