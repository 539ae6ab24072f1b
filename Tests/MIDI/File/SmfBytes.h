// Standard MIDI Files in the tests: a small independent parser of what the
// writer wrote, and a builder of the bytes the reader is given.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace jx::test {

using SmfData = std::vector<std::uint8_t>;

struct SmfEvent {
    std::int64_t tick = 0;
    std::uint32_t delta = 0;
    SmfData bytes;   // status and data, meta and system-exclusive bodies included
};

struct SmfFile {
    bool valid = false;
    int format = -1;
    int division = 0;
    std::vector<std::vector<SmfEvent>> chunks;
};

// Running status is followed; false (valid) on anything it cannot read.
SmfFile ParseSmf(const SmfData& bytes);
// "on60@0" "off60@100" "ctl7=100@0" "pc5@0" "tempo@0" "ts@0" "eot@0" "meta<type>@t" "sysex@t"
std::string SmfEventText(const SmfEvent& event);
std::string SmfChunkText(const std::vector<SmfEvent>& chunk);

// A variable-length quantity.
SmfData VarLen(std::uint32_t value);
// "MTrk", the length and the bytes.
SmfData TrackChunk(const SmfData& events);
// "MThd" with format, count (the chunks' number unless given) and division,
// then the chunks.
SmfData SmfFileBytes(int format, int division, std::initializer_list<SmfData> chunks, int count = -1);
SmfData Concat(std::initializer_list<SmfData> parts);

} // namespace jx::test
