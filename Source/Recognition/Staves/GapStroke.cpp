// Whether a clean vertical stroke crosses a window: the tallest column and
// the stretch around it, tested against the ink beside it.
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace jx {

// Looks for one vertical stroke in the window and weighs it against the ink on both sides. It
// returns 1 for a stroke that stands out or lies at an end of the stave, 0 for no profile or no
// clear stroke, and -1 or -2 when one side carries tall, uneven ink. The order of the tests
// matters, as the first that applies decides.
int CPageRecognizer::CheckGapStroke(const TStaveInfo& stave, const TShortRect& window, int reference) const
{
    const int t = m_tolerance, s = reference, ink = stave.lineInk;
    std::vector<std::int16_t> profile;
    TShortRect area = window;
    int minimum = 0, maximum = 0, average = 0;
    if (!StaveColumnProfile(area, profile, minimum, maximum, average))
        return 0;
    const int left = area.left, right = area.right;
    // The profile starts at the area's left edge, so page columns are shifted by it.
    const auto at = [&](int x) { return profile[static_cast<std::size_t>(x - left)]; };

    // The tallest column nearest the middle, right side first.
    const int middle = (left + right) / 2;
    int peak = middle;
    for (int step = 0;; ++step) {
        if (middle + step < right && at(middle + step) == maximum) {
            peak = middle + step;
            break;
        }
        if (middle - step - 1 >= left && at(middle - step - 1) == maximum) {
            peak = middle - step - 1;
            break;
        }
        if (middle + step >= right && middle - step - 1 < left)
            break;
    }
    // Half-way between average and maximum, rounded up: 10 and 41 give 26.
    const int level = (average + maximum + 1) / 2;
    int a = peak, b = peak;
    while (a >= left && at(a) >= level)
        --a;
    // Both ends stop on the first column below the level, just outside the stroke, unless the
    // window's edge cuts the walk short.
    a = std::max(a, static_cast<int>(left));
    while (b < right && at(b) >= level)
        ++b;
    b = std::min(b, right - 1);
    const int mid = (a + b + 1) / 2;

    // A barline at the stave's end.
    for (const int x : {a, b, mid}) {
        // With t = 4 this reaches 10 columns from the right end but 6 from the left.
        if (2 * std::abs(x - stave.rightX) <= 5 * t || 2 * std::abs(x - stave.leftX) <= 3 * t)
            return 1;
    }

    const auto sideMaximum = [&](int from, int to, int top, int bottom) {
        TShortRect side{static_cast<std::int16_t>(from), static_cast<std::int16_t>(top),
                        static_cast<std::int16_t>(to), static_cast<std::int16_t>(bottom)};
        std::vector<std::int16_t> buffer;
        int low = 0, high = 0, mean = 0;
        StaveColumnProfile(side, buffer, low, high, mean);
        return high;
    };
    const int leftSide = sideMaximum(a - 2 * t, a, window.top + t, window.bottom - t);
    const int rightSide = sideMaximum(b, b + 2 * t, window.top + t, window.bottom - t);
    const int taller = std::max(leftSide, rightSide);
    const int difference = std::abs(leftSide - rightSide);
    // With s = 20, t = 2 and ink no more than 20, a taller side of 23 or 24 gives -2, and 25 or
    // more gives -1.
    if (taller > std::max(s, ink) + t && difference > (t + 1) / 2)
        return taller >= s + (s + 2) / 4 ? -1 : -2;
    // One side at least twice the other: with s = 20 and t = 2, sides of 18 and 6 end here.
    if (difference >= std::max(t, std::min(leftSide, rightSide)) && 2 * difference > 3 * t
        && taller > s - difference / 4 - t)
        return 0;

    // The stroke stands out of its sides in both halves of the window.
    const int half = (window.top + window.bottom) / 2;
    for (const auto& [top, bottom] : {std::pair{static_cast<int>(window.top), half},
                                      std::pair{half, static_cast<int>(window.bottom)}}) {
        const int outerLeft = sideMaximum(a - 4 * t, a, top, bottom);
        const int outerRight = sideMaximum(b, b + 4 * t, top, bottom);
        const int stroke = sideMaximum(a, b, top, bottom);
        // With s = 20 and sides of 6 and 9, the stroke needs at least 20 in each half.
        if (std::abs(outerLeft - outerRight) > s / 2 || stroke <= std::max(outerLeft, outerRight) + s / 2)
            return 0;
    }
    return 1;
}

} // namespace jx
