// The MIDI thru switch and the metronome settings: program options of the
// application's option store, each with its accessor pair. A missing switch
// reads false, a missing number -1; a setter stores the value in the
// settings at once.
#pragma once

namespace jx {

bool GetMidiThru();
void SetMidiThru(bool on);
// The main window's MIDI thru command: the switch turns over and the
// driver's echo to the enabled output devices starts or stops with it.
void ToggleMidiThru();
// Kept for the score document's toggle command; nothing else reads it.
bool GetMidiOption1430();
void SetMidiOption1430(bool on);
bool GetMetronomeOn();
void SetMetronomeOn(bool on);
bool GetPrimaryBeatOn();
void SetPrimaryBeatOn(bool on);
bool GetSecondaryBeatOn();
void SetSecondaryBeatOn(bool on);
// MIDI note numbers.
int GetPrimaryBeatPitch();
void SetPrimaryBeatPitch(int pitch);
int GetSecondaryBeatPitch();
void SetSecondaryBeatPitch(int pitch);
// Velocities.
int GetPrimaryBeatVolume();
void SetPrimaryBeatVolume(int volume);
int GetSecondaryBeatVolume();
void SetSecondaryBeatVolume(int volume);
// The index in the output router's device list.
int GetMetronomePort();
void SetMetronomePort(int port);
// 0-based: 9 is channel 10.
int GetMetronomeChannel();
void SetMetronomeChannel(int channel);
bool GetMetronomeSynchro();
void SetMetronomeSynchro(bool on);
// No lead-in in mode 2 or while the metronome is synchronised.
int GetLeadInMeasures(int mode);
void SetLeadInMeasures(int measures);

} // namespace jx
