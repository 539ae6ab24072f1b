// The program options recognition reads, each with the default it has
// when no option set is there (tools and tests).
#pragma once

#include "WinTypes.h"

namespace jx {

constexpr UINT kOptionRecognizeText = 515;      // "textCheckBox", default on
constexpr UINT kOptionRecognizeTuplets = 517;   // "tupletsCheckBox", default on
constexpr UINT kOptionHymnalFonts = 520;       // "Hymnal Fonts": flags counted from the ink profile, default off
constexpr UINT kOptionPedals = 522;             // "pedalsCheckBox": pedal marks, default off
constexpr UINT kOptionBowings = 523;            // "Bowings": up- and down-bow marks over notes, default off
constexpr UINT kOptionPartLinking = 524;        // 0 "Add new parts to top", 1 to bottom
constexpr UINT kOptionOssias = 529;             // "ossiasCheckBox", default off
constexpr UINT kOptionLimitToTriplets = 533;    // "Limit to Triplets", default off
constexpr UINT kOptionSuppressFingerings = 8391; // "Supress Fingerings", default off

// Whether recognition reads the option as yes or no (a set must hold it
// as a switch for RecogOptionBool to find it).
bool IsRecogSwitch(UINT id);
bool RecogOptionBool(UINT id, bool fallback);
int RecogOptionInt(UINT id, int fallback);
inline bool NewPartsAtBottom() { return RecogOptionInt(kOptionPartLinking, 0) == 1; }

} // namespace jx
