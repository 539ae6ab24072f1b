/*
 * Holds the colour map and the lookups that all themes share. Construction runs in two steps: the
 * base takes the highlight colours from the platform, then the derived constructor adds its table
 * through SetColors. After that the map is only read, by GetColor and through it by FillPalette.
 * Icon and karaoke calls first ask the derived theme for a slot or option id, then look that up in
 * the icon table or the preferences.
 */
#include "CTheme.h"

#include "CommandIconTable.h"
#include "Options/IPropertiesOwner.h"
#include "ThemeIds.h"

#include <QGuiApplication>
#include <QPalette>

#include <stdexcept>

namespace jx {

CTheme::CTheme()
{
    // Copied once, so the highlight stays the same even if the application's palette is changed
    // later.
    const QPalette platform = QGuiApplication::palette();
    m_colors[THEME_COLOR_HIGHLIGHT] = platform.color(QPalette::Active, QPalette::Highlight);
    m_colors[THEME_COLOR_HIGHLIGHTED_TEXT] = platform.color(QPalette::Active, QPalette::HighlightedText);
}

CTheme::~CTheme() = default;

void CTheme::SetColors(const ColorRow* rows, int count)
{
    // A row replaces any earlier colour of the same id, so with duplicates the last one wins.
    for (int i = 0; i < count; ++i)
        m_colors[rows[i].id] = QColor(QString::fromLatin1(rows[i].value));
}

const QColor& CTheme::GetColor(const int& id) const
{
    // Uses find because operator[] would insert an empty colour and cannot be called on a const
    // map.
    const auto found = m_colors.find(id);
    if (found == m_colors.end())
        throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

QString CTheme::ColorName(int id) const { return GetColor(id).name(); }

UINT CTheme::GetIconId(int key, int state, int variant, bool large) const
{
    // The virtual call makes the difference between themes: state 2 asks for slot 2 in the light
    // theme and slot 6 in the dark one.
    return GetCommandIconId(key, GetIconSlot(state), variant, large);
}

COLORREF CTheme::GetKaraokeColor(const int& index) const
{
    const IPropertiesOwner* options = *GetSettingsApp();
    // Without a settings object the answer is 0, which is black as a COLORREF.
    return options != nullptr ? options->GetPrefDWord(GetKaraokeColorOptionId(index)) : 0;
}

void CTheme::SetKaraokeColor(const int& index, COLORREF colour) const
{
    // Without a settings object the colour is dropped silently. The theme itself does not change,
    // hence the const.
    if (IPropertiesOwner* options = *GetSettingsApp())
        options->SetPrefDWord(GetKaraokeColorOptionId(index), colour);
}

void CTheme::FillPalette(QPalette& palette) const
{
    // GetColor throws for an id the theme lacks, which would leave the palette partly filled, so
    // each id used below needs a row in every theme's table.
    const auto set = [&](QPalette::ColorGroup group, std::initializer_list<QPalette::ColorRole> roles, int id) {
        const QBrush brush(GetColor(id), Qt::SolidPattern);
        for (QPalette::ColorRole role : roles)
            palette.setBrush(group, role, brush);
    };
    // Both groups get the same colours, so a window looks no different when it loses the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        set(group, {QPalette::Base}, THEME_COLOR_BASE);
        set(group, {QPalette::Window, QPalette::Button}, THEME_COLOR_WINDOW);
        set(group, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText},
            THEME_COLOR_TEXT);
        set(group, {QPalette::Light, QPalette::Midlight, QPalette::Mid}, THEME_COLOR_WINDOW);
        set(group, {QPalette::Dark, QPalette::Shadow}, THEME_COLOR_DARK);
    }
    set(QPalette::Disabled, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText},
        THEME_COLOR_TEXT_DISABLED);
    set(QPalette::Disabled, {QPalette::Base}, THEME_COLOR_BASE_DISABLED);
    set(QPalette::Disabled, {QPalette::Button, QPalette::Window, QPalette::Light, QPalette::Midlight, QPalette::Mid},
        THEME_COLOR_WINDOW_DISABLED);
    set(QPalette::Disabled, {QPalette::Dark, QPalette::Shadow}, THEME_COLOR_DARK_DISABLED);
    // Tooltips and highlights have no disabled variant, so all three groups share them.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        set(group, {QPalette::ToolTipBase}, THEME_COLOR_TOOLTIP_BASE);
        set(group, {QPalette::ToolTipText}, THEME_COLOR_TOOLTIP_TEXT);
        set(group, {QPalette::Highlight}, THEME_COLOR_HIGHLIGHT);
        set(group, {QPalette::HighlightedText}, THEME_COLOR_HIGHLIGHTED_TEXT);
    }
}

} // namespace jx
