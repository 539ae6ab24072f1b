// The moments of the black pixels of one rectangle of the run-length page
// image and Hu's seven invariants derived from them: measures of a glyph's
// shape that do not change when it is moved, scaled or turned, which the
// dynamics, pedal and whole-note recognizers compare with their prototypes.
#pragma once

#include <array>

namespace jx {

class CRleImage;

class CGlyphMoments {
public:
    explicit CGlyphMoments(const CRleImage* rle) : m_pRle(rle) {}

    // Measures [left, right) x [top, bottom); returns mu12. Coordinates are
    // normalised by half the rectangle's diagonal around its middle, y down.
    double Compute(int left, int top, int right, int bottom);
    // The central moment of order (p, q) for the seven pairs up to order 3
    // other than (0, 0), (1, 0) and (0, 1); 0 for any other pair.
    double Central(int p, int q) const;

    double Hu1() const;
    // Hu2 to Hu6 are the square roots of Hu's invariants (the fifth and
    // sixth of their absolute values).
    double Hu2() const;
    double Hu3() const;
    double Hu4() const;
    double Hu5() const;
    double Hu6() const;
    // Hu2 taken with a square root instead of the general power.
    double Hu2Root() const;

    int BlackCount() const { return m_blackCount; }
    double MeanX() const { return m_meanX; }
    double MeanY() const { return m_meanY; }

private:
    const CRleImage* m_pRle;
    double m_radius = 0;
    double m_meanX = 0;
    double m_meanY = 0;
    std::array<int, 4> m_rect{};
    int m_blackCount = 0;
    double m_mass = 0;
    double m_m11 = 0, m_m20 = 0, m_m02 = 0, m_m03 = 0, m_m30 = 0, m_m12 = 0, m_m21 = 0;
    double m_mu11 = 0, m_mu20 = 0, m_mu02 = 0, m_mu12 = 0, m_mu21 = 0, m_mu30 = 0, m_mu03 = 0;
};

} // namespace jx
