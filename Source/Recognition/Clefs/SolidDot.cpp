// A dot as a small solid blob standing free in a window; see SolidDot.h.
#include "Clefs/SolidDot.h"

#include <algorithm>

namespace jx {

namespace {

struct TDotWindow {
    int left, top, right, bottom;
};

// The span [from, to) covered by the black runs of row y that meet [a, b)
// and their number. Runs reaching the window's side edges set open.
int RowSpanMeeting(const CRleImage& image, int y, int a, int b, const TDotWindow& w, int& from, int& to, bool& open)
{
    from = b;
    to = a;
    int runs = 0;
    for (int x = a; x < b;) {
        int start = x, end = 0;
        const bool black = image.GetRowRun(start, end, y) == 0 && end > start;
        if (end <= x)
            break;
        if (black) {
            from = std::min(from, start);
            to = std::max(to, end);
            open = open || start <= w.left || end >= w.right;
            ++runs;
        }
        x = end;
    }
    return runs;
}

// The blob grown up and down from the run [from, to) of row y; false when
// it reaches an edge of the window or grows beyond L.
bool GrowBlob(const CRleImage& image, int y, int from, int to, const TDotWindow& w, int L, TShortRect& box)
{
    int left = from, right = to, top = y, bottom = y + 1;
    for (const int step : {-1, 1}) {
        int a = from, b = to;
        for (int row = y + step;; row += step) {
            int na = 0, nb = 0;
            bool open = false;
            if (RowSpanMeeting(image, row, a, b, w, na, nb, open) == 0)
                break;
            if (open || row <= w.top || row >= w.bottom - 1)
                return false;
            a = na;
            b = nb;
            left = std::min(left, a);
            right = std::max(right, b);
            top = std::min(top, row);
            bottom = std::max(bottom, row + 1);
            if (right - left > L || bottom - top > L)
                return false;
        }
    }
    box = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
           static_cast<std::int16_t>(bottom)};
    return true;
}

} // namespace

bool FindSolidDot(const CRleImage& image, const TShortRect& window, int m, int L, TShortRect& out)
{
    const TDotWindow w{std::max<int>(window.left, 0), std::max<int>(window.top, 0),
                       std::min<int>(window.right, image.GetWidth()), std::min<int>(window.bottom, image.GetHeight())};
    if (m < 1 || L < m || w.right - w.left < m + 2 || w.bottom - w.top < m + 2)
        return false;
    for (int y = w.top + 1; y < w.bottom - 1; ++y)
        for (int x = w.left; x < w.right;) {
            int start = x, end = 0;
            const bool black = image.GetRowRun(start, end, y) == 0 && end > start;
            if (end <= x)
                break;
            x = end;
            TShortRect box;
            if (!black || start <= w.left || end >= w.right || end - start > L
                || !GrowBlob(image, y, start, end, w, L, box))
                continue;
            const int width = box.right - box.left, height = box.bottom - box.top;
            if (std::min(width, height) < m || std::max(width, height) >= 2 * std::min(width, height))
                continue;
            // Solid: one run in every row (a ring or a fork has two), which
            // together fill most of the box.
            int ink = 0;
            bool solid = true;
            for (int row = box.top; row < box.bottom && solid; ++row) {
                int a = 0, b = 0;
                bool open = false;
                solid = RowSpanMeeting(image, row, box.left, box.right, w, a, b, open) == 1;
                ink += b - a;
            }
            if (solid && 5 * ink > 3 * width * height) {
                out = box;
                return true;
            }
        }
    return false;
}

} // namespace jx
