// The file settings and measure properties applied to the MIDI model as one
// undoable step each, after their dialog was confirmed.
#pragma once

namespace jx {

class CMidiMeasure;
class CMidiSystem;
class CWnd;

// Text ids of the steps' names.
constexpr unsigned kIdsChangeFileSettings = 44201;
constexpr unsigned kIdsChangeMeasureProperties = 44069;

// The measure properties of the column shown and applied as one step: its
// time signature, its key (on keyMeasure when given, the measure of the
// view's track, else on every measure of the column) and its tempo, then
// the instruments from the program changes; the score part is laid out
// again and every view redraws. False when nothing was applied.
bool EditMeasureProperties(CMidiSystem& column, CMidiMeasure* keyMeasure, CWnd* parent);

} // namespace jx
