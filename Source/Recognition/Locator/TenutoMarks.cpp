// Tenuto bars above and below a note: a short, solid horizontal bar about
// a head wide, centred on the note, that stave lines do not count as.
#include "Locator/LocStem.h"
#include "Locator/MarkProbe.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// A ledger line between a head beyond the stave and the stave is a bar as
// long and as thin as a tenuto, but it lies where a stave line would, a
// whole number of spacings out from the stave (within a fourteenth of one);
// the tenutos engravers set on that side of a head stand off those places.
bool TenLiesOnLedgerLine(const TShortRect& bar, const TMarkProbe& probe, bool overHead)
{
    const double S = (probe.bottomLine - probe.topLine) / 4.0;
    if (S <= 0)
        return false;
    const double y = (bar.top + bar.bottom - 1) / 2.0;
    // Over the head the ledger lines are those under the stave, under it
    // those over the stave.
    const double out = overHead ? y - probe.bottomLine : probe.topLine - y;
    const double lines = std::round(out / S);
    return lines >= 1 && std::fabs(out - lines * S) <= S / 14;
}

} // namespace

bool CPageRecognizer::CheckTenutoBar(const TShortRect& bar, int a, int b) const
{
    const CRleImage& image = m_image;
    const int slack = b / 3 + 1;
    const int middle = (bar.left + bar.right) / 2;
    const int centreRow = (bar.top + bar.bottom) / 2;
    // Each row of the bar is the bar itself, not a longer stroke through it.
    for (int y = bar.top; y < bar.bottom; ++y) {
        int from = middle, to = 0;
        if (image.GetRowRun(from, to, y) != 0)
            return false;
        if (to - from > 2 * b || from < bar.left - slack || to > bar.right + slack)
            return false;
    }
    // Each column is as thin as the bar, not a stem or a head crossing it.
    for (int x = bar.left; x < bar.right; ++x) {
        int from = centreRow, to = 0;
        if (image.GetColumnRun(x, from, to) != 0)
            continue;
        if (to - from > 2 * a / 3 || from < bar.top - slack || to > bar.bottom + slack)
            return false;
    }
    return true;
}

bool CPageRecognizer::DetectTenuto(const TShortRect& band, const TMarkProbe& probe, int below, TShortRect& out) const
{
    const CRleImage& image = m_image;
    const TShortRect& object = probe.box;
    const int a = probe.a, b = probe.b;
    std::int16_t* buffer = probe.profile;
    TShortRect window{};
    const TShortRect widened{static_cast<std::int16_t>(band.left - b / 2), band.top,
                             static_cast<std::int16_t>(band.right + b / 2), band.bottom};
    if (!ClipShortRectToPage(window, widened))
        return false;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    int minimum = 0, maximum = 0, average = 0;
    std::int16_t* rows = buffer;
    std::fill(rows, rows + height, 0);
    image.GetRowProfile(window, minimum, maximum, average, rows, image.RowData());
    // Stave lines cross the whole window.
    for (int i = 0; i < height; ++i)
        if (rows[i] >= width - 2)
            rows[i] = 0;

    const int slack = b / 3 + 1;
    const int step = below != 0 ? 1 : -1;
    int i = below != 0 ? 0 : height - 1;
    while (i >= 0 && i < height) {
        if (rows[i] <= b / 2) {
            i += step;
            continue;
        }
        // A group of inked rows, from the side of the object outwards.
        int j = i;
        while (j + step >= 0 && j + step < height && rows[j + step] > b / 2)
            j += step;
        const int first = std::min(i, j), last = std::max(i, j);
        i = j + step;
        const int rowsHigh = last - first + 1;
        if (rowsHigh < 2 || rowsHigh > 2 * a / 3)
            continue;
        TShortRect group{window.left, static_cast<std::int16_t>(window.top + first), window.right,
                         static_cast<std::int16_t>(window.top + last + 1)};
        std::int16_t* columns = buffer + height;
        std::fill(columns, columns + width, 0);
        int low = 0, high = 0, mean = 0;
        image.GetColumnProfile(group, low, high, mean, columns, image.ColumnData());
        // The core: the fullest column nearest the middle.
        const int centre = width / 2;
        int core = -1;
        for (int d = 0; d <= width && core < 0; ++d)
            for (int c : {centre - d, centre + d})
                if (c >= 0 && c < width && columns[c] == high && core < 0)
                    core = c;
        const int cut = (high + 3 * low) / 4;
        int left = core, right = core;
        while (left > 0 && columns[left - 1] > cut)
            --left;
        while (right + 1 < width && columns[right + 1] > cut)
            ++right;
        const int length = right - left + 1;
        const int barLeft = window.left + left, barRight = window.left + right + 1;
        const int barMiddle = (barLeft + barRight) / 2;
        const int overLeft = std::max(0, object.left - barLeft);
        const int overRight = std::max(0, barRight - object.right);
        if (length < b - b / 4 || length > 2 * b || barMiddle < object.left || barMiddle >= object.right
            || overLeft > slack || overRight > slack || overLeft + overRight > 2 * (b / 3) + 2)
            continue;
        const TShortRect bar{static_cast<std::int16_t>(barLeft), group.top, static_cast<std::int16_t>(barRight),
                             group.bottom};
        if (!CheckTenutoBar(bar, a, b))
            continue;
        int ink = 0;
        for (int c = left; c <= right; ++c)
            ink += columns[c];
        // Solid: as many pixels per column as the bar is high, nearly.
        if (2 * rowsHigh * length >= 3 * ink || TenLiesOnLedgerLine(bar, probe, below == 0))
            continue;
        out = bar;
        return true;
    }
    return false;
}

int CPageRecognizer::ProbeTenutos(const TMarkProbe& probe, TShortRect& above, TShortRect& below) const
{
    const TShortRect& box = probe.box;
    const int a = probe.a;
    int bits = 0;
    const TShortRect up{box.left, static_cast<std::int16_t>(box.top - 3 * a), box.right, box.top};
    TShortRect clipped{};
    if (ClipShortRectToPage(clipped, up) && DetectTenuto(clipped, probe, 0, above))
        bits |= static_cast<int>(CLocStem::kMarkTenutoAbove);
    const TShortRect down{box.left, box.bottom, box.right, static_cast<std::int16_t>(box.bottom + 3 * a)};
    if (ClipShortRectToPage(clipped, down) && DetectTenuto(clipped, probe, 1, below))
        bits |= static_cast<int>(CLocStem::kMarkTenutoBelow);
    return bits;
}

} // namespace jx
