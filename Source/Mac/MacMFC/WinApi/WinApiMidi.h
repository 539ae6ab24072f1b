// The Win32 MIDI functions, forwarded to the MIDI port layer. Without a port
// layer each answers MMSYSERR_ERROR (the device counts 0) and does nothing.
// No MIDI input device is ever offered.
#pragma once

#include "WinApi/MultimediaTypes.h"

namespace jx {

UINT midiInGetNumDevs();
MMRESULT midiInOpen(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiInStart(HMIDIIN handle);
MMRESULT midiInStop(HMIDIIN handle);

UINT midiOutGetNumDevs();
MMRESULT midiOutGetDevCapsA(UINT_PTR device, LPMIDIOUTCAPSA caps, UINT size);
MMRESULT midiOutOpen(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message);
// Also used for input ports.
MMRESULT midiOutReset(HMIDIOUT handle);
MMRESULT midiOutClose(HMIDIOUT handle);
// Ports have no volume: MMSYSERR_NOTSUPPORTED.
MMRESULT midiOutGetVolume(HMIDIOUT handle, DWORD* volume);
MMRESULT midiOutSetVolume(HMIDIOUT handle, DWORD volume);

} // namespace jx
