// The forms of the custom palette tools' dialogs: a label and a spin box per
// number in a grid. Each spin box's companion edit carries the edit control
// id and the spin box the spin control id.
#pragma once

#include "WinTypes.h"

namespace jx {

class JXQtUI;

// Control ids of the first and the second number.
inline constexpr int kPalCustomFirstEdit = 1152;
inline constexpr int kPalCustomSecondEdit = 1153;
inline constexpr int kPalCustomFirstSpin = 1168;
inline constexpr int kPalCustomSecondSpin = 1169;

// With buttons, the rest form has OK and Cancel below its count.
JXQtUI* MakePalCustomRestForm(bool withButtons = false);
JXQtUI* MakePalCustomTimeSignatureForm();
JXQtUI* MakePalCustomRhytmicGroupForm();

} // namespace jx
