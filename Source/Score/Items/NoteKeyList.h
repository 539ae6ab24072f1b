// Notes listed with the MIDI key each sounds, in score order: what the
// measures hand out when a key change must leave the other notes sounding
// as they did.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CNoteBaseChunk;

struct NoteKey {
    CNoteBaseChunk* note;
    std::int32_t key;
};

using NoteKeyList = std::vector<NoteKey>;

} // namespace jx
