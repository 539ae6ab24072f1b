// The value record of a MIDI event item in the score: every change of such
// an item's data goes through one record, so that undo restores the item
// and its MIDI event together.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

struct MidiChunkData {
    std::uint32_t kind = 0;      // the item's tag
    std::int32_t time = 0;       // within the measure, 43008 a quarter
    std::int32_t voice = -1;     // 0-3: the staff's instrument of that voice; else the event's own channel
    std::int32_t type = 0;       // meta type, or the exclusive status byte
    std::int32_t param1 = 0;     // key, controller, bend value or program
    std::int32_t param2 = 0;     // pressure or controller value
    std::vector<std::uint8_t> data;   // meta and exclusive payload
    bool operator==(const MidiChunkData&) const = default;
};

} // namespace jx
