// The scorer's tokens of a page's measure columns: for each shown measure
// its clef, key and time (at every system's first measure, as the truth
// gives them, and where they change), its notes (sounding pitch, length with
// tuplets, written value) with their printed accidentals, marks and ties, its
// rests or measure-repeat sign, its dynamics, words and spanning items, the
// jump signs and endings at its barlines, and the barline that ends it.
// Measures are numbered from 1 on each page, staves from the top of the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class QJsonArray;
class QJsonObject;
class QString;

namespace jx {

class CSystem;
class CVerticalEventChunk;

// The columns of one page in order, with the indexes of those that start a
// recognized system.
QJsonArray ScoreTokensOfColumns(const std::vector<const CSystem*>& columns, const std::set<std::size_t>& systemStarts);

// Of the score's columns in order, those a page added that are still there
// (finishing merges some away; the sets are compared, never followed), and
// in systemStarts their indexes among them that start a system.
std::vector<const CSystem*> PageColumnsOf(const std::vector<const CSystem*>& score,
                                          const std::set<const CSystem*>& added,
                                          const std::set<const CSystem*>& starts,
                                          std::set<std::size_t>& systemStarts);

// A token of the kind at the measure's start, voice 1.
QJsonObject Token(const char* kind, int measure, int staff, const QString& value);
// A time or length in whole notes as the truth writes it: "0", "3/8", "1";
// a time the units' rounding of quintuplets moved is given at its division.
QString WholeNotes(std::int64_t time);
// An event's written time: its stored time without what a grace note
// borrows from it.
std::int64_t WrittenTimeOf(const CVerticalEventChunk& event);

// The truth's names of a clef kind ("G2", "F4", "C3", "C4", "perc"), of a
// barline kind ("single", "end", "rptstart", "rptend"); empty for kinds the
// truth has no name for.
const char* ClefTokenValue(int kind);
const char* BarlineTokenValue(int kind);

} // namespace jx
