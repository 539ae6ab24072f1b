// Where a point of the score lies in the scanned page it was recognized
// from: through the measure under it and the measure's area on the image.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

namespace jx {

CPoint CScoreContext::MapPointToImage(CPoint viewPoint, int& imagePage)
{
    ResyncIfStale();
    const double zoom = m_drawContext.zoom;
    const auto pageX = static_cast<std::int32_t>(viewPoint.x * 100 / zoom);
    CPoint result = viewPoint;
    imagePage = -1;
    CMeasure* measure = nullptr;
    std::int32_t offset = 0;
    if (!m_pStrip || !m_pStrip->XToMeasure(pageX, measure, &offset, true) || !measure)
        return result;
    const CImageArea& area = measure->GetImageArea();
    const CRect& rect = area.GetRect();
    const std::int32_t width = measure->GetSystem() ? measure->GetSystem()->GetDisplayWidth() : 0;
    // The staff's bottom line and the line four steps above it give the scale.
    m_drawContext.SelectStaff(m_pStrip);
    const int bottomY = m_drawContext.StepToY(0x88000);
    const int span = bottomY - m_drawContext.StepToY(0x88008);
    if (width != 0)
        result.x = static_cast<int>(static_cast<std::int64_t>(rect.Width()) * offset / width + rect.left);
    if (span != 0)
        result.y = rect.bottom - static_cast<int>(static_cast<double>(rect.Height()) * (bottomY - viewPoint.y)) / span;
    imagePage = area.GetPage();
    return result;
}

} // namespace jx
