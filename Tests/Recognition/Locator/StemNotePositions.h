// The staff positions of a located stem's notes, in its order: what the
// locator tests compare.
#pragma once

#include "Locator/LocStem.h"

#include <vector>

namespace jx {

inline std::vector<int> StemNotePositions(const CLocStem& stem)
{
    std::vector<int> out;
    for (int i = 0; i < stem.noteCount; ++i)
        out.push_back(stem.notes[static_cast<std::size_t>(i)].position);
    return out;
}

} // namespace jx
