/*
 * Fills the time of two adjoining notes with short alternating copies. The first note is shortened
 * in place, copies from the previous render are reused where possible, and the second note moves
 * to the final slot, linked after the last copy. A pair that does not touch, or is tied on its
 * inner side, only loses its copies.
 */
#include "CMidiAltTremolo.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiOrnamentNotes.h"
#include "CMidiTrack.h"
#include "CMidiTremolo.h"

#include <cmath>

namespace jx {

void CMidiAltTremolo::OnMeasureChanged(CMidiMeasure& measure)
{
    measure.Invalidate(false);
    for (CMidiMeasure* other : GetMeasures())
        if (other != &measure)
            other->Invalidate(false);
}

bool CMidiAltTremolo::RemoveMember(CMidiTrackEvent& event)
{
    if (CMidiNormalNoteAddingGroup::RemoveMember(event))
        return true;
    RemoveAllAdded();
    return false;
}

void CMidiAltTremolo::Render(CMidiMeasure& measure)
{
    const auto& members = GetMembers();
    auto* first = members.size() == 2 ? dynamic_cast<CMidiNote*>(members.front()) : nullptr;
    auto* second = members.size() == 2 ? dynamic_cast<CMidiNote*>(members.back()) : nullptr;
    if (!first || !second || !first->GetMeasure() || !second->GetMeasure() || first->GetTiedTo() ||
        second->GetTiedFrom() || first->GetTime() + first->GetDuration() != second->GetTime()) {
        RemoveAllAdded();
        return;
    }
    // The second note's measure gets no render of its own, so the whole list can serve as one run.
    if (first->GetMeasure() != &measure)
        return;
    const CMidi* const midi = measure.GetMidi();
    const double step = TremoloStep(midi ? midi->GetDivision() : CMidi::kDefaultDivision, m_nStrokes);
    const int sounding = TremoloNoteLength(step);
    CMidiTrack* const track = second->GetMeasure()->GetTrack();
    if (!(step > 0) || sounding <= 0 || !track) {
        RemoveAllAdded();
        return;
    }
    const std::int64_t start = first->GetTime();
    // Stops one step short of the pair's end to leave that slot for the second note. Two notes of
    // 480 from tick 0 with step 120 give end 840, copies at 120 to 720 and the second note at 840.
    const double end = static_cast<double>(start + first->GetDuration() + second->GetDuration()) - step;

    BeginWholeRun();
    SetPlayedLength(*first, sounding);
    CMidiNote* last = first;
    bool copySecond = true;
    double x = static_cast<double>(start) + step;
    for (; end > x && last; x += step, copySecond = !copySecond) {
        // x stays fractional and only the tick is rounded, so rounding errors do not add up.
        const auto tick = static_cast<std::int64_t>(std::floor(x + 0.5));
        const CMidiNote& model = copySecond ? *second : *first;
        last = PlaceOrnamentNote(*this, *this, model, tick, sounding, model.GetPitch(), *last);
    }
    EndRun();
    if (last) {
        const int writtenOffset = second->GetWrittenOffset();
        const int writtenLength = second->GetWrittenDuration();
        // The outgoing tie is taken off before the move. It comes back as a tie only if the moved
        // note ends exactly where the tied one starts, otherwise as an ornament link.
        CMidiNote* const tie = second->GetTiedTo();
        second->SetTiedTo(nullptr);
        track->MoveNote(second, static_cast<std::int64_t>(std::floor(x + 0.5)), sounding);
        second->SetWrittenTime(writtenOffset);
        second->SetWrittenDuration(writtenLength);
        last->SetNextOrnament(second);
        if (tie) {
            if (second->GetTime() + second->GetDuration() == tie->GetTime())
                second->SetTiedTo(tie);
            else
                second->SetNextOrnament(tie);
        }
    }
    std::vector<CMidiMeasure*> measures;
    CollectMeasures(measures);
    DropOutside(measures);
}

} // namespace jx
