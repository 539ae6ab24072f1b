// The hook at one end of a bracket line: the longest vertical stroke that
// leaves the line, read from the column runs.
#include "Locator/RleImage.h"

namespace jx {

int CRleImage::MeasureBracketHook(int x0, int x1, int row, int& extent, bool& down) const
{
    extent = 0;
    down = true;
    int result = x0;
    for (int x = x0; x < x1; ++x) {
        int from = row, to = row;
        if (GetColumnRun(x, from, to) != 0)
            continue;
        // A hook drawn one column over at its end still counts whole.
        const int beyond = down ? to : from - 1;
        for (const int n : {x - 1, x + 1}) {
            if ((n == x - 1 && x <= x0) || (n == x + 1 && n >= x1))
                continue;
            int a = beyond, b = beyond;
            if (beyond < 0 || beyond >= GetHeight() || GetColumnRun(n, a, b) != 0)
                continue;
            from = std::min(from, a);
            to = std::max(to, b);
        }
        const int d = to - row, u = row - from;
        if (d < u) {
            if (u > extent) {
                extent = u;
                down = false;
                result = x;
            }
        } else if (d > extent) {
            extent = d;
            down = true;
            result = x;
        }
    }
    return result;
}

} // namespace jx
