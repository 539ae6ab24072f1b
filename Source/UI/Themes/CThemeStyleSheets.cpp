// The theme's style sheets: fixed templates with the theme's colour names
// put in, built anew at each call.
#include "CTheme.h"

#include "ThemeIds.h"

namespace jx {

QString CTheme::SeparatorStyleSheet(int width, int height) const
{
    return QStringLiteral("QFrame[frameShape=\"5\"] {    border: none;    background: %1;    min-width: %2px;    "
                          "max-width: %2px;    min-height: %3px;    max-height: %3px; }")
        .arg(ColorName(THEME_COLOR_DARK))
        .arg(width)
        .arg(height);
}

QString CTheme::RibbonBackgroundStyleSheet() const
{
    return QStringLiteral("QWidget {background: %1;}").arg(ColorName(THEME_COLOR_ACCENT));
}

QString CTheme::RibbonPageStyleSheet() const
{
    return QStringLiteral("QWidget {background: %1;}").arg(ColorName(THEME_COLOR_WINDOW));
}

QString CTheme::RibbonTabStyleSheet() const
{
    QString sheet = QStringLiteral(
        "QTabWidget::pane { background: #0b74c3;}\n"
        "QTabWidget::tab-bar { height: 38px; left: 58px;}\n"
        "QTabBar::tab { background: #0b74c3; color: #00ff40; border-top-left-radius: 5px; "
        "border-top-right-radius: 5px;\tmin-width: 144px; min-height: 38px;}\n"
        "QTabBar::tab:selected { background: #ececec; color: #ff0505; }\n"
        "QTabBar::tab:hover:!selected { background: #1f5074;}\n"
        "QTabBar::tab:disabled { background: #0b74c3; color: #78a5d6;}");
    // In this order: a later placeholder never occurs in a colour put in
    // before it (the light window and accent text are "#ececec" themselves).
    const struct {
        const char* placeholder;
        int id;
    } replacements[] = {
        {"#ececec", THEME_COLOR_WINDOW},      {"#0b74c3", THEME_COLOR_ACCENT},
        {"#1f5074", THEME_COLOR_ACCENT_HOVER}, {"#00ff40", THEME_COLOR_ACCENT_TEXT},
        {"#ff0505", THEME_COLOR_TAB_SELECTED_TEXT}, {"#78a5d6", THEME_COLOR_TAB_DISABLED_TEXT},
    };
    for (const auto& replacement : replacements)
        sheet.replace(QLatin1String(replacement.placeholder), ColorName(replacement.id), Qt::CaseSensitive);
    return sheet;
}

QString CTheme::TitleLabelStyleSheet() const
{
    return QStringLiteral("QLabel { qproperty-alignment: AlignCenter; background: %1; center; font: bold; color: %2; }")
        .arg(ColorName(THEME_COLOR_ACCENT))
        .arg(ColorName(THEME_COLOR_ACCENT_TEXT));
}

QString CTheme::ToolButtonStyleSheet() const
{
    const struct {
        const char* state;
        int text;
        int border;
        int background;
    } rules[] = {
        {"", THEME_COLOR_TEXT, THEME_COLOR_BUTTON_BORDER, THEME_COLOR_WINDOW},
        {":hover", THEME_COLOR_TEXT, THEME_COLOR_BUTTON_HOVER_BORDER, THEME_COLOR_BUTTON_HOVER},
        {":checked", THEME_COLOR_TEXT_CHECKED, THEME_COLOR_BUTTON_CHECKED_BORDER, THEME_COLOR_BUTTON_CHECKED},
        {":pressed", THEME_COLOR_TEXT_CHECKED, THEME_COLOR_BUTTON_CHECKED_BORDER, THEME_COLOR_BUTTON_CHECKED},
        {":disabled", THEME_COLOR_TEXT_DISABLED, THEME_COLOR_BUTTON_BORDER, THEME_COLOR_WINDOW},
    };
    QString sheet;
    for (const auto& rule : rules)
        sheet += QStringLiteral("QToolButton%1 { color: %2; border: 1px solid %3; background-color: %4;}\n")
                     .arg(QLatin1String(rule.state))
                     .arg(ColorName(rule.text))
                     .arg(ColorName(rule.border))
                     .arg(ColorName(rule.background));
    return sheet;
}

QString CTheme::PaletteToolBarStyleSheet() const
{
    return QStringLiteral("QToolBar { border:none; background: #ececec; spacing: 2px; padding: 2px; }")
        .replace(QLatin1String("#ececec"), ColorName(THEME_COLOR_WINDOW));
}

QString CTheme::StatusBarStyleSheet() const
{
    return QStringLiteral("QStatusBar { background-color: #ececec; }")
        .replace(QLatin1String("#ececec"), ColorName(THEME_COLOR_WINDOW));
}

} // namespace jx
