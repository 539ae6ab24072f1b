// The ink under a slanted band of the page.
#include "Locator/RleImage.h"
#include "Locator/RectHelpers.h"

#include <vector>

namespace jx {

// Turns the band's upper edge into one row per column, then sums the ink from that row down, read
// from each column's run record.
int CRleImage::CountBlackAlongLine(const TLineBand& band, std::int16_t* buffer) const
{
    const long long columns = static_cast<long long>(band.x1) - band.x0 + 1;
    if (columns > kMaxLineLength)
        return -1;
    // A null buffer gives 0 whatever the ink, so the total cannot be had alone.
    if (columns <= 0 || !buffer)
        return 0;
    std::vector<std::int32_t> rows(static_cast<std::size_t>(columns), band.y0);
    RasterizeLineY(PackPoint(band.x0, band.y0), PackPoint(band.x1, band.y1), rows.data(), static_cast<int>(columns));
    const std::int16_t* columnData = ColumnData();
    int total = 0;
    for (long long i = 0; i < columns; ++i) {
        const long long x = band.x0 + i;
        const long long y = rows[static_cast<std::size_t>(i)];
        int black = 0;
        // A column whose span leaves the page counts 0, not its visible part: with height 100 and
        // thickness 5, y 95 is counted, y 96 is not.
        if (y >= 0 && x >= 0 && y + band.thickness <= GetHeight() && x + 1 <= GetWidth() && band.thickness > 0)
            black = CountRecordBlack(static_cast<int>(y), static_cast<int>(y + band.thickness),
                                     GetColumnRecord(static_cast<int>(x), columnData));
        buffer[i] = static_cast<std::int16_t>(black);
        total += black;
    }
    return total;
}

} // namespace jx
