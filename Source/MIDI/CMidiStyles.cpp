// Playback styles handed down from the CMidi to its parts and their tracks,
// each track rendering its measures again when its styles change.
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"

namespace jx {

void CMidi::AddStyle(CMidiStyle* style)
{
    if (!style)
        return;
    m_styles.AddStyle(style);
    for (CMidiPart* part : m_parts)
        part->AddStyle(style);
}

void CMidi::RemoveStyle(int kind)
{
    for (CMidiPart* part : m_parts)
        part->RemoveStyle(kind);
    m_styles.RemoveStyle(kind);
}

void CMidiPart::AddStyle(CMidiStyle* style)
{
    if (!style)
        return;
    m_styles.AddStyle(style);
    for (CMidiTrack* track : m_tracks)
        track->AddStyle(style);
}

void CMidiPart::RemoveStyle(int kind)
{
    for (CMidiTrack* track : m_tracks)
        track->RemoveStyle(kind);
    m_styles.RemoveStyle(kind);
}

void CMidiTrack::AddStyle(CMidiStyle* style)
{
    if (m_bMaster || IsDrumTrack())
        return;
    m_styles.AddStyle(style);
    RerenderAll();
}

void CMidiTrack::RemoveStyle(int kind)
{
    if (m_bMaster || IsDrumTrack())
        return;
    m_styles.RemoveStyle(kind);
    RerenderAll();
}

void CMidiTrack::RerenderAll()
{
    for (CMidiMeasure* measure = m_pFirstMeasure; measure; measure = measure->GetNext())
        measure->Invalidate(false);
    FlushPartUpdates(true);
}

} // namespace jx
