// Small measures over a profile of the digit reader: rounded means,
// thinnest and widest entries of inclusive index ranges (clipped to the
// profile's entries).
#pragma once

#include <algorithm>
#include <cstdint>

namespace jx {

struct TDigitProfile {
    const std::int16_t* v = nullptr;
    int count = 0;

    int At(int i) const { return i >= 0 && i < count ? v[i] : 0; }
    // Rounded mean of entries from .. to; 0 for an empty range.
    int Mean(int from, int to) const
    {
        from = std::max(from, 0);
        to = std::min(to, count - 1);
        if (from > to)
            return 0;
        int sum = 0;
        for (int i = from; i <= to; ++i)
            sum += v[i];
        const int n = to - from + 1;
        return (sum + n / 2) / n;
    }
    // Index of the first smallest (largest) entry of from .. to; from when
    // the range is empty.
    int Thinnest(int from, int to) const { return Extreme(from, to, false); }
    int Widest(int from, int to) const { return Extreme(from, to, true); }
    int Maximum() const { return count > 0 ? *std::max_element(v, v + count) : 0; }

private:
    int Extreme(int from, int to, bool largest) const
    {
        from = std::max(from, 0);
        to = std::min(to, count - 1);
        int best = from;
        for (int i = from + 1; i <= to; ++i)
            if (largest ? v[i] > v[best] : v[i] < v[best])
                best = i;
        return best;
    }
};

} // namespace jx
