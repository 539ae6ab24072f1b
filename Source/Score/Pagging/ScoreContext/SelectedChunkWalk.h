// A walk over the selected chords or rests of a part, for tool steps that
// reach every selected item at once.
#pragma once

#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <cstdint>

namespace jx {

// Calls visit with every selected voice item of the given tag, staff by
// staff and system by system.
template <typename Visit>
void ForEachSelectedChunk(CPart* part, std::uint32_t tag, Visit visit)
{
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s) {
        CStaff* staff = manager->GetStaff(static_cast<int>(s));
        for (std::size_t k = 0; staff && k < manager->GetSystemCount(); ++k) {
            CMeasure* measure = staff->GetMeasure(k);
            for (std::size_t c = 0; measure && c < measure->GetChunkCount(); ++c) {
                auto* event = dynamic_cast<CVerticalEventChunk*>(measure->GetChunk(c));
                for (int slot = 0; event && slot < 4; ++slot)
                    if (CChunk* voice = event->GetVoice(slot); voice && voice->GetTag() == tag && voice->IsSelected())
                        visit(voice);
            }
        }
    }
}

} // namespace jx
