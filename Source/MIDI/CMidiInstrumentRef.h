// A listed instrument as the MIDI model plays and edits it: the setters
// that keep the output router's channel state (and through it the console)
// in step, the values it takes from a track at the play position, what it
// sends to the outputs, and its undoable edits. It refers to the list's
// entry and holds nothing itself, so it is made wherever it is needed.
#pragma once

#include "Tables/TListedInstrument.h"

#include <cstdint>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiTrack;

class CMidiInstrumentRef {
public:
    // Driver commands of the channel flags and the channel transposition.
    static constexpr std::uint32_t kDriverChannelFlags = 129;
    static constexpr std::uint32_t kDriverTransposition = 130;
    static constexpr UINT kIdsInsertInstrument = 44179;
    static constexpr UINT kIdsDeleteInstrument = 44180;
    static constexpr UINT kIdsChangeInstrument = 44144;
    static constexpr UINT kIdsChangeControllerValue = 44147;

    explicit CMidiInstrumentRef(TListedInstrument& instrument) : m_instrument(instrument) {}

    TListedInstrument& Get() const { return m_instrument; }
    // The MIDI rendition of the list's document; none for a list without
    // document.
    CMidi* GetMidi() const;

    // ---- Setters kept in step with the router ------------------------------------------
    // The console fixes the pan (volume); the router's channel takes it.
    void SetPan(int pan);
    void SetVolume(int volume);
    // Stored as "as staff" when the staff's entry has that transposition;
    // the router gets the stored value.
    void SetTransposition(int semitones);
    // The router gets the resolved current program.
    void SetCurrentProgram(int program);
    // Current program, volume, pan and transposition from the router's
    // state of the instrument's channel; nothing when it has none.
    void ReadRouterState();

    // ---- Values of a track at a tick (none: the defaults) -------------------------------
    // The program of the last program change of this instrument at or
    // before the tick, unless that one stands for the instrument's program.
    void UpdateCurrentProgram(const CMidiTrack* track, std::int64_t tick);
    // The last pan (volume) controller of this instrument at or before the
    // tick, its 14-bit value read as 7 bits; the console no longer fixes it.
    void UpdatePan(const CMidiTrack* track, std::int64_t tick);
    void UpdateVolume(const CMidiTrack* track, std::int64_t tick);

    // ---- Output ------------------------------------------------------------------------
    // Reset controllers, program, transposition, pan and volume at once on
    // its port and channel, then its channel flags.
    void SendSetup() const;
    void SendAllNotesOff() const;
    void SendSustainOff() const;
    void SendChannelFlags() const;
    // A short message on the instrument's port and channel, and a driver
    // command with a 12-bit value for its channel.
    std::uint32_t ShortMessage(int status, int data1, int data2) const;
    std::uint32_t DriverCommand(std::uint32_t command, std::uint32_t value) const;

    // ---- Undoable edits ------------------------------------------------------------------
    // Nothing for the program in effect. A staff's instrument changes the
    // staff voice's program; any other its own.
    void ChangeProgram(CEditTransaction& transaction, int program);
    // In every track of the document that uses the instrument, its
    // controller of that number at the tick takes the value; a track
    // without one gets a new controller there. Events after the tick are
    // never touched. Nothing without a document's MIDI rendition.
    void SetControllerAt(CEditTransaction& transaction, std::int64_t tick, int controller, int value);
    // The volume (controller 7) or pan (10) the console fixes, undone with
    // the step it belongs to; the router's channel follows.
    void ChangeLevel(CEditTransaction& transaction, int controller, int value);

private:
    // The last controller of this instrument at or before the tick, as a
    // 7-bit value, or the fallback.
    int LastControllerValue(const CMidiTrack* track, std::int64_t tick, int controller, int fallback) const;

    TListedInstrument& m_instrument;
};

// One step "Insert instrument": an instrument with these values and a new
// id in the document's list, which is returned; null without document.
TListedInstrument* CreateMidiInstrument(CEditTransaction& transaction, CMidi& midi, int program, int port,
                                        int channel, bool percussion, bool vst);
// One step "Delete instrument".
void DeleteMidiInstrument(TListedInstrument& instrument, CEditTransaction& transaction);

} // namespace jx
