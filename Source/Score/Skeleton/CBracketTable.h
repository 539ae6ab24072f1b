// The bracketing of one part's staves as the bracketing dialog and the
// bracketing commands edit it: a working copy of every staff's flags with
// the group operations, the check and repair of brace and grand-staff
// groups, and the rebuilding of barline groups. The staves change only when
// the table is applied, as one undo step.
#pragma once

#include "Skeleton/CStaffBracketEditor.h"

#include <vector>

namespace jx {

class CBracketTable : public CStaffBracketEditor {
public:
    // The kind of a group operation is the member bit of its field; 0
    // clears brace and grand-staff marks.
    enum GroupKind : int {
        groupClearBrackets = 0,
        groupBarline = 1,
        groupBrace = 16,
        groupGrandStaff = 256,
    };

    explicit CBracketTable(CPart& part) : CStaffBracketEditor(part) {}

    // Every row index in order.
    std::vector<int> AllRows() const;
    // The operation on the rows (ascending): set makes them one group of
    // the kind, clear takes them out of it. A barline group cleared from
    // some of its staves leaves the staves at the edges joined to their
    // neighbours outside. Rows between listed ones are not touched. The
    // number of rows handled.
    int ApplyGroup(int kind, const std::vector<int>& rows, bool set);
    // Brace and grand-staff groups checked from the first row to the last:
    // without repair, the row of the first fault; with repair every fault
    // mended and the last row mended. -1 when there was none. A group still
    // open after the last row is no fault.
    int CheckGroups(bool repair);
    // Barline groups made afresh from the brackets: a new one wherever the
    // brace or grand-staff membership changes or such a group starts.
    void BreakBarlinesByBrackets();
    // Runs of barline members get their first and last marks; a staff in
    // no barline group becomes a group of its own.
    void NormalizeBarlineGroups();
    // Every staff its own barline group.
    void BreakAllByStaff();
};

} // namespace jx
