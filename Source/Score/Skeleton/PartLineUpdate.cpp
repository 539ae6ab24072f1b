// A line of systems is drawn with the layout of its first system; after a
// pagination the other systems of the line are given that layout as well,
// so that what is stored matches what is shown.
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/IScorePageLayout.h"

namespace jx {

void CPart::UpdateLines(CEditTransaction& transaction, const IScorePageLayout& pages)
{
    pages.ForEachLine([&](const std::vector<CSystem*>& systems, std::int32_t) {
        for (std::size_t i = 1; i < systems.size(); ++i)
            systems.front()->CopyLayoutTo(*systems[i], transaction, false, true);
    });
}

} // namespace jx
