// The down-bow: a thick horizontal bar with a leg hanging from each end.
#include "Locator/MarkProbe.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>

namespace jx {

// Looks for rows that are mostly ink, measures the bar's true length in a wider strip, then
// demands a leg near each end and nothing hanging or rising between them. The out box is written
// only on success; the probe's profile and outline buffers are overwritten.
bool CPageRecognizer::DetectDownBow(const TShortRect& band, const TMarkProbe& probe, TShortRect& out) const
{
    const int b = probe.b;
    const int width = band.right - band.left;
    const int height = band.bottom - band.top;
    if (width <= 0 || height <= 0)
        return false;
    int minimum = 0, maximum = 0, average = 0;
    std::int16_t* rows = probe.profile;
    m_image.GetRowProfile(band, minimum, maximum, average, rows, m_image.RowData());
    TShortRect widened{};
    // The bar may run past the band: columns 100 to 130 are widened to 90 to 140 before clipping.
    const TShortRect wide{static_cast<std::int16_t>(band.left - width / 3), band.top,
                          static_cast<std::int16_t>(band.right + width / 3), band.bottom};
    if (!ClipShortRectToPage(widened, wide))
        return false;
    const int wideWidth = widened.right - widened.left;
    std::int16_t* columns = probe.outline;

    // Candidate bars from the bottom of the band upwards.
    for (int i = height - 1; i >= 0;) {
        if (2 * rows[i] < width) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && 2 * rows[first - 1] >= width)
            --first;
        const int f = band.top + first, e = band.top + i + 1;
        // Set before the tests below, so that each continue resumes above this bar.
        i = first - 1;
        const int thick = e - f;
        const TShortRect barRows{widened.left, static_cast<std::int16_t>(f), widened.right, static_cast<std::int16_t>(e)};
        m_image.GetColumnProfile(barRows, minimum, maximum, average, columns, m_image.ColumnData());
        // The bar is grown outwards from the strip's middle column, so one that misses that column
        // is passed over.
        int left = wideWidth / 2, right = wideWidth / 2;
        if (2 * columns[left] < thick)
            continue;
        while (left > 0 && 2 * columns[left - 1] >= thick)
            --left;
        while (right + 1 < wideWidth && 2 * columns[right + 1] >= thick)
            ++right;
        // A bar touching the strip's left edge has no visible end there.
        if (left == 0 || right - left + 1 < b)
            continue;
        const int barLeft = widened.left + left, barRight = widened.left + right;
        const int middleRow = (f + e - 1) / 2;
        const int quarter = (barRight - barLeft + 1) / 4;
        // On white the middle row comes back, which can never pass for a leg.
        const auto legEnd = [&](int x) {
            int from = middleRow, to = 0;
            return m_image.GetColumnRun(x, from, to) == 0 ? to : middleRow;
        };
        // A leg in each end's quarter, searched from the quarter mark out.
        int leftLeg = -1, rightLeg = -1;
        // A leg must reach below twice the bar's thickness: with f = 50 and thick = 4, past row
        // 58. Searching outwards finds the leg's innermost column, which keeps the rest of its
        // width out of the check between the legs.
        for (int x = barLeft + quarter; x >= barLeft && leftLeg < 0; --x)
            if (legEnd(x) > f + 2 * thick)
                leftLeg = x;
        for (int x = barRight - quarter; x <= barRight && rightLeg < 0; ++x)
            if (legEnd(x) > f + 2 * thick)
                rightLeg = x;
        if (leftLeg < 0 || rightLeg < 0)
            continue;
        // Between the legs only the bar itself.
        bool open = true;
        for (int x = leftLeg + 1; x < rightLeg && open; ++x) {
            int from = middleRow, to = 0;
            // White columns pass, so a broken bar is still accepted.
            if (m_image.GetColumnRun(x, from, to) == 0 && (to > f + 2 * thick || from < f - thick))
                open = false;
        }
        if (!open)
            continue;
        out.left = static_cast<std::int16_t>(barLeft);
        out.top = static_cast<std::int16_t>(f);
        out.right = static_cast<std::int16_t>(barRight + 1);
        // Legs of unequal length give the box the longer one's end.
        out.bottom = static_cast<std::int16_t>(std::max(legEnd(leftLeg), legEnd(rightLeg)));
        return true;
    }
    return false;
}

} // namespace jx
