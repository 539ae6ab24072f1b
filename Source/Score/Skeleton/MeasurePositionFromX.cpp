// Page x to time position inside a laid-out measure.
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

namespace jx {

std::int32_t CMeasure::PositionFromX(std::int32_t x) const
{
    const double width = m_pSystem ? m_pSystem->GetDisplayWidth() : 0;
    if (width <= 0)
        return 0;
    return static_cast<std::int32_t>(x / width * 0x8000);
}

} // namespace jx
