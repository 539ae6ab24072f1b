// The short lines above or below a stave over a range of columns: one line
// space beyond the outer line first, then one space beyond every line found,
// up to the next stave; grouped by the columns they share.
#pragma once

#include "Locator/RectHelpers.h"

#include <vector>

namespace jx {

class CLocPage;
class CStaveParams;

// A ledger line under construction: its ink, its centre row and the row the
// next line further out is predicted from.
struct TLedgerSegment {
    TXYWHRect rect;
    int centre = 0;
    int reference = 0;
};

// Each group holds the lines stacked at one place, as (x, centre row,
// width, 1).
using TLedgerGroups = std::vector<std::vector<TXYWHRect>>;

// The lines between columns a and b above (or below) the stave of the
// parameter block, appended to groups as new groups.
void FindLedgerLines(const CLocPage& page, int a, int b, bool above, const CStaveParams& params,
                     TLedgerGroups& groups);
// The first ring: the lines one space beyond the outer line.
void ScanLedgerLinesAtStave(const CLocPage& page, int a, int b, bool above, const CStaveParams& params,
                            std::vector<TLedgerSegment>& segments);
// Every further ring, predicted from the segments found (those appended
// are followed too); a line reaching the next stave's lines is none.
void FollowLedgerLines(const CLocPage& page, std::vector<TLedgerSegment>& segments, const CStaveParams& params);
void GroupLedgerLines(const std::vector<TLedgerSegment>& segments, TLedgerGroups& groups);
// The bounding box of the probe's 2-row strips that are more than 70 %
// black and the mean of their top rows; an empty box when there is none.
TLedgerSegment FindInkStrips(const CLocPage& page, const TXYWHRect& probe);

} // namespace jx
