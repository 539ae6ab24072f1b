// Measures a glyph picture into its 183 whole-number features: the raw
// box's aspect, then on the 64 x 64 grid run lengths in four directions,
// dominant directions, zone densities, run counts, edge profiles and
// projections. The work maps persist from one glyph to the next.
#pragma once

#include "Glyphs/FeatureMaps.h"
#include "Glyphs/GlyphGrid.h"

#include <array>
#include <cstdint>

namespace jx {

class CPictureInterface;
class CVector;

inline constexpr int kGlyphFeatureCount = 183;

// The nominal maximum of each feature; also the last row of the SVM tree's
// range table.
constexpr std::array<std::int32_t, kGlyphFeatureCount> MakeGlyphFeatureMaxima()
{
    std::array<std::int32_t, kGlyphFeatureCount> maxima{};
    constexpr std::int32_t runMaxima[4] = {64, 64, 91, 91};
    maxima[0] = 99;
    for (int k = 0; k < 4; ++k)
        maxima[1 + k] = runMaxima[k];
    for (int i = 5; i < 69; ++i)
        maxima[i] = runMaxima[(i - 5) % 4];
    for (int i = 69; i < 117; ++i)
        maxima[i] = 100;
    maxima[117] = 2048;
    maxima[118] = 2048;
    for (int i = 119; i < kGlyphFeatureCount; ++i)
        maxima[i] = 64;
    return maxima;
}
inline constexpr auto kGlyphFeatureMaxima = MakeGlyphFeatureMaxima();

class CFeatureExtractor {
public:
    CFeatureExtractor() = default;
    CFeatureExtractor(const CFeatureExtractor&) = delete;
    CFeatureExtractor& operator=(const CFeatureExtractor&) = delete;

    void SetPicture(CPictureInterface* picture) { m_picture = picture; }
    // Measures the picture, which must be in grid mode.
    void Prepare();
    // Writes features 0 to count - 1 into out (which holds at least count
    // elements); width and height receive the picture's raw size.
    void GetFeatures(int count, CVector& out, int& width, int& height);

private:
    CPictureInterface* m_picture = nullptr;
    CGlyphGrid m_grid;
    CBlockProjection m_columnProjection;
    CBlockProjection m_rowProjection;
    CEdgeProfile m_topProfile;
    CEdgeProfile m_bottomProfile;
    CEdgeProfile m_leftProfile;
    CEdgeProfile m_rightProfile;
    CDirectionRunMaps m_runMaps;
    CRunCounter m_verticalRuns;
    CRunCounter m_horizontalRuns;
    CZoneDensity m_zoneDensity;
    int m_zonesPerSide = 4;
    int m_featureCount = kGlyphFeatureCount;
};

} // namespace jx
