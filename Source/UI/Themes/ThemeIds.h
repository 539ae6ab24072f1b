// The numbered colours of a theme and the states an icon is drawn in. User
// interface code names colours only by these ids, never by value.
#pragma once

namespace jx {

enum ThemeColor : int {
    THEME_COLOR_BASE = 0,
    THEME_COLOR_TEXT = 1,
    THEME_COLOR_TEXT_CHECKED = 2,
    THEME_COLOR_TEXT_DISABLED = 3,
    THEME_COLOR_WINDOW = 4,
    THEME_COLOR_DARK = 5,
    THEME_COLOR_ACCENT = 6,
    THEME_COLOR_ACCENT_TEXT = 7,
    THEME_COLOR_ACCENT_HOVER = 8,
    THEME_COLOR_TAB_SELECTED_TEXT = 9,
    THEME_COLOR_TAB_DISABLED_TEXT = 10,
    THEME_COLOR_ROW_EVEN = 11,
    THEME_COLOR_ROW_ODD = 12,
    THEME_COLOR_BUTTON_BORDER = 13,
    THEME_COLOR_BUTTON_HOVER = 14,
    THEME_COLOR_BUTTON_HOVER_BORDER = 15,
    THEME_COLOR_BUTTON_CHECKED = 16,
    THEME_COLOR_BUTTON_CHECKED_BORDER = 17,
    THEME_COLOR_BASE_DISABLED = 18,
    THEME_COLOR_WINDOW_DISABLED = 19,
    THEME_COLOR_DARK_DISABLED = 20,
    THEME_COLOR_TOOLTIP_BASE = 21,
    THEME_COLOR_TOOLTIP_TEXT = 22,
    // Taken from the platform's palette, the same in every theme.
    THEME_COLOR_HIGHLIGHT = 23,
    THEME_COLOR_HIGHLIGHTED_TEXT = 24,
    THEME_COLOR_BRACE_MARKER = 25,
    THEME_COLOR_GRAND_STAFF_MARKER = 26,
    THEME_COLOR_BARLINE_MARKER = 27,
};

enum IconState : int {
    ICON_STATE_NORMAL = 0,
    ICON_STATE_HOVER = 1,
    ICON_STATE_PRESSED = 2,   // pressed or checked
    ICON_STATE_DISABLED = 3,
};

} // namespace jx
