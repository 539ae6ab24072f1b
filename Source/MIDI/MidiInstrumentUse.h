// What the MIDI events and tracks need of the instrument a channel event
// plays with. The instrument is the entry of the document's instrument list;
// its own use counts, the list's drum instrument, the console's pan and
// volume and the channel allocation belong to the instrument model, which
// installs its service here. The default service reads the entry's sound and
// keeps nothing itself.
#pragma once

namespace jx {

class CMidi;
struct TListedInstrument;

using MidiInstrument = TListedInstrument;

class IMidiInstrumentServices {
public:
    virtual ~IMidiInstrumentServices() = default;

    // An event (a note when note is set) took (+1) or left (-1) the instrument.
    virtual void CountUse(MidiInstrument& /*instrument*/, bool /*note*/, int /*delta*/) {}
    // The channels of the document's instruments are assigned again.
    virtual void AllocateChannels(CMidi& /*midi*/) {}
    // The drum instrument of the document's list, made on first request.
    virtual MidiInstrument* GetDrumInstrument(CMidi& /*midi*/) { return nullptr; }
    virtual int GetPort(const MidiInstrument& instrument) const;
    virtual int GetChannel(const MidiInstrument& instrument) const;
    // The program in effect (0 when the staff gives it and none is known).
    virtual int GetProgram(const MidiInstrument& instrument) const;
    virtual int GetPan(const MidiInstrument& /*instrument*/) const { return 64; }
    virtual int GetVolume(const MidiInstrument& /*instrument*/) const { return 100; }
    // The instrument's index in its staff's instrument table, -1 when it
    // stands for no staff.
    virtual int GetStaffIndex(const MidiInstrument& instrument) const;
};

IMidiInstrumentServices& GetMidiInstrumentServices();
// Null puts back the default service.
void SetMidiInstrumentServices(IMidiInstrumentServices* services);

} // namespace jx
