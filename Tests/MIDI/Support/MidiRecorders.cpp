/*
 * Records calls from the MIDI model as short words in a string, so a test can check a whole
 * sequence with one comparison. Players write into the log of the service that made them, which
 * keeps player and service calls in one common order. The edit operations log first and then pass
 * the same arguments to the base class, which makes the change. An operation that the base starts
 * through the same object is therefore logged after the one that caused it.
 */
#include "Support/MidiRecorders.h"

#include "CMidiTrackEvent.h"
#include "CString.h"
#include "MidiHints.h"
#include "Skeleton/CPart.h"

namespace jx::test {

namespace {

// Holds a reference to its service, so the service must outlive the player. Its only state of its
// own is the preview flag.
class CRecordingMidiPlayer final : public IMidiPlayer {
public:
    explicit CRecordingMidiPlayer(CRecordingMidiPlayback& service) : m_service(service) {}

    // Two conditions must hold: this player is the current one and the service is playing. If
    // another player becomes current while playing is set, this one stops running and the other
    // runs at once, without a new Start.
    bool IsRunning() const override { return m_service.current == this && m_service.playing; }
    bool IsPreview() const override { return m_bPreview; }
    void SetPreview(bool preview) override
    {
        m_bPreview = preview;
        // Logged even if the flag already had this value, so repeated calls show up.
        m_service.log += preview ? "preview " : "normal ";
    }
    void ResetRange() override { m_service.log += "reset "; }
    void PrepareRecorder() override { m_service.log += "recorder "; }
    void ForgetEvent(CMidiTrackEvent& event) override
    {
        // Id and measure are read during the call, while the event still exists. Event 12 logs
        // "forget:12(in measure) " if it still has a measure, otherwise "forget:12 ".
        m_service.log += "forget:" + std::to_string(event.GetId()) + (event.GetMeasure() ? "(in measure) " : " ");
    }
    void Detach() override
    {
        m_service.log += "detach ";
        // Only the current player empties the slot, so detaching an older one leaves its successor
        // in place. The playing flag stays as it is.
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
    // A null hint, or one of another class, gives null here and only the code is logged. Code 5
    // with a hint for object 12 logs "5:12 ", without one "5 ".
    const auto* midiHint = dynamic_cast<const CMidiHint*>(hint);
    log += std::to_string(code);
    if (midiHint)
        log += ":" + std::to_string(midiHint->GetObjectId());
    log += " ";
    // The callback runs after the entry is complete, so it can already read it in the log. Calling
    // an empty function object would throw, hence the check.
    if (onHint)
        onHint(code, hint);
}

void CRecordingMidiDocumentServices::RelayoutScore(CPart* part)
{
    log += part ? "relayout part " + std::to_string(part->GetNumber()) + " " : std::string("relayout all ");
}

std::unique_ptr<IMidiPlayer> CRecordingMidiPlayback::CreatePlayer(CMidi&)
{
    log += "create ";
    // The new player is not made current here; that takes a separate SetCurrentPlayer call.
    return std::make_unique<CRecordingMidiPlayer>(*this);
}

void CRecordingMidiPlayback::SetCurrentPlayer(IMidiPlayer* player)
{
    log += "current ";
    // Replaces the pointer without detaching the earlier player or changing the playing flag. The
    // log does not say which player came or whether it was null, so a test has to look at current
    // for that.
    current = player;
}

void CRecordingMidiPlayback::Start()
{
    log += "start ";
    // Sets the flag even without a current player; in that case no player reports that it is
    // running.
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
    // Logs the requested index but not the id. The system made by the base class goes back to the
    // caller unchanged.
    log += "system " + std::to_string(index) + " ";
    return IMidiEditOperations::InsertSystem(transaction, part, id, index);
}

bool CRecordingMidiEditOperations::ChangeTimeSignature(CEditTransaction& transaction, CMidiSystem& system,
                                                       const MidiTimeSignature& signature)
{
    // Logged before the base class decides, so a change that returns false leaves an entry too.
    log += "meter " + std::to_string(signature.numerator) + "/" + std::to_string(signature.denominator) + " ";
    return IMidiEditOperations::ChangeTimeSignature(transaction, system, signature);
}

void CRecordingMidiEditOperations::InsertEvent(CEditTransaction& transaction, CMidiMeasure& measure,
                                               CMidiTrackEvent* event)
{
    // Status, subtype and offset are read before the base call, so the entry shows the event as it
    // was handed in.
    log += "insert " + std::to_string(event->GetStatusValue()) + "/" + std::to_string(event->GetSubType()) + "@" +
           std::to_string(event->GetOffset()) + " ";
    IMidiEditOperations::InsertEvent(transaction, measure, event);
}

void CRecordingMidiEditOperations::DeleteEvent(CEditTransaction& transaction, CMidiTrackEvent& event)
{
    // The id has to be read first, because the event need not outlive the base call.
    log += "delete " + std::to_string(event.GetId()) + " ";
    IMidiEditOperations::DeleteEvent(transaction, event);
}

void CRecordingMidiEditOperations::ChangeRepeatPrevious(CEditTransaction& transaction, CMidiMeasure& measure,
                                                        bool repeat)
{
    // The flag is written as a number: "repeat 1 " or "repeat 0 ".
    log += "repeat " + std::to_string(repeat) + " ";
    IMidiEditOperations::ChangeRepeatPrevious(transaction, measure, repeat);
}

void CRecordingMidiEditOperations::ChangeController(CEditTransaction& transaction, CMidiControlEvent& event,
                                                    int controller, int value)
{
    log += "control " + std::to_string(controller) + "=" + std::to_string(value) + " ";
    IMidiEditOperations::ChangeController(transaction, event, controller, value);
}

void CRecordingMidiEditOperations::ChangeChannelPressure(CEditTransaction& transaction, CMidiChannelPressure& event,
                                                         int pressure)
{
    log += "pressure " + std::to_string(pressure) + " ";
    IMidiEditOperations::ChangeChannelPressure(transaction, event, pressure);
}

void CRecordingMidiEditOperations::ChangeKeyPressure(CEditTransaction& transaction, CMidiKeyPressure& event,
                                                     int pressure, int key)
{
    // Pressure comes before key, as in the parameters: pressure 90 on key 60 logs "keypressure
    // 90/60 ".
    log += "keypressure " + std::to_string(pressure) + "/" + std::to_string(key) + " ";
    IMidiEditOperations::ChangeKeyPressure(transaction, event, pressure, key);
}

void CRecordingMidiEditOperations::ChangePitchBend(CEditTransaction& transaction, CMidiPitchBend& event, int bend)
{
    log += "bend " + std::to_string(bend) + " ";
    IMidiEditOperations::ChangePitchBend(transaction, event, bend);
}

void CRecordingMidiEditOperations::ChangeProgram(CEditTransaction& transaction, CMidiProgramChange& event,
                                                 int program, bool follows)
{
    // An "f" right after the number marks a set follows flag: program 5 logs "program 5f " with it
    // and "program 5 " without.
    log += "program " + std::to_string(program) + (follows ? "f " : " ");
    IMidiEditOperations::ChangeProgram(transaction, event, program, follows);
}

void CRecordingMidiEditOperations::ChangeTempo(CEditTransaction& transaction, CMidiTempo& event,
                                               std::int32_t microsecondsPerQuarter)
{
    // The number is a duration, not beats per minute: 120 quarter notes a minute are 60000000 /
    // 120, logged as "tempo 500000 ".
    log += "tempo " + std::to_string(microsecondsPerQuarter) + " ";
    IMidiEditOperations::ChangeTempo(transaction, event, microsecondsPerQuarter);
}

void CRecordingMidiEditOperations::ChangeKeySignature(CEditTransaction& transaction, CMidiMetaKeySignature& event,
                                                      int sharps, int mode)
{
    log += "key " + std::to_string(sharps) + "/" + std::to_string(mode) + " ";
    IMidiEditOperations::ChangeKeySignature(transaction, event, sharps, mode);
}

void CRecordingMidiEditOperations::ChangeSMPTE(CEditTransaction& transaction, CMidiMetaSMPTE& event,
                                               const std::array<std::uint8_t, 5>& offset)
{
    // Only the first of the five bytes is logged, so a change in the others has to be checked on
    // the event itself.
    log += "smpte " + std::to_string(offset[0]) + " ";
    IMidiEditOperations::ChangeSMPTE(transaction, event, offset);
}

void CRecordingMidiEditOperations::ChangeMetaNumber(CEditTransaction& transaction, CMidiMetaNumber& event,
                                                    std::uint32_t value)
{
    log += "number " + std::to_string(value) + " ";
    IMidiEditOperations::ChangeMetaNumber(transaction, event, value);
}

void CRecordingMidiEditOperations::ChangeMetaData(CEditTransaction& transaction, CMidiMetaData& event,
                                                  const std::vector<std::uint8_t>& bytes)
{
    // Logs the byte count, not the contents; an empty vector gives "data 0 ".
    log += "data " + std::to_string(bytes.size()) + " ";
    IMidiEditOperations::ChangeMetaData(transaction, event, bytes);
}

void CRecordingMidiEditOperations::ChangeSysEx(CEditTransaction& transaction, CMidiSysExEvent& event,
                                               const std::vector<std::uint8_t>& bytes)
{
    log += "sysex " + std::to_string(bytes.size()) + " ";
    IMidiEditOperations::ChangeSysEx(transaction, event, bytes);
}

void CRecordingMidiEditOperations::ChangeEventChannel(CEditTransaction& transaction, CMidiEvent& event,
                                                     int channel)
{
    log += "channel " + std::to_string(channel) + " ";
    IMidiEditOperations::ChangeEventChannel(transaction, event, channel);
}

void CRecordingMidiEditOperations::ChangeText(CEditTransaction& transaction, CMidiMetaText& event,
                                              const CString& text)
{
    // Starting with a std::string makes each + a string join, since two character pointers cannot
    // be added.
    log += std::string("text ") + static_cast<const char*>(text) + " ";
    IMidiEditOperations::ChangeText(transaction, event, text);
}

void CRecordingMidiEditOperations::ChangeTextInstrument(CEditTransaction& transaction, CMidiInstrumentNameText& event,
                                                        TListedInstrument* instrument)
{
    // Tells only whether an instrument was given. A null one is still passed on to the base class.
    log += instrument ? "names " : "names none ";
    IMidiEditOperations::ChangeTextInstrument(transaction, event, instrument);
}

} // namespace jx::test
