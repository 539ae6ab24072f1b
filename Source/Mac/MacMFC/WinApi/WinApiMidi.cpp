/*
 * Passes the Win32 MIDI calls on to the MIDI port layer, which is looked up afresh on each call,
 * so a layer that appears or goes away is noticed at the next one. Handles and callback values go
 * through unchanged, and the layer's result becomes the answer. A few calls are settled here
 * without the layer doing any work.
 */
#include "WinApi/WinApiMidi.h"

#include "WinApi/MidiPortLayer.h"

namespace jx {

UINT midiInGetNumDevs()
{
    // Zero even with a port layer, although the input calls below are forwarded to it.
    return 0;
}

MMRESULT midiInOpen(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    MidiPortLayer* layer = MidiPortLayer::Get();
    return layer ? layer->OpenInput(handle, device, callback, instance, flags) : MMSYSERR_ERROR;
}

MMRESULT midiInStart(HMIDIIN handle)
{
    MidiPortLayer* layer = MidiPortLayer::Get();
    return layer ? layer->StartInput(handle) : MMSYSERR_ERROR;
}

MMRESULT midiInStop(HMIDIIN handle)
{
    MidiPortLayer* layer = MidiPortLayer::Get();
    return layer ? layer->StopInput(handle) : MMSYSERR_ERROR;
}

UINT midiOutGetNumDevs()
{
    MidiPortLayer* layer = MidiPortLayer::Get();
    return layer ? layer->GetOutputCount() : 0;
}

MMRESULT midiOutGetDevCapsA(UINT_PTR device, LPMIDIOUTCAPSA caps, UINT size)
{
    MidiPortLayer* layer = MidiPortLayer::Get();
    return layer ? layer->GetOutputCaps(device, caps, size) : MMSYSERR_ERROR;
}

MMRESULT midiOutOpen(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
{
    MidiPortLayer* layer = MidiPortLayer::Get();
    return layer ? layer->OpenOutput(handle, device, callback, instance, flags) : MMSYSERR_ERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message)
{
    MidiPortLayer* layer = MidiPortLayer::Get();
    // A null handle is turned away here and never reaches the layer.
    if (layer == nullptr || handle == nullptr)
        return MMSYSERR_ERROR;
    return layer->SendShortMessage(handle, message);
}

MMRESULT midiOutReset(HMIDIOUT)
{
    // Reports success without sending anything to the port; notes still sounding are not ended by
    // it.
    return MidiPortLayer::Get() ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT midiOutClose(HMIDIOUT handle)
{
    MidiPortLayer* layer = MidiPortLayer::Get();
    return layer ? layer->Close(handle) : MMSYSERR_ERROR;
}

MMRESULT midiOutGetVolume(HMIDIOUT, DWORD*)
{
    // The volume out is left unwritten, so callers must check the result before they read it.
    return MidiPortLayer::Get() ? MMSYSERR_NOTSUPPORTED : MMSYSERR_ERROR;
}

MMRESULT midiOutSetVolume(HMIDIOUT, DWORD)
{
    return MidiPortLayer::Get() ? MMSYSERR_NOTSUPPORTED : MMSYSERR_ERROR;
}

} // namespace jx
