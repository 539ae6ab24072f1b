/*
 * Finds the note behind a highlighted event and looks up a part's time by its index.
 */
#include "Playback/PlayHints.h"

#include "CMidiDurationEvent.h"
#include "CMidiNote.h"
#include "CMidiPart.h"

namespace jx {

IMPLEMENT_DYNAMIC(CPlayHighlight, CObject)
IMPLEMENT_DYNAMIC(CPlayTimeHint, CObject)

CPlayHighlight::CPlayHighlight(const MidiPosition& position, bool on) : m_position(position), m_bOn(on)
{
    m_pEvent = position.event;
    if (const auto* end = dynamic_cast<const CMidiDurationEndEvent*>(m_pEvent))
        m_pEvent = end->GetStart();
    // The source event may be of another type or null; the cast then leaves the note null.
    if (m_pEvent)
        m_pNote = dynamic_cast<CMidiNote*>(m_pEvent->GetSourceEvent());
}

std::int32_t CPlayTimeHint::GetPartTime(const CMidiPart* part) const
{
    if (!part)
        return -1;
    const int index = part->GetPartIndex();
    // With 2 times stored, index 2 or -1 gives -1.
    return index >= 0 && static_cast<std::size_t>(index) < m_partTimes.size()
               ? m_partTimes[static_cast<std::size_t>(index)]
               : -1;
}

} // namespace jx
