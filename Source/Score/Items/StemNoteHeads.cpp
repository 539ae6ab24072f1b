// Which side of the stem each note head of a chord stands on, and the room
// the heads and their accidentals take.
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {
int HeadStaffOf(std::int32_t pitch)
{
    switch (pitch & kNoteAnchorMask) {
    case kNoteAnchorAbove: return headStaffAbove;
    case kNoteAnchorBelow: return headStaffBelow;
    default: return headStaffOwn;
    }
}

} // namespace

void CStemChunk::LayoutNoteHeads(bool withEvent)
{
    m_bHasDisplacedHead = 0;
    m_leftHigh.fill(kNoHighStep);
    m_rightHigh.fill(kNoHighStep);
    m_leftLow.fill(kNoLowStep);
    m_rightLow.fill(kNoLowStep);
    // The walk starts at the stem's base: the bottom for a stem up, the top
    // for a stem down (whole notes and breves count as down). A head a
    // second or a unison from an undisplaced neighbour goes to the other side.
    const bool down = IsStemDown();
    std::int32_t previous = 0;
    bool previousDisplaced = false;
    const std::size_t count = m_notes.size();
    for (std::size_t k = 0; k < count; ++k) {
        CNoteChunk& note = *m_notes[down ? count - 1 - k : k];
        const std::int32_t pitch = note.GetPitch();
        const bool displaced = !previousDisplaced && std::llabs(std::int64_t{pitch} - previous) <= 1;
        const bool left = displaced == down;
        note.SetHeadLeftOfStem(left);
        if (displaced)
            m_bHasDisplacedHead = 1;
        const auto staff = static_cast<std::size_t>(HeadStaffOf(pitch));
        const std::int32_t step = note.GetStep();
        auto& high = left ? m_leftHigh : m_rightHigh;
        auto& low = left ? m_leftLow : m_rightLow;
        high[staff] = std::max(high[staff], step);
        low[staff] = std::min(low[staff], step);
        previous = pitch;
        previousDisplaced = displaced;
    }
    // The heads moved: the event places the accidentals again.
    if (CVerticalEventChunk* event = withEvent ? GetVerticalEvent() : nullptr)
        event->LayoutEventPitches();
}

std::int32_t CStemChunk::GetLeftExtent() const
{
    std::int32_t extent = 0;
    for (const auto& note : m_notes)
        if (note->GetAccidental() != 0) {
            std::int32_t upper = 0, lower = 0, width = 0;
            note->GetAccidentalMetrics(upper, lower, width);
            extent = std::max(extent, width - note->GetAccidentalColumn());
        }
    return extent;
}

} // namespace jx
