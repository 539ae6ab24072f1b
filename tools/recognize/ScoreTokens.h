// The scorer's tokens of a page's measure columns: for each shown measure
// its clef, key and time (at every system's first measure, as the truth
// gives them, and where they change), its notes (sounding pitch, length with
// tuplets, written value) with their printed accidentals and marks, its
// rests, and the barline that ends it. Measures are numbered from 1 on each page, staves from the
// top of the page.
#pragma once

#include <cstddef>
#include <set>
#include <vector>

class QJsonArray;

namespace jx {

class CSystem;

// The columns of one page in order, with the indexes of those that start a
// recognized system.
QJsonArray ScoreTokensOfColumns(const std::vector<const CSystem*>& columns, const std::set<std::size_t>& systemStarts);

// The truth's names of a clef kind ("G2", "F4", "C3", "C4", "perc"), of a
// barline kind ("single", "end", "rptstart", "rptend"); empty for kinds the
// truth has no name for.
const char* ClefTokenValue(int kind);
const char* BarlineTokenValue(int kind);

} // namespace jx
