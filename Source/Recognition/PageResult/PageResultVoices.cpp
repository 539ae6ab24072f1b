// Chords written with two stems at one place: a stem up and a stem down
// whose heads share columns, or stand side by side a step apart, belong to
// one vertical event, each in its own voice, so that they start together.
#include "PageResult/PageResult.h"

#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/RecognizedHeadPairs.h"
#include "Operations/COpDurationChunk.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace jx {

namespace {

// The columns the recognized heads of an event's only chord cover, and the
// width of its narrowest head; null when the event holds anything else.
CStemChunk* LoneChord(const CVerticalEventChunk& event, int& left, int& right, int& head)
{
    if (event.GetGrace() != graceNone || event.CountVoices() != 1 || event.GetArpeggio() != nullptr)
        return nullptr;
    CStemChunk* stem = nullptr;
    for (int slot = 0; slot < kEventVoiceSlots && stem == nullptr; ++slot)
        stem = dynamic_cast<CStemChunk*>(event.GetDurationVoice(slot));
    if (stem == nullptr || stem->GetOwnStemHeight() == 0)
        return nullptr;
    left = INT_MAX;
    right = INT_MIN;
    head = INT_MAX;
    for (const auto& note : stem->GetNotes()) {
        const CImageArea& area = note->GetRecogRect();
        if (!area.HasArea())
            continue;
        left = std::min<int>(left, area.GetRect().left);
        right = std::max<int>(right, area.GetRect().right);
        head = std::min<int>(head, area.GetRect().Width());
    }
    return left <= right ? stem : nullptr;
}

// Whether a head of one chord lies a step from a head of the other: the
// interval that makes an engraver set the two side by side.
bool HeadsAStepApart(const CStemChunk& a, const CStemChunk& b)
{
    return AnyRecognizedHeadPair(a, b, [](const CRect& p, const CRect& q) {
        const int height = std::min(p.Height(), q.Height());
        const int apart = std::abs((p.top + p.bottom) - (q.top + q.bottom)) / 2;
        return apart >= height / 4 && apart <= 3 * height / 4;
    });
}

// Two chords of opposite stems, the first covering columns al..ar: heads
// sharing at least half a head's columns stand in one column. Heads side by
// side sound together only with the stem up on the left and the stem down
// on the right, less than a quarter of a head apart, and a step between
// two of their heads; notes that follow each other in tight spacing come
// as close, but seldom a step apart.
bool SoundTogether(const CStemChunk& a, int al, int ar, const CStemChunk& b, int bl, int br, int head)
{
    const int shared = std::min(ar, br) - std::max(al, bl);
    if (shared >= head / 2)
        return true;
    const bool upOnLeft = (al < bl) == (a.GetOwnStemHeight() > 0);
    return upOnLeft && -shared <= head / 4 && HeadsAStepApart(a, b);
}

} // namespace

void CPageResult::JoinSideBySideChords(int n)
{
    std::vector<CVerticalEventChunk*> events = CollectVerticalEvents(n);
    CVerticalEventChunk* previous = nullptr;
    for (CVerticalEventChunk* event : events) {
        int al = 0, ar = 0, ah = 0, bl = 0, br = 0, bh = 0;
        const CStemChunk* a = previous != nullptr ? LoneChord(*previous, al, ar, ah) : nullptr;
        CStemChunk* b = LoneChord(*event, bl, br, bh);
        if (a != nullptr && b != nullptr && previous->GetMeasure() == event->GetMeasure()
            && (a->GetOwnStemHeight() > 0) != (b->GetOwnStemHeight() > 0)
            && SoundTogether(*a, al, ar, *b, bl, br, std::min(ah, bh))
            && previous->CanMergeWith(*event)) {
            // The page result keeps no history: the chord moves directly.
            if (COpDurationChunkChangeVe::Apply(*b, *previous, previous->FindFreeVoice())
                && event->DropIfEmpty(nullptr))
                continue;
        }
        previous = event;
    }
}

} // namespace jx
