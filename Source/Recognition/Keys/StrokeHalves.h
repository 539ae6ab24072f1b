// The two strokes of a sharp or natural in a column profile of its box:
// the first maximum of the left half (columns 0 .. hw - 1) and the maximum
// of the right half (hw .. 2hw - 1), the latter scanned from the right end
// and replaced only by a strictly larger value; the natural's scan takes
// column hw first.
#pragma once

#include <cstdint>

namespace jx {

struct TStrokeHalves {
    int leftPeak = 0;
    int rightPeak = 0;
};

inline TStrokeHalves FindStrokeHalves(const std::int16_t* buffer, int hw, bool middleFirst)
{
    TStrokeHalves s;
    for (int k = 1; k < hw; ++k)
        if (buffer[k] > buffer[s.leftPeak])
            s.leftPeak = k;
    s.rightPeak = middleFirst ? hw : 2 * hw - 1;
    for (int k = 2 * hw - 1; k >= hw; --k)
        if (buffer[k] > buffer[s.rightPeak])
            s.rightPeak = k;
    return s;
}

} // namespace jx
