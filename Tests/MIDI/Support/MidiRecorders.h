// Recording stand-ins for the MIDI model's neighbours: the playback service
// with its players, the document's view updates, and the MIDI edit
// operations (which still apply their change). Each writes one line per
// call into its log.
#pragma once

#include "IMidiDocumentServices.h"
#include "IMidiEditOperations.h"
#include "IMidiPlayback.h"

#include <functional>
#include <string>

namespace jx::test {

// Answers the model from public fields that a test sets directly, and logs view updates and score
// layouts. The getters leave no trace in the log, so a test cannot count on seeing them there.
class CRecordingMidiDocumentServices : public IMidiDocumentServices {
public:
    // The sender is not logged; the entry holds the code and, for a MIDI hint, its object id.
    void UpdateMidiViews(CMidiView* sender, int code, CObject* hint) override;
    IMidiDrumPlan* GetDrumPlan() override { return drumPlan; }
    CEditTransaction* GetEditTransaction() override { return editTransaction; }
    bool HasVstDevice() const override { return vstDevice; }
    // "relayout all " or "relayout part <number> ".
    void RelayoutScore(CPart* part) override;
    // Entries end with a blank and not a line break, so an exact comparison needs the trailing
    // blank as well.
    std::string log;
    // Sees every hint object while it exists.
    std::function<void(int code, CObject* hint)> onHint;
    // Null until a test sets it. Nothing here deletes it, so the test keeps ownership.
    IMidiDrumPlan* drumPlan = nullptr;
    CEditTransaction* editTransaction = nullptr;
    bool vstDevice = false;
};

// Installs itself as the playback service for as long as it lives. The destructor sets the service
// to null and does not restore an earlier one, so two of these must not overlap: the end of either
// leaves none installed.
class CRecordingMidiPlayback : public IMidiPlaybackService {
public:
    CRecordingMidiPlayback() { SetMidiPlaybackService(this); }
    ~CRecordingMidiPlayback() override { SetMidiPlaybackService(nullptr); }

    std::unique_ptr<IMidiPlayer> CreatePlayer(CMidi& midi) override;
    IMidiPlayer* GetCurrentPlayer() const override { return current; }
    void SetCurrentPlayer(IMidiPlayer* player) override;
    void Start() override;
    void Stop() override;

    // Not owned. SetCurrentPlayer sets it and the current player's Detach clears it, so a player
    // has to leave this slot before it is destroyed.
    IMidiPlayer* current = nullptr;
    // Shared by all players of this service; together with current it decides which one counts as
    // running.
    bool playing = false;
    std::string log;
};

// Installs itself as the edit operations in the same way, with null set again at the end. Since
// each override still calls the base class, a test can check both the log and the changed model.
// An operation without an override here would work but leave no entry.
class CRecordingMidiEditOperations : public IMidiEditOperations {
public:
    CRecordingMidiEditOperations() { SetMidiEditOperations(this); }
    ~CRecordingMidiEditOperations() override { SetMidiEditOperations(nullptr); }

    void ChangeDivision(CEditTransaction& transaction, CMidi& midi, int ticks) override;
    CMidiSystem* InsertSystem(CEditTransaction& transaction, CMidiPart& part, MidiId id, int index) override;
    // The result comes from the base class, so a test sees a real refusal.
    bool ChangeTimeSignature(CEditTransaction& transaction, CMidiSystem& system,
                             const MidiTimeSignature& signature) override;
    // Events: "insert status/subtype@offset", "delete id", and one word
    // with the new values for each change of a value.
    void InsertEvent(CEditTransaction& transaction, CMidiMeasure& measure, CMidiTrackEvent* event) override;
    void DeleteEvent(CEditTransaction& transaction, CMidiTrackEvent& event) override;
    void ChangeRepeatPrevious(CEditTransaction& transaction, CMidiMeasure& measure, bool repeat) override;
    void ChangeController(CEditTransaction& transaction, CMidiControlEvent& event, int controller, int value) override;
    void ChangeChannelPressure(CEditTransaction& transaction, CMidiChannelPressure& event, int pressure) override;
    void ChangeKeyPressure(CEditTransaction& transaction, CMidiKeyPressure& event, int pressure, int key) override;
    void ChangePitchBend(CEditTransaction& transaction, CMidiPitchBend& event, int bend) override;
    void ChangeProgram(CEditTransaction& transaction, CMidiProgramChange& event, int program, bool follows) override;
    void ChangeTempo(CEditTransaction& transaction, CMidiTempo& event, std::int32_t microsecondsPerQuarter) override;
    void ChangeKeySignature(CEditTransaction& transaction, CMidiMetaKeySignature& event, int sharps,
                            int mode) override;
    void ChangeSMPTE(CEditTransaction& transaction, CMidiMetaSMPTE& event,
                     const std::array<std::uint8_t, 5>& offset) override;
    void ChangeMetaNumber(CEditTransaction& transaction, CMidiMetaNumber& event, std::uint32_t value) override;
    void ChangeMetaData(CEditTransaction& transaction, CMidiMetaData& event,
                        const std::vector<std::uint8_t>& bytes) override;
    void ChangeSysEx(CEditTransaction& transaction, CMidiSysExEvent& event,
                     const std::vector<std::uint8_t>& bytes) override;
    void ChangeText(CEditTransaction& transaction, CMidiMetaText& event, const CString& text) override;
    void ChangeEventChannel(CEditTransaction& transaction, CMidiEvent& event, int channel) override;
    void ChangeTextInstrument(CEditTransaction& transaction, CMidiInstrumentNameText& event,
                              TListedInstrument* instrument) override;

    // Grows over the whole life of the object; a test interested in one step clears it just
    // before.
    std::string log;
};

} // namespace jx::test
