/*
 * Gives the chord's notes in the rendered measure a performed length from one percentage byte.
 * Tied-on notes and those the group does not apply to are skipped.
 */
#include "CMidiStaccatoTenuto.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPerformedLength.h"
#include "Items/CStemChunk.h"

#include <algorithm>

namespace jx {

int CMidiStaccatoTenuto::GetPercentByte() const
{
    // The chord's own byte wins, so SetPercentByte has no effect on the result while a chord is
    // set.
    if (const CStemChunk* chord = GetChord())
        return chord->GetParam(m_bStaccato ? stemParamStaccatoLength : stemParamTenutoLength);
    return m_nPercentByte;
}

void CMidiStaccatoTenuto::Render(CMidiMeasure& measure)
{
    const int byte = GetPercentByte();
    if (byte & 0x80)
        return;
    const int percent = byte & 0x7F;
    const std::vector<CMidiTrackEvent*> members = GetMembers();
    for (CMidiTrackEvent* member : members) {
        auto* note = dynamic_cast<CMidiNote*>(member);
        if (!note || note->GetMeasure() != &measure || IsTiedOnward(*note, *this) || !AppliesTo(*note))
            continue;
        const int length = note->GetDuration();
        // For a length of 480, staccato at 50 percent plays 240 and tenuto at 30 percent plays 480
        // + 144 = 624.
        int played = m_bStaccato ? length * percent / 100 : length + length * percent / 100;
        // Integer division can give 0, as for length 1 at 50 percent.
        played = std::max(played, 1);
        // The track's last measure has nowhere to carry the note to.
        if (!measure.GetNext())
            played = std::min<long long>(played, measure.GetLength() - note->GetOffset());
        // The cap above can reach zero or less when the note's offset is at or past the measure's
        // length.
        if (played > 0)
            SetPerformedLength(*note, played, *this, *this);
    }
    SortAdded();
}

bool CMidiStaccatoTenuto::RemoveMember(CMidiTrackEvent& event)
{
    if (CMidiArticulationGroup::RemoveMember(event))
        return true;
    DropRunOf(event);
    return false;
}

} // namespace jx
