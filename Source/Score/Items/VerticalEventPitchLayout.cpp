// Where the accidentals of a vertical event stand: in columns left of the
// note heads, so that no two of them overlap.
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CVoiceSpacer.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

struct EventAccidentalColumn {
    std::int32_t width = 0;
    // The steps each accidental of the column covers, both ends included.
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;

    bool Clears(std::int32_t low, std::int32_t high) const
    {
        return std::none_of(spans.begin(), spans.end(),
                            [&](const auto& span) { return low <= span.second && span.first <= high; });
    }
};

} // namespace

void CVerticalEventChunk::LayoutEventPitches()
{
    std::vector<CNoteChunk*> notes;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const auto* chord = AsTagged<CStemChunk>(GetDurationVoice(slot)))
            for (const auto& note : chord->GetNotes())
                notes.push_back(note.get());
    // Staff by staff (the anchor bits order them), highest first.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const CNoteChunk* a, const CNoteChunk* b) { return a->GetPitch() > b->GetPitch(); });
    std::vector<EventAccidentalColumn> columns;
    std::int32_t anchor = -1;
    for (CNoteChunk* note : notes) {
        if ((note->GetPitch() & kNoteAnchorMask) != anchor) {
            anchor = note->GetPitch() & kNoteAnchorMask;
            columns.clear();
        }
        std::int32_t upper = 0, lower = 0, width = 0;
        note->GetAccidentalMetrics(upper, lower, width);
        if (note->GetAccidental() == 0 || width == 0) {
            note->SetAccidentalColumn(0);
            continue;
        }
        // The accidental covers the steps from below to above its note; it
        // stands a quarter head clear of the heads, and the next column a
        // quarter clear of the widest of the previous one, as the spacer
        // places them.
        const std::int32_t step = note->GetStep();
        std::int32_t right = -1;
        std::size_t k = 0;
        for (; k < columns.size() && !columns[k].Clears(step - lower + 1, step + upper - 1); ++k)
            right -= columns[k].width + 1;
        if (k == columns.size())
            columns.emplace_back();
        columns[k].width = std::max(columns[k].width, width);
        columns[k].spans.emplace_back(step - lower + 1, step + upper - 1);
        note->SetAccidentalColumn(right);
    }
    // Heads that moved may meet another voice's: the voices are spaced again.
    CVoiceSpacer(*this).PlaceVoices();
}

} // namespace jx
