/*
 * Locates a measure in a strip by pointer identity, either by adding up the widths before it or by
 * comparing the ends.
 */
#include "Items/MeasureStripGeometry.h"

#include "Items/CMeasureChunk.h"

namespace jx {

bool StripXToMeasureX(const MeasureStripMeasures& measures, const CMeasure& measure, std::int32_t x,
                      std::int32_t& measureX)
{
    // With measures 1000 and 1500 wide ahead, x 2600 becomes 100.
    std::int32_t before = 0;
    for (const CMeasure* each : measures) {
        if (each == &measure) {
            measureX = x - before;
            return true;
        }
        if (each)
            before += CMeasureChunk::GetMeasureIndent(*each) + CMeasureChunk::GetMeasureInnerWidth(*each);
    }
    return false;
}

bool IsStripEdgeMeasure(const MeasureStripMeasures& measures, const CMeasure& measure, bool last)
{
    // front and back are undefined on an empty vector.
    if (measures.empty())
        return false;
    return (last ? measures.back() : measures.front()) == &measure;
}

} // namespace jx
