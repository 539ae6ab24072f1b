#include "Glyphs/FeatureExtractor.h"

#include "Glyphs/FeatureVector.h"
#include "Glyphs/GlyphPicture.h"
#include "TextOcr/OcrRecords.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace jx {

namespace {

// Writes features in order and stops at the count asked for.
class FeatureWriter {
public:
    FeatureWriter(CVector& out, int count) : m_out(out), m_count(count) {}
    void Put(int index, double value)
    {
        if (index < m_count)
            m_out.SetAt(index, value);
    }

private:
    CVector& m_out;
    int m_count;
};

} // namespace

void CFeatureExtractor::Prepare()
{
    m_grid.Copy(*m_picture);
    const CGlyphGrid& picture = m_grid;
    m_columnProjection.Compute(picture, true);
    m_rowProjection.Compute(picture, false);
    m_topProfile.Compute(picture, CEdgeProfile::Top);
    m_bottomProfile.Compute(picture, CEdgeProfile::Bottom);
    m_leftProfile.Compute(picture, CEdgeProfile::Left);
    m_rightProfile.Compute(picture, CEdgeProfile::Right);
    m_runMaps.Compute(picture);
    m_verticalRuns.Compute(picture, true);
    m_horizontalRuns.Compute(picture, false);
    m_zoneDensity.Compute(picture, m_zonesPerSide);
}

void CFeatureExtractor::GetFeatures(int count, CVector& out, int& width, int& height)
{
    count = std::min(count, m_featureCount);
    // The aspect is read on the trimmed raw box, not on the grid.
    auto* normalized = dynamic_cast<CNormalizedPictureInterface*>(m_picture);
    if (normalized != nullptr)
        normalized->UseGrid(false);
    width = m_picture->GetWidth();
    height = m_picture->GetHeight();
    if (normalized != nullptr)
        normalized->UseGrid(true);
    out.SetAt(0, std::min(99.0, std::trunc(10.0 * height / width)));

    FeatureWriter put(out, count);
    const int w = m_runMaps.GetWidth();
    const int h = m_runMaps.GetHeight();
    const int zones = m_zonesPerSide;
    for (int k = 0; k < 4; ++k)
        put.Put(1 + k, m_runMaps.Maximum(k));

    // Zone means of the run maps, zx outer and zy inner. The sums are of
    // whole numbers, so adding them as integers gives the same means.
    const int zoneArea = std::max(1, (w / zones) * (h / zones));
    for (int zx = 0; zx < zones; ++zx) {
        for (int zy = 0; zy < zones; ++zy) {
            const int left = zx * w / zones, right = (zx + 1) * w / zones;
            for (int k = 0; k < 4; ++k) {
                long sum = 0;
                for (int y = zy * h / zones; y < (zy + 1) * h / zones; ++y) {
                    const int* row = m_runMaps.Runs(k) + static_cast<std::ptrdiff_t>(y) * w;
                    for (int x = left; x < right; ++x)
                        sum += row[x];
                }
                put.Put(5 + 16 * zx + 4 * zy + k, RoundTwoStage(static_cast<double>(sum) / zoneArea));
            }
        }
    }

    // Shares of the dominant directions in row bands, then column bands.
    // Each direction is counted apart rather than in a table indexed by the
    // direction, whose increments would wait on one another; a band of
    // columns is walked row by row.
    for (int pass = 0; pass < 2; ++pass) {
        const bool rows = pass == 0;
        for (int b = 0; b < zones; ++b) {
            int counts[4] = {};   // directions 1 to 4
            const int across = rows ? h : w;
            const int from = b * across / zones, to = (b + 1) * across / zones;
            const int top = rows ? from : 0, bottom = rows ? to : h;
            const int left = rows ? 0 : from, right = rows ? w : to;
            for (int y = top; y < bottom; ++y) {
                const int* row = m_runMaps.Directions() + static_cast<std::ptrdiff_t>(y) * w;
                for (int x = left; x < right; ++x) {
                    const int direction = row[x];
                    for (int k = 0; k < 4; ++k)
                        counts[k] += direction == k + 1 ? 1 : 0;
                }
            }
            const int directed = counts[0] + counts[1] + counts[2] + counts[3];
            for (int k = 0; k < 4; ++k) {
                const double share = directed > 0 ? static_cast<double>(counts[k]) / directed : 0.0;
                put.Put((rows ? 69 : 85) + 4 * b + k, RoundTwoStage(100 * share));
            }
        }
    }

    for (int i = 0; i < zones * zones; ++i)
        put.Put(101 + i, RoundTwoStage(100 * m_zoneDensity.GetCell(i)));
    put.Put(117, m_horizontalRuns.GetTotal());
    put.Put(118, m_verticalRuns.GetTotal());

    const CEdgeProfile* profiles[4] = {&m_topProfile, &m_bottomProfile, &m_leftProfile, &m_rightProfile};
    int index = 119;
    for (const CEdgeProfile* profile : profiles) {
        for (int b = 0; b < 8; ++b, ++index)
            put.Put(index, b < profile->GetBlocks() ? profile->GetCell(b) : 0);
    }
    for (const CBlockProjection* projection : {&m_columnProjection, &m_rowProjection}) {
        for (int b = 0; b < 16; ++b, ++index)
            put.Put(index, b < projection->GetBlocks() ? projection->GetCell(b) : 0);
    }
}

} // namespace jx
