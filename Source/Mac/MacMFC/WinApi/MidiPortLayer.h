// The MIDI port layer: the one process-wide object through which the emulated
// Win32 MIDI functions reach real MIDI ports. The playback subsystem makes it
// and installs it at driver start; until then there is none and the MIDI
// functions answer without doing anything.
#pragma once

#include "WinApi/MultimediaTypes.h"

namespace jx {

class MidiPortLayer {
public:
    virtual ~MidiPortLayer() = default;

    // Results are multimedia result codes; a failure inside the layer is
    // MMSYSERR_ERROR.
    virtual UINT GetOutputCount() = 0;
    // MMSYSERR_INVALPARAM for a null record or a size above 44; nothing for
    // size 0; otherwise the port's name and fixed fields, `size` bytes.
    virtual MMRESULT GetOutputCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) = 0;
    // Only CALLBACK_NULL is accepted; MMSYSERR_NOMEM when the layer has no
    // output object.
    virtual MMRESULT OpenOutput(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                                DWORD flags) = 0;
    // Only CALLBACK_FUNCTION with a callback is accepted.
    virtual MMRESULT OpenInput(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                               DWORD flags) = 0;
    virtual MMRESULT StartInput(HMIDIIN port) = 0;
    virtual MMRESULT StopInput(HMIDIIN port) = 0;
    // Closes an input or output port when it is open.
    virtual MMRESULT Close(void* port) = 0;
    // A packed message, status in the low byte.
    virtual MMRESULT SendShortMessage(HMIDIOUT port, DWORD message) = 0;

    // The installed layer, or null. The installer keeps ownership and
    // installs null before deleting it.
    static MidiPortLayer* Get();
    static void Install(MidiPortLayer* layer);
};

} // namespace jx
