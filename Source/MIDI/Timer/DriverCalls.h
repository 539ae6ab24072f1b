// The program's side of the driver: call-throughs named like the exports
// without the trailing 16, and the packing of driver commands.
#pragma once

#include "Timer16.h"

namespace jx {

inline void AllNotesOff() { AllNotesOff16(); }
inline std::uint64_t AllocCircularBuffer(std::uint32_t capacity) { return AllocCircularBuffer16(capacity); }
inline void CBufSetDir(std::uint64_t handle, std::int32_t direction) { CBufSetDir16(handle, direction); }
inline void ClearCircularBuffer(std::uint64_t handle) { ClearCircularBuffer16(handle); }
inline void EnableSound(std::uint32_t mask) { EnableSound16(mask); }
inline std::uint32_t GetFailedOutputSlots() { return GetFailedOutputSlots16(); }
inline void FreeCircularBuffer(std::uint64_t handle) { FreeCircularBuffer16(handle); }
inline std::uint16_t GetEvent(std::uint64_t handle, tagCBUFEVENT* event) { return GetEvent16(handle, event); }
inline std::uint32_t GetLastPutTime(std::uint64_t handle) { return GetLastPutTime16(handle); }
inline std::int32_t IsBufFull(std::uint64_t handle) { return IsBufFull16(handle); }
inline void MidiMessage(std::uint32_t message, std::uint32_t argument) { MidiMessage16(message, argument); }
inline std::uint32_t MidiOutGetDevCapsA(std::uint32_t device, tagMIDIOUTCAPSA* caps, std::uint32_t size)
{
    return MidiOutGetDevCapsA16(device, caps, size);
}
inline std::uint32_t MidiOutGetNumDevs() { return MidiOutGetNumDevs16(); }
inline void PutEvent(std::uint64_t handle, const tagCBUFEVENT* event) { PutEvent16(handle, event); }
inline void SetPending_WM_BUFFEREMPTY(std::uint64_t handle, std::int32_t value) { SetPending_WM_BUFFEREMPTY16(handle, value); }
inline void SetPending_WM_INPUTEVENT(std::uint64_t handle, std::int32_t value) { SetPending_WM_INPUTEVENT16(handle, value); }
inline void SetPending_WM_PERIOD(std::uint64_t handle, std::int32_t value) { SetPending_WM_PERIOD16(handle, value); }
inline void SetPending_WM_TAKENEVENT(std::uint64_t handle, std::int32_t value) { SetPending_WM_TAKENEVENT16(handle, value); }

// An 11-bit slot-channel field.
constexpr std::uint32_t MakeSlotChannel(std::uint32_t slot, std::uint32_t channel)
{
    return ((slot << 4) & 0x7FF) | (channel & 0xF);
}

// Two 12-bit fields (0x82 with index 0xFFF, 0x9C).
constexpr std::uint32_t MakeCommand12(std::uint32_t command, std::uint32_t high, std::uint32_t low)
{
    return command << 24 | ((high << 12) & 0xFFFFFF) | (low & 0xFFF);
}

// A slot and a 16-bit value (0x83, 0x84, 0x85).
constexpr std::uint32_t MakeCommandSlot16(std::uint32_t command, std::uint32_t slot, std::uint32_t value)
{
    return command << 24 | ((slot << 16) & 0x7FFFFF) | (value & 0xFFFF);
}

// A 24-bit payload (0x89 tempo, 0x93 meter).
constexpr std::uint32_t MakeCommand24(std::uint32_t command, std::uint32_t payload)
{
    return command << 24 | (payload & 0xFFFFFF);
}

// One slot-channel's 12-bit value (0x81 filters, 0x82 transposition).
constexpr std::uint32_t MakeCommandSlotChannel(std::uint32_t command, std::uint32_t slot, std::uint32_t channel,
                                               std::uint32_t value)
{
    return command << 24 | ((slot << 16) & 0x7FFFFF) | ((channel << 12 | (value & 0xFFF)) & 0xFFFF);
}

} // namespace jx
