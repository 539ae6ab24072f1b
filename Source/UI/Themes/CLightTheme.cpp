/*
 * Supplies the light theme's side of the shared theme code: a colour table loaded once at
 * construction, and overrides that map fader parts, icon states and karaoke colours to ids. The
 * base class combines these answers with its own lookups, so callers need not know which theme is
 * active.
 */
#include "CLightTheme.h"

#include "FaderBitmaps.h"
#include "ThemeIds.h"

#include <iterator>

namespace jx {

CLightTheme::CLightTheme()
{
    static constexpr ColorRow kLightColors[] = {
        {THEME_COLOR_BASE, "#ffffff"},
        {THEME_COLOR_TEXT, "#3a393a"},
        {THEME_COLOR_TEXT_CHECKED, "#ffffff"},
        {THEME_COLOR_TEXT_DISABLED, "#939393"},
        {THEME_COLOR_WINDOW, "#ececec"},
        {THEME_COLOR_DARK, "#cccccc"},
        {THEME_COLOR_ACCENT, "#0b74c3"},
        {THEME_COLOR_ACCENT_TEXT, "#ececec"},
        {THEME_COLOR_ACCENT_HOVER, "#1f5074"},
        {THEME_COLOR_TAB_SELECTED_TEXT, "#0b74c3"},
        {THEME_COLOR_TAB_DISABLED_TEXT, "#78a5d6"},
        {THEME_COLOR_ROW_EVEN, "#ffffff"},
        {THEME_COLOR_ROW_ODD, "#ececec"},
        {THEME_COLOR_BUTTON_BORDER, "#d3d3d3"},
        {THEME_COLOR_BUTTON_HOVER, "#d4d4d4"},
        {THEME_COLOR_BUTTON_HOVER_BORDER, "#b3b3b3"},
        {THEME_COLOR_BUTTON_CHECKED, "#0b74c3"},
        {THEME_COLOR_BUTTON_CHECKED_BORDER, "#0b74c3"},
        {THEME_COLOR_BASE_DISABLED, "#ececec"},
        {THEME_COLOR_WINDOW_DISABLED, "#ececec"},
        {THEME_COLOR_DARK_DISABLED, "#3a393a"},
        {THEME_COLOR_TOOLTIP_BASE, "#ffffc0"},
        {THEME_COLOR_TOOLTIP_TEXT, "#3a3a3a"},
        {THEME_COLOR_BRACE_MARKER, "#ffff00"},
        {THEME_COLOR_GRAND_STAFF_MARKER, "#00ff00"},
        {THEME_COLOR_BARLINE_MARKER, "#ffffff"},
    };
    // The count is taken from the array itself, so added rows are loaded without another change.
    // An id left out makes GetColor throw.
    SetColors(kLightColors, static_cast<int>(std::size(kLightColors)));
}

UINT CLightTheme::GetFaderBitmapId(int key, const int& index) const
{
    // The ids in a row are not always consecutive, so they are listed, not computed: in row 1175,
    // index 3 is 671, index 4 is 64249 and index 5 is 672.
    static const FaderBitmapTable table = {
        {1175, {668, 669, 670, 671, 64249, 672}},
        {64712, {64717, 64718, 64713, 64714, 64716, 64715}},
        {647969, {761, 761, 647989, 647992, 647990, 647991}},
        {647997, {761, 761, 647998, 648001, 647999, 648000}},
    };
    return LookUpFaderBitmap(table, key, index);
}

int CLightTheme::GetIconSlot(const int& state) const
{
    // The state serves directly as the slot, so state 2 gives 2; a state outside the range falls
    // back to 0.
    return state >= ICON_STATE_HOVER && state <= ICON_STATE_DISABLED ? state : 0;
}

UINT CLightTheme::GetKaraokeColorOptionId(const int& index) const
{
    // Any index but 1 and 2, negative ones included, gives 1445.
    return index == 1 ? 1446 : index == 2 ? 1447 : 1445;
}

} // namespace jx
