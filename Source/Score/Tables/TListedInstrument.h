// One instrument of the document's list: a sound under an id of the
// document and a name of its own, either standing for one voice of a staff
// (whose record it then sounds with) or free. Besides the sound record it
// keeps what the MIDI side counts and decides about it: how many channel
// events and notes use it, whether its channel waits for allocation, the
// program in force at the play position, and its VST and percussion flags.
// Everything here is plain score-side data; what reaches playback lives
// with the MIDI model.
#pragma once

#include "CString.h"
#include "Core/ScoreIds.h"
#include "Tables/CMidiInstrument.h"

#include <cstdint>
#include <memory>

namespace jx {

class CMidiInstrumentList;
class CStaff;
struct ScoreVoiceEntry;

struct TListedInstrument {
    static constexpr std::uint8_t kNoCurrentProgram = 255;
    // Driver channel flags of the console state.
    static constexpr std::uint32_t kFlagPanSet = 4;
    static constexpr std::uint32_t kFlagVolumeSet = 2;
    static constexpr std::uint32_t kFlagMuted = 128;

    ScoreId id = kNoScoreId;   // none until the list takes it
    CString name;
    CMidiInstrument sound;     // used while no staff voice gives the sound
    // The staff voice it stands for; the staff by id, as staves come and go.
    ScoreId staff = kNoScoreId;
    int voice = -1;

    CMidiInstrumentList* list = nullptr;   // the list that holds it; none for a free copy
    std::int32_t eventUses = 0;            // channel events, notes included
    std::int32_t noteUses = 0;
    bool allocationPending = false;
    std::uint8_t currentProgram = kNoCurrentProgram;
    bool vst = false;          // the router keeps its port and channel
    bool percussion = false;   // own flag, read only without a staff

    // The staff of its voice in the list's score; null without.
    CStaff* GetStaff() const;
    // The voice-table entry of that staff, or null.
    const ScoreVoiceEntry* GetVoiceEntry() const;
    // The record it sounds with: the staff voice's, else its own.
    CMidiInstrument& Sound();
    const CMidiInstrument& Sound() const;

    // ---- Values, resolved through the staff's voice-table entry ------------------------
    bool HasOwnProgram() const { return Sound().m_nProgram != CMidiInstrument::kProgramAsStaff; }
    bool HasOwnTransposition() const { return Sound().m_nTransposition != CMidiInstrument::kTranspositionAsStaff; }
    // The own program, else the entry's; 0 without either.
    int GetProgram() const;
    // The program in force at the play position, else the program.
    int GetCurrentProgram() const;
    // The own transposition, else the entry's; 0 without either.
    int GetTransposition() const;
    // With a staff its entry's flag, else the own one.
    bool IsPercussion() const;
    // The value to store for a transposition: "as staff" when the staff's
    // entry has that transposition.
    std::int32_t StoredTransposition(int semitones) const;
    int GetChannel() const { return Sound().m_nChannel; }
    // The channel its part asks for, -1 for none.
    int GetAskedChannel() const { return Sound().m_nAskedChannel; }
    int GetPort() const { return static_cast<int>(Sound().m_nPort); }
    int GetPan() const { return Sound().m_nBalance; }
    int GetVolume() const { return Sound().m_nVolume; }
    bool IsPanSet() const { return Sound().m_bBalanceSet; }
    bool IsVolumeSet() const { return Sound().m_bVolumeSet; }

    // Plain setters: they store only.
    void SetProgram(int program) { Sound().m_nProgram = static_cast<std::uint8_t>(program); }
    void SetChannel(int channel) { Sound().m_nChannel = static_cast<std::uint8_t>(channel); }
    void SetPort(int port) { Sound().m_nPort = static_cast<std::uint32_t>(port); }
    void SetPercussion(bool value) { percussion = value; }
    void SetVstFlag(bool value) { vst = value; }
    // The user chose its port and channel in the console; kept in the
    // sound record, so a staff voice's choice is saved with the score.
    bool IsPinned() const { return Sound().m_bPinned; }
    void SetPinned(bool value) { Sound().m_bPinned = value; }
    // Whether channel assignment leaves its port and channel alone: the
    // VST flag, or the user's own choice.
    bool IsFixed() const { return vst || IsPinned(); }
    // Values 0..127; the set flags say whether the console fixed them.
    void StorePan(int pan, bool set);
    void StoreVolume(int volume, bool set);

    // The staff's name with a staff, else the own one. Setting stores the
    // own name and gives it to a staff whose name differs.
    CString GetName() const;
    void SetName(const CString& text);
    // What groups console strips: the voice for a staff's instrument, else
    // the channel.
    int GetChannelKey() const;

    // ---- Console state ----------------------------------------------------------------
    // The list's solo instrument shares its channel and port.
    bool IsSolo() const;
    // While the list has a solo instrument: whether this one is on another
    // channel or port; otherwise its own mute state.
    bool IsMuted() const;
    // Mutes or unmutes every instrument of the list on its channel and port.
    void SetMute(bool value);
    // Set: it becomes the list's solo instrument. Clear: the list loses a
    // solo instrument on its channel and port.
    void SetSolo(bool value);
    // 4 pan set, 2 volume set, 128 muted.
    std::uint32_t GetChannelFlags() const;
    // b is none, or both sound on one channel of one port.
    static bool SameChannelAndPort(const TListedInstrument& a, const TListedInstrument* b);

    // ---- Uses -------------------------------------------------------------------------
    // A channel event starts or stops using it (a note counts twice: as an
    // event and as a note). Either count passing between 0 and 1 leaves the
    // channel waiting for allocation.
    void AddUse(bool note);
    void RemoveUse(bool note);

    // ---- Copies -----------------------------------------------------------------------
    // A free instrument with the same id, port, channel, voice, VST flag and
    // name, and the resolved program, percussion and transposition written
    // out; pan, volume and current program at their defaults.
    std::unique_ptr<TListedInstrument> Clone() const;
    // Program, channel (and the one its part asks for), port, transposition,
    // VST and percussion flags.
    void CopyValues(const TListedInstrument& source);
};

} // namespace jx
