// MIDI input: echo of input to output slots, recording with time stamps into
// a record buffer, and an external MIDI clock. Input arrives through the
// input procedure, from the port layer or from driver command 0x9E.
#include "CircularBuffer.h"
#include "DriverLock.h"
#include "DriverNotifications.h"
#include "DriverState.h"
#include "Timer16.h"

#include "WinApi/WinApiMidi.h"

#include <algorithm>

namespace jx {

namespace {

using MidiInCallback = void (*)(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

constexpr std::uint32_t kMidiClock = 0xF8;
constexpr std::uint32_t kMidiStart = 0xFA;
constexpr std::uint32_t kMidiContinue = 0xFB;
constexpr std::uint32_t kMidiStop = 0xFC;

// Slot 0 stands before the devices and slot n uses device n - 1, hence the extra one: three
// devices give slots 0 to 3.
int OutputSlotLimit() { return static_cast<int>(std::min<std::uint32_t>(MidiOutGetNumDevs16() + 1, kOutputSlots)); }

// Serves both as the callback of the echo inputs and as a plain call from InputProc during a
// recording. Slots that are not open are passed over by SendToSlot.
void EchoProc(HMIDIIN, UINT, DWORD_PTR, DWORD_PTR param1, DWORD_PTR)
{
    DriverState& d = Driver();
    for (int slot = 0; slot < OutputSlotLimit(); ++slot) {
        if ((d.echoMask >> slot) & 1)
            SendToSlot(slot, static_cast<std::uint32_t>(param1));
    }
}

void InputCallback(HMIDIIN handle, UINT number, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
{
    InputProc(handle, number, instance, static_cast<std::uint32_t>(param1), static_cast<std::uint32_t>(param2));
}

bool OpenInput(std::uint32_t device, MidiInCallback callback)
{
    DriverState& d = Driver();
    HMIDIIN handle = nullptr;
    // The device number is also passed as the instance value; it comes back in the callback, and
    // InputProc stores it in the top byte of a recorded message.
    if (midiInOpen(&handle, device, reinterpret_cast<DWORD_PTR>(callback), device, CALLBACK_FUNCTION) !=
        MMSYSERR_NOERROR)
        return false;
    d.inputs[device] = handle;
    midiInStart(handle);
    return true;
}

void CloseInputs()
{
    DriverState& d = Driver();
    for (void*& input : d.inputs) {
        if (input == nullptr)
            continue;
        midiInStop(input);
        midiOutReset(input);
        midiOutClose(input);
        // OpenEcho opens a device only when its entry is null, so a later start depends on this.
        input = nullptr;
    }
}

// Opens the echo inputs (bit i + 1 for device i) and output slots; false
// when an output slot cannot be opened.
bool OpenEcho(std::uint32_t inputMask, std::uint32_t outputMask)
{
    DriverState& d = Driver();
    // During a recording the inputs are bound to InputCallback, and InputProc does the echo
    // itself, so no echo inputs are opened.
    if (!d.recording) {
        // The second condition keeps the shift by i + 1 below 32.
        for (std::uint32_t i = 0; i < d.inputDeviceCount && i + 1 < 32; ++i) {
            if (((inputMask >> (i + 1)) & 1) && d.inputs[i] == nullptr)
                OpenInput(i, &EchoProc);
        }
    }
    for (int slot = 0; slot < OutputSlotLimit(); ++slot) {
        // A device that failed before stays closed without failing echo:
        // playback reports it and goes on through the others.
        const bool failedBefore = ((d.failedMask >> slot) & 1) != 0;
        if (((outputMask >> slot) & 1) == 0 || failedBefore)
            continue;
        // A failure is noted in failedMask by OpenSlot, so a repeated call passes over this slot
        // and can succeed with the others. Slots opened before the failure stay open.
        if (!OpenSlot(slot))
            return false;
    }
    return true;
}

// Rewrites the channel of channel messages only, status 0x80 to 0xEF: with thruChannel 5, 0x403C90
// goes out as 0x403C95. The value 0xFF keeps the channel in thruChannel and means all slots in
// thruSlot.
void SendThru(std::uint32_t message)
{
    DriverState& d = Driver();
    const std::uint32_t status = message & 0xFF;
    if (d.thruChannel != 0xFF && (status & 0x80) && status < 0xF0)
        message = (message & ~0x0Fu) | (d.thruChannel & 0x0F);
    if (d.thruSlot == 0xFF) {
        for (int slot = 0; slot < d.slotCount && slot < kOutputSlots; ++slot)
            SendToSlot(slot, message);
    } else if (d.thruSlot < kOutputSlots) {
        SendToSlot(d.thruSlot, message);
    }
}

// Starts the clock on the first input of a recording.
void StartOnFirstEvent(std::uint32_t time)
{
    DriverState& d = Driver();
    EnableSound16(d.outputMask);
    if (d.period != 0)
        StartTimer16(d.period, d.measureInterval, d.beatInterval, d.clockStep, d.startTime, d.clockWindow,
                     reinterpret_cast<std::uintptr_t>(d.playingBuffer), d.clockFlags, d.outputMask);
    // Chosen so that the first event falls on the start of the recording: arriving at 5000 with a
    // start of 2000, it gives an offset of 3000, and InputProc computes 5000 - 3000 = 2000. Under
    // external sync the offset is the external clock, so the first event gets time 0.
    d.recordOffset = (d.clockFlags & kExternalSync) ? d.externalClock : static_cast<std::int32_t>(time) - d.recordStartMs;
    d.firstEventPending = 0;
}

} // namespace

// Handles input from the callbacks and also calls made by StartRecord16 with a null handle, which
// set the reference time or start the clock without recording anything.
void InputProc(void* handle, std::uint32_t number, std::uintptr_t instance, std::uint32_t param1, std::uint32_t param2)
{
    DriverLockScope lock;
    DriverState& d = Driver();
    const std::int32_t now = ClockNow();
    if (d.echoMask != 0)
        EchoProc(handle, number, instance, number == kInputMessageOpened ? 0 : param1, param2);
    if (number == kInputMessageOpened) {
        d.inputReference = now;
        return;
    }
    if (number != kInputMessageData)
        return;
    const bool externalSync = (d.clockFlags & kExternalSync) != 0;
    const std::uint32_t status = param1 & 0xFF;
    // Of the system messages only a stop goes on to be recorded. Under external sync, clock, start
    // and continue drive the clock and end here; the rest are dropped.
    if (status >= 0xF0) {
        if (externalSync && status == kMidiClock) {
            if (d.externalRunning) {
                // The tick uses the clock value before the step, so the first clock after a start
                // runs at 0.
                ClockTick(d.externalClock);
                d.externalClock += static_cast<std::int32_t>(d.clockStep);
            }
            return;
        }
        if (externalSync && status == kMidiStart) {
            d.externalRunning = 1;
            d.externalClock = d.inputReference = 0;
            return;
        }
        // Continue resumes at the clock value reached, where start goes back to 0.
        if (externalSync && status == kMidiContinue) {
            d.externalRunning = 1;
            return;
        }
        if (status != kMidiStop)
            return;
        if (externalSync)
            d.externalRunning = 0;
    }
    // Outside a recording, input only passes through: it starts no clock and
    // has nowhere to be recorded.
    tagCBUF* buffer = d.recordBuffer;
    if (buffer == nullptr) {
        if (handle != nullptr && d.soundEnabled && (d.clockFlags & kMidiThru))
            SendThru(param1);
        return;
    }
    if (d.firstEventPending)
        StartOnFirstEvent(param2);
    // Computed after the first-event step, which may just have changed recordOffset.
    d.origin = d.inputReference + d.recordOffset;
    if (handle == nullptr)
        return;
    // The device number goes into the top byte: 0x403C90 from device 2 becomes 0x02403C90.
    std::uint32_t message = static_cast<std::uint32_t>(instance) << 24 | param1;
    std::int32_t t = (externalSync ? d.externalClock : static_cast<std::int32_t>(param2)) - d.recordOffset;
    // Input past the end of the recording is stored as a stop at the end time: with an end of
    // 10000, a note at 10020 becomes a stop at 10000. Thru still sends the note itself.
    if (t > d.recordEndMs) {
        t = d.recordEndMs;
        message = kMidiStop;
    }
    if (d.soundEnabled && (d.clockFlags & kMidiThru))
        SendThru(param1);
    tagCBUFEVENT record;
    record.time = MsToTime(t);
    record.forwardMessage = record.backwardMessage = message;
    const std::uint64_t recordHandle = reinterpret_cast<std::uintptr_t>(buffer);
    PutEvent16(recordHandle, &record);
    // One notification covers all records put until the flag is cleared through
    // SetPending_WM_INPUTEVENT16, so a burst of input does not flood the queue.
    if (!buffer->pendingInputEvent) {
        buffer->pendingInputEvent = 1;
        PostDriverNotification(WM_INPUTEVENT, 0, 0);
    }
}

std::int32_t StartEcho16(std::uint32_t inputMask, std::uint32_t outputMask)
{
    DriverState& d = Driver();
    if (!OpenEcho(inputMask, outputMask))
        return 0;
    // The masks are set only after a successful opening. The saved pair lets StopRecord16 reopen
    // the echo that a recording interrupted.
    d.echoMask = outputMask;
    d.savedEchoInputMask = inputMask;
    d.savedEchoOutputMask = outputMask;
    return 1;
}

std::int32_t StopEcho16()
{
    DriverState& d = Driver();
    // The recording still uses the inputs and slots, so only the masks are cleared; StopRecord16
    // then finds no echo to restart.
    if (d.recording) {
        d.savedEchoInputMask = d.savedEchoOutputMask = d.echoMask = 0;
        return 1;
    }
    CloseInputs();
    for (int slot = 0; slot < OutputSlotLimit(); ++slot) {
        if (d.slots[slot] == nullptr)
            continue;
        MidiOutClose16(d.slots[slot]);
        d.slots[slot] = nullptr;
    }
    d.echoMask = 0;
    return 1;
}

std::int32_t StartRecord16(std::uint32_t period, QWidget* window, std::uint64_t playBuffer, std::uint64_t recordBuffer,
                           std::int32_t startTime, std::int32_t endTime, std::int32_t waitForInput,
                           std::uint32_t inputMask)
{
    DriverLockScope lock;
    DriverState& d = Driver();
    StopRecord16();
    if (d.echoMask != 0) {
        // StopEcho16 closes the echo inputs to free them for InputCallback, but also clears
        // echoMask. The mask is put back so that InputProc goes on echoing during the recording;
        // the slots are reopened when EnableSound16 runs.
        const std::uint32_t output = d.savedEchoOutputMask;
        StopEcho16();
        d.echoMask = output;
    } else {
        d.savedEchoInputMask = d.savedEchoOutputMask = 0;
    }
    d.recordStartMs = startTime == -1 ? 0 : TimeToMs(startTime);
    // Both -1 and 0x7FFFFFFF mean no end, and neither is put through the conversion.
    d.recordEndMs = endTime == -1 ? 0x7FFFFFFF : endTime == 0x7FFFFFFF ? endTime : TimeToMs(endTime);
    d.playingBuffer = BufferOf(playBuffer);
    d.recordBuffer = BufferOf(recordBuffer);
    d.period = period;
    d.clockWindow = window;
    d.startTime = startTime;
    d.firstEventPending = waitForInput;
    d.lastTickMs = 0;
    d.timeBase = d.msOffset = d.msBase = d.timeOffset = 0;
    if (d.recordBuffer != nullptr) {
        d.recordBuffer->pendingPeriod = 0;
        SetPending_WM_TAKENEVENT16(recordBuffer, 0);
    }
    d.origin = d.recordOffset = -d.recordStartMs;
    d.inputReference = 0;
    if (inputMask == 0) {
        // Without inputs, this call supplies the reference time that an opening device would have
        // given.
        InputProc(nullptr, kInputMessageOpened, 0, 0, static_cast<std::uint32_t>(ClockNow()));
        d.recording = 1;
    } else {
        for (std::uint32_t i = 0; i < d.inputDeviceCount && i < 32; ++i) {
            // Here bit i stands for device i, whereas OpenEcho uses bit i + 1. One opened input is
            // enough to record.
            if (((inputMask >> i) & 1) && OpenInput(i, &InputCallback))
                d.recording = 1;
        }
        if (!d.recording)
            return 0;
    }
    if (waitForInput == 0 && !(d.clockFlags & kExternalSync)) {
        // InputProc starts the clock only while this flag is set, so an immediate start is played
        // as a first event at time 0.
        d.firstEventPending = 1;
        InputProc(nullptr, kInputMessageData, 0, 0, 0);
    }
    return d.recording;
}

void StopRecord16()
{
    DriverLockScope lock;
    DriverState& d = Driver();
    if (d.recording) {
        CloseInputs();
        // Cleared before OpenEcho, which opens no inputs while a recording is marked as running.
        d.recording = 0;
    }
    d.externalRunning = 0;
    if (d.echoMask != 0)
        OpenEcho(d.savedEchoInputMask, d.savedEchoOutputMask);
}

} // namespace jx
