/*
 * Turns the ink of a rectangle into a few shape numbers. Compute paints the column runs into a
 * bitmap, averages powers of the normalised pixel coordinates and shifts those averages to the
 * ink's centroid. Central and the Hu methods only combine the stored results, so Compute has to
 * run first; before that, or after a blank rectangle, they give 0.
 */
#include "Symbols/GlyphMoments.h"

#include "Locator/RleImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jx {

double CGlyphMoments::Compute(int left, int top, int right, int bottom)
{
    *this = CGlyphMoments(m_pRle);
    m_rect = {left, top, right, bottom};
    m_mass = 1;
    const int w = std::max(right - left, 0), h = std::max(bottom - top, 0);

    // The rectangle's pixels from the column runs, then read rows outer.
    std::vector<char> black(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (int j = 0; j < w; ++j)
        for (int i = 0; i < h;) {
            // A run may reach past the rectangle, so its end is clipped to h, and each pass moves
            // on at least one row so that the loop ends. With top 100, h 20 and i 5, a run ending
            // at 130 fills rows 5 to 19.
            int y = top + i, to = 0;
            const int colour = m_pRle->GetColumnRun(left + j, y, to);
            const int end = std::min(std::max(to - top, i + 1), h);
            for (int k = i; k < end; ++k)
                black[static_cast<std::size_t>(k) * static_cast<std::size_t>(w) + static_cast<std::size_t>(j)]
                    = colour == 0 ? 1 : 0;
            i = end;
        }
    m_blackCount = static_cast<int>(std::count(black.begin(), black.end(), 1));
    // Without ink the averages below would divide by zero. The moments keep their reset value 0
    // here, while the black count stays readable.
    if (m_blackCount == 0 || w < 2 || h < 2)
        return m_mu12;

    m_radius = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) * 0.5;
    double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0, syyy = 0, sxxx = 0, sxyy = 0, sxxy = 0;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            if (black[static_cast<std::size_t>(i) * static_cast<std::size_t>(w) + static_cast<std::size_t>(j)] == 0)
                continue;
            // A 6 by 8 rectangle has radius 5, so its first pixel lies at (-0.6, -0.8). The scale
            // comes from the rectangle, not the ink: white margins shrink the moments.
            const double x = (j - w / 2) / m_radius, y = (i - h / 2) / m_radius;
            sx += x;
            sy += y;
            sxy += x * y;
            sxx += std::pow(x, 2);
            syy += std::pow(y, 2);
            syyy += std::pow(y, 3);
            sxxx += std::pow(x, 3);
            sxyy += x * std::pow(y, 2);
            sxxy += std::pow(x, 2) * y;
        }
    const double n = m_blackCount;
    m_meanX = sx / n;
    m_meanY = sy / n;
    m_m11 = sxy / n;
    m_m20 = sxx / n;
    m_m02 = syy / n;
    m_m03 = syyy / n;
    m_m30 = sxxx / n;
    m_m12 = sxyy / n;
    m_m21 = sxxy / n;

    const double mx = m_meanX, my = m_meanY;
    // Shifting the averages saves a second pass over the pixels: x values 0.2 and 0.6 give 0.2 -
    // 0.16 = 0.04.
    m_mu20 = m_m20 - std::pow(mx, 2);
    m_mu02 = m_m02 - std::pow(my, 2);
    m_mu11 = m_m11 - mx * my;
    m_mu30 = m_m30 - 3 * mx * m_m20 + 2 * std::pow(mx, 3);
    m_mu03 = m_m03 - 3 * my * m_m02 + 2 * std::pow(my, 3);
    m_mu21 = m_m21 - my * m_m20 - 2 * mx * m_m11 + 2 * std::pow(mx, 2) * my;
    m_mu12 = m_m12 - mx * m_m02 - 2 * my * m_m11 + 2 * std::pow(my, 2) * mx;
    return m_mu12;
}

double CGlyphMoments::Central(int p, int q) const
{
    // p is the tens digit and q the units, so (0, 2) arrives as 2.
    switch (p * 10 + q) {
    case 11: return m_mu11;
    case 20: return m_mu20;
    case 2: return m_mu02;
    case 21: return m_mu21;
    case 12: return m_mu12;
    case 30: return m_mu30;
    case 3: return m_mu03;
    default: return 0;
    }
}

double CGlyphMoments::Hu1() const { return m_mu20 + m_mu02; }

double CGlyphMoments::Hu2() const
{
    return std::pow(std::pow(m_mu20 - m_mu02, 2) + 4 * std::pow(m_mu11, 2), 0.5);
}

double CGlyphMoments::Hu2Root() const
{
    return std::sqrt(std::pow(m_mu20 - m_mu02, 2) + 4 * std::pow(m_mu11, 2));
}

double CGlyphMoments::Hu3() const
{
    return std::pow(std::pow(m_mu30 - 3 * m_mu12, 2) + std::pow(3 * m_mu21 - m_mu03, 2), 0.5);
}

double CGlyphMoments::Hu4() const
{
    return std::pow(std::pow(m_mu30 + m_mu12, 2) + std::pow(m_mu21 + m_mu03, 2), 0.5);
}

double CGlyphMoments::Hu5() const
{
    const double a = m_mu30 + m_mu12, b = m_mu21 + m_mu03;
    const double value = (m_mu30 - 3 * m_mu12) * a * (std::pow(a, 2) - 3 * std::pow(b, 2))
                         + (3 * m_mu21 - m_mu03) * b * (3 * std::pow(a, 2) - std::pow(b, 2));
    // The sum can be negative, and a power of 0.5 would then give NaN.
    return std::pow(std::fabs(value), 0.5);
}

double CGlyphMoments::Hu6() const
{
    const double a = m_mu30 + m_mu12, b = m_mu21 + m_mu03;
    const double value = (m_mu20 - m_mu02) * (std::pow(a, 2) - std::pow(b, 2)) + 4 * m_mu11 * a * b;
    return std::pow(std::fabs(value), 0.5);
}

} // namespace jx
