// The program's preferences read by the page formats.
#pragma once

#include "WinTypes.h"

namespace jx {

constexpr UINT kPageFormatOptionDisplayUnits = 48;     // 0 inches, else centimetres
constexpr UINT kPageFormatOptionDefaultPaper = 50;     // 0 Letter, 1 A4, 2 Legal
constexpr UINT kPageFormatOptionDefaultOrientation = 51;   // 0 portrait, 1 landscape

// The option's value; its registered default 0 before the program's options
// exist.
int PageFormatProgramOption(UINT id);

} // namespace jx
