// Recording stand-ins for the MIDI model's neighbours: the playback service
// with its players, the document's view updates, and the MIDI edit
// operations (which still apply their change). Each writes one line per
// call into its log.
#pragma once

#include "IMidiDocumentServices.h"
#include "IMidiEditOperations.h"
#include "IMidiPlayback.h"

#include <string>

namespace jx::test {

class CRecordingMidiDocumentServices : public IMidiDocumentServices {
public:
    void UpdateMidiViews(CMidiView* sender, int code, CObject* hint) override;
    IMidiDrumPlan* GetDrumPlan() override { return drumPlan; }
    std::string log;
    IMidiDrumPlan* drumPlan = nullptr;
};

class CRecordingMidiPlayback : public IMidiPlaybackService {
public:
    CRecordingMidiPlayback() { SetMidiPlaybackService(this); }
    ~CRecordingMidiPlayback() override { SetMidiPlaybackService(nullptr); }

    std::unique_ptr<IMidiPlayer> CreatePlayer(CMidi& midi) override;
    IMidiPlayer* GetCurrentPlayer() const override { return current; }
    void SetCurrentPlayer(IMidiPlayer* player) override;
    void Start() override;
    void Stop() override;

    IMidiPlayer* current = nullptr;
    bool playing = false;
    std::string log;
};

class CRecordingMidiEditOperations : public IMidiEditOperations {
public:
    CRecordingMidiEditOperations() { SetMidiEditOperations(this); }
    ~CRecordingMidiEditOperations() override { SetMidiEditOperations(nullptr); }

    void ChangeDivision(CEditTransaction& transaction, CMidi& midi, int ticks) override;
    CMidiSystem* InsertSystem(CEditTransaction& transaction, CMidiPart& part, MidiId id, int index) override;
    bool ChangeTimeSignature(CEditTransaction& transaction, CMidiSystem& system,
                             const MidiTimeSignature& signature) override;

    std::string log;
};

} // namespace jx::test
