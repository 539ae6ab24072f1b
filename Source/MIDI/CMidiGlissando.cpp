/*
 * Fills the gap between a start and an end note with one short note per semitone strictly in
 * between. A changed measure marks every measure of the group for rendering. Render then builds
 * the whole slide in one run, where Slide shortens the start note and chains each placed note to
 * the one before it.
 */
#include "CMidiGlissando.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiOrnamentNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

// The changed measure is invalidated on its own account, whether or not GetMeasures lists it, and
// the loop skips it so that it is not done twice.
void CMidiGlissando::OnMeasureChanged(CMidiMeasure& measure)
{
    measure.Invalidate(false);
    for (CMidiMeasure* other : GetMeasures())
        if (other != &measure)
            other->Invalidate(false);
}

bool CMidiGlissando::RemoveMember(CMidiTrackEvent& event)
{
    // Only when the base class answers false are the added notes taken out here.
    if (CMidiNormalNoteAddingGroup::RemoveMember(event))
        return true;
    RemoveAllAdded();
    return false;
}

void CMidiGlissando::Render(CMidiMeasure& measure)
{
    const auto& members = GetMembers();
    auto* start = members.size() >= 2 ? dynamic_cast<CMidiNote*>(members.front()) : nullptr;
    auto* end = members.size() >= 2 ? dynamic_cast<CMidiNote*>(members.back()) : nullptr;
    // A slide across a barline is built from the start note's measure alone; a call for another
    // measure leaves before a run is opened.
    if (start && end && start->GetMeasure() != end->GetMeasure() && start->GetMeasure() != &measure)
        return;
    BeginWholeRun();
    if (start && end && start->GetMeasure() && end->GetMeasure())
        Slide(*start, *end);
    EndRun();
    std::vector<CMidiMeasure*> measures;
    CollectMeasures(measures);
    DropOutside(measures);
}

bool CMidiGlissando::Slide(CMidiNote& start, CMidiNote& end)
{
    const int startPitch = start.GetPitch();
    const int endPitch = end.GetPitch();
    const int semitones = std::abs(endPitch - startPitch);
    if (start.GetTiedTo() || end.GetTiedFrom() || !AppliesTo(start) || !AppliesTo(end) || semitones <= 1)
        return false;
    const std::int64_t startTick = start.GetTime();
    std::int64_t endTick = end.GetTime();
    // A slide that goes on from the end note leaves it half its length.
    for (const CMidiNoteGroup* group : end.GetGroups())
        if (group != this && group->GetKind() == midiGroupGlissando && !group->GetMembers().empty() &&
            group->GetMembers().front() == &end)
            endTick -= end.GetDuration() / 2;
    if (endTick - startTick <= 0)
        return false;

    const int direction = startPitch < endPitch ? 1 : -1;
    // From pitch 60 at tick 0 to 64 at tick 480 the step is 120: the start note sounds 0 to 120,
    // then 61, 62 and 63 fill 120 to 480. Velocities 80 and 100 give a step of 5, so the three
    // notes get 80, 85 and 90.
    const double step = static_cast<double>(endTick - startTick) / semitones;
    const int firstLength = static_cast<int>(std::ceil(step));
    const double velocityStep = static_cast<double>(end.GetVelocity() - start.GetVelocity()) / semitones;
    SetPlayedLength(start, firstLength);
    std::int64_t begin = startTick + firstLength;
    double x = static_cast<double>(begin) + step;
    double velocity = start.GetVelocity();
    CMidiNote* last = &start;
    for (int pitch = startPitch + direction; pitch != endPitch && last; pitch += direction) {
        const auto tick = static_cast<std::int64_t>(std::floor(x + 0.5));
        // Steps shorter than a tick can round to the same tick; that pitch is skipped, while
        // position and velocity still move on.
        if (tick != begin) {
            last = PlaceOrnamentNote(*this, *this, start, begin, static_cast<int>(tick - begin), pitch, *last);
            if (last) {
                last->SetPlayedVelocity(std::clamp(static_cast<int>(std::floor(velocity + 0.5)), 0, 127), true);
                // A placed note may continue in tied notes, and these must name this group as
                // their generator too.
                for (CMidiNote* tied = last->GetTiedTo(); tied; tied = tied->GetTiedTo())
                    tied->SetGenerator(this);
            }
            begin = tick;
        }
        x += step;
        velocity += velocityStep;
    }
    return true;
}

} // namespace jx
