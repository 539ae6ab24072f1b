/*
 * Holds one symbol manager for each kind of pedal mark and dynamic and treats them as a group. The
 * kind's enum value is the index into the array, and lookups, hit tests and export rely on that.
 * The hit test walks the array in its order, while export follows its own list of kinds.
 */
#include "Managers/LocMgrDynamics.h"

namespace jx {

CLocDynamics::CLocDynamics(CLocPage* page)
{
    // The order must match EDynamicKind entry by entry. The four CDynamicUnchecked managers stand
    // at PPPP, PPP, FFF and FFFF, the kinds ExportAll leaves out.
    m_managers = {std::make_unique<CPedalPed>(page),         std::make_unique<CPedalStar>(page),
                  std::make_unique<CDynamicUnchecked>(page), std::make_unique<CDynamicUnchecked>(page),
                  std::make_unique<CDynamicPP>(page),        std::make_unique<CDynamicP>(page),
                  std::make_unique<CDynamicMP>(page),        std::make_unique<CDynamicFP>(page),
                  std::make_unique<CDynamicMF>(page),        std::make_unique<CDynamicF>(page),
                  std::make_unique<CDynamicFF>(page),        std::make_unique<CDynamicUnchecked>(page),
                  std::make_unique<CDynamicUnchecked>(page), std::make_unique<CDynamicSF>(page),
                  std::make_unique<CDynamicSFZ>(page)};
}

bool CLocDynamics::HitsPedalOrDynamic(CRect& rect) const
{
    for (int k = 0; k < kKinds; ++k) {
        if (static_cast<EDynamicKind>(k) == EDynamicKind::FP)
            continue;
        const CSymbol& manager = *m_managers[static_cast<std::size_t>(k)];
        for (int i = 0; i < manager.GetCount(); ++i) {
            const CRect& entry = manager.GetAt(i)->rect;
            if (RectsTouch(entry, rect)) {
                rect = entry;
                // The first hit ends the search, so an earlier kind wins over a later one that
                // touches too.
                return true;
            }
        }
    }
    return false;
}

void CLocDynamics::ExportAll(CPageResult* result, int cursor)
{
    // Every kind with a shape check: the score has a kind for sf and sfz
    // too, and a located one left out would be a mark lost.
    for (const EDynamicKind kind : {EDynamicKind::PedalDown, EDynamicKind::PedalUp, EDynamicKind::PP, EDynamicKind::P,
                                    EDynamicKind::MP, EDynamicKind::FP, EDynamicKind::MF, EDynamicKind::F,
                                    EDynamicKind::FF, EDynamicKind::SF, EDynamicKind::SFZ})
        Of(kind).ExportAll(result, cursor);
}

void CLocDynamics::RemoveAll()
{
    for (auto& manager : m_managers)
        manager->RemoveAll();
}

} // namespace jx
