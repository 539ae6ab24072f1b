/*
 * Serves column counts for a sliding window from a page-wide array, asking the image only for
 * columns not yet counted on the current row band. A column's count is valid while its stamp
 * equals the current one, so changing the band drops every count by raising a single number.
 */
#include "Locator/ColumnInkBand.h"

#include "Locator/RleImage.h"

#include <algorithm>

namespace jx {

void CColumnInkBand::Profile(const TShortRect& rect, std::int16_t* buffer)
{
    if (rect.left < 0 || rect.top < 0 || rect.right > m_image.GetWidth() || rect.bottom > m_image.GetHeight()
        || rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    if (m_stamps.empty()) {
        m_stamps.assign(static_cast<std::size_t>(m_image.GetWidth()), 0);
        m_ink.assign(m_stamps.size(), 0);
    }
    if (rect.top != m_top || rect.bottom != m_bottom) {
        m_top = rect.top;
        m_bottom = rect.bottom;
        // Stamp 0 marks a column never counted; after a wrap the old stamps are wiped so that none
        // can match again.
        if (++m_stamp == 0) {
            std::fill(m_stamps.begin(), m_stamps.end(), 0);
            m_stamp = 1;
        }
    }
    int minimum = 0, maximum = 0, average = 0;
    for (int x = rect.left; x < rect.right;) {
        if (m_stamps[static_cast<std::size_t>(x)] == m_stamp) {
            ++x;
            continue;
        }
        // Each stretch of columns not yet counted in one walk of the records.
        int end = x + 1;
        // After columns 10 to 19, a request for 12 to 21 counts just 20 and 21.
        while (end < rect.right && m_stamps[static_cast<std::size_t>(end)] != m_stamp)
            ++end;
        m_image.GetColumnProfile({static_cast<std::int16_t>(x), rect.top, static_cast<std::int16_t>(end), rect.bottom},
                                 minimum, maximum, average, m_ink.data() + x, m_image.ColumnData());
        std::fill(m_stamps.begin() + x, m_stamps.begin() + end, m_stamp);
        x = end;
    }
    std::copy(m_ink.begin() + rect.left, m_ink.begin() + rect.right, buffer);
}

} // namespace jx
