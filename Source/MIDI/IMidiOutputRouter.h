// What the MIDI model needs of the output router: the state of every
// channel of every output device, and the assignment of devices and
// channels to a document's instruments. The router comes with playback;
// until it is installed, the default knows no instrument and assigns
// nothing.
#pragma once

#include <cstdint>

namespace jx {

class CMidi;
struct TListedInstrument;

// One output channel as the router last set it.
struct MidiChannelState {
    std::uint8_t program = 0;
    std::int32_t volume = 100;
    std::int32_t pan = 64;
    std::int32_t transposition = 0;
};

class IMidiOutputRouter {
public:
    virtual ~IMidiOutputRouter() = default;

    virtual int GetFirstEnabledDevice() const { return 0; }
    // Whether the device plays drum kits on that channel.
    virtual bool IsPercussionChannel(int /*port*/, int /*channel*/) const { return false; }
    virtual bool KnowsInstrument(const TListedInstrument&) const { return false; }
    // Gives every instrument of the document a device and a channel; false
    // when that failed.
    virtual bool AssignChannels(CMidi&) { return true; }
    // Null for a channel the router has not set up.
    virtual const MidiChannelState* GetChannelState(int /*port*/, int /*channel*/) const { return nullptr; }
    // Channel setters: for an instrument the router knows, its channel takes
    // the value, every instrument on that channel reads the state again and
    // the console hears of it (program 18, pan 16, volume 15, transposition
    // 17). An unknown instrument changes nothing, except that a program
    // lets the router allocate the document's channels again and still
    // tells the console.
    virtual void SetChannelProgram(int /*program*/, TListedInstrument&) {}
    virtual void SetChannelPan(int /*pan*/, TListedInstrument&) {}
    virtual void SetChannelVolume(int /*volume*/, TListedInstrument&) {}
    virtual void SetChannelTransposition(int /*semitones*/, TListedInstrument&) {}
};

IMidiOutputRouter& GetMidiOutputRouter();
// Null puts back the router that knows nothing.
void SetMidiOutputRouter(IMidiOutputRouter* router);

} // namespace jx
