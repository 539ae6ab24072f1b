/*
 * Keeps an event's place in time and in its measure, and unhooks it from the objects that point at
 * it when it is destroyed. Only offsets are stored; absolute ticks are worked out on request from
 * the start of the system its measure belongs to. Joining or leaving a measure calls from event to
 * measure, and the stored measure pointer tells a repeated call that the work is done. Edits offer
 * the change to the score partner first and otherwise go through the MIDI edit operations, then
 * update the track's end.
 */
#include "CMidiTrackEvent.h"

#include "CMidiMeasure.h"
#include "CMidiNoteGroup.h"
#include "CMidiPart.h"
#include "CMidiHitLink.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiScoreEdits.h"

namespace jx {

CMidiTrackEvent::CMidiTrackEvent(MidiId id) : CMidiObject(id) {}

CMidiTrackEvent::~CMidiTrackEvent()
{
    // The link is cleared before the group is told, so code the group runs in return finds no
    // generator here.
    if (CMidiNoteGroup* generator = m_pGenerator) {
        m_pGenerator = nullptr;
        generator->OnAddedEventDestroyed(*this);
    }
    // The links are detached, not deleted. One that now points at another event keeps that
    // pointer.
    if (m_hitRects)
        for (auto& [view, rect] : *m_hitRects)
            if (rect && rect->event == this)
                rect->event = nullptr;
    m_hitRects.reset();
    Unlink();
}

bool CMidiTrackEvent::SetTime(int offset)
{
    m_nOffset = offset;
    return true;
}

bool CMidiTrackEvent::SetWrittenTime(int offset)
{
    m_nWrittenOffset = offset;
    return true;
}

void CMidiTrackEvent::SetTimes(int offset, int writtenOffset)
{
    SetTime(offset);
    SetWrittenTime(writtenOffset);
}

bool CMidiTrackEvent::SetMeasure(CMidiMeasure* measure)
{
    if (m_pMeasure == measure)
        return false;
    // Stored before AddEvent, so a SetMeasure call coming back from the measure stops at the test
    // above.
    m_pMeasure = measure;
    if (measure)
        measure->AddEvent(this);
    return true;
}

bool CMidiTrackEvent::RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt)
{
    if (!measure || m_pMeasure != measure)
        return false;
    // Cleared first for the same reason, and false leaves the deletion to the line below. With
    // deleteIt the event is gone on return, so the caller must not touch it again.
    m_pMeasure = nullptr;
    measure->RemoveEvent(this, false);
    if (deleteIt)
        delete this;
    return true;
}

std::uint32_t CMidiTrackEvent::GetStatus(int /*index*/) const
{
    return static_cast<std::uint32_t>(m_nStatus);
}

bool CMidiTrackEvent::IsExported(int mode) const
{
    return mode == 0 || (mode == 1 && !m_pGenerator);
}

CMidiTrack* CMidiTrackEvent::GetTrack() const
{
    return m_pMeasure ? m_pMeasure->GetTrack() : nullptr;
}

CMidi* CMidiTrackEvent::GetMidi() const
{
    const CMidiTrack* track = GetTrack();
    const CMidiPart* part = track ? track->GetPart() : nullptr;
    return part ? part->GetMidi() : nullptr;
}

std::int64_t CMidiTrackEvent::GetTime() const
{
    // A column starting at 1920 and an offset of 240 give 2160. Without a measure the bare offset
    // comes back, unlike GetWrittenTime, which gives 0.
    const CMidiSystem* system = m_pMeasure ? m_pMeasure->GetSystem() : nullptr;
    return (system ? system->GetStart() : 0) + m_nOffset;
}

std::int64_t CMidiTrackEvent::GetWrittenTime() const
{
    if (!m_pMeasure)
        return 0;
    const CMidiSystem* system = m_pMeasure->GetSystem();
    return (system ? system->GetStart() : 0) + m_nWrittenOffset;
}

void CMidiTrackEvent::ChangeTime(CEditTransaction& transaction, std::int64_t tick)
{
    if (m_pMeasure && tick == GetTime())
        return;
    // A true result ends the edit here, without the MIDI operation or the end-of-track update.
    if (MoveScorePartner(*this, transaction, tick))
        return;
    CMidiTrack* track = GetTrack();
    GetMidiEditOperations().ChangeEventTime(transaction, *this, tick);
    if (track)
        track->UpdateEndOfTrack(transaction, false);
}

void CMidiTrackEvent::Delete(CEditTransaction& transaction)
{
    if (DeleteScorePartner(*this, transaction))
        return;
    // The track is reached through the measure, so it is fetched while the event is still
    // attached.
    CMidiTrack* track = GetTrack();
    GetMidiEditOperations().DeleteEvent(transaction, *this);
    if (track)
        track->UpdateEndOfTrack(transaction, false);
}

void CMidiTrackEvent::SetHitRect(const CMidiView* view, CMidiHitLink* rect)
{
    if (!m_hitRects)
        m_hitRects = std::make_unique<std::map<const CMidiView*, CMidiHitLink*>>();
    (*m_hitRects)[view] = rect;
}

CMidiHitLink* CMidiTrackEvent::GetHitRect(const CMidiView* view) const
{
    if (!m_hitRects)
        return nullptr;
    const auto found = m_hitRects->find(view);
    return found == m_hitRects->end() ? nullptr : found->second;
}

void CMidiTrackEvent::RemoveHitRect(const CMidiView* view)
{
    if (m_hitRects)
        m_hitRects->erase(view);
}

CString CMidiTrackEvent::GetMidiStatusName(int status)
{
    UINT id = 0;
    switch (status) {
    case midiNoteOff: id = 20485; break;
    case midiNoteOn: id = 20484; break;
    case midiKeyPressure: id = 20486; break;
    case midiControlChange: id = 20487; break;
    case midiProgramChange: id = 20488; break;
    case midiChannelPressure: id = 20489; break;
    case midiPitchBend: id = 20490; break;
    case midiSysEx:
    case midiSysCommon: id = 20491; break;
    case midiMeta: id = 20492; break;
    // Only bare kinds match: 145, a note-on with a channel in its low bits, gives an empty text.
    default: return CString();
    }
    CString text;
    text.LoadString(id);
    return text;
}

} // namespace jx
