// MidiMessage16: a message word is either a short message for an output slot
// or one of the driver commands 0x81..0x9E (tempo, meter, metronome, volumes,
// filters, locate, resets).
#include "DriverLock.h"
#include "DriverNotifications.h"
#include "DriverState.h"
#include "Timer16.h"

#include "WinApi/MultimediaTypes.h"

#include <algorithm>

namespace jx {

namespace {

// Scales tempo arithmetic: with 96 units per whole note lasting 2000000 microseconds, the rate is
// 96 * 1000000 / 2000000 = 48 units per second.
constexpr std::uint32_t kMicrosecondsPerSecond = 1000000;

// Slots 0 to 31 address one output; 32 to 127 send the message to all 32. Message 0x057F3C90
// arrives here as slot 5 with the short message 0x7F3C90.
void SendSlotMessage(std::uint32_t slot, std::uint32_t message, std::uint32_t argument)
{
    DriverState& d = Driver();
    // The mask only grows here: outputs already selected stay, and the argument's bits and the
    // target slot's own bit (0x20 for slot 5) join them.
    const std::uint32_t mask = d.outputMask | argument | (slot < kOutputSlots ? 1u << slot : 0u);
    if (!d.soundEnabled || mask != d.outputMask)
        EnableSound16(mask);
    if (slot < kOutputSlots) {
        SendToSlot(static_cast<int>(slot), message);
        return;
    }
    for (int i = 0; i < kOutputSlots; ++i)
        SendToSlot(i, message);
}

// A slot's requested volume changed (0x83, 0x84).
void SetSlotVolume(std::uint32_t payload, bool left)
{
    const std::uint32_t slot = (payload >> 16) & 0x7F;
    if (slot >= kOutputSlots)
        return;
    DriverState& d = Driver();
    SlotVolume& volume = d.volumes[slot];
    (left ? volume.left : volume.right) = static_cast<std::uint16_t>(payload);
    // A new request drops any earlier percentage; one is set again below only if the device
    // refuses the volume.
    volume.percentage = kFullVolume;
    // For a closed slot the request is just kept in its volume record.
    if (d.slots[slot] == nullptr)
        return;
    if (MidiOutSetVolume16(d.slots[slot], volume.left | std::uint32_t{volume.right} << 16) != MMSYSERR_NOERROR) {
        // The refused volume becomes one percentage taken from the louder side, so the balance is
        // lost: 0x8000 gives 32768 * 100 / 65535 = 50.
        const std::uint32_t loudest = std::max(volume.left, volume.right);
        volume.percentage = loudest == 0xFFFF ? kFullVolume : static_cast<std::int32_t>(loudest * 100 / 65535);
    }
}

// Sends the note-off of the sounding click when the metronome slot is open.
void SilenceSoundingClick()
{
    DriverState& d = Driver();
    if (d.metronomeSlot >= 0 && d.metronomeSlot < kOutputSlots && d.slots[d.metronomeSlot] != nullptr) {
        if (d.normalSounding)
            SendToSlot(d.metronomeSlot, d.normalOff);
        else if (d.accentSounding)
            SendToSlot(d.metronomeSlot, d.accentOff);
    }
    // The marks are cleared even when the slot is closed and no note-off could be sent.
    d.normalSounding = d.accentSounding = false;
}

// Measure and beat click intervals from units per measure and the rate.
void UpdateClickIntervals()
{
    DriverState& d = Driver();
    // A zero rate keeps the old measure interval. With 96 units per measure at 48 units per second
    // a measure lasts 2000 ms, and a numerator of 4 gives beats of 500 ms.
    if (d.rate != 0)
        d.measureInterval = static_cast<std::uint32_t>(std::uint64_t{d.unitsPerMeasure} * 1000 / d.rate);
    if (d.numerator != 0)
        d.beatInterval = d.measureInterval / d.numerator;
}

// Moves a click schedule to the new interval, keeping its phase to `atMs`;
// signed, so that a click already before the change stays before it.
std::int32_t Rescale(std::int32_t click, std::int32_t atMs, std::uint32_t newInterval, std::uint32_t oldInterval)
{
    // With atMs 1000 and the interval going from 500 to 250, a click at 1500 moves to 1250 and one
    // at 900 to 950.
    const std::int64_t ahead = std::int64_t{click} - atMs;
    return static_cast<std::int32_t>(ahead * newInterval / oldInterval + atMs);
}

// Tempo change (0x89 with a tempo or a speed factor, 0x9D with a speed
// ratio). All products are 64 bits wide: units per whole note times a
// million overflows 32 bits from a division of 1074 on.
void ChangeTempo(std::uint32_t command, std::uint32_t payload, std::uint32_t argument)
{
    DriverState& d = Driver();
    // Payloads 0 to 3 of 0x89 are speed factors, with 0 read as 1; from 4 on the payload is a
    // tempo in microseconds per quarter note.
    const bool speedFactor = command == 0x89 && payload <= 3;
    const bool plainTempo = command == 0x89 && !speedFactor;
    // The new speed values stay in locals until the range check has passed, so a rejected change
    // leaves the stored ones alone.
    std::uint32_t factor = d.speedFactor, p = d.speedP, q = d.speedQ;
    if (speedFactor)
        factor = payload == 0 ? 1 : payload;
    if (command == 0x9D) {
        p = (payload >> 12) & 0xFFF;
        q = payload & 0xFFF;
        // A zero in either half of the ratio counts as 1, which also keeps the divisions by p
        // valid.
        p = p == 0 ? 1 : p;
        q = q == 0 ? 1 : q;
    }
    const std::uint64_t tempo = plainTempo ? payload : d.tempo4 / 4;
    const auto signedArgument = static_cast<std::int32_t>(argument);
    std::int32_t t = 0;
    std::int32_t tMs = 0;
    // The argument says where the change applies: zero or more is a time and also notifies the
    // window, -1 means the last tick, and other negative values carry a time in their low 31 bits.
    if (signedArgument >= 0) {
        if (plainTempo && d.tempoOverride)
            return;
        PostDriverNotification(WM_CHANGETIME, 0, signedArgument);
        PostDriverNotification(WM_CHANGEDATA, 0x100, static_cast<std::int64_t>(tempo * factor * q / p));
        t = signedArgument;
        // The conversion must use the old rate and anchors, so it has to come before they are
        // replaced below.
        tMs = TimeToMs(t);
    } else if (signedArgument == -1) {
        tMs = d.lastTickMs;
        t = MsToTime(tMs);
    } else {
        t = signedArgument & 0x7FFFFFFF;
        tMs = TimeToMs(t);
    }

    // Microseconds per whole note with the speed applied: tempo 500000 gives 2000000, a factor of
    // 2 doubles that and halves the rate, while p = 2 with q = 1 does the opposite.
    const std::uint64_t w = 4 * tempo * factor * q / p;
    std::uint64_t rate = d.rate;
    std::uint64_t units = d.unitsPerWholeNote;
    // In rate mode the rate stays fixed and the units per whole note absorb the tempo; otherwise
    // the units stay and the rate changes.
    if (d.rateMode)
        units = w * d.rate / kMicrosecondsPerSecond;
    else if (w != 0)
        rate = std::uint64_t{d.unitsPerWholeNote} * kMicrosecondsPerSecond / w;
    // A tempo that would stop the clock is outside what the driver can play.
    if (rate == 0 || rate > 0xFFFFFFFF || units > 0xFFFFFFFF || w > 0xFFFFFFFF)
        return;

    // From here on, tempos with a non-negative argument are ignored until command 0x98 clears the
    // override.
    if (signedArgument < 0 && plainTempo)
        d.tempoOverride = 1;
    d.speedFactor = factor;
    d.speedP = p;
    d.speedQ = q;
    // Both conversion directions are anchored at the same point, so time and milliseconds still
    // agree there and only later positions follow the new rate.
    d.timeBase = t;
    d.msOffset = tMs;
    d.msBase = tMs;
    d.timeOffset = t;
    // Stored without factor or ratio, so that a later speed change starts from the plain tempo
    // instead of compounding.
    d.tempo4 = static_cast<std::uint32_t>(4 * tempo);
    d.rate = static_cast<std::uint32_t>(rate);
    d.unitsPerWholeNote = static_cast<std::uint32_t>(units);
    if (d.denominator != 0)
        d.unitsPerMeasure = static_cast<std::uint32_t>(std::uint64_t{d.numerator} * d.unitsPerWholeNote / d.denominator);
    const std::uint32_t oldMeasure = d.measureInterval, oldBeat = d.beatInterval;
    UpdateClickIntervals();
    if (oldMeasure != 0)
        d.nextMeasureClick = Rescale(d.nextMeasureClick, tMs, d.measureInterval, oldMeasure);
    if (oldBeat != 0)
        d.nextBeatClick = Rescale(d.nextBeatClick, tMs, d.beatInterval, oldBeat);
}

// Payload 0x060300 means 6/8: numerator 6 and exponent 3, so the denominator is 1 << 3 = 8, and 96
// units per whole note make 72 per measure.
void ChangeMeter(std::uint32_t payload, std::uint32_t argument)
{
    const std::uint32_t numerator = (payload >> 16) & 0xFF;
    const std::uint32_t exponent = (payload >> 8) & 0xFF;
    // An exponent below 16 keeps the denominator within its 16-bit field and never zero.
    if (numerator == 0 || exponent >= 16)
        return;
    DriverState& d = Driver();
    d.numerator = static_cast<std::uint16_t>(numerator);
    d.denominator = static_cast<std::uint16_t>(1u << exponent);
    d.unitsPerMeasure = static_cast<std::uint32_t>(std::uint64_t{d.unitsPerWholeNote} * numerator / d.denominator);
    UpdateClickIntervals();
    // A click less than 5 ms old serves as the first beat of the new meter, so the next ones come
    // a full interval later; otherwise both fall due at once.
    if (d.lastTickMs - d.lastClickMs < 5) {
        d.nextBeatClick = d.lastTickMs + static_cast<std::int32_t>(d.beatInterval);
        d.nextMeasureClick = d.lastTickMs + static_cast<std::int32_t>(d.measureInterval);
    } else {
        d.nextBeatClick = d.nextMeasureClick = d.lastTickMs;
    }
    PostDriverNotification(WM_CHANGETIME, 0, static_cast<std::int32_t>(argument));
    PostDriverNotification(WM_CHANGEDATA, 0x200, payload);
}

void RunCommand(std::uint32_t command, std::uint32_t p, std::uint32_t argument)
{
    DriverState& d = Driver();
    const std::uint32_t byte1 = (p >> 8) & 0xFF;
    switch (command) {
    case 0x81:
    case 0x82: {
        // The index is slot * 16 + channel, so slot 3 with channel 9 is 57; indexes from 512 on
        // are ignored, except 0xFFF for the global transposition.
        const std::uint32_t index = (p >> 12) & 0xFFF;
        if (command == 0x82 && index == 0xFFF) {
            // Notes are ended before the global transposition they were started under changes.
            AllNotesOff16();
            d.globalTransposition = static_cast<std::int8_t>(p & 0xFF);
        } else if (index < kSlotChannels) {
            if (command == 0x81)
                d.channels[index].filter = static_cast<std::uint8_t>(p);
            else
                d.channels[index].transposition = static_cast<std::int8_t>(p & 0xFF);
        }
        break;
    }
    case 0x83:
    case 0x84:
        SetSlotVolume(p, command == 0x83);
        break;
    case 0x85:
        // A percentage set here is never negative, so it cannot be mistaken for kFullVolume or
        // kDeviceVolume.
        if (((p >> 16) & 0x7F) < kOutputSlots)
            d.volumes[(p >> 16) & 0x7F].percentage = static_cast<std::int32_t>(p & 0xFFFF);
        break;
    case 0x86:
        ResetChannelTables();
        break;
    case 0x87:
        if (((p >> 8) & 0xFFFF) != 0)
            d.rate = (p >> 8) & 0xFFFF;
        d.rateMode = (p & 0xFF) != 0;
        break;
    case 0x88:
        d.unitsPerWholeNote = (p >> 8) & 0xFFFF;
        d.rateMode = (p & 0xFF) != 0;
        break;
    case 0x89:
    case 0x9D:
        ChangeTempo(command, p, argument);
        break;
    case 0x8A:
        // The note-off must go out while metronomeSlot still names the slot where the click
        // sounds.
        SilenceSoundingClick();
        d.metronomeSlot = static_cast<std::int32_t>(byte1);
        break;
    case 0x8B:
        SilenceSoundingClick();
        d.metronomeChannel = static_cast<std::uint8_t>(byte1);
        RebuildMetronomeMessages();
        break;
    case 0x8C:
    case 0x8E:
        // The stored note-off goes out before the note or velocity changes and the messages are
        // rebuilt.
        if (d.accentSounding) {
            SendToSlot(d.metronomeSlot, d.accentOff);
            d.accentSounding = false;
        }
        (command == 0x8C ? d.accentVelocity : d.accentNote) = static_cast<std::uint8_t>(byte1);
        RebuildMetronomeMessages();
        break;
    case 0x8D:
    case 0x8F:
        if (d.normalSounding) {
            SendToSlot(d.metronomeSlot, d.normalOff);
            d.normalSounding = false;
        }
        (command == 0x8D ? d.normalVelocity : d.normalNote) = static_cast<std::uint8_t>(byte1);
        RebuildMetronomeMessages();
        break;
    case 0x90:
        d.leadIn = static_cast<std::uint8_t>(byte1);
        break;
    case 0x91:
        d.flagUpdateMask = static_cast<std::uint16_t>(p >> 8);
        break;
    case 0x92:
        // Only bits chosen by a preceding 0x91 change: flags 0x02 with mask 0x06 and value 0x04
        // become 0x04. The mask is then used up, so another 0x92 alone changes nothing.
        d.clockFlags = static_cast<std::uint16_t>((d.clockFlags & ~d.flagUpdateMask) | ((p >> 8) & d.flagUpdateMask));
        d.flagUpdateMask = 0;
        break;
    case 0x93:
        ChangeMeter(p, argument);
        break;
    case 0x96:
        // Places the origin so that the clock minus the origin equals the position in
        // milliseconds: a reading of 10000 and a position of 2500 give 7500.
        d.origin = ClockNow() - TimeToMs(static_cast<std::int32_t>(p));
        d.lastTickMs = 0;
        AllNotesOff16();
        break;
    case 0x97:
        d.thruSlot = static_cast<std::uint8_t>((p >> 16) & 0x7F);
        d.thruChannel = static_cast<std::uint8_t>((p >> 12) & 0xF);
        break;
    case 0x98:
        for (SlotChannel& c : d.channels)
            c.filter = 0;
        d.tempoOverride = 0;
        break;
    case 0x99:
        // Either order ends with the call that matches the state found, so sound that was off is
        // not left on.
        if (d.soundEnabled) {
            DisableSound16();
            EnableSound16(argument);
        } else {
            EnableSound16(argument);
            DisableSound16();
        }
        break;
    case 0x9A:
        EnableSound16(argument);
        break;
    case 0x9B:
        DisableSound16();
        break;
    case 0x9C:
        ReaddressBufferedRecords((p >> 12) & 0xFFF, p & 0xFFF);
        break;
    case 0x9E:
        // Feeds the payload through the input procedure as if a device had sent it, under the
        // handle value 0xFFFF and timed from inputReference.
        InputProc(reinterpret_cast<void*>(std::uintptr_t{0xFFFF}), kInputMessageData, 0, p,
                  static_cast<std::uint32_t>(ClockNow() - d.inputReference));
        break;
    default:
        // 0x94 and 0x95 do nothing.
        break;
    }
}

} // namespace

// Bit 31 separates the two forms: when clear, the top byte is a slot number, otherwise a command.
// Top bytes 0x80 and above 0x9E are ignored.
void MidiMessage16(std::uint32_t message, std::uint32_t argument)
{
    // The lock is recursive, so nested driver calls may take it again; its last release also wakes
    // a sleeping timer, unless this runs on the timer's own thread.
    DriverLockScope lock;
    const std::uint32_t top = message >> 24;
    if ((message & 0x80000000) == 0) {
        SendSlotMessage(top, message & 0xFFFFFF, argument);
        return;
    }
    if (top >= 0x81 && top <= 0x9E)
        RunCommand(top, message & 0xFFFFFF, argument);
}

} // namespace jx
