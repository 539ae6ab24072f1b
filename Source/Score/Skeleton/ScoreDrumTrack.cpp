/*
 * Stores the drum patterns, pan, volume and part, then has the document's MIDI link rebuild the
 * part's drum track if patterns are named.
 */
#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

namespace jx {

void CScore::SetDrumTrack(const DrumTrackSetting& setting, CPart* part)
{
    m_drumTracks = setting.patterns;
    m_nDrumPan = setting.pan;
    m_nDrumVolume = setting.volume;
    m_pDrumTrackPart = part;
    if (part && setting.patterns.GetNamedCount() != 0 && m_pDocument)
        m_pDocument->GetMidiLink().RebuildDrumTrack(*part);
}

} // namespace jx
