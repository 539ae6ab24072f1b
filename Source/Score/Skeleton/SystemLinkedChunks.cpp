// The walk over the grand-staff measures of a column, for finding the hidden
// twin a grand staff keeps of a dynamic in the partner staff.
#include "Skeleton/CSystem.h"

#include "Items/CMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {
// The staff's flag word: a member of a grand staff.
constexpr std::uint32_t kGrandStaffMember = 0x100;
} // namespace

CMeasureChunk* CSystem::ForEachLinkedChunk(std::uint32_t tag,
                                           const std::function<bool(CMeasureChunk&)>& predicate) const
{
    for (const auto& measure : m_measures) {
        const CStaff* staff = measure ? measure->GetStaff() : nullptr;
        if (!staff || !(staff->GetBracketing() & kGrandStaffMember))
            continue;
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c)
            if (CMeasureChunk* chunk = measure->GetChunk(c); chunk && chunk->GetTag() == tag && predicate(*chunk))
                return chunk;
    }
    return nullptr;
}

} // namespace jx
