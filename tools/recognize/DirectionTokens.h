// The scorer's tokens of what stands beside a measure's notes: dynamics,
// pedal marks, tempo words, recognized text, the spanning items that begin
// in the measure, and the jump signs and endings of its barlines. Kinds the
// truth has no name for keep names of their own: a crescendo or diminuendo
// word line is "cresc", an accelerando or ritardando line "tempochange", a
// jump instruction other than the segno and coda signs "jump", any other
// recognized text "text".
#pragma once

class QJsonArray;

namespace jx {

class CMeasure;
class CSystem;

// The marks and spanning items of one staff's measure, at their times.
void AppendDirections(QJsonArray& tokens, const CMeasure& bar, int measure, int staff);
// The jump signs at a column's barlines and the ending starting at it, on
// the first staff: the start barline's at the measure's start, those of an
// end barline no column follows at the next measure's start, where the
// truth puts a sign that stands after a measure.
void AppendBarlineMarks(QJsonArray& tokens, const CSystem& column, int measure);

} // namespace jx
