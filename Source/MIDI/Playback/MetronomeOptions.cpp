/*
 * Maps the MIDI thru and metronome accessors to numbered options of the application's settings
 * object. They go through four helpers that fetch the object afresh on each call, so no value is
 * cached here. ToggleMidiThru also drives the playback, and GetLeadInMeasures can answer 0 without
 * looking at the stored count.
 */
#include "Playback/MetronomeOptions.h"

#include "Options/IPropertiesOwner.h"
#include "Playback/CMidiPlayback.h"
#include "WinTypes.h"

namespace jx {

namespace {

// The numbers are the keys handed to the settings object, so changing one makes its accessors read
// and write a different option.
enum MetronomeOption : UINT {
    optionMidiThru = 1429,
    optionMidi1430 = 1430,
    optionMetronomeOn = 1431,
    optionPrimaryBeatOn = 1432,
    optionSecondaryBeatOn = 1433,
    optionPrimaryBeatPitch = 1434,
    optionSecondaryBeatPitch = 1435,
    optionPrimaryBeatVolume = 1436,
    optionSecondaryBeatVolume = 1437,
    optionMetronomePort = 1438,
    optionMetronomeChannel = 1439,
    optionMetronomeSynchro = 1440,
    optionLeadInMeasures = 1441,
};

constexpr int kLeadInFreeMode = 2;

bool ReadSwitch(UINT id)
{
    // The outer pointer is dereferenced unchecked and must be valid; only the settings object
    // behind it may be null.
    const IPropertiesOwner* options = *GetSettingsApp();
    return options != nullptr && options->GetBool(id) != FALSE;
}

int ReadNumber(UINT id)
{
    const IPropertiesOwner* options = *GetSettingsApp();
    return options != nullptr ? options->GetInt(id) : -1;
}

void WriteSwitch(UINT id, bool on)
{
    // Without a settings object the value is dropped silently, and the next read gives false or -1
    // again.
    if (IPropertiesOwner* options = *GetSettingsApp())
        options->SetBool(id, on);
}

void WriteNumber(UINT id, int value)
{
    if (IPropertiesOwner* options = *GetSettingsApp())
        options->SetInt(id, value);
}

} // namespace

bool GetMidiThru() { return ReadSwitch(optionMidiThru); }
void SetMidiThru(bool on) { WriteSwitch(optionMidiThru, on); }

void ToggleMidiThru()
{
    // The new state is stored before the playback is told; the local value, not a second read,
    // picks start or stop.
    const bool on = !GetMidiThru();
    SetMidiThru(on);
    CMidiPlayback& playback = CMidiPlayback::Get();
    if (on)
        playback.StartThru();
    else
        playback.StopThru();
}
bool GetMidiOption1430() { return ReadSwitch(optionMidi1430); }
void SetMidiOption1430(bool on) { WriteSwitch(optionMidi1430, on); }
bool GetMetronomeOn() { return ReadSwitch(optionMetronomeOn); }
void SetMetronomeOn(bool on) { WriteSwitch(optionMetronomeOn, on); }
bool GetPrimaryBeatOn() { return ReadSwitch(optionPrimaryBeatOn); }
void SetPrimaryBeatOn(bool on) { WriteSwitch(optionPrimaryBeatOn, on); }
bool GetSecondaryBeatOn() { return ReadSwitch(optionSecondaryBeatOn); }
void SetSecondaryBeatOn(bool on) { WriteSwitch(optionSecondaryBeatOn, on); }
int GetPrimaryBeatPitch() { return ReadNumber(optionPrimaryBeatPitch); }
void SetPrimaryBeatPitch(int pitch) { WriteNumber(optionPrimaryBeatPitch, pitch); }
int GetSecondaryBeatPitch() { return ReadNumber(optionSecondaryBeatPitch); }
void SetSecondaryBeatPitch(int pitch) { WriteNumber(optionSecondaryBeatPitch, pitch); }
int GetPrimaryBeatVolume() { return ReadNumber(optionPrimaryBeatVolume); }
void SetPrimaryBeatVolume(int volume) { WriteNumber(optionPrimaryBeatVolume, volume); }
int GetSecondaryBeatVolume() { return ReadNumber(optionSecondaryBeatVolume); }
void SetSecondaryBeatVolume(int volume) { WriteNumber(optionSecondaryBeatVolume, volume); }
int GetMetronomePort() { return ReadNumber(optionMetronomePort); }
void SetMetronomePort(int port) { WriteNumber(optionMetronomePort, port); }
int GetMetronomeChannel() { return ReadNumber(optionMetronomeChannel); }
void SetMetronomeChannel(int channel) { WriteNumber(optionMetronomeChannel, channel); }
bool GetMetronomeSynchro() { return ReadSwitch(optionMetronomeSynchro); }
void SetMetronomeSynchro(bool on) { WriteSwitch(optionMetronomeSynchro, on); }

int GetLeadInMeasures(int mode)
{
    // Both cases override the stored count but leave it in place: with 4 stored, mode 2 gives 0,
    // while mode 1 gives 4 if synchro is off.
    if (mode == kLeadInFreeMode || GetMetronomeSynchro())
        return 0;
    // Gives -1 without a settings object, so the result is not always a usable count.
    return ReadNumber(optionLeadInMeasures);
}

void SetLeadInMeasures(int measures) { WriteNumber(optionLeadInMeasures, measures); }

} // namespace jx
