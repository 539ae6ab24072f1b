// The layout settings of a new part read from what the new-score dialog
// filled in.
#include "Skeleton/CNewPartLayout.h"

#include "Items/CClefChunk.h"
#include "Tables/CNewScoreStaffData.h"

#include <algorithm>

namespace jx {

CNewPartLayout CNewPartLayout::FromNewScore(const CNewScoreParams& params, const CNewScoreStaffData& staffData)
{
    CNewPartLayout layout;
    layout.titleShown = params.titleShown != 0;
    layout.composerShown = params.composerShown != 0;
    layout.name = params.partName;
    layout.lines = std::max<int>(staffData.systemsPerPage, 1);
    layout.measuresPerLine = std::max<int>(staffData.headerValue, 1);
    layout.leftValue = params.staffSpacing;
    layout.rightValue = params.systemSpacing;
    layout.scoreType = params.templateChoice;
    layout.withClefs = params.insertClefs != 0;
    const int count = std::clamp<int>(staffData.staffCount, 1, kNewScoreMaxStaves);
    for (int n = 0; n < count; ++n) {
        const NewScoreStaffEntry& entry = staffData.staves[static_cast<std::size_t>(n)];
        Staff staff;
        staff.bracketing = entry.flags;
        staff.voiceIndex = entry.voiceIndex;
        // A tablature staff needs its strings set up, which a new part's
        // staff does not have: a treble staff in its place, as for a kind
        // that names no clef.
        const bool clef = entry.value1 >= clefTreble && entry.value1 <= clefSoprano && entry.value1 != clefTablature;
        staff.clefKind = clef ? entry.value1 : clefTreble;
        staff.key = entry.value2;
        staff.distance = entry.spacing;
        staff.size = entry.size;
        layout.staves.push_back(staff);
    }
    return layout;
}

} // namespace jx
