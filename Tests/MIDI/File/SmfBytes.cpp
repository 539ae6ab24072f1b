/*
 * Reads Standard MIDI File bytes into events with absolute ticks, turns events into short words,
 * and builds such bytes from pieces. ParseSmf goes through the header and then each chunk with one
 * moving offset, checking bounds before it reads. The builders work the other way: VarLen supplies
 * delta times, TrackChunk wraps event bytes, and SmfFileBytes puts the header in front of chunks
 * that are already wrapped.
 */
#include "File/SmfBytes.h"

namespace jx::test {

namespace {

// Reads n bytes, highest first, so 0x01 0xE0 gives 480. The caller checks that they lie within the
// data; more than four would push the first ones out of the result.
std::uint32_t Be(const SmfData& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Collects seven bits a byte while the high bit is set: 0x83 0x60 is 3 * 128 + 96 = 480. Fails at
// the chunk's end, or when a fourth byte still asks for another. The offset has moved past the
// bytes read even then.
bool ReadVar(const SmfData& b, std::size_t& at, std::size_t end, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        const std::uint8_t byte = b[at++];
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

} // namespace

// Each early return leaves `valid` false but keeps the header fields and the chunks completed so
// far; the chunk being read is dropped.
SmfFile ParseSmf(const SmfData& b)
{
    SmfFile file;
    if (b.size() < 14 || Be(b, 0, 4) != 0x4D546864 || Be(b, 4, 4) != 6)
        return file;
    file.format = static_cast<int>(Be(b, 8, 2));
    const std::uint32_t count = Be(b, 10, 2);
    file.division = static_cast<int>(Be(b, 12, 2));
    std::size_t at = 14;
    for (std::uint32_t c = 0; c < count; ++c) {
        if (at + 8 > b.size() || Be(b, at, 4) != 0x4D54726B)
            return file;
        const std::size_t end = at + 8 + Be(b, at + 4, 4);
        if (end > b.size())
            return file;
        at += 8;
        std::vector<SmfEvent> chunk;
        std::int64_t tick = 0;
        std::uint8_t running = 0;
        while (at < end) {
            SmfEvent event;
            // A delta time with no event behind it is refused here, before the status byte is
            // read.
            if (!ReadVar(b, at, end, event.delta) || at >= end)
                return file;
            tick += event.delta;
            event.tick = tick;
            std::uint8_t status = b[at];
            // A byte below 0x80 is already data, so the offset stays on it and the last channel
            // status is used again. Each chunk starts without one, so its first event must bring
            // its own.
            if (status < 0x80) {
                if (!running)
                    return file;
                status = running;
            } else {
                ++at;
            }
            event.bytes.push_back(status);
            std::size_t dataEnd = at;
            if (status < 0xF0) {
                running = status;
                // Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other
                // channel messages two.
                dataEnd = at + ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2);
            } else {
                if (status == 0xFF) {
                    if (at >= end)
                        return file;
                    // The meta type is kept as the second byte, but the length that follows is
                    // not: a tempo event becomes FF 51 and its three data bytes.
                    event.bytes.push_back(b[at++]);
                }
                std::uint32_t length = 0;
                if (!ReadVar(b, at, end, length))
                    return file;
                dataEnd = at + length;
            }
            // Must come before the copy, which would otherwise run past the chunk or the whole
            // data.
            if (dataEnd > end)
                return file;
            event.bytes.insert(event.bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                               b.begin() + static_cast<std::ptrdiff_t>(dataEnd));
            at = dataEnd;
            chunk.push_back(event);
        }
        file.chunks.push_back(chunk);
    }
    // Bytes left over after the announced number of chunks make the file invalid too.
    file.valid = at == b.size();
    return file;
}

std::string SmfEventText(const SmfEvent& e)
{
    const std::uint8_t status = e.bytes[0];
    const std::string at = "@" + std::to_string(e.tick);
    // The mask drops the channel, so equal events on different channels give the same text.
    switch (status & 0xF0) {
    case 0x90:
        // A note-on with velocity 0 is a note-off by the MIDI standard and falls through to that
        // text.
        if (e.bytes[2] != 0)
            return "on" + std::to_string(e.bytes[1]) + at;
        [[fallthrough]];
    case 0x80: return "off" + std::to_string(e.bytes[1]) + at;
    case 0xB0: return "ctl" + std::to_string(e.bytes[1]) + "=" + std::to_string(e.bytes[2]) + at;
    case 0xC0: return "pc" + std::to_string(e.bytes[1]) + at;
    default: break;
    }
    if (status == 0xFF) {
        switch (e.bytes[1]) {
        case 0x2F: return "eot" + at;
        case 0x51: return "tempo" + at;
        case 0x58: return "ts" + at;
        default: return "meta" + std::to_string(e.bytes[1]) + at;
        }
    }
    if (status == 0xF0 || status == 0xF7)
        return "sysex" + at;
    return "?" + at;
}

std::string SmfChunkText(const std::vector<SmfEvent>& chunk)
{
    std::string text;
    for (const SmfEvent& event : chunk)
        text += (text.empty() ? "" : " ") + SmfEventText(event);
    return text;
}

// The last byte goes in first and higher groups are put before it with the high bit set: 480 gives
// 0x60, then 0x83 in front. Zero gives a single zero byte.
SmfData VarLen(std::uint32_t value)
{
    SmfData bytes{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7)
        bytes.insert(bytes.begin(), static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    return bytes;
}

SmfData Concat(std::initializer_list<SmfData> parts)
{
    SmfData all;
    for (const SmfData& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

namespace {

SmfData U32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

SmfData U16(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

} // namespace

SmfData TrackChunk(const SmfData& events)
{
    return Concat({{'M', 'T', 'r', 'k'}, U32(static_cast<std::uint32_t>(events.size())), events});
}

SmfData SmfFileBytes(int format, int division, std::initializer_list<SmfData> chunks, int count)
{
    // A count of zero or more is written as given, even if it disagrees with the chunks, so a test
    // can build a header that announces too many or too few.
    SmfData all = Concat({{'M', 'T', 'h', 'd'}, U32(6), U16(static_cast<std::uint32_t>(format)),
                          U16(static_cast<std::uint32_t>(count < 0 ? static_cast<int>(chunks.size()) : count)),
                          U16(static_cast<std::uint32_t>(division))});
    for (const SmfData& chunk : chunks)
        all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
}

} // namespace jx::test
