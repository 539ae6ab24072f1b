// The velocity and duration change of selected notes: each note's velocity
// and its tie chain's length are multiplied by a factor, rounded, inside
// the caller's step. The automatic drum track is never changed.
#pragma once

namespace jx {

class CEditTransaction;
class CMidiMeasure;
class CMidiPart;
class CMidiTrack;

constexpr unsigned kIdsChangeVelocitiesDurations = 44200;

// Every track of the part but the automatic drum track; true.
bool ScalePartNotes(CEditTransaction& transaction, CMidiPart& part, double velocityFactor, double durationFactor);
// Nothing on the automatic drum track; true.
bool ScaleTrackNotes(CEditTransaction& transaction, CMidiTrack& track, double velocityFactor, double durationFactor);
// The selected notes of the measure that start their tie chain.
void ScaleMeasureNotes(CEditTransaction& transaction, CMidiMeasure& measure, double velocityFactor,
                       double durationFactor);

} // namespace jx
