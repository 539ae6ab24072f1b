#include "Core/IScoreMidiLink.h"

namespace jx {

int DefaultBeamGroupBeats(int numerator, int denominator)
{
    switch (denominator) {
    case 2:
        return 1;   // a half note
    case 4:
        // Two quarters in 4/4, the whole measure in 2/4 and 3/4.
        return numerator == 2 || numerator == 3 ? numerator : 2;
    case 8:
        // Compound meters by the dotted quarter; 2/8 and 4/8 in pairs.
        return numerator % 3 == 0 ? 3 : 2;
    case 16:
        return numerator % 3 == 0 ? 3 : 4;
    default:
        return 1;
    }
}

int CNoScoreMidiLink::GetBeamGroupBeats(int numerator, int denominator)
{
    return DefaultBeamGroupBeats(numerator, denominator);
}

} // namespace jx
