#include "Locator/HeadStrokes.h"

#include "Locator/RleImage.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// The rows the head and the chord's heads stacked on it in its columns
// cover: each further head that overlaps its columns and reaches within
// reach rows of the span so far widens it.
void StackedSpan(const CRect& head, const std::vector<CRect>& chord, int reach, int& top, int& bottom)
{
    top = head.top;
    bottom = head.bottom;
    for (bool grown = true; grown;) {
        grown = false;
        for (const CRect& other : chord) {
            if (other.right <= head.left || head.right <= other.left)
                continue;
            if (other.top < top && other.bottom >= top - reach) {
                top = other.top;
                grown = true;
            }
            if (other.bottom > bottom && other.top <= bottom + reach) {
                bottom = other.bottom;
                grown = true;
            }
        }
    }
}

} // namespace

bool HeadCrossedByStroke(const CRleImage& image, const CRect& head, const CRect& stem,
                         const std::vector<CRect>& chord)
{
    const int w = head.Width(), h = head.Height();
    const int y = (head.top + head.bottom) / 2;
    // Below kMinHeadWidth a head is a dozen columns or so, where a chord's
    // own stem or a column of dots reads as an upright as well.
    if (w < kMinHeadWidth || h < 4 || head.left < 0 || head.right > image.GetWidth() || y < 0 || y >= image.GetHeight())
        return false;
    // The black run of each column through the head's middle row, and
    // whether it reaches past the head on both sides.
    const int reach = h / 4;
    int top = 0, bottom = 0;
    StackedSpan(head, chord, reach, top, bottom);
    std::vector<int> length(static_cast<std::size_t>(w), 0);
    std::vector<bool> past(static_cast<std::size_t>(w), false), beyond(static_cast<std::size_t>(w), false);
    for (int i = 0; i < w; ++i) {
        int from = y, to = y;
        if (image.GetColumnRun(head.left + i, from, to) != 0)
            continue;
        length[static_cast<std::size_t>(i)] = to - from;
        // A run that ends within the heads stacked on this one joins them;
        // an upright runs on past the stack at one end at least.
        const bool pastStack = from < top - reach || to > bottom + reach;
        past[static_cast<std::size_t>(i)] = from < head.top - reach && to > head.bottom + reach && pastStack;
        beyond[static_cast<std::size_t>(i)] = from < head.top - reach || to > head.bottom + reach;
    }
    // One band of such columns, no wider than a quarter of the head, with
    // short runs just beside it: an upright, not the middle of heads
    // stacked in a chord, whose runs shorten smoothly. The band is looked
    // for between the column past the stem and the last quarter of the
    // head away from it, where another voice's stem may stand.
    int first = w / 4, last = w - w / 4;
    if (stem.left + stem.right < head.left + head.right)
        first = std::clamp(stem.right + 1 - head.left, 0, first);
    else
        last = std::clamp(stem.left - 1 - head.left, last, w);
    int bandFrom = -1, bandTo = -1;
    for (int i = first; i < last; ++i) {
        if (!past[static_cast<std::size_t>(i)])
            continue;
        if (bandFrom >= 0 && i != bandTo + 1)
            return false;
        if (bandFrom < 0)
            bandFrom = i;
        bandTo = i;
    }
    if (bandFrom < 0)
        return false;
    // A thickened slanting upright is a few columns wide, and only some of
    // them run past both ends of the head: its columns beside the band
    // that still run past one end are the upright's too.
    while (bandFrom > 0 && beyond[static_cast<std::size_t>(bandFrom - 1)])
        --bandFrom;
    while (bandTo < w - 1 && beyond[static_cast<std::size_t>(bandTo + 1)])
        ++bandTo;
    if (bandTo - bandFrom + 1 > w / 4)
        return false;
    const int shortest = *std::min_element(length.begin() + bandFrom, length.begin() + bandTo + 1);
    const int left = length[static_cast<std::size_t>(std::max(bandFrom - 2, 0))];
    const int right = length[static_cast<std::size_t>(std::min(bandTo + 2, w - 1))];
    return 2 * left < shortest && 2 * right < shortest;
}

} // namespace jx
