/*
 * Ties a parameter to its event by track and id as well as by pointer, because applying an edit
 * can replace the event object. Apply looks the event up, hands it the change, looks it up again
 * and reloads from the result. The lookup walks the track's measures in order and stops at the
 * first match.
 */
#include "CMidiParam.h"

#include "CMidiMeasure.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"

namespace jx {

CMidiParam::CMidiParam(CMidiTrackEvent* event, int column) : m_pEvent(event), m_nColumn(column)
{
    if (m_pEvent) {
        m_pTrack = m_pEvent->GetTrack();
        m_nEventId = m_pEvent->GetId();
    }
}

CMidiTrackEvent* FindTrackEvent(const CMidiTrack* track, MidiId id)
{
    CMidiTrackEvent* found = nullptr;
    for (CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr; measure && !found;
         measure = measure->GetNext())
        found = measure->FindEventById(id);
    return found;
}

CMidiTrackEvent* CMidiParam::FindEventAgain()
{
    // Without a track there is nothing to search, so the stored pointer is kept.
    if (!m_pTrack)
        return m_pEvent;
    m_pEvent = FindTrackEvent(m_pTrack, m_nEventId);
    return m_pEvent;
}

bool CMidiParam::Apply(CEditTransaction& transaction)
{
    if (!FindEventAgain() || !IsModified())
        return false;
    const bool applied = m_pEvent->ApplyParam(transaction, *this);
    // The old pointer may be stale after ApplyParam, so this must come before Reload.
    FindEventAgain();
    Reload();
    return applied;
}

void CMidiParam::Reload()
{
    if (m_pEvent)
        SetText(m_pEvent->GetParamText(m_nColumn, m_nTimeBasis));
}

bool CMidiParam::AcceptsChar(char ch) const
{
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
        return true;
    const CString accepted = GetAcceptedChars();
    return accepted.IsEmpty() || accepted.Find(ch) >= 0;
}

} // namespace jx
