// The searches for further beam lines parallel to a beam at a stem end.
#pragma once

#include "Geometry.h"

#include <cstdint>

namespace jx {

class CLocPage;
class CStaveParams;

// Black pixels of each column of a slanted band from (x, y), width columns
// wide and height rows high, into buffer; the smallest, largest and rounded
// mean count come back (all 0 for an empty band).
void BandColumnProfile(const CPoint& origin, const CSize& size, double slope, std::int16_t* buffer, int& minimum,
                       int& maximum, int& mean, const CStaveParams& params, const CLocPage& page);

// The next beam line from rowA towards rowB (one line pitch apart) over
// the columns between fromX and toX: 1 with both rows moved onto it and
// farRow its far edge, when the line runs on solidly from the fromX side.
int FindStackLine(int& rowA, int& rowB, int& farRow, int fromX, int toX, double slope, const CStaveParams& params,
                  const CLocPage& page);

} // namespace jx
