// The late work on the accepted beams: their lines erased from the page's
// work image between the stems they join, and the lines a stem meeting the
// beam from the other side counts beyond its end.
#include "Managers/LocMgrBeam.h"

#include "Locator/LocPage.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/OriginalImageScope.h"
#include "Locator/StaveParams.h"

#include <algorithm>
#include <utility>

namespace jx {

namespace {

// A stack grows from the stem's end towards its heads: down from a top end,
// up from a bottom end.
void WidenSpanInwards(int end, int thick, int& top, int& bottom)
{
    if (end == 0)
        bottom = std::max(bottom, top + thick);
    else
        top = std::min(top, bottom - thick);
}

} // namespace

void CLocMgrBeam::EraseRects(CSymbolEraser* mask)
{
    if (mask == nullptr)
        return;
    for (const CLocBeamPage& page : m_pages) {
        if (page.stemCount <= 0)
            continue;
        try {
            // The stems from left to right: each band runs between two
            // neighbours, so the beam's ends beyond its outer stems stay.
            std::array<TBeamStemEntry, CLocBeamPage::kMaxStems> order = page.stems;
            std::array<const CLocStem*, CLocBeamPage::kMaxStems> stems{};
            for (int i = 0; i < page.stemCount; ++i)
                stems[static_cast<std::size_t>(i)] = page.StemPtr(i);
            for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(page.stemCount); ++i) {
                std::size_t least = i;
                for (std::size_t j = i + 1; j < static_cast<std::size_t>(page.stemCount); ++j)
                    if (stems[j]->rect.left < stems[least]->rect.left)
                        least = j;
                std::swap(order[i], order[least]);
                std::swap(stems[i], stems[least]);
            }
            const int last = page.stemCount - 1;
            const int h = StaveParams(order[static_cast<std::size_t>(last)].stave).beamThickness / 3;
            for (std::size_t i = 0; i < static_cast<std::size_t>(last); ++i) {
                int x0 = 0, top0 = 0, bottom0 = 0, x1 = 0, top1 = 0, bottom1 = 0;
                if (stems[i]->GetEndLineSpan(order[i].side, 1, x0, top0, bottom0) == 0
                    || stems[i + 1]->GetEndLineSpan(order[i + 1].side, 0, x1, top1, bottom1) == 0)
                    continue;
                // A line that stops short of the neighbour (a sixteenth's
                // stub beside an eighth) lies inside the wider stack: the
                // band takes that stack's height at both stems, or the
                // stub's tip stays behind on its own, where the symbol pass
                // reads it as a rest.
                const int thick = std::max(bottom0 - top0, bottom1 - top1);
                WidenSpanInwards(order[i].side, thick, top0, bottom0);
                WidenSpanInwards(order[i + 1].side, thick, top1, bottom1);
                mask->EraseBand(x0, top0 - h, bottom0 + h, x1, top1 - h, bottom1 + h);
            }
        } catch (const CLocExc&) {
            // This beam stays on the image; the next one is erased.
        }
    }
}

void CLocMgrBeam::AddOuterLinesOffMajority()
{
    // The beam's line is the outer line of whichever stems' trace reached
    // furthest, not always of the majority's: on a beam met from both sides
    // every stem looks beyond its end. Where the line is a stem's outer
    // line, beyond it is white and nothing is added.
    const auto mixed = [](const CLocBeamPage& page) {
        for (int i = 1; i < page.stemCount; ++i)
            if (page.stems[static_cast<std::size_t>(i)].side != page.stems[0].side)
                return true;
        return false;
    };
    if (m_pPage == nullptr || std::none_of(m_pages.begin(), m_pages.end(), mixed))
        return;
    // The lines are looked for on the page as it was: the band erased at a
    // stem off the majority grows inwards from its end, as the majority's
    // stacks do, and so cuts into the very lines beyond that end.
    const COriginalImageScope original(*m_pPage);
    for (const CLocBeamPage& page : m_pages) {
        if (!mixed(page))
            continue;
        try {
            int stave = 0, end = 0;
            page.GetMajority(stave, end);
            const CStaveParams& params = StaveParams(stave);
            for (int i = 0; i < page.stemCount; ++i)
                page.StemPtr(i)->AddOuterBeamLines(page.stems[static_cast<std::size_t>(i)].side, params);
        } catch (const CLocExc&) {
            // The rest of this beam's stems keep their counts.
        }
    }
}

} // namespace jx
