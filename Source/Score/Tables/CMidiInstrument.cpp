#include "Tables/CMidiInstrument.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::uint16_t kMidiInstrumentFirstVersion = 521;
constexpr std::uint16_t kMidiInstrumentMixVersion = 527;
constexpr std::uint16_t kMidiInstrumentFlagsVersion = 530;

} // namespace

void CMidiInstrument::Read(CLnfReader& reader)
{
    const std::uint16_t version = reader.GetVersion();
    if (version < kMidiInstrumentFirstVersion)
        return;
    m_nPort = reader.ReadU32();
    m_nChannel = reader.ReadU8();
    m_nAskedChannel = reader.ReadU8() != 0 ? static_cast<std::int8_t>(m_nChannel & 15) : -1;
    const std::int32_t transposition = reader.ReadI32();
    // A transposition moves by semitones within the MIDI key range at most.
    if (transposition != kTranspositionAsStaff)
        m_nTransposition = std::clamp(transposition, -127, 127);
    const std::uint8_t program = reader.ReadU8();
    if (program != kProgramAsStaff)
        m_nProgram = program;
    if (version < kMidiInstrumentMixVersion)
        return;
    const std::uint8_t present = version >= kMidiInstrumentFlagsVersion ? reader.ReadU8() : 3;
    if (present & 1) {
        m_nVolume = reader.ReadU8();
        m_bVolumeSet = true;
    }
    if (present & 2) {
        m_nBalance = reader.ReadU8();
        m_bBalanceSet = true;
    }
    m_bMuted = reader.ReadU8() != 0;
    m_bSolo = reader.ReadU8() != 0;
}

void CMidiInstrument::Write(CLnfWriter& writer) const
{
    writer.WriteU32(m_nPort);
    // A part that asks for a channel keeps asking for it; a channel the user
    // picked in the console becomes its ask, so that the file opens with it.
    const bool asks = m_bPinned || m_nAskedChannel >= 0;
    writer.WriteU8(m_bPinned || m_nAskedChannel < 0 ? m_nChannel : static_cast<std::uint8_t>(m_nAskedChannel));
    writer.WriteU8(asks ? 1 : 0);
    writer.WriteI32(m_nTransposition);
    writer.WriteU8(m_nProgram);
    writer.WriteU8(static_cast<std::uint8_t>((m_bVolumeSet ? 1 : 0) | (m_bBalanceSet ? 2 : 0)));
    if (m_bVolumeSet)
        writer.WriteU8(m_nVolume);
    if (m_bBalanceSet)
        writer.WriteU8(m_nBalance);
    writer.WriteU8(m_bMuted ? 1 : 0);
    writer.WriteU8(m_bSolo ? 1 : 0);
}

} // namespace jx
