// Translation between Qt key codes and Win32 virtual-key codes. The two
// tables are not inverses: brace keys give the bracket virtual keys, which
// give back the bracket Qt keys; Return and Enter both give 0x0D, which
// gives back Enter; Equal and Asterisk only go one way, keypad digits only
// the other.
#pragma once

namespace jx {

// The virtual key of a Qt key; 0 for keys without one (including any code
// with modifier bits above 0x1FFFFFF).
int QtKeyToVirtualKey(int qtKey);

// The Qt key of a virtual key; 0 when it has none.
int VirtualKeyToQtKey(int virtualKey);

} // namespace jx
