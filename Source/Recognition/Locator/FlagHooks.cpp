/*
 * Settles a stem's flag count where several readings of it disagree, and tests whether a flag runs
 * to a neighbouring stem that ends level with its own.
 */
#include "Locator/FlagHooks.h"

#include <cstdlib>

namespace jx {

int FlagHooks(const TFlagReading& reading)
{
    if (!reading.flagsAtTop) {
        if (reading.fine && reading.alongFoot > reading.named)
            return reading.alongFoot;
        // A lone hook at the foot cuts a larger named count to 1.
        const bool lone = reading.alongFoot <= 1 && reading.outFromFoot == 1;
        return reading.fine && lone && reading.named > 1 ? 1 : reading.named;
    }
    if (!reading.fine || reading.traced <= 0)
        return reading.named;
    // Named 3 against traced 2 stands only if crossed or alongTop also reaches 3.
    if (reading.named > reading.traced && (reading.traced > 1 || reading.inkRight))
        return reading.crossed >= reading.named || reading.alongTop >= reading.named ? reading.named
                                                                                      : reading.traced;
    if (reading.traced > reading.named && reading.stemHeight > 4 * reading.spacing
        && reading.alongTop >= reading.traced)
        return reading.traced;
    return reading.named;
}

bool FlagMeetsStem(const CRect& stem, const CRect& flag, bool flagsAtTop, const CRect& other, int staveHeight)
{
    if (other.left < stem.right || other.left >= flag.right)
        return false;
    const int end = flagsAtTop ? stem.top : stem.bottom, otherEnd = flagsAtTop ? other.top : other.bottom;
    // For a stave 40 high the ends may differ by 5 rows.
    return std::abs(otherEnd - end) <= staveHeight / 8;
}

} // namespace jx
