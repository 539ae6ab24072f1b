// Laying the whole score out into the page lists that score layout keeps
// for its parts.
#include "Skeleton/CScore.h"

#include "Skeleton/IScorePageLayout.h"

namespace jx {

void CScore::MeasureText(IScoreDrawContext& context)
{
    for (auto& part : m_parts)
        part->DrawPrepare(context);
}

void CScore::LayOutParts(IScorePartPages& pages)
{
    for (auto& part : m_parts)
        part->Paginate(pages.PagesOf(*part), IsLongView());
    pages.PagesChanged();
    AdvanceLayoutCounter();
}

void CScore::LayoutWithDC(IScoreDrawContext& context, IScorePartPages& pages)
{
    MeasureText(context);
    LayOutParts(pages);
    LayOutParts(pages);
}

} // namespace jx
