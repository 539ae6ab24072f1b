/*
 * Converts option doubles to whole hundredths and back, so 4.3 becomes 430 and returns as 4.3.
 */
#include "Options/OptionValues.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace jx {

int OptionHundredths(double value)
{
    const double scaled = std::round(value * 100.0);
    // NaN fails both comparisons below and its cast to int is undefined, so it is caught first.
    if (std::isnan(scaled))
        return 0;
    if (scaled >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(scaled);
}

double OptionFromHundredths(int hundredths) { return hundredths / 100.0; }

} // namespace jx
