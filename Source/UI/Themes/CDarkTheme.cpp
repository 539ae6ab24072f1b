/*
 * Supplies the dark colours, pictures and preference ids that the shared theme code asks for. The
 * constructor fills the colour map once, and the three overrides are then called through the base
 * class, as when it turns an icon state into a slot or reads a karaoke colour.
 */
#include "CDarkTheme.h"

#include "FaderBitmaps.h"
#include "ThemeIds.h"

#include <iterator>

namespace jx {

CDarkTheme::CDarkTheme()
{
    static constexpr ColorRow kDarkColors[] = {
        {THEME_COLOR_BASE, "#1e1e1e"},
        {THEME_COLOR_TEXT, "#dddddd"},
        {THEME_COLOR_TEXT_CHECKED, "#dddddd"},
        {THEME_COLOR_TEXT_DISABLED, "#777777"},
        {THEME_COLOR_WINDOW, "#3a3a3a"},
        {THEME_COLOR_DARK, "#757575"},
        {THEME_COLOR_ACCENT, "#494949"},
        {THEME_COLOR_ACCENT_TEXT, "#dddddd"},
        {THEME_COLOR_ACCENT_HOVER, "#424242"},
        {THEME_COLOR_TAB_SELECTED_TEXT, "#dddddd"},
        {THEME_COLOR_TAB_DISABLED_TEXT, "#777777"},
        {THEME_COLOR_ROW_EVEN, "#494949"},
        {THEME_COLOR_ROW_ODD, "#3a3a3a"},
        {THEME_COLOR_BUTTON_BORDER, "#525252"},
        {THEME_COLOR_BUTTON_HOVER, "#000000"},
        {THEME_COLOR_BUTTON_HOVER_BORDER, "#525252"},
        {THEME_COLOR_BUTTON_CHECKED, "#0b74c3"},
        {THEME_COLOR_BUTTON_CHECKED_BORDER, "#0b74c3"},
        {THEME_COLOR_BASE_DISABLED, "#303030"},
        {THEME_COLOR_WINDOW_DISABLED, "#303030"},
        {THEME_COLOR_DARK_DISABLED, "#4f4f4f"},
        {THEME_COLOR_TOOLTIP_BASE, "#ffffc0"},
        {THEME_COLOR_TOOLTIP_TEXT, "#3a3a3a"},
        {THEME_COLOR_BRACE_MARKER, "#909000"},
        {THEME_COLOR_GRAND_STAFF_MARKER, "#009900"},
        {THEME_COLOR_BARLINE_MARKER, "#999999"},
    };
    // The base constructor has already stored the highlight colours; the table has no rows for
    // them, so they stay.
    SetColors(kDarkColors, static_cast<int>(std::size(kDarkColors)));
}

UINT CDarkTheme::GetFaderBitmapId(int key, const int& index) const
{
    // Built on the first call and then kept. Columns follow the index: key 1175 with index 3
    // stands for 647944. Where the first two ids match, both grooves share a picture.
    static const FaderBitmapTable table = {
        {1175, {647952, 647953, 647942, 647944, 647943, 647945}},
        {64712, {647950, 647951, 647946, 647949, 647947, 647948}},
        {647969, {647941, 647941, 647993, 647996, 647994, 647995}},
        {647997, {761, 761, 648002, 648005, 648003, 648004}},
    };
    return LookUpFaderBitmap(table, key, index);
}

int CDarkTheme::GetIconSlot(const int& state) const
{
    // The range test keeps the slot within 4 to 7: state 2 gives 6, but state 9 gives 4, not 13.
    return state >= ICON_STATE_HOVER && state <= ICON_STATE_DISABLED ? state + 4 : 4;
}

UINT CDarkTheme::GetKaraokeColorOptionId(const int& index) const
{
    // These ids differ from the light theme's, so each theme keeps its own karaoke colours.
    return index == 1 ? 8386 : index == 2 ? 8387 : 8385;
}

} // namespace jx
