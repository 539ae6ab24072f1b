/*
 * Decides which of several track iterators is to deliver next. The full order breaks equal times
 * by the walk's entry and the marker, then by the track's order number; the short one compares
 * mode 0 times alone.
 */
#include "Iterators/MidiIteratorOrder.h"

#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Iterators/CMidiTrackIterator.h"

namespace jx {

namespace {

// The play-order entry, or without play order the column's number.
int WalkIndex(const CMidiTrackIterator& iterator)
{
    if (iterator.GetPlayOrder())
        return iterator.GetPlayOrderIndex();
    const CMidiSystem* column = iterator.GetColumn();
    return column ? column->GetIndex() : -1;
}

} // namespace

bool FlatIteratorLess(const CMidiTrackIterator* a, const CMidiTrackIterator* b, int mode)
{
    const std::int64_t timeA = a->GetTime(mode);
    const std::int64_t timeB = b->GetTime(mode);
    if (timeA != timeB)
        return timeA < timeB;
    const CMidiTrack* trackA = a->GetTrack();
    const CMidiTrack* trackB = b->GetTrack();
    // Entry numbers are compared only within one part, and an iterator without a current column
    // has no entry; both cases fall to the track number.
    if (trackA->GetPart() == trackB->GetPart() && a->IsValid() && b->IsValid()) {
        const int walkA = WalkIndex(*a);
        const int walkB = WalkIndex(*b);
        if (walkA != walkB)
            return walkA < walkB;
        const bool markerA = a->GetPosition().event == nullptr;
        const bool markerB = b->GetPosition().event == nullptr;
        if (markerA != markerB)
            return markerA;
    }
    return trackA->GetOrderNumber() < trackB->GetOrderNumber();
}

bool IteratorLess(const CMidiTrackIterator* a, const CMidiTrackIterator* b)
{
    // Equal times give false both ways, so a stable sort leaves such iterators as they stood.
    return a->GetTime(0) < b->GetTime(0);
}

} // namespace jx
