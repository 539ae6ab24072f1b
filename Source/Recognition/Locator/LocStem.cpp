/*
 * Resets and copies a stem record and derives its extents and direction from what was found on it.
 * The heads' own box comes first, then the wider box with accidentals, then the overall bounds
 * with dots, first mark and flags. The direction reads the head box, the side counts and the end
 * lines, so these must be up to date before it is asked for.
 */
#include "Locator/LocStem.h"

#include <algorithm>

namespace jx {

// Without attach the owner is not stored and page stays null until SetPage or an assignment sets
// it.
CLocStem::CLocStem(CLocPage* owner, bool attach)
{
    if (attach) {
        SetPage(owner);
        Reset();
    }
}

// Beams and note slots hold page pointers of their own, so they are set together with the stem's.
void CLocStem::SetPage(CLocPage* owner)
{
    page = owner;
    for (TLocBeam& beam : beams)
        beam.page = owner;
    for (CLocNote& note : notes)
        note.page = owner;
}

// The stem's own page pointer is kept, so a freed slot can be filled again. Two fields do not
// start at zero: hasSolidHead and flagKind start at 1.
void CLocStem::Reset()
{
    status = inserted = direction = exported = ledgerCount = 0;
    marks = 0;
    flagCount = unprintedLines = 0;
    quick = 0;
    rect = bounds = ledgerRect = headBounds = fullBounds = flagRect = CRect();
    markRects.fill(CRect());
    for (THeadTrial& trial : trials)
        trial = THeadTrial();
    endLines.fill(TStemEndLines());
    for (TLocBeam& beam : beams)
        beam.Reset();
    noteCount = trialCount = leftHeadCount = rightHeadCount = dotCount = dotRight = notesChanged = 0;
    hasSolidHead = 1;
    headsFilledForBeam = 0;
    flagKind = 1;
    for (CLocNote& note : notes)
        note.Reset();
    order.fill(nullptr);
}

CLocStem& CLocStem::operator=(const CLocStem& other)
{
    // Needed for more than speed: the loop below clears order, which a self-assignment would then
    // read back as empty.
    if (this == &other)
        return *this;
    status = other.status;
    inserted = other.inserted;
    rect = other.rect;
    bounds = other.bounds;
    direction = other.direction;
    page = other.page;
    endLines = other.endLines;
    beams = other.beams;
    trials = other.trials;
    trialCount = other.trialCount;
    for (int i = 0; i < kMaxNotes; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        notes[slot] = other.notes[slot];
        order[slot] = nullptr;
    }
    // Each order entry follows its note into this record's slots.
    for (int k = 0; k < kMaxNotes; ++k) {
        // The pointers cannot be copied as they are, since they lead into the other record: an
        // entry for its notes[2] becomes one for this record's notes[2]. An entry that matches no
        // slot below noteCount stays null.
        const CLocNote* target = other.order[static_cast<std::size_t>(k)];
        for (int i = 0; target != nullptr && i < other.noteCount; ++i)
            if (target == &other.notes[static_cast<std::size_t>(i)]) {
                order[static_cast<std::size_t>(k)] = &notes[static_cast<std::size_t>(i)];
                break;
            }
    }
    headBounds = other.headBounds;
    fullBounds = other.fullBounds;
    hasSolidHead = other.hasSolidHead;
    headsFilledForBeam = other.headsFilledForBeam;
    notesChanged = other.notesChanged;
    leftHeadCount = other.leftHeadCount;
    rightHeadCount = other.rightHeadCount;
    ledgerCount = other.ledgerCount;
    ledgerRect = other.ledgerRect;
    dotCount = other.dotCount;
    dotRight = other.dotRight;
    markRects = other.markRects;
    marks = other.marks;
    flagKind = other.flagKind;
    flagCount = other.flagCount;
    flagRect = other.flagRect;
    unprintedLines = other.unprintedLines;
    exported = other.exported;
    quick = other.quick;
    noteCount = other.noteCount;
    return *this;
}

void CLocStem::ComputeNoteBounds()
{
    // The heads' own extent: the stem's direction and its trim read where
    // the heads sit against the stem's ends, which the stem's rectangle
    // would hide. A stem without heads keeps its rectangle.
    headBounds = noteCount > 0 ? notes[0].rect : rect;
    fullBounds = rect;
    for (int i = 0; i < noteCount; ++i) {
        const CLocNote& note = notes[static_cast<std::size_t>(i)];
        headBounds.UnionRect(&headBounds, &note.rect);
        // An accidental of -1 means the head has none, and its rectangle is then left out.
        if (note.accidental != -1)
            fullBounds.UnionRect(&fullBounds, &note.accidentalRect);
    }
    fullBounds.UnionRect(&fullBounds, &headBounds);
    // Here bounds can only grow; UpdateBounds starts it afresh from the stem and fullBounds.
    bounds.SetRect(std::min(bounds.left, fullBounds.left), std::min(bounds.top, fullBounds.top),
                   std::max(bounds.right, fullBounds.right), std::max(bounds.bottom, fullBounds.bottom));
}

void CLocStem::UpdateBounds(bool withNotes)
{
    if (withNotes && noteCount > 0)
        ComputeNoteBounds();
    // Without withNotes, or with no heads, this uses fullBounds as it was last computed.
    bounds.UnionRect(&rect, &fullBounds);
    if (dotCount > 0)
        bounds.right = std::max<int>(bounds.right, dotRight);
    bounds.UnionRect(&bounds, &markRects[0]);
    if (flagCount > 0)
        bounds.UnionRect(&bounds, &flagRect);
}

void CLocStem::UpdateDirection()
{
    const bool topLines = endLines[0].HasLines();
    const bool bottomNone = !endLines[1].HasLines();
    const bool headsBelow = leftHeadCount != 0
                            && (rightHeadCount == 0 || rect.bottom - headBounds.bottom < headBounds.top - rect.top);
    // Lines at the top end decide for up, even when the bottom has some too; lines at the bottom
    // alone give down. With no lines the heads decide: for a stem over rows 100 to 160 with heads
    // on both sides over rows 140 to 158, the gap of 2 below is less than the 40 above, so it
    // points up. Heads on the right only give down.
    direction = topLines || (bottomNone && headsBelow) ? 0 : 1;
}

} // namespace jx
