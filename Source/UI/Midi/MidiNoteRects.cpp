/*
 * Turns the notes of a measure into bars and chains the bars of tied pieces in both directions,
 * and sets up the numbers a drag works on. FillNoteRects adds each bar to its measure rectangle
 * before LinkNotePieces looks for neighbours through the view.
 */
#include "MidiNoteRects.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiRect.h"
#include "CMidiSystem.h"
#include "CMidiViewBase.h"

#include <memory>

namespace jx {

namespace {

// Pieces without a bar are stepped over, so a link can span a piece the view does not hold.
CMidiRect* FindPiece(CMidiNote* note, const CMidiView& view, CMidiNote* (CMidiNote::*step)() const)
{
    for (CMidiNote* piece = (note->*step)(); piece; piece = (piece->*step)())
        if (CMidiRect* rect = CMidiMeasureRect::FindRect(piece, &view))
            return rect;
    return nullptr;
}

} // namespace

void LinkNotePieces(CMidiRect& rect, CMidiNote& note, const CMidiView& view)
{
    if (CMidiRect* previous = FindPiece(&note, view, &CMidiNote::GetTiedFrom)) {
        // The old neighbour lets go first, or it would still point at a bar that no longer points
        // back.
        if (previous->nextPiece && previous->nextPiece != &rect)
            previous->nextPiece->prevPiece = nullptr;
        CMidiRect::LinkPieces(*previous, rect);
    }
    if (CMidiRect* next = FindPiece(&note, view, &CMidiNote::GetTiedTo)) {
        if (next->prevPiece && next->prevPiece != &rect)
            next->prevPiece->nextPiece = nullptr;
        CMidiRect::LinkPieces(rect, *next);
    }
}

void FillNoteRects(CMidiMeasureRect& rect, CMidiMeasure& measure, const CMidiView& view, const NoteBoxMaker& makeBox)
{
    const int mode = view.displayMode;
    const CMidiSystem* column = measure.GetSystem();
    // Makes starts relative to the rectangle: a column starting at 1920 with its box at 1930 gives
    // 10, so a note offset of 100 starts at 90.
    const int offset = rect.box.left - static_cast<int>(column ? column->GetStart() : rect.box.left);
    const int length = rect.box.Width();
    for (CMidiTrackEvent* event : measure.GetEvents()) {
        if (event->GetStatusValue() != midiNoteOn || !view.IsEventShown(*event))
            continue;
        auto* note = dynamic_cast<CMidiNote*>(event);
        if (!note)
            continue;
        const int start = note->GetOffset(mode) - offset;
        const int duration = note->GetDuration(mode);
        if (start < 0)
            continue;
        if (start >= length || duration < 1)
            break;
        auto item = std::make_unique<CMidiRect>(note);
        item->box = makeBox(*note, start, duration);
        item->outlineColor = 0;
        // AddItem's answer is used because item is empty after the move.
        LinkNotePieces(*rect.AddItem(std::move(item)), *note, view);
    }
}

void MidiNoteDrag::BeginNote(CMidiNote& first, UINT stepId, int mode)
{
    active = true;
    note = &first;
    event = &first;
    step = stepId;
    startVelocity = first.GetVelocity(mode);
    value = fixed = static_cast<int>(first.GetTime(mode));
    const int length = first.GetTiedLength(mode);
    // For a note at 480 of length 240, a duration drag gets fixed 480 and value 720; other steps
    // get value 480 and fixed 720.
    if (stepId == kIdsChangeNoteDuration)
        value += length;
    else
        fixed += length;
    origin = value;
}

void MidiNoteDrag::Clear()
{
    *this = MidiNoteDrag();
}

} // namespace jx
