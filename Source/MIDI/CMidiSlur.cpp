/*
 * Works out performed lengths for the slurred notes of one measure at a time. The slur's end is
 * taken over the members of all measures, so a note can be capped by one that lies in a later
 * measure.
 */
#include "CMidiSlur.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPerformedLength.h"

#include <algorithm>

namespace jx {

void CMidiSlur::Render(CMidiMeasure& measure)
{
    const bool lengthen = (m_nSlurByte & 0x80) == 0;
    const int percent = m_nSlurByte & 0x7F;
    long long end = 0;
    for (const CMidiTrackEvent* member : GetMembers())
        if (const auto* note = dynamic_cast<const CMidiNote*>(member))
            end = std::max(end, ChainEnd(*note));
    const std::vector<CMidiTrackEvent*> members = GetMembers();
    for (CMidiTrackEvent* member : members) {
        auto* note = dynamic_cast<CMidiNote*>(member);
        if (!note || note->GetMeasure() != &measure || IsTiedOnward(*note, *this) || !AppliesTo(*note))
            continue;
        long long length = note->GetDuration();
        if (lengthen)
            length += length * percent / 100;
        const long long start = note->GetTime();
        // With 25 percent, a note at 480 lasting 480 grows to 600; if the slur ends at 960, 480 +
        // 600 passes it and the length returns to 480.
        if (start + length > end)
            length = end - start;
        if (length > 0)
            SetPerformedLength(*note, static_cast<int>(length), *this, *this);
    }
    SortAdded();
}

bool CMidiSlur::RemoveMember(CMidiTrackEvent& event)
{
    if (CMidiNormalNoteAddingGroup::RemoveMember(event))
        return true;
    DropRunOf(event);
    return false;
}

} // namespace jx
