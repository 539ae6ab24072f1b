/*
 * Keeps one instrument entry, the router's state for its channel and the outputs in agreement.
 * Setters store a value in the entry first and then pass it to the router, while the update
 * methods search a track backwards from a tick for the value in force and do the same with it.
 * Messages are packed into 32-bit words from the entry's port and channel. Edits run as operations
 * in a transaction when the instrument belongs to a document, and write directly to a free
 * instrument.
 */
#include "CMidiInstrumentRef.h"

#include "CMidi.h"
#include "COpMidiInstrument.h"
#include "CMidiTrack.h"
#include "IMidiOutputRouter.h"
#include "IMidiPlayback.h"
#include "IMidiTrackEvents.h"
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CStaff.h"
#include "Tables/CMidiInstrumentList.h"

namespace jx {

namespace {

constexpr int kControllerVolume = 7;
constexpr int kControllerPan = 10;
constexpr int kControllerSustain = 64;
constexpr int kControllerResetAll = 121;
constexpr int kControllerAllNotesOff = 123;
constexpr int kDefaultPan = 64;
constexpr int kDefaultVolume = 100;

} // namespace

// Checks for a document first, so a list that has only its own rendition gives null here, unlike
// CMidiInstrumentListRef::GetMidi.
CMidi* CMidiInstrumentRef::GetMidi() const
{
    const CMidiInstrumentList* list = m_instrument.list;
    return list && list->GetDocument() ? dynamic_cast<CMidi*>(list->GetMidi()) : nullptr;
}

// The true flag marks the pan as fixed by the console; UpdatePan drops that mark again. SetVolume
// and UpdateVolume work the same way.
void CMidiInstrumentRef::SetPan(int pan)
{
    m_instrument.StorePan(pan, true);
    GetMidiOutputRouter().SetChannelPan(pan, m_instrument);
}

void CMidiInstrumentRef::SetVolume(int volume)
{
    m_instrument.StoreVolume(volume, true);
    GetMidiOutputRouter().SetChannelVolume(volume, m_instrument);
}

// Only the entry holds the form made by StoredTransposition; the router is handed the plain
// semitones.
void CMidiInstrumentRef::SetTransposition(int semitones)
{
    m_instrument.Sound().m_nTransposition = m_instrument.StoredTransposition(semitones);
    // The channel holds semitones: every instrument sharing it reads them
    // back against its own staff.
    GetMidiOutputRouter().SetChannelTransposition(semitones, m_instrument);
}

// The field is written first because GetCurrentProgram, whose answer goes to the router, reads
// from the entry.
void CMidiInstrumentRef::SetCurrentProgram(int program)
{
    m_instrument.currentProgram = static_cast<std::uint8_t>(program);
    GetMidiOutputRouter().SetChannelProgram(m_instrument.GetCurrentProgram(), m_instrument);
}

// The reverse of the setters: the router's values go into the entry and nothing is sent back.
// Volume and pan keep their fixed marks, since reading a state is not a console edit. An unknown
// channel leaves the entry untouched.
void CMidiInstrumentRef::ReadRouterState()
{
    const MidiChannelState* state =
        GetMidiOutputRouter().GetChannelState(m_instrument.GetPort(), m_instrument.GetChannel());
    if (!state)
        return;
    m_instrument.currentProgram = state->program;
    m_instrument.StoreVolume(state->volume, m_instrument.IsVolumeSet());
    m_instrument.StorePan(state->pan, m_instrument.IsPanSet());
    m_instrument.Sound().m_nTransposition = m_instrument.StoredTransposition(state->transposition);
}

void CMidiInstrumentRef::UpdateCurrentProgram(const CMidiTrack* track, std::int64_t tick)
{
    // Reset before the search, so that no track, no matching event or an event that follows the
    // instrument all end with no current program.
    m_instrument.currentProgram = TListedInstrument::kNoCurrentProgram;
    if (!track)
        return;
    GetMidiTrackEvents().VisitBackFrom(*track, tick, kMidiStatusProgramChange, 0,
                                       [this](const MidiChannelEventValue& change) {
                                           // Answering true carries the search further back; a
                                           // program change of another instrument in the same
                                           // track must not end it.
                                           if (change.instrument != &m_instrument)
                                               return true;
                                           if (!change.followsInstrument)
                                               m_instrument.currentProgram =
                                                   static_cast<std::uint8_t>(change.value & 0x7F);
                                           return false;
                                       });
}

// Walks back from the tick and stops at the first controller of this instrument, which is
// therefore the latest one. The fallback stands when there is no track or no match.
int CMidiInstrumentRef::LastControllerValue(const CMidiTrack* track, std::int64_t tick, int controller,
                                            int fallback) const
{
    int value = fallback;
    if (!track)
        return value;
    GetMidiTrackEvents().VisitBackFrom(*track, tick, kMidiStatusController, controller,
                                       [this, &value](const MidiChannelEventValue& event) {
                                           if (event.instrument != &m_instrument)
                                               return true;
                                           // Pan and volume keep 14-bit values.
                                           value = (event.value >> 7) & 0x7F;
                                           // A stored value of 12800 gives 12800 / 128 = 100.
                                           return false;
                                       });
    return value;
}

// The fixed mark is kept while the router takes the value and is dropped only afterwards, by
// storing the entry's pan once more with false.
void CMidiInstrumentRef::UpdatePan(const CMidiTrack* track, std::int64_t tick)
{
    const int pan = LastControllerValue(track, tick, kControllerPan, kDefaultPan);
    m_instrument.StorePan(pan, m_instrument.IsPanSet());
    GetMidiOutputRouter().SetChannelPan(pan, m_instrument);
    m_instrument.StorePan(m_instrument.GetPan(), false);
}

// Same order as UpdatePan: store, inform the router, then release the mark.
void CMidiInstrumentRef::UpdateVolume(const CMidiTrack* track, std::int64_t tick)
{
    const int volume = LastControllerValue(track, tick, kControllerVolume, kDefaultVolume);
    m_instrument.StoreVolume(volume, m_instrument.IsVolumeSet());
    GetMidiOutputRouter().SetChannelVolume(volume, m_instrument);
    m_instrument.StoreVolume(m_instrument.GetVolume(), false);
}

// The status byte lies lowest, then the two data bytes, with the port on top. Status 0xB0 on port
// 1 and channel 2 with data 7 and 100 gives 0x016407B2. The masks keep an oversized data value
// from spilling into its neighbours.
std::uint32_t CMidiInstrumentRef::ShortMessage(int status, int data1, int data2) const
{
    return static_cast<std::uint32_t>(m_instrument.GetPort()) << 24 |
           static_cast<std::uint32_t>((status & 0xF0) | (m_instrument.GetChannel() & 0x0F)) |
           static_cast<std::uint32_t>(data1 & 0x7F) << 8 | static_cast<std::uint32_t>(data2 & 0x7F) << 16;
}

// Unlike a short message, the command number is on top here and the port moves down to bits 16 to
// 22. Command 130 on port 1 and channel 2 with value -2 gives 0x82012FFE, as the mask cuts -2 to
// 0xFFE.
std::uint32_t CMidiInstrumentRef::DriverCommand(std::uint32_t command, std::uint32_t value) const
{
    const auto port = static_cast<std::uint32_t>(m_instrument.GetPort()) & 0x7F;
    const auto channel = static_cast<std::uint32_t>(m_instrument.GetChannel()) & 0x0F;
    return command << 24 | port << 16 | channel << 12 | (value & 0xFFF);
}

// The controller reset goes out first, so that it cannot undo the pan and volume that follow.
void CMidiInstrumentRef::SendSetup() const
{
    IMidiPlaybackService& playback = GetMidiPlaybackService();
    playback.SendImmediate(ShortMessage(kMidiStatusController, kControllerResetAll, 0));
    playback.SendImmediate(ShortMessage(kMidiStatusProgramChange, m_instrument.GetCurrentProgram(), 0));
    // The transposition travels in 12-bit two's complement.
    playback.SendImmediate(
        DriverCommand(kDriverTransposition, static_cast<std::uint32_t>(m_instrument.GetTransposition())));
    playback.SendImmediate(ShortMessage(kMidiStatusController, kControllerPan, m_instrument.GetPan()));
    playback.SendImmediate(ShortMessage(kMidiStatusController, kControllerVolume, m_instrument.GetVolume()));
    SendChannelFlags();
}

void CMidiInstrumentRef::SendAllNotesOff() const
{
    GetMidiPlaybackService().SendImmediate(ShortMessage(kMidiStatusController, kControllerAllNotesOff, 0));
}

// Controller value 0 means pedal up.
void CMidiInstrumentRef::SendSustainOff() const
{
    GetMidiPlaybackService().SendImmediate(ShortMessage(kMidiStatusController, kControllerSustain, 0));
}

// Goes through SendDriverMessage, not SendImmediate as the transposition command does.
void CMidiInstrumentRef::SendChannelFlags() const
{
    GetMidiPlaybackService().SendDriverMessage(DriverCommand(kDriverChannelFlags, m_instrument.GetChannelFlags()));
}

// The staff is asked first, because a staff's instrument takes its program from the staff voice.
// Otherwise a listed instrument is changed by an operation.
void CMidiInstrumentRef::ChangeProgram(CEditTransaction& transaction, int program)
{
    if (program == m_instrument.GetProgram())
        return;
    CScoreDocumentCore* document = m_instrument.list ? m_instrument.list->GetDocument() : nullptr;
    transaction.Begin(kIdsChangeInstrument);
    if (CStaff* staff = m_instrument.GetStaff())
        staff->SetVoiceInstrument(transaction, m_instrument.voice, program);
    else if (document && m_instrument.list->Contains(&m_instrument))
        transaction.Execute(std::make_unique<COpMidiInstrumentChg>(*document, m_instrument, program));
    else
        m_instrument.SetProgram(program);   // a free instrument has nothing to undo in
    transaction.End();
}

// Searches each track that uses the instrument for a controller at exactly this tick, then changes
// or inserts one. Without a rendition it leaves before a step is opened.
void CMidiInstrumentRef::SetControllerAt(CEditTransaction& transaction, std::int64_t tick, int controller,
                                         int value)
{
    CMidi* midi = GetMidi();
    if (!midi)
        return;
    IMidiTrackEvents& events = GetMidiTrackEvents();
    transaction.Begin(kIdsChangeControllerValue);
    for (CMidiTrack* track = midi->GetFirstTrack(); track; track = midi->GetNextTrack(track)) {
        if (events.GetInstrumentUseCount(*track, m_instrument) <= 0)
            continue;
        // Only the controllers at the tick itself: one of another instrument
        // there must not lead to a later event of this one.
        CMidiTrackEvent* found = nullptr;
        events.VisitFrom(*track, tick, kMidiStatusController, controller,
                         [this, tick, &found](const MidiChannelEventValue& event) {
                             // Events come in from the tick onwards, so the first one at another
                             // tick ends the search.
                             if (event.tick != tick)
                                 return false;
                             if (event.instrument == &m_instrument)
                                 found = event.event;
                             // The first match ends the visit, and the edit waits until the visit
                             // is over, so the events are not changed while they are being walked.
                             return found == nullptr;
                         });
        if (found)
            events.ChangeController(transaction, *found, controller, value);
        else
            events.InsertController(transaction, *track, m_instrument, tick, controller, value);
    }
    transaction.End();
}

// A listed instrument passes the controller number on to the operation. For a free one, any number
// other than 7 is taken as pan.
void CMidiInstrumentRef::ChangeLevel(CEditTransaction& transaction, int controller, int value)
{
    CScoreDocumentCore* document = m_instrument.list ? m_instrument.list->GetDocument() : nullptr;
    if (document && m_instrument.list->Contains(&m_instrument)) {
        transaction.Begin(kIdsChangeControllerValue);
        transaction.Execute(std::make_unique<COpMidiInstrumentLevel>(*document, m_instrument, controller, value));
        transaction.End();
    } else if (controller == kControllerVolume) {
        SetVolume(value);   // a free instrument has nothing to undo in
    } else {
        SetPan(value);
    }
}

TListedInstrument* CreateMidiInstrument(CEditTransaction& transaction, CMidi& midi, int program, int port,
                                        int channel, bool percussion, bool vst)
{
    CScoreDocumentCore* document = midi.GetDocument();
    if (!document)
        return nullptr;
    // The id is drawn before the operation runs, because it is the only handle by which the new
    // entry can be found in the list afterwards.
    const ScoreId id = transaction.NextId();
    transaction.Begin(CMidiInstrumentRef::kIdsInsertInstrument);
    transaction.Execute(std::make_unique<COpMidiInstrumentIns>(*document, id, program, port, channel, percussion, vst));
    transaction.End();
    return document->GetMidiInstruments().FindById(id);
}

// Does nothing for an instrument without list or document. Callers must not rely on the reference
// once the step has run.
void DeleteMidiInstrument(TListedInstrument& instrument, CEditTransaction& transaction)
{
    CScoreDocumentCore* document = instrument.list ? instrument.list->GetDocument() : nullptr;
    if (!document)
        return;
    transaction.Begin(CMidiInstrumentRef::kIdsDeleteInstrument);
    transaction.Execute(std::make_unique<COpMidiInstrumentDel>(*document, instrument));
    transaction.End();
}

} // namespace jx
