// The application's one theme. The application object installs it while it
// is constructed and releases it when it is destroyed; in between every
// window on the user-interface thread reads colours and style sheets from
// GetCurrentTheme.
#pragma once

#include "WinTypes.h"

namespace jx {

class CTheme;

// Null while no theme is installed.
CTheme* GetCurrentTheme();

// The current theme's colour as a COLORREF (255 minus alpha in the top
// byte). Throws std::out_of_range for an unknown id.
COLORREF GetThemeColor(const int& id);

// Whether the platform asks for dark windows. The dark theme is complete but
// not offered yet, so the answer is always no.
bool IsDarkModeEnabled();

// Makes the theme the dark-mode answer asks for the current one (a previous
// theme is deleted after it has been replaced), fills the application
// palette from it and gives the context-menu titles and the picture sliders
// of the class library their look.
void InstallApplicationTheme();
// Undoes InstallApplicationTheme's hooks into the class library and deletes
// the theme. The application palette stays as it is.
void ReleaseApplicationTheme();

} // namespace jx
