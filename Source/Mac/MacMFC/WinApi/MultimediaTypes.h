// Types and result codes of the emulated Win32 multimedia functions.
#pragma once

#include "WinTypes.h"

namespace jx {

using MMRESULT = UINT;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Handles of opened MIDI ports; the port layer decides what they point to.
using HMIDIIN = void*;
using HMIDIOUT = void*;

// Capabilities of a MIDI output device as the program exchanges them:
// 44 bytes, from the name on.
struct tagMIDIOUTCAPSA {
    char szPname[32];     // zero-terminated, at most 31 characters
    WORD wTechnology;     // 1 MIDI port, 7 software synthesizer
    WORD wVoices;
    WORD wNotes;
    WORD wChannelMask;
    DWORD dwSupport;
};
using MIDIOUTCAPSA = tagMIDIOUTCAPSA;
using LPMIDIOUTCAPSA = MIDIOUTCAPSA*;
static_assert(sizeof(MIDIOUTCAPSA) == 44);

// Flags of midiInOpen and midiOutOpen: how the port reports to its client.
inline constexpr DWORD CALLBACK_NULL = 0x00000;
inline constexpr DWORD CALLBACK_FUNCTION = 0x30000;

// Periods the multimedia timers can keep, in milliseconds.
struct tagTIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};
using TIMECAPS = tagTIMECAPS;
using LPTIMECAPS = TIMECAPS*;

} // namespace jx
