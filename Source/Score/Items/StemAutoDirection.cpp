// The side a chord's stem takes where the score gives it none, as a note
// put in with the mouse takes it: above the middle line down, below it up.
#include "Items/CBeamChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <limits>

namespace jx {

namespace {

// How far the chord's notes on its own staff reach above and below the
// staff's middle line, in steps; false for a chord with none there.
bool StemAutoReach(const CStemChunk& chord, std::int32_t& above, std::int32_t& below)
{
    const CMeasure* measure = chord.GetMeasure();
    if (!measure)
        return false;
    const std::int32_t middle =
        measure->GetParam(measureParamFirstLineStep) + measure->GetParam(measureParamLineCount) - 1;
    bool any = false;
    for (const auto& note : chord.GetNotes()) {
        if ((note->GetPitch() & kNoteAnchorMask) != kNoteAnchorOwn)
            continue;
        above = std::max(above, note->GetStep() - middle);
        below = std::max(below, middle - note->GetStep());
        any = true;
    }
    return any;
}

} // namespace

void CStemChunk::TakeAutomaticStemDirection(CEditTransaction& transaction)
{
    if (m_nCode < 3)
        return;
    std::vector<CStemChunk*> chords{this};
    CBeamChunkData* beam = CBeamChunkData::OfChord(*this);
    if (beam) {
        chords.clear();
        for (CDurationChunk* member : beam->GetStems())
            if (auto* chord = dynamic_cast<CStemChunk*>(member))
                chords.push_back(chord);
    }
    // The note farthest from the middle line decides; on it, down.
    std::int32_t above = std::numeric_limits<std::int32_t>::min() / 2;
    std::int32_t below = above;
    bool any = false;
    for (const CStemChunk* chord : chords)
        any = StemAutoReach(*chord, above, below) || any;
    if (!any)
        return;
    const bool down = above >= below;
    for (CStemChunk* chord : chords) {
        const std::int32_t height = chord->GetStemHeight();
        if (height != 0 && (height < 0) != down)
            SetStemHeight(*chord, transaction, -height);
        chord->LayoutNoteHeads();
    }
    if (beam)
        beam->AutoSlope(&transaction);
}

} // namespace jx
