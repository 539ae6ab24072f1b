#include "Locator/FlagHooks.h"

namespace jx {

int FlagHooks(const TFlagReading& reading)
{
    if (!reading.flagsAtTop || !reading.fine || reading.traced <= 0)
        return reading.named;
    if (reading.named > reading.traced && reading.inkRight)
        return reading.traced;
    if (reading.traced > reading.named && reading.stemHeight > 4 * reading.spacing)
        return reading.traced;
    return reading.named;
}

} // namespace jx
