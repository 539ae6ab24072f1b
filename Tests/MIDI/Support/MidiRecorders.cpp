#include "Support/MidiRecorders.h"

#include "CMidiTrackEvent.h"
#include "MidiHints.h"

namespace jx::test {

namespace {

class CRecordingMidiPlayer final : public IMidiPlayer {
public:
    explicit CRecordingMidiPlayer(CRecordingMidiPlayback& service) : m_service(service) {}

    bool IsRunning() const override { return m_service.current == this && m_service.playing; }
    bool IsPreview() const override { return m_bPreview; }
    void SetPreview(bool preview) override
    {
        m_bPreview = preview;
        m_service.log += preview ? "preview " : "normal ";
    }
    void ResetRange() override { m_service.log += "reset "; }
    void PrepareRecorder() override { m_service.log += "recorder "; }
    void ForgetEvent(CMidiTrackEvent& event) override
    {
        m_service.log += "forget:" + std::to_string(event.GetId()) + (event.GetMeasure() ? "(in measure) " : " ");
    }
    void Detach() override
    {
        m_service.log += "detach ";
        if (m_service.current == this)
            m_service.current = nullptr;
    }

private:
    CRecordingMidiPlayback& m_service;
    bool m_bPreview = false;
};

} // namespace

void CRecordingMidiDocumentServices::UpdateMidiViews(CMidiView*, int code, CObject* hint)
{
    const auto* midiHint = dynamic_cast<const CMidiHint*>(hint);
    log += std::to_string(code);
    if (midiHint)
        log += ":" + std::to_string(midiHint->GetObjectId());
    log += " ";
}

std::unique_ptr<IMidiPlayer> CRecordingMidiPlayback::CreatePlayer(CMidi&)
{
    log += "create ";
    return std::make_unique<CRecordingMidiPlayer>(*this);
}

void CRecordingMidiPlayback::SetCurrentPlayer(IMidiPlayer* player)
{
    log += "current ";
    current = player;
}

void CRecordingMidiPlayback::Start()
{
    log += "start ";
    playing = true;
}

void CRecordingMidiPlayback::Stop()
{
    log += "stop ";
    playing = false;
}

void CRecordingMidiEditOperations::ChangeDivision(CEditTransaction& transaction, CMidi& midi, int ticks)
{
    log += "division " + std::to_string(ticks) + " ";
    IMidiEditOperations::ChangeDivision(transaction, midi, ticks);
}

CMidiSystem* CRecordingMidiEditOperations::InsertSystem(CEditTransaction& transaction, CMidiPart& part, MidiId id,
                                                        int index)
{
    log += "system " + std::to_string(index) + " ";
    return IMidiEditOperations::InsertSystem(transaction, part, id, index);
}

bool CRecordingMidiEditOperations::ChangeTimeSignature(CEditTransaction& transaction, CMidiSystem& system,
                                                       const MidiTimeSignature& signature)
{
    log += "meter " + std::to_string(signature.numerator) + "/" + std::to_string(signature.denominator) + " ";
    return IMidiEditOperations::ChangeTimeSignature(transaction, system, signature);
}

} // namespace jx::test
