// Empty systems left at the start or end of a part (after a paste, say) go.
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

namespace jx {

namespace {

// Walking from the system in one direction, every system up to the part's
// edge is empty (IsEmpty also refuses a starting time signature).
bool SystemRunReachesEdge(const CSystem& system, bool forward)
{
    for (const CSystem* at = &system; at; at = forward ? at->GetNextSystem() : at->GetPreviousSystem())
        if (!at->IsEmpty())
            return false;
    return true;
}

} // namespace

bool CSystem::IsEmpty() const
{
    if (TimeSignatureStartsHere())
        return false;
    for (const auto& measure : m_measures)
        if (measure && !measure->IsEmpty())
            return false;
    return true;
}

bool CSystem::DeleteIfEmptyAtEdge(CEditTransaction& transaction, bool edgeOnly)
{
    // A part always keeps one system.
    if (!IsEmpty() || (!GetNextSystem() && !GetPreviousSystem()))
        return false;
    if (edgeOnly && !SystemRunReachesEdge(*this, true) && !SystemRunReachesEdge(*this, false))
        return false;
    return DeleteWithContents(transaction, false);
}

} // namespace jx
