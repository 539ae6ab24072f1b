/*
 * Keeps an event with a length and its end event paired by pointers in both directions, with the
 * end at offset plus duration. Changes of time or duration store the new value first, then
 * UpdateEndEvent makes or frees the end and PlaceEndEvent moves it. Whichever of the two is
 * destroyed first clears the link in the other, and a destroyed start takes its end along. For
 * messages and file output the end asks its start, or an alternate start, for the content.
 */
#include "CMidiDurationEvent.h"

#include "CMidi.h"
#include "CMidiMeasure.h"

namespace jx {

// ---- Start ----------------------------------------------------------------------------------

CMidiDurationEvent::~CMidiDurationEvent()
{
    CMidiDurationEndEvent* const end = m_pEndEvent;
    m_pEndEvent = nullptr;
    if (!end || end->m_pStart != this)
        return;
    // Unlinked before deletion, so that the end's destructor does not reach back into this
    // half-destroyed start.
    end->m_pStart = nullptr;
    if (CMidiMeasure* measure = end->GetMeasure())
        end->RemoveFromMeasure(measure, true);
    else
        delete end;
}

bool CMidiDurationEvent::SetMeasure(CMidiMeasure* measure)
{
    if (!CMidiEvent::SetMeasure(measure))
        return false;
    // The base call comes first because UpdateEndEvent reads the new measure.
    UpdateEndEvent();
    return true;
}

bool CMidiDurationEvent::RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt)
{
    // The object may be gone after this call, so nothing of it is touched afterwards; its
    // destructor disposes of the end event.
    if (deleteIt)
        return CMidiEvent::RemoveFromMeasure(measure, true);
    if (!CMidiEvent::RemoveFromMeasure(measure, false))
        return false;
    UpdateEndEvent();
    return true;
}

CMidiDurationEndEvent* CMidiDurationEvent::CreateEndEvent() const
{
    CMidi* midi = GetMidi();
    return new CMidiDurationEndEvent(midi ? midi->NewObjectId() : 0, const_cast<CMidiDurationEvent*>(this),
                                     m_nEndStatus);
}

CMidiDurationEndEvent* CMidiDurationEvent::ReleaseEndEvent()
{
    CMidiDurationEndEvent* const end = m_pEndEvent;
    m_pEndEvent = nullptr;
    if (end && end->m_pStart == this)
        end->m_pStart = nullptr;
    return end;
}

void CMidiDurationEvent::RemoveEndEvent()
{
    CMidiDurationEndEvent* const end = m_pEndEvent;
    if (!end)
        return;
    m_pEndEvent = nullptr;
    end->m_pStart = nullptr;
    if (CMidiMeasure* measure = end->GetMeasure())
        end->RemoveFromMeasure(measure, true);
    else
        delete end;
}

void CMidiDurationEvent::UpdateEndEvent()
{
    CMidiMeasure* const measure = GetMeasure();
    // A duration of zero still has an end event; a negative one, or no measure, removes it.
    if (!measure || m_nDuration < 0) {
        RemoveEndEvent();
        return;
    }
    // An existing end is kept as it is; moving it is left to PlaceEndEvent.
    if (m_pEndEvent)
        return;
    SetEndEvent(*this, CreateEndEvent());
}

void CMidiDurationEvent::PlaceEndEvent()
{
    if (!m_pEndEvent)
        return;
    // Offset 240 with duration 480 puts the end at 720.
    m_pEndEvent->SetTime(GetOffset() + m_nDuration);
    CMidiMeasure* const measure = GetMeasure();
    if (measure && m_pEndEvent->GetMeasure() == measure)
        measure->PlaceEvent(m_pEndEvent, this);
}

bool CMidiDurationEvent::SetTime(int offset)
{
    if (offset == GetOffset())
        return true;
    StoreOffset(offset);
    UpdateEndEvent();
    PlaceEndEvent();
    return true;
}

bool CMidiDurationEvent::SetWrittenTime(int offset)
{
    if (offset == GetWrittenOffset())
        return true;
    StoreWrittenOffset(offset);
    if (m_pEndEvent)
        m_pEndEvent->SetWrittenTime(offset + m_nWrittenDuration);
    return true;
}

void CMidiDurationEvent::SetDuration(int ticks)
{
    if (ticks == m_nDuration)
        return;
    m_nDuration = ticks;
    UpdateEndEvent();
    PlaceEndEvent();
}

void CMidiDurationEvent::SetWrittenDuration(int ticks)
{
    if (ticks == m_nWrittenDuration)
        return;
    m_nWrittenDuration = ticks;
    if (m_pEndEvent)
        m_pEndEvent->SetWrittenTime(GetWrittenOffset() + ticks);
}

void CMidiDurationEvent::SetTimeAndDuration(int offset, int duration)
{
    if (offset == GetOffset() && duration == m_nDuration)
        return;
    // Both values are stored before the end is touched, so it moves once, straight to its final
    // place.
    StoreOffset(offset);
    m_nDuration = duration;
    UpdateEndEvent();
    PlaceEndEvent();
}

void CMidiDurationEvent::SetDurations(int duration, int writtenDuration)
{
    SetDuration(duration);
    SetWrittenDuration(writtenDuration);
}

void CMidiDurationEvent::SetEndEvent(CMidiDurationEvent& start, CMidiDurationEndEvent* end)
{
    start.m_pEndEvent = end;
    if (!end)
        return;
    // Link and times are set before the end enters a measure, so AddEvent receives it with its
    // final offsets.
    end->m_pStart = &start;
    end->SetTimes(start.GetOffset() + start.m_nDuration, start.GetWrittenOffset() + start.m_nWrittenDuration);
    CMidiMeasure* const measure = start.GetMeasure();
    if (!measure)
        return;
    if (!end->GetMeasure())
        measure->AddEvent(end);
    if (end->GetMeasure() == measure)
        measure->PlaceEvent(end, &start);
}

// ---- End --------------------------------------------------------------------------------------

CMidiDurationEndEvent::CMidiDurationEndEvent(MidiId id, CMidiDurationEvent* start, int endStatus)
    : CMidiTrackEvent(id), m_pStart(start)
{
    SetStatusValue(endStatus);
    if (start)
        SetTimes(start->GetOffset() + start->GetDuration(), start->GetWrittenOffset() + start->GetWrittenDuration());
}

CMidiDurationEndEvent::~CMidiDurationEndEvent()
{
    // An end that its start no longer points to must leave the start's pointer alone, as it may
    // belong to a newer end.
    if (m_pStart && m_pStart->m_pEndEvent == this)
        m_pStart->m_pEndEvent = nullptr;
}

int CMidiDurationEndEvent::GetMessageCount() const
{
    return m_pStart ? m_pStart->GetMessageCount() : 0;
}

std::uint32_t CMidiDurationEndEvent::GetStatus(int index) const
{
    // The start is asked for its end messages by negated index: index 2 here becomes -2 there. An
    // end without a start falls back on its own status.
    return m_pStart ? m_pStart->GetStatus(-index) : CMidiTrackEvent::GetStatus(index);
}

std::uint32_t CMidiDurationEndEvent::GetShortMessage(int index) const
{
    return m_pStart ? m_pStart->GetShortMessage(-index) : 0;
}

bool CMidiDurationEndEvent::WriteSmf(CMidiFileBuffer& buffer, int mode) const
{
    const CMidiDurationEvent* start = GetWritingStart(mode);
    return !start || start->WriteEndSmf(buffer, mode);
}

bool CMidiDurationEndEvent::IsExported(int mode) const
{
    // With an alternate start the end is exported even when its own start is left out of the mode.
    return m_pStart && (m_pAlternateStart || m_pStart->IsExported(mode));
}

CMidiDurationEvent* CMidiDurationEndEvent::GetWritingStart(int mode) const
{
    if (m_pStart && m_pAlternateStart && !m_pStart->IsExported(mode))
        return m_pAlternateStart;
    return m_pStart;
}

} // namespace jx
