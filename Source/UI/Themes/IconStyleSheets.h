// Style sheets that give check boxes, tool buttons and sliders a picture per
// state. Arguments are icon resource ids; 0 means no picture for that state.
#pragma once

#include <QString>

namespace jx {

// The unchecked rule is always written, the others only for their pictures.
QString CheckBoxIconStyleSheet(int unchecked, int checked, int hover, int disabled);
// A checked picture serves for pressed as well.
QString ToolButtonIconStyleSheet(int normal, int checked, int hover, int disabled);
// The pressed picture serves for checked as well.
QString SliderHandleStyleSheet(int pressed, int hover, int disabled, int horizontal);
// The handle rule is sized to the handle's picture; a page without a picture
// gets no room.
QString SliderGrooveStyleSheet(int groove, int handle, int addPage, int subPage, int horizontal);
// A horizontal slider drawn entirely with pictures.
QString SliderIconStyleSheet(int groove, int handle, int pressed, int hover, int disabled);

} // namespace jx
