/*
 * Looks up picture ids in the current theme and passes them on to button style sheets and faders;
 * without a theme an id is 0 and a fader keeps the pictures it has.
 */
#include "ConsoleThemeImages.h"

#include "CMCScrollBar.h"

#include "Themes/CTheme.h"
#include "Themes/CurrentTheme.h"
#include "Themes/IconStyleSheets.h"

namespace jx {

int ConsoleThemeImage(int set, int index)
{
    const CTheme* theme = GetCurrentTheme();
    return theme != nullptr ? static_cast<int>(theme->GetIconId(set, index, 0, false)) : 0;
}

QString ConsoleThemeButtonStyleSheet(int set)
{
    return ToolButtonIconStyleSheet(ConsoleThemeImage(set, 0), ConsoleThemeImage(set, 2), ConsoleThemeImage(set, 1),
                                    ConsoleThemeImage(set, 3));
}

void ApplyConsoleFaderImages(CMCScrollBar& fader, int key)
{
    const CTheme* theme = GetCurrentTheme();
    if (theme == nullptr)
        return;
    const auto image = [&](int index) { return static_cast<int>(theme->GetFaderBitmapId(key, index)); };
    // The pictures do not go in by index: 4 comes before 3.
    fader.SetImages(image(0), image(2), image(4), image(3), image(5));
}

} // namespace jx
