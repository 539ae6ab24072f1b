/*
 * Finds a tempo by walking backwards: from the measure of the tick's column through its
 * predecessors, and within each measure from the last event to the first. If nothing qualifies,
 * the document's default tempo answers, and then a constant.
 */
#include "CMidiTempoInForce.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"

namespace jx {

namespace {

constexpr std::int32_t kFallbackTempo = 500000;

} // namespace

std::int32_t TempoInForce(const CMidiTrack& track, std::int64_t tick,
                          const std::function<bool(const CMidiTempo&)>& skip)
{
    CMidiPart* const part = track.GetPart();
    const CMidiSystem* system = part ? part->FindSystem(tick, 0) : nullptr;
    CMidiMeasure* measure = system ? system->GetTrackMeasure(track) : nullptr;
    // A tick that no column covers gives no measure, so the search starts at the track's last one;
    // a track without measures goes straight to the defaults.
    if (!measure && track.GetMeasureCount() > 0)
        measure = track.GetMeasure(track.GetMeasureCount() - 1);
    for (; measure; measure = measure->GetPrev()) {
        const auto& events = measure->GetEvents();
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            const auto* tempo = dynamic_cast<const CMidiTempo*>(*it);
            // The time test matters in the starting measure, which can also hold events after the
            // tick.
            if (tempo && tempo->GetTime() <= tick && tempo->GetTempo() > 0 && !skip(*tempo))
                return tempo->GetTempo();
        }
    }
    const CMidi* const midi = part ? part->GetMidi() : nullptr;
    if (midi && midi->GetDefaultTempo() > 0)
        return midi->GetDefaultTempo();
    return kFallbackTempo;
}

} // namespace jx
