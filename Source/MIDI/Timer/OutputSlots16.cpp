// The 32 output slots: opening and closing their devices, silencing them,
// and the channel tables through which buffered channel messages are shaped
// (transposition, volume percentage, filters) and their notes remembered.
#include "DriverLock.h"
#include "DriverState.h"
#include "Timer16.h"

#include "WinApi/MultimediaTypes.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::uint32_t kControlChange = 0xB0;
constexpr std::uint32_t kSustain = 64;
constexpr std::uint32_t kAllSoundOff = 120;
constexpr std::uint32_t kAllNotesOff = 123;

// The range is tested before the table is read, so SendToSlot can be given any slot number,
// including a thru or metronome slot that is not open.
bool SlotOpen(int slot) { return slot >= 0 && slot < kOutputSlots && Driver().slots[slot] != nullptr; }

// A percentage from the larger of the two requested volumes, used when the
// device cannot take the volume itself.
std::int32_t SoftwarePercentage(const SlotVolume& volume)
{
    const std::uint32_t loudest = std::max(volume.left, volume.right);
    // The division rounds down: 0x8000 gives 50 and 0xFFFE gives 99.
    return loudest == 0xFFFF ? kFullVolume : static_cast<std::int32_t>(loudest * 100 / 65535);
}

// Sends the note-off of the click still sounding on the metronome slot.
void SilenceClick()
{
    DriverState& d = Driver();
    if (d.normalSounding)
        SendToSlot(d.metronomeSlot, d.normalOff);
    else if (d.accentSounding)
        SendToSlot(d.metronomeSlot, d.accentOff);
    d.normalSounding = d.accentSounding = false;
}

// The slot must be open. Note-offs and the old volume can be sent only while the device is open,
// so closing comes last; a saved volume of 0 means there is none to restore.
void CloseSlotRestoring(int slot)
{
    DriverState& d = Driver();
    if (slot == d.metronomeSlot)
        SilenceClick();
    SilenceSlot(slot);
    tagOUTHANDLE* handle = d.slots[slot];
    if (d.volumes[slot].saved != 0)
        MidiOutSetVolume16(handle, d.volumes[slot].saved);
    MidiOutReset16(handle);
    MidiOutClose16(handle);
    d.slots[slot] = nullptr;
}

void ApplyRequestedVolume(int slot)
{
    DriverState& d = Driver();
    SlotVolume& volume = d.volumes[slot];
    std::uint32_t current = 0;
    // Read before the new volume is set, so that CloseSlotRestoring can put the old one back.
    if (MidiOutGetVolume16(d.slots[slot], &current) == MMSYSERR_NOERROR)
        volume.saved = current;
    // Left goes into the low half and right into the high half: 0x4000 and 0x8000 give 0x80004000.
    // If the device refuses, DispatchChannelMessage scales the note velocities by the percentage
    // instead.
    if (MidiOutSetVolume16(d.slots[slot], volume.left | std::uint32_t{volume.right} << 16) == MMSYSERR_NOERROR)
        volume.percentage = kDeviceVolume;
    else
        volume.percentage = SoftwarePercentage(volume);
}

} // namespace

void SendToSlot(int slot, std::uint32_t message)
{
    if (SlotOpen(slot))
        MidiOutShortMsg16(Driver().slots[slot], message);
}

bool OpenSlot(int slot)
{
    DriverState& d = Driver();
    if (slot < 0 || slot >= kOutputSlots)
        return false;
    if (d.slots[slot] != nullptr)
        return true;
    // A failed device is not tried again until its bit is cleared, by EnableSound16 with a mask
    // that leaves it out or by DisableSound16.
    if ((d.failedMask >> slot) & 1)
        return false;
    tagOUTHANDLE* handle = nullptr;
    // Slot 1 opens device 0. Slot 0 wraps to 0xFFFFFFFF, the default device, which opens with
    // nothing behind it.
    if (MidiOutOpen16(&handle, static_cast<std::uint32_t>(slot - 1), 0, 0, 0) != MMSYSERR_NOERROR) {
        d.failedMask |= 1u << slot;
        return false;
    }
    d.slots[slot] = handle;
    return true;
}

void SilenceSlot(int slot)
{
    DriverState& d = Driver();
    for (std::uint32_t channel = 0; channel < 16; ++channel) {
        SlotChannel& c = d.channels[slot * 16 + channel];
        // The pedal is released first, value 0 in the empty third byte, since held notes would
        // sound on past their note-offs. For channel 2 the message is 0x40B2.
        SendToSlot(slot, kControlChange | channel | kSustain << 8);
        // The remembered notes get note-offs of their own, which also reaches devices that ignore
        // the two controllers below. The count saves a search through 128 notes on a quiet
        // channel.
        if (c.soundingCount != 0) {
            for (std::uint32_t note = 0; note < 128; ++note) {
                if (c.sounding[note])
                    SendToSlot(slot, 0x80 | channel | note << 8);
            }
            c.sounding.reset();
            c.soundingCount = 0;
        }
        SendToSlot(slot, kControlChange | channel | kAllSoundOff << 8);
        SendToSlot(slot, kControlChange | channel | kAllNotesOff << 8);
    }
}

// The four messages are packed ahead of time, so a change of note, velocity or channel takes
// effect only after this runs again. Channel 9, note 60 and velocity 100 give 0x643C99.
void RebuildMetronomeMessages()
{
    DriverState& d = Driver();
    const std::uint32_t channel = d.metronomeChannel & 0xF;
    d.accentOn = 0x90 | channel | std::uint32_t{d.accentNote} << 8 | std::uint32_t{d.accentVelocity} << 16;
    d.accentOff = 0x80 | channel | std::uint32_t{d.accentNote} << 8;
    d.normalOn = 0x90 | channel | std::uint32_t{d.normalNote} << 8 | std::uint32_t{d.normalVelocity} << 16;
    d.normalOff = 0x80 | channel | std::uint32_t{d.normalNote} << 8;
}

void EnableSound16(std::uint32_t mask)
{
    DriverLockScope lock;
    DriverState& d = Driver();
    d.outputMask = mask;
    // A slot left out of the mask loses its failure mark, so it is tried again when next asked
    // for.
    d.failedMask &= mask;
    int first = -1;
    int highest = -1;
    for (int i = 0; i < kOutputSlots && (mask >> i) != 0; ++i) {
        highest = i;
        if (mask & (1u << i)) {
            if (!OpenSlot(i))
                continue;
            if (first < 0)
                first = i;
            // A negative percentage sends the requested volume to the device; from 0 up, the
            // percentage is applied to note velocities.
            if (d.volumes[i].percentage < 0)
                ApplyRequestedVolume(i);
        } else if (d.slots[i] != nullptr) {
            CloseSlotRestoring(i);
        }
    }
    // Counts up to the highest slot asked for, including gaps and slots that failed: a mask of
    // 0x0A gives 4.
    d.slotCount = static_cast<std::uint16_t>(highest + 1);
    // Metronome and thru move to the first slot that opened if their own is closed. A thruSlot of
    // 0xFF means all slots and is kept.
    if (first >= 0) {
        if (!SlotOpen(d.metronomeSlot))
            d.metronomeSlot = first;
        if (d.thruSlot != 0xFF && !SlotOpen(d.thruSlot))
            d.thruSlot = static_cast<std::uint8_t>(first);
    }
    d.soundEnabled = 1;
    d.accentSounding = d.normalSounding = false;
    RebuildMetronomeMessages();
}

void DisableSound16()
{
    DriverLockScope lock;
    DriverState& d = Driver();
    if (d.soundEnabled) {
        for (int i = 0; i < kOutputSlots; ++i) {
            if (d.slots[i] != nullptr)
                CloseSlotRestoring(i);
        }
    }
    d.soundEnabled = 0;
    d.outputMask = 0;
    d.failedMask = 0;
}

std::uint32_t GetFailedOutputSlots16()
{
    DriverLockScope lock;
    return Driver().failedMask;
}

void AllNotesOff16()
{
    DriverLockScope lock;
    DriverState& d = Driver();
    if (!d.soundEnabled)
        return;
    for (int slot = 0; slot < d.slotCount && slot < kOutputSlots; ++slot)
        SilenceSlot(slot);
}

void ResetChannelTables()
{
    // Has to come before the tables are overwritten, because the notes to switch off are
    // remembered in them.
    AllNotesOff16();
    DriverState& d = Driver();
    std::fill(std::begin(d.channels), std::end(d.channels), SlotChannel{});
    std::fill(std::begin(d.volumes), std::end(d.volumes), SlotVolume{});
    d.globalTransposition = 0;
    d.tempoOverride = 0;
}

void DispatchChannelMessage(std::uint32_t message)
{
    DriverState& d = Driver();
    const std::uint32_t slot = message >> 24;
    if (!d.soundEnabled || slot >= kOutputSlots)
        return;
    const std::uint32_t status = message & 0xFF;
    const std::uint32_t data1 = (message >> 8) & 0xFF;
    SlotChannel& c = d.channels[slot * 16 + (status & 0xF)];
    // Matches note-off and note-on together, 0x80 to 0x9F.
    if ((status & 0xE0) == 0x80) {
        if (data1 == 0)
            return;
        // Note 60 with a channel transposition of 12 and a global one of -5 becomes 67.
        const int note = static_cast<int>(data1) + c.transposition + d.globalTransposition;
        // A note transposed out of the keyboard is dropped, not wrapped.
        if (note < 1 || note > 127)
            return;
        std::uint32_t velocity = (message >> 16) & 0xFF;
        const std::int32_t percentage = d.volumes[slot].percentage;
        // Velocity 100 at 50 percent becomes 50; the cap matters for percentages above 100.
        if (percentage >= 0)
            velocity = std::min<std::uint32_t>(velocity * static_cast<std::uint32_t>(percentage) / 100, 127);
        if ((status & 0xF0) == 0x90) {
            // A repeated note-on is counted once, which keeps soundingCount equal to the number of
            // notes set.
            if (!c.sounding[note]) {
                c.sounding.set(note);
                ++c.soundingCount;
            }
        } else if (c.sounding[note]) {
            c.sounding.reset(note);
            --c.soundingCount;
        }
        message = status | static_cast<std::uint32_t>(note) << 8 | velocity << 16;
    }
    const std::uint32_t kind = status & 0xF0;
    const std::uint8_t f = c.filter;
    // The filters come after the note table, so the table follows the notes of a muted channel
    // too.
    if ((f & kMuteChannel) || ((f & kDropProgramChange) && kind == 0xC0) ||
        ((f & kDropVolume) && kind == 0xB0 && data1 == 7) || ((f & kDropPan) && kind == 0xB0 && data1 == 10))
        return;
    SendToSlot(static_cast<int>(slot), message & 0xFFFFFF);
}

} // namespace jx
