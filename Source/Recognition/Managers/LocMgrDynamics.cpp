#include "Managers/LocMgrDynamics.h"

namespace jx {

CLocDynamics::CLocDynamics(CLocPage* page)
{
    for (auto& manager : m_managers)
        manager = std::make_unique<CLocMgr>(page);
}

bool CLocDynamics::HitsPedalOrDynamic(CRect& rect) const
{
    for (int k = 0; k < kKinds; ++k) {
        if (static_cast<EDynamicKind>(k) == EDynamicKind::FP)
            continue;
        const CLocMgr& manager = *m_managers[static_cast<std::size_t>(k)];
        for (int i = 0; i < manager.GetCount(); ++i) {
            const CRect& entry = manager.GetAt(i)->rect;
            if (RectsTouch(entry, rect)) {
                rect = entry;
                return true;
            }
        }
    }
    return false;
}

void CLocDynamics::RemoveAll()
{
    for (auto& manager : m_managers)
        manager->RemoveAll();
}

} // namespace jx
