// The console's pictures from the current theme: an image of a theme image
// set by index (0 normal, 1 hover, 2 pressed or checked, 3 disabled), and a
// tool button's style sheet from one set.
#pragma once

#include <QString>

namespace jx {

int ConsoleThemeImage(int set, int index);
QString ConsoleThemeButtonStyleSheet(int set);
// The five fader pictures of a fader key (groove, knob, knob under the
// mouse, pressed and disabled) given to the fader.
class CMCScrollBar;
void ApplyConsoleFaderImages(CMCScrollBar& fader, int key);

} // namespace jx
