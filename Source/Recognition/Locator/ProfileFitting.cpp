/*
 * Fits curves to profiles and reads levels out of them. The two fits gather power sums over the
 * leading nonzero run, solve for the coefficients and return where the run ended, or 0 when
 * nothing was fitted. BuildValueHistogram lays out the header and bins that FindHistogramPeak
 * reads, once the caller has filled entries 6 and 7. The remaining functions work on positions
 * counted from a rectangle's left edge.
 */
#include "Locator/ProfileFitting.h"
#include "Locator/RleImage.h"

#include <algorithm>
#include <cmath>

namespace jx {

int CRleImage::FitLine(const std::int16_t* profile, int count, float& slope, float& intercept, float& residual) const
{
    float sx = 0, sy = 0, sxy = 0, sxx = 0;
    int n = 1;
    // Entry 0 is skipped and the first zero ends the run, so n stops at the first index not used.
    for (; n < count && profile[n] != 0; ++n) {
        const float x = static_cast<float>(n), y = profile[n];
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
    }
    // With a tolerance of 10 and a count of 200, n has to reach 50. Both early returns leave the
    // output parameters unwritten.
    if (n < std::max(2 * *m_tolerance, count >> 2))
        return 0;
    const float samples = static_cast<float>(n);
    const float d = samples * sxx - sx * sx;
    if (std::fabs(d) < 1e-10f)
        return 0;
    slope = (samples * sxy - sy * sx) / d;
    intercept = (sy * sxx - sxy * sx) / d;
    float squares = 0;
    for (int x = 1; x < n; ++x) {
        const float off = profile[x] - (slope * static_cast<float>(x) + intercept);
        squares += off * off;
    }
    residual = squares / samples;
    return n;
}

int CRleImage::FitParabola(const std::int16_t* profile, int count, float& a, float& b, float& c,
                           float& residual) const
{
    float s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sxy = 0, sxxy = 0;
    int n = 1;
    for (; n < count && profile[n] != 0; ++n) {
        const float x = static_cast<float>(n), y = profile[n];
        s1 += x;
        s2 += x * x;
        s3 += x * x * x;
        s4 += x * x * x * x;
        sy += y;
        sxy += x * y;
        sxxy += x * x * y;
    }
    if (n < std::max(2 * *m_tolerance, count >> 2))
        return 0;
    const float samples = static_cast<float>(n);
    const auto det3 = [](float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                         float m22) {
        return m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
    };
    // Cramer's rule: d is the determinant of the normal equations, and a, b and c each come from
    // replacing one of its columns with sxxy, sxy and sy.
    const float d = det3(s4, s3, s2, s3, s2, s1, s2, s1, samples);
    if (std::fabs(d) < 1e-10f)
        return 0;
    a = det3(sxxy, s3, s2, sxy, s2, s1, sy, s1, samples) / d;
    b = det3(s4, sxxy, s2, s3, sxy, s1, s2, sy, samples) / d;
    c = det3(s4, s3, sxxy, s3, s2, sxy, s2, s1, sy) / d;
    float squares = 0;
    for (int x = 1; x < n; ++x) {
        const float fx = static_cast<float>(x);
        const float off = profile[x] - ((a * fx + b) * fx + c);
        squares += off * off;
    }
    residual = squares / samples;
    return n;
}

int BuildValueHistogram(const TShortRect& rect, const std::int16_t* profile, std::int16_t* histogram)
{
    const int h = rect.bottom - rect.top;
    std::fill(histogram, histogram + 8 + std::max(h, 0) + 1, std::int16_t{0});
    histogram[0] = rect.left;
    histogram[1] = rect.top;
    histogram[2] = rect.right;
    histogram[3] = rect.bottom;
    // Values outside 0..h cannot come from a profile of this rectangle; they
    // are left out rather than written past the bins.
    for (int i = 0; i < rect.right - rect.left; ++i) {
        if (profile[i] >= 0 && profile[i] <= h)
            ++histogram[8 + profile[i]];
    }
    // At height 3 the range below holds just the bin for value 2; any lower and it would be empty.
    if (h < 3 || h > 32759)
        return 0;
    return *std::max_element(histogram + 10, histogram + h + 8);
}

int FindHistogramPeak(const std::int16_t* histogram)
{
    const int reference = histogram[6];
    const int peak = histogram[7];
    const int last = histogram[3] - histogram[1] + 7;
    // The level falls by an eighth of the peak each round; a peak under 8
    // still falls by one, so the search always ends.
    const int step = std::max(1, peak >> 3);
    int e = 4095;
    // With a peak of 40 the step is 5, and the rounds test levels 25, 20 and 15 unless a low
    // enough bin ends the search sooner.
    int level = peak - (peak >> 2);
    // The 8 turns a value into a bin index: with a reference of 20 the search goes on while e is
    // above 33, a value of 25.
    while (e > reference + (reference >> 2) + 8 && level >= (peak >> 1)) {
        level -= step;
        int i = 10;
        while (i <= last && histogram[i] <= level)
            ++i;
        int candidate = e;
        if (i <= last && i + 1 <= last) {
            candidate = i + 1;
            for (int j = i + 2; j <= last && histogram[j] > level; ++j) {
                if (histogram[j] > histogram[candidate])
                    candidate = j;
            }
        }
        e = candidate == e ? candidate - 1 : candidate;
    }
    return e - 8;
}

int FindLastAtLeast(int level, const TShortRect& range, const std::int16_t* profile)
{
    // Entry 0 belongs to range.left: values 3, 7, 9, 2, 1 from left 10 give 12 for level 5.
    for (int i = range.right - range.left - 1; i >= 0; --i) {
        if (profile[i] >= level)
            return range.left + i;
    }
    return range.left - 1;
}

int FindLastBelow(int level, const TShortRect& range, const std::int16_t* profile)
{
    for (int i = range.right - range.left - 1; i >= 0; --i) {
        if (profile[i] < level)
            return range.left + i;
    }
    return range.left - 1;
}

int BuildCoverageHistogram(const TShortRect& rect, int firstColumn, int columnLimit, const std::int16_t* heights,
                           std::int16_t* buffer)
{
    const int h = rect.bottom - rect.top;
    if (h < 0)
        return 0;
    std::fill(buffer, buffer + h, std::int16_t{0});
    for (int i = firstColumn; i < columnLimit && i < rect.right; ++i) {
        const int v = heights[i - rect.left];
        // A column of height v counts in rows 0 to v, cut off at h - 1: heights 2 and 9 with h = 5
        // give 2, 2, 2, 1, 1. A negative height adds nothing.
        for (int k = 0; k <= std::min(v, h - 1); ++k)
            ++buffer[k];
    }
    return 0;
}

} // namespace jx
