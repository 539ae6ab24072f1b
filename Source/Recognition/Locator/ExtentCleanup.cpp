#include "Locator/ExtentCleanup.h"

#include <cstdlib>

namespace jx {

namespace {

void DropOutliers(std::int16_t* v, int n, int limit)
{
    for (int i = 0; i < n; ++i) {
        if (v[i] > limit)
            v[i] = -1;
        // A jump is a stray run: the row after it is dropped and skipped.
        if (i < n - 1 && std::abs(v[i + 1] - v[i]) > 5)
            v[++i] = -1;
    }
}

// An extent standing next to a missing row with a much smaller one (or a
// missing one) on its other side belongs to no stroke.
void DropIsolated(std::int16_t* v, int n)
{
    for (int i = 0; i + 2 < n; ++i)
        if (v[i] < 0 && v[i + 1] >= 0 && (v[i + 2] < 0 || 3 * v[i + 2] < 2 * v[i + 1]))
            v[i + 1] = -1;
    for (int i = n - 2; i >= 1; --i)
        if (v[i + 1] < 0 && v[i] >= 0 && (v[i - 1] < 0 || 3 * v[i - 1] < 2 * v[i]))
            v[i] = -1;
}

void FillMissing(std::int16_t* v, int n)
{
    int a = 0, f = 0;       // the last known row and its extent
    int c = -1, e = 0;      // the next known row, -1 until looked up
    for (int i = 0; i < n; ++i) {
        if (v[i] >= 0) {
            a = i;
            f = v[i];
            c = -1;
            continue;
        }
        if (c < 0) {
            c = i + 1;
            e = 0;
            for (int j = i + 1; j < n; ++j)
                if (v[j] >= 0) {
                    c = j;
                    e = v[j];
                    break;
                }
        }
        v[i] = static_cast<std::int16_t>(c == a ? f : (e - f) * (i - a) / (c - a) + f);
    }
}

} // namespace

void CleanExtentArray(std::int16_t* values, int count, int limit, bool clean)
{
    if (values == nullptr || count <= 0)
        return;
    if (clean) {
        DropOutliers(values, count, limit);
        if (count > 2)
            DropIsolated(values, count);
    }
    FillMissing(values, count);
}

} // namespace jx
