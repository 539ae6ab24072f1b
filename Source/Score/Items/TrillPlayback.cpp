#include "Items/TrillPlayback.h"

#include <algorithm>
#include <cmath>

namespace jx {

TrillNoteSplit SplitTrilledNote(int value, int duration, int ticksPerQuarter)
{
    const int speed = value & 0x3F;
    const int d = std::max(1, duration);
    if (speed == 0 || ticksPerQuarter <= 0)
        return {1, d};
    const int halves = static_cast<int>(std::ceil(speed * static_cast<double>(d) / ticksPerQuarter * 0.5));
    const int count = std::max(1, halves) * 2;
    return {count, std::max(1, d / count)};
}

int TrillAccidentalSemitones(int code)
{
    switch (code) {
    case 128:
        return 1;
    case 192:
        return 2;
    case 32:
        return -1;
    case 48:
        return -2;
    default:
        return 0;
    }
}

} // namespace jx
