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

void CScore::UpdateLayout(IScorePartPages& pages, CPart* part)
{
    if (part && IndexOfPart(part) >= 0)
        part->Paginate(pages.PagesOf(*part), IsLongView());
    else
        for (auto& each : m_parts)
            each->Paginate(pages.PagesOf(*each), IsLongView());
    pages.PagesChanged();
    AdvanceLayoutCounter();
}

void CScore::LayoutWithDC(IScoreDrawContext& context, IScorePartPages& pages)
{
    MeasureText(context);
    UpdateLayout(pages);
    UpdateLayout(pages);
}

} // namespace jx
