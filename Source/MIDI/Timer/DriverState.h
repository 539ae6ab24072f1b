// The driver's process-wide state shared by its parts: output slots, channel
// tables, metronome, tempo and meter, and the clock's conversion anchors.
// Everything here is guarded by the driver lock.
#pragma once

#include <bitset>
#include <cstdint>

class QWidget;

namespace jx {

struct tagOUTHANDLE;
struct tagCBUF;

inline constexpr int kOutputSlots = 32;
inline constexpr int kSlotChannels = kOutputSlots * 16;

// Percentages of a slot's volume record below 0.
inline constexpr std::int32_t kFullVolume = -1;
inline constexpr std::int32_t kDeviceVolume = -2;

struct SlotVolume {
    std::uint32_t saved = 0xFFFFFFFF;
    std::uint16_t left = 0xFFFF;
    std::uint16_t right = 0xFFFF;
    std::int32_t percentage = kFullVolume;
};

// One channel of one slot: notes sounding, filters, transposition.
struct SlotChannel {
    std::bitset<128> sounding;
    std::uint8_t soundingCount = 0;
    std::uint8_t filter = 0;
    std::int8_t transposition = 0;
};

// Filter flags of a slot-channel.
inline constexpr std::uint8_t kDropProgramChange = 0x01;
inline constexpr std::uint8_t kDropVolume = 0x02;
inline constexpr std::uint8_t kDropPan = 0x04;
inline constexpr std::uint8_t kMuteChannel = 0x80;

// Clock flags.
inline constexpr std::uint16_t kExternalSync = 0x01;
inline constexpr std::uint16_t kAccentMeasure = 0x02;
inline constexpr std::uint16_t kBeatClicks = 0x04;
inline constexpr std::uint16_t kMidiThru = 0x40;

struct DriverState {
    // Output slots.
    tagOUTHANDLE* slots[kOutputSlots] = {};
    std::uint32_t outputMask = 1;
    // Slots whose device failed to open since they were last enabled: not
    // tried again until a mask without them clears the mark, so that every
    // start of playback does not retry (and log) a device that is not there.
    std::uint32_t failedMask = 0;
    std::uint16_t slotCount = 0;
    std::int32_t soundEnabled = 0;
    SlotVolume volumes[kOutputSlots];
    SlotChannel channels[kSlotChannels];
    std::int8_t globalTransposition = 0;

    // Metronome.
    std::int32_t metronomeSlot = 0;
    std::uint8_t metronomeChannel = 9;
    std::uint8_t accentVelocity = 120;
    std::uint8_t normalVelocity = 90;
    std::uint8_t accentNote = 42;
    std::uint8_t normalNote = 42;
    std::uint32_t accentOn = 0, accentOff = 0, normalOn = 0, normalOff = 0;
    bool accentSounding = false;
    bool normalSounding = false;
    std::uint8_t thruSlot = 0xFF;
    std::uint8_t thruChannel = 0xFF;

    // Tempo and meter. Rate and units are 32 bits wide: a division of 1074
    // and more already needs more than 16 bits of units per whole note.
    std::uint32_t unitsPerWholeNote = 96;
    std::uint32_t tempo4 = 1000;
    std::uint32_t speedFactor = 1;
    std::uint32_t speedP = 1;
    std::uint32_t speedQ = 1;
    std::uint16_t numerator = 4;
    std::uint16_t denominator = 4;
    std::uint32_t unitsPerMeasure = 96;
    std::int32_t rateMode = 0;
    std::int32_t tempoOverride = 0;
    std::uint16_t flagUpdateMask = 0;

    // The clock's part of the state used by the commands.
    std::uint32_t rate = 96;
    std::int32_t timeBase = 0, msOffset = 0, msBase = 0, timeOffset = 0;
    std::int32_t origin = 0;
    std::int32_t lastTickMs = 0;
    std::int32_t externalClock = 0;
    std::uint32_t measureInterval = 0, beatInterval = 0;
    std::int32_t nextMeasureClick = 0, nextBeatClick = 0;
    std::int32_t lastClickMs = -1000;
    std::uint8_t leadIn = 2;
    std::uint16_t clockFlags = 0;
    tagCBUF* playingBuffer = nullptr;

    // The running clock.
    std::int32_t running = 0;
    std::uintptr_t timer = 0;
    std::uint32_t period = 0;
    std::uint32_t clockStep = 0;
    std::int32_t startTime = 0;
    std::int32_t currentMs = 0;
    std::int32_t lastPeriodTime = 0;
    std::int32_t externalRunning = 0;
    std::int32_t inTick = 0;
    bool metronomeOn = false;
    QWidget* clockWindow = nullptr;

    // Initialisation.
    QWidget* window = nullptr;
    std::uint16_t inputDeviceCount = 0;

    // MIDI input: echo and recording.
    void* inputs[kOutputSlots] = {};
    std::uint32_t echoMask = 0;
    std::uint32_t savedEchoInputMask = 0, savedEchoOutputMask = 0;
    std::int32_t recording = 0;
    tagCBUF* recordBuffer = nullptr;
    std::int32_t recordStartMs = 0, recordEndMs = 0x7FFFFFFF;
    std::int32_t firstEventPending = 1;
    std::int32_t recordOffset = 0;
    std::int32_t inputReference = 0;
};

DriverState& Driver();

// Time units and milliseconds with the current rate and anchors.
std::int32_t TimeToMs(std::int32_t time);
std::int32_t MsToTime(std::int32_t ms);
// The clock source: the external MIDI clock under external sync, else the
// platform's millisecond time.
std::int32_t ClockNow();

// The clock tick: with `ms` 0x7FFFFFFF a timer tick at the clock reading,
// otherwise a tick without timer that moves the clock to `ms` and takes every
// record in the playing direction.
void ClockTick(std::int32_t ms);
// The input procedure: message 961 (input opened) or 963 (data, param1 the
// short message, param2 its time in ms) from input `handle`.
void InputProc(void* handle, std::uint32_t number, std::uintptr_t instance, std::uint32_t param1,
               std::uint32_t param2);
inline constexpr std::uint32_t kInputMessageOpened = 961;
inline constexpr std::uint32_t kInputMessageData = 963;

// Output slot operations shared by the driver's parts.
void SendToSlot(int slot, std::uint32_t message);
void SilenceSlot(int slot);
// Opens the slot's device unless it is open or failed before; false when it
// is not open afterwards.
bool OpenSlot(int slot);
void ResetChannelTables();
void RebuildMetronomeMessages();
// Sends a channel message taken from the playing buffer, with transposition,
// volume scaling, filters and the sounding marks.
void DispatchChannelMessage(std::uint32_t message);
// Replaces slot-channel `from` by `to` in the playing buffer's records.
void ReaddressBufferedRecords(std::uint32_t from, std::uint32_t to);

} // namespace jx
