#include "KaraokeColorOptions.h"

#include "CDarkTheme.h"
#include "CLightTheme.h"
#include "Options/IPropertiesOwner.h"
#include "ThemeIds.h"

#include <QColor>

namespace jx {

void RegisterKaraokeColorOptions(IPropertiesOwner& owner)
{
    // Background, current line, other lines. The dark theme's accent is a
    // grey too close to its background for a line that must stand out, so
    // both themes mark the current line with the blue of checked buttons,
    // which is the light theme's accent.
    constexpr int kKaraokeColourIds[] = {THEME_COLOR_BASE, THEME_COLOR_BUTTON_CHECKED, THEME_COLOR_TEXT};
    const CLightTheme light;
    const CDarkTheme dark;
    for (const CTheme* theme : {static_cast<const CTheme*>(&light), static_cast<const CTheme*>(&dark)})
        for (int index = 0; index < 3; ++index) {
            const QColor& colour = theme->GetColor(kKaraokeColourIds[index]);
            owner.AddDWord(theme->GetKaraokeColorOptionId(index), true,
                           RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()),
                               static_cast<BYTE>(colour.blue())));
        }
}

} // namespace jx
