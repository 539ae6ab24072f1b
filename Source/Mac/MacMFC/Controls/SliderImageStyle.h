// The style sheet that draws a slider with pictures: groove, handle, and the
// handle pressed, under the mouse and disabled, each an icon resource id.
// The class library cannot build it (the builders belong with the theme), so
// the theme layer installs its builder here when it is set up; without one
// the sheet is empty.
#pragma once

#include <QString>

#include <functional>

namespace jx {

using SliderImageStyleBuilder = std::function<QString(int groove, int handle, int pressed, int hover, int disabled)>;

// An empty builder goes back to the empty sheet.
void SetSliderImageStyleBuilder(SliderImageStyleBuilder builder);
QString SliderImageStyleSheet(int groove, int handle, int pressed, int hover, int disabled);

} // namespace jx
