/*
 * Keeps readings in a list searched from the front by exact rectangle; Add does not check for
 * duplicates, so the first reading of a crop wins.
 */
#include "Symbols/DigitReadings.h"

#include <algorithm>

namespace jx {

// The pointer returned goes into the vector and holds only until the next Add or Clear.
const TDigitReading* CDigitReadings::Find(const CRect& asked) const
{
    const auto it = std::find_if(m_readings.begin(), m_readings.end(),
                                 [&](const TDigitReading& reading) { return reading.asked == static_cast<const RECT&>(asked); });
    return it != m_readings.end() ? &*it : nullptr;
}

void CDigitReadings::Add(const CRect& asked, int digit, const CRect& found)
{
    m_readings.push_back(TDigitReading{asked, digit, found});
}

} // namespace jx
