// The MIDI port layer over RtMidi: one output object and one input object,
// so one output port and one input port are connected at a time. Without a
// MIDI system (no ALSA sequencer, no JACK server) the objects cannot be made;
// the layer then stays with zero ports so that the driver still starts.
#pragma once

#include "WinApi/MidiPortLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

class RtMidiIn;
class RtMidiOut;

namespace jx {

class JackCycleWatch;

// Bytes of a short message with this status byte; 0 for system exclusive
// and undefined status bytes, which cannot be sent as a short message.
std::uint32_t ShortMessageLength(std::uint8_t status);

class RtMidiPortLayer : public MidiPortLayer {
public:
    RtMidiPortLayer();
    ~RtMidiPortLayer() override;

    // Makes the RtMidi objects on the API named by the environment variable
    // JX_MIDI_API ("jack"; anything else is ALSA). False, with no objects,
    // when the MIDI system is not there.
    bool CreatePorts();

    UINT GetOutputCount() override;
    MMRESULT GetOutputCaps(UINT_PTR device, MIDIOUTCAPSA* caps, UINT size) override;
    MMRESULT OpenOutput(HMIDIOUT* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                        DWORD flags) override;
    MMRESULT OpenInput(HMIDIIN* handle, UINT device, DWORD_PTR callback, DWORD_PTR instance,
                       DWORD flags) override;
    MMRESULT StartInput(HMIDIIN port) override;
    MMRESULT StopInput(HMIDIIN port) override;
    MMRESULT Close(void* port) override;
    MMRESULT SendShortMessage(HMIDIOUT port, DWORD message) override;
    // On JACK, what the opening of an output port waits on; null before
    // the first open.
    const JackCycleWatch* GetJackCycleWatch() const { return m_jackCycles.get(); }

private:
    static void OnInput(double timeStamp, std::vector<unsigned char>* message, void* layer);

    std::unique_ptr<RtMidiOut> m_out;
    // On JACK: made with the first output port opened.
    std::unique_ptr<JackCycleWatch> m_jackCycles;
    std::unique_ptr<RtMidiIn> m_in;
    DWORD_PTR m_inputCallback = 0;
    DWORD_PTR m_inputInstance = 0;
    DWORD m_inputStart = 0;
};

} // namespace jx
