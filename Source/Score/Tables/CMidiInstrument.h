// The MIDI instrument of one voice of a staff: output port and channel (and
// the channel its part asks for), the program and transposition (or "as the
// staff's voice-table entry"), volume and balance when set, and the mute and
// solo state as the staff record carries them.
#pragma once

#include <cstdint>

namespace jx {

class CLnfReader;
class CLnfWriter;

class CMidiInstrument {
public:
    static constexpr std::int32_t kTranspositionAsStaff = 100;
    static constexpr std::uint8_t kProgramAsStaff = 255;

    bool operator==(const CMidiInstrument& other) const = default;

    // The instrument block of a staff record, by the file's version: nothing
    // up to 520, port to program up to 526, volume to solo from 527 on.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    std::uint32_t m_nPort = 0;
    std::uint8_t m_nChannel = 0;
    // The channel the part asks for (a file gave it), which channel
    // assignment honours while it can; -1 for none. The file's lock flag
    // tells whether there is one, and the channel then is this one.
    std::int8_t m_nAskedChannel = -1;
    // The user picked the port and channel in the console: channel
    // assignment leaves them, and the file keeps the channel as the part's
    // ask. Not read back by itself.
    bool m_bPinned = false;
    std::int32_t m_nTransposition = kTranspositionAsStaff;
    std::uint8_t m_nProgram = kProgramAsStaff;
    bool m_bVolumeSet = false;
    std::uint8_t m_nVolume = 100;
    bool m_bBalanceSet = false;
    std::uint8_t m_nBalance = 64;
    bool m_bMuted = false;
    bool m_bSolo = false;
};

} // namespace jx
