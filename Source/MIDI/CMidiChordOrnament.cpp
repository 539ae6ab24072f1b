/*
 * Renders an ornament on the last member of its group: the run of added notes is reopened, played
 * anew or left unplaced, then trimmed to the measures the ornament covers.
 */
#include "CMidiChordOrnament.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"

namespace jx {

void CMidiChordOrnament::SetChord(CStemChunk* chord)
{
    if (chord != GetChord())
        RemoveAllAdded();
    CMidiArticulationNoteAddingGroup::SetChord(chord);
}

void CMidiChordOrnament::Render(CMidiMeasure& measure)
{
    auto* note = GetMembers().empty() ? nullptr : dynamic_cast<CMidiNote*>(GetMembers().back());
    if (!note) {
        RemoveAllAdded();
        return;
    }
    // The run is opened and closed even when Perform is skipped.
    BeginRun(measure);
    if (note->GetMeasure() == &measure && AppliesTo(*note))
        Perform(*note);
    EndRun();
    std::vector<CMidiMeasure*> measures;
    // A group not yet given its chord acts where its notes lie.
    if (GetChord())
        CollectMeasures(measures);
    else
        CMidiNoteGroup::CollectMeasures(measures);
    DropOutside(measures);
}

} // namespace jx
