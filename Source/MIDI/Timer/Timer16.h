// The MIDI driver's exported functions (names ending in 16). The program
// reaches them through the call-throughs of DriverCalls.h; every function
// here except the MIDI output functions and the hook registrations runs
// under the recursive driver lock.
#pragma once

#include <cstdint>

class QWidget;

namespace jx {

class CNativeSoundsDevice;
struct tagMIDIOUTCAPSA;

// One timed event of a circular buffer, 32 bytes. A message word holds an
// output slot in its top byte and a short message below, a driver command
// 0x81..0x9E, or the clock-reset marker 0x80000000.
struct tagCBUFEVENT {
    std::int32_t time = 0;
    std::uint32_t forwardMessage = 0;
    std::uint32_t backwardMessage = 0;
    std::uint32_t reserved = 0;
    std::uint64_t forwardData = 0;
    std::uint64_t backwardData = 0;
};
static_assert(sizeof(tagCBUFEVENT) == 32);

// Circular event buffers; the handle is the address of the buffer header.
std::uint64_t AllocCircularBuffer16(std::uint32_t capacity);
void FreeCircularBuffer16(std::uint64_t handle);
void ClearCircularBuffer16(std::uint64_t handle);
void PutEvent16(std::uint64_t handle, const tagCBUFEVENT* event);
std::uint16_t GetEvent16(std::uint64_t handle, tagCBUFEVENT* event);
void ChangeDir16(std::uint64_t handle);
std::int32_t CBufGetDir16(std::uint64_t handle);
void CBufSetDir16(std::uint64_t handle, std::int32_t direction);
std::int32_t IsBufEmpty16(std::uint64_t handle);
std::int32_t IsBufFull16(std::uint64_t handle);
tagCBUFEVENT* GetLastPutEvent16(std::uint64_t handle, tagCBUFEVENT* event);
std::uint32_t GetLastPutTime16(std::uint64_t handle);
std::uint32_t GetNextTime16(std::uint64_t handle, tagCBUFEVENT* event);
std::int32_t IsPending_WM_BUFFEREMPTY16(std::uint64_t handle);
std::int32_t IsPending_WM_PERIOD16(std::uint64_t handle);
std::int32_t IsPending_WM_INPUTEVENT16(std::uint64_t handle);
std::int32_t IsPending_WM_TAKENEVENT16(std::uint64_t handle);
void SetPending_WM_BUFFEREMPTY16(std::uint64_t handle, std::int32_t value);
void SetPending_WM_PERIOD16(std::uint64_t handle, std::int32_t value);
void SetPending_WM_INPUTEVENT16(std::uint64_t handle, std::int32_t value);
void SetPending_WM_TAKENEVENT16(std::uint64_t handle, std::int32_t value);

// Output devices: custom devices 0..c-1, then the MIDI ports; -1 is the
// default device, which sends nowhere.
struct tagOUTHANDLE;
std::uint32_t MidiOutGetNumDevs16();
std::uint32_t MidiOutGetDevCapsA16(std::uint32_t device, tagMIDIOUTCAPSA* caps, std::uint32_t size);
std::uint32_t MidiOutOpen16(tagOUTHANDLE** handle, std::uint32_t device, std::uint64_t callback,
                            std::uint64_t instance, std::uint32_t flags);
std::uint32_t MidiOutClose16(tagOUTHANDLE* handle);
std::uint32_t MidiOutReset16(tagOUTHANDLE* handle);
std::uint32_t MidiOutShortMsg16(tagOUTHANDLE* handle, std::uint32_t message);
std::uint32_t MidiOutGetVolume16(tagOUTHANDLE* handle, std::uint32_t* volume);
std::uint32_t MidiOutSetVolume16(tagOUTHANDLE* handle, std::uint32_t volume);

// The custom output hooks through which the program's own sound devices play.
using CustomMidiOutGetNumDevsProc = std::uint32_t (*)();
using CustomMidiOutGetDevCapsAProc = std::uint32_t (*)(std::uint32_t device, tagMIDIOUTCAPSA* caps, std::uint32_t size);
using CustomMidiOutOpenProc = std::uint32_t (*)(CNativeSoundsDevice** device, std::uint32_t number,
                                                std::uint64_t callback, std::uint64_t instance, std::uint32_t flags);
using CustomMidiOutCloseProc = std::uint32_t (*)(CNativeSoundsDevice* device);
using CustomMidiOutResetProc = std::uint32_t (*)(CNativeSoundsDevice* device);
using CustomMidiOutShortMsgProc = std::uint32_t (*)(CNativeSoundsDevice* device, std::uint32_t message);
using CustomMidiOutGetVolumeProc = std::uint32_t (*)(CNativeSoundsDevice* device, std::uint32_t* volume);
using CustomMidiOutSetVolumeProc = std::uint32_t (*)(CNativeSoundsDevice* device, std::uint32_t volume);
void RegisterCustomMidiOutGetNumDevsProc16(CustomMidiOutGetNumDevsProc proc);
void RegisterCustomMidiOutGetDevCapsAProc16(CustomMidiOutGetDevCapsAProc proc);
void RegisterCustomMidiOutOpenProc16(CustomMidiOutOpenProc proc);
void RegisterCustomMidiOutCloseProc16(CustomMidiOutCloseProc proc);
void RegisterCustomMidiOutResetProc16(CustomMidiOutResetProc proc);
void RegisterCustomMidiOutShortMsgProc16(CustomMidiOutShortMsgProc proc);
void RegisterCustomMidiOutGetVolumeProc16(CustomMidiOutGetVolumeProc proc);
void RegisterCustomMidiOutSetVolumeProc16(CustomMidiOutSetVolumeProc proc);

// Output slots and driver messages.
void EnableSound16(std::uint32_t mask);
void DisableSound16();
// The enabled slots whose device failed to open; they are tried again once
// a mask without them has been enabled.
std::uint32_t GetFailedOutputSlots16();
void AllNotesOff16();
void MidiMessage16(std::uint32_t message, std::uint32_t argument);

// The clock. A period of 0 only stops it; flags: bit 0 external sync,
// bit 1 accented measure clicks, bit 2 beat clicks, bit 6 MIDI thru.
std::int32_t StartTimer16(std::uint32_t period, std::uint32_t measureInterval, std::uint32_t beatInterval,
                          std::uint32_t clockStep, std::int32_t startTime, QWidget* window, std::uint64_t buffer,
                          std::uint16_t flags, std::uint32_t outputMask);
std::int32_t SetTimerData16(std::uint32_t period, std::uint32_t measureInterval, std::uint32_t beatInterval,
                            std::uint32_t clockStep, std::int32_t startTime, QWidget* window, std::uint64_t buffer,
                            std::uint16_t flags, std::uint32_t outputMask);
void StopTimer16();
void GoToTime16(std::int32_t time, QWidget* window, std::uint64_t buffer, std::int32_t reset);

// MIDI input: echo to output slots and recording into a record buffer.
std::int32_t StartEcho16(std::uint32_t inputMask, std::uint32_t outputMask);
std::int32_t StopEcho16();
std::int32_t StartRecord16(std::uint32_t period, QWidget* window, std::uint64_t playBuffer, std::uint64_t recordBuffer,
                           std::int32_t startTime, std::int32_t endTime, std::int32_t waitForInput,
                           std::uint32_t inputMask);
void StopRecord16();

// Initialisation and the exports that do nothing.
std::int32_t InitializeDll16(QWidget* window);
std::int32_t DllEntryPoint(std::uint32_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint32_t, std::uint16_t);
std::int32_t BeforeFreeDll16();
void StartNote16(char, char, char, std::uint32_t);
void StopNote16(char, char, std::int32_t);

} // namespace jx
