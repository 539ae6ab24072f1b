/*
 * Shared tick snapping and start-up for MIDI views; the model comes from the derived class through
 * GetMidi, and Initialize ends in the view's own Update.
 */
#include "CMidiView.h"

#include "CMidi.h"
#include "CMidiPart.h"
#include "CMidiPerPartView.h"
#include "CMidiPerTrackView.h"
#include "CMidiTrack.h"
#include "CMidiTrackEvent.h"

#include <cstdlib>

namespace jx {

int CMidiView::Snap(int tick, int reference) const
{
    const CMidi* midi = GetMidi();
    const int quantum = midi ? midi->GetSnap() : 1;
    // A quantum of 0 (a triplet grid at a tiny division) leaves ticks alone.
    if (quantum <= 0)
        return tick;
    // With quantum 120, tick 170 leaves rest 50 and goes to 120, while 181 leaves 61 and goes to
    // 240.
    const int rest = tick % quantum;
    const int grid = tick - rest + (quantum / 2 < rest ? quantum : 0);
    // With reference 200, tick 170 gives 200, at distance 30 against 50. A tie goes to the grid.
    return std::llabs(static_cast<long long>(tick) - reference) < std::llabs(static_cast<long long>(tick) - grid)
               ? reference
               : grid;
}

int CMidiView::GetSnapQuantum() const
{
    const CMidi* midi = GetMidi();
    return midi ? midi->GetSnap() : 1;
}

bool CMidiView::IsEventShown(const CMidiTrackEvent& event) const
{
    return event.IsExported(displayMode);
}

void CMidiView::Initialize(CMidiPart* part, CMidiTrack* track)
{
    // A cross-cast: the per-part and per-track sides belong to the derived view, and a view may
    // lack either.
    if (auto* perPart = dynamic_cast<CMidiPerPartView*>(this)) {
        CMidi* midi = GetMidi();
        if (!part && track)
            part = track->GetPart();
        if (!part && midi && midi->GetPartCount() > 0)
            part = midi->GetPart(0);
        perPart->SetPart(part);
    }
    if (auto* perTrack = dynamic_cast<CMidiPerTrackView*>(this); perTrack && track)
        perTrack->SetTrack(track);
    Update(nullptr, 0, nullptr);
}

} // namespace jx
