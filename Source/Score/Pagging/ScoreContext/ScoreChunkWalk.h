// A walk over the measure items of every part of a score, for the property
// dialogs' "apply to all of this kind".
#pragma once

#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <cstdint>
#include <vector>

namespace jx {

// The measure items of the tag, part by part, staff by staff and system by
// system; collected first so that the caller may change them.
template <typename Item>
std::vector<Item*> CollectScoreChunks(CScore& score, std::uint32_t tag)
{
    std::vector<Item*> items;
    for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
        CPart* part = score.GetPart(p);
        CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
        for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s) {
            CStaff* staff = manager->GetStaff(static_cast<int>(s));
            for (std::size_t k = 0; staff && k < manager->GetSystemCount(); ++k) {
                CMeasure* measure = staff->GetMeasure(k);
                for (std::size_t c = 0; measure && c < measure->GetChunkCount(); ++c)
                    if (measure->GetChunk(c)->GetTag() == tag)
                        if (auto* item = dynamic_cast<Item*>(measure->GetChunk(c)))
                            items.push_back(item);
            }
        }
    }
    return items;
}

} // namespace jx
