// The staccatissimo's wedge above or below a note: a solid stroke about a
// spacing tall, widest at its far end and narrowing to a point towards the
// note. The score has no mark of its own for it, so it is read as the
// staccato a reader would write for it.
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// Sizes in twentieths of the stave's line spacing S: the wedge's height,
// its widest row, and how far its point may stand from the note.
constexpr int kWedgeShortest = 11;
constexpr int kWedgeTallest = 30;
constexpr int kWedgeNarrowest = 5;
constexpr int kWedgeWidest = 16;
constexpr int kWedgeReach = 24;

// Row y is white for gap pixels left of a and right of b (the columns of
// [a, b) may be black).
bool WhiteAround(const CRleImage& image, int a, int b, int y, int gap)
{
    for (const int x : {a - 1, b}) {
        int from = x, to = 0;
        if (image.GetRowRun(from, to, y) == 0)
            return false;
        if (x < a ? a - from < gap : to - b < gap)
            return false;
    }
    return true;
}

// The black column run [from, to) of column x is the axis of a wedge whose
// point is at its bottom (above) or top: its rows narrow towards the point,
// stand on the axis and have nothing beside them.
bool IsWedge(const CRleImage& image, int x, int from, int to, bool above, int S, TShortRect& out)
{
    const int height = to - from;
    if (height < kWedgeShortest * S / 20 || height > kWedgeTallest * S / 20)
        return false;
    const int gap = std::max(2, S / 4);
    const int quarter = std::max(1, height / 4);
    // Widths row by row from the far end to the point; rows as wide as a
    // spacing are stave lines crossing it.
    int wide = 0, tip = 0, tipRows = 0, grows = 0, rows = 0, last = -1;
    for (int k = 0; k < height; ++k) {
        const int row = above ? from + k : to - 1 - k;
        int a = x, b = 0;
        if (image.GetRowRun(a, b, row) != 0)
            return false;
        const int w = b - a;
        if (w > S)
            continue;
        // Nothing beside it: the strokes of digits and letters have their
        // bowls and serifs there; and it stands on its axis.
        if (!WhiteAround(image, a, b, row, gap) || 2 * std::abs((a + b - 1) / 2 - x) > std::max(wide, 2))
            return false;
        ++rows;
        if (k < height / 2)
            wide = std::max(wide, w);
        if (k >= height - quarter) {
            tip += w;
            ++tipRows;
        }
        grows += last >= 0 && w > last + 1 ? 1 : 0;
        last = w;
    }
    // Some fonts notch the base: its two feet reach past the axis's end,
    // each beside the notch's white, and together no wider than the base
    // may be; the notch is at most a third as deep as the axis is tall.
    const int step = above ? -1 : 1;
    int end = above ? from - 1 : to;
    for (int n = 0; n < height / 3; ++n, end += step) {
        int a = x, b = 0;
        if (image.GetRowRun(a, b, end) == 0 || b - a >= wide)
            break;
        int left = a - 1, leftEnd = 0, right = b, rightEnd = 0;
        if (image.GetRowRun(left, leftEnd, end) != 0 || image.GetRowRun(right, rightEnd, end) != 0)
            break;
        const int span = rightEnd - left;
        if (2 * span > 3 * wide || span > kWedgeWidest * S / 20 || !WhiteAround(image, left, rightEnd, end, gap))
            return false;
    }
    // Nothing beyond either end; taller than wide at its base, and pointed.
    if (!WhiteAround(image, x - wide / 2, x + wide / 2 + 1, above ? end : from - 1, gap)
        || !WhiteAround(image, x - wide / 2, x + wide / 2 + 1, above ? to : end, gap))
        return false;
    if (4 * rows < 3 * height || tipRows == 0 || wide < std::max(2, kWedgeNarrowest * S / 20)
        || wide > kWedgeWidest * S / 20 || 10 * wide > 11 * height || 3 * tip > wide * tipRows || 5 * grows > rows)
        return false;
    out = TShortRect{static_cast<std::int16_t>(x - wide / 2), static_cast<std::int16_t>(above ? end + 1 : from),
                     static_cast<std::int16_t>(x + wide / 2 + 1), static_cast<std::int16_t>(above ? to : end)};
    return true;
}

} // namespace

bool CPageRecognizer::DetectStaccatissimo(const TShortRect& object, bool above, int S, TShortRect& out) const
{
    if (S <= 0)
        return false;
    const int reach = kWedgeReach * S / 20;
    // The rows the point may stand in: within reach of the note.
    const int near0 = above ? object.top - reach : object.bottom;
    const int near1 = above ? object.top : object.bottom + reach;
    const int middle = (object.left + object.right) / 2;
    const int half = std::max(1, (object.right - object.left) / 2);
    // Columns from the note's middle outwards: middle, middle - 1, middle + 1, ...
    for (int k = 0; k <= 2 * half; ++k) {
        const int x = middle + ((k & 1) != 0 ? -(k + 1) / 2 : k / 2);
        // The black column runs that reach into those rows, nearest the note first.
        for (int y = above ? near1 - 1 : near0; above ? y >= near0 : y < near1;) {
            int from = y, to = 0;
            const int colour = m_image.GetColumnRun(x, from, to);
            if (to <= from)
                break;
            if (colour == 0 && IsWedge(m_image, x, from, to, above, S, out))
                return true;
            y = above ? from - 1 : to;
        }
    }
    return false;
}

} // namespace jx
