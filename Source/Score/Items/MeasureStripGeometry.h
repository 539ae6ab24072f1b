// A measure strip's horizontal geometry: the measures of one staff laid
// side by side on one line, left to right, each as wide as its system.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CMeasure;

using MeasureStripMeasures = std::vector<const CMeasure*>;

// x from the strip's left edge as x from the measure's left edge; false
// when the measure is not among the strip's measures.
bool StripXToMeasureX(const MeasureStripMeasures& measures, const CMeasure& measure, std::int32_t x,
                      std::int32_t& measureX);
// Whether the measure is the strip's first (last) one.
bool IsStripEdgeMeasure(const MeasureStripMeasures& measures, const CMeasure& measure, bool last);

} // namespace jx
