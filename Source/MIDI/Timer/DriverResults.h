// Result codes of the driver's device functions beyond those of the
// multimedia types, in the Windows multimedia numbering.
#pragma once

#include "WinApi/MultimediaTypes.h"

namespace jx {

inline constexpr MMRESULT kResultBadDevice = 2;
inline constexpr MMRESULT kResultInvalidHandle = 5;
inline constexpr MMRESULT kResultNotSendable = 70;

} // namespace jx
