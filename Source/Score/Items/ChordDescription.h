// A chord as the tablature matching sees it: the chord or tablature chord
// and the MIDI keys of its notes in chord order.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CDurationChunk;

struct ChordDescription {
    CDurationChunk* chunk = nullptr;
    std::vector<std::int32_t> keys;
};

using ChordDescriptionList = std::vector<ChordDescription>;

} // namespace jx
