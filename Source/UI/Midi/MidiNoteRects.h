// What the piano roll and the overview share about notes: the bars of a
// measure's notes in the display mode, the links between the pieces of a
// note split at barlines, and the state of a drag that changes a note.
#pragma once

#include "Geometry.h"
#include "WinTypes.h"

#include <functional>

namespace jx {

class CMidiMeasure;
class CMidiMeasureRect;
class CMidiNote;
class CMidiRect;
class CMidiTrackEvent;
class CMidiView;

// Hover zones over a note: its edges, or all four for its body.
constexpr int kNoteZoneLeft = 1;
constexpr int kNoteZoneTop = 2;
constexpr int kNoteZoneRight = 4;
constexpr int kNoteZoneBottom = 8;
constexpr int kNoteZoneBody = 15;

constexpr UINT kIdsChangeNoteVelocity = 44143;
constexpr UINT kIdsAddNoteInMidiView = 44186;

// The box of a note's bar relative to its measure rectangle, from the
// piece's start and duration in ticks.
using NoteBoxMaker = std::function<CRect(const CMidiNote& note, int start, int duration)>;

// Adds a bar for every note of the measure the view shows, in stored order,
// each linked to the other pieces of its note; a note before the rectangle
// is skipped and the walk ends at the first note past its end or without
// length.
void FillNoteRects(CMidiMeasureRect& rect, CMidiMeasure& measure, const CMidiView& view, const NoteBoxMaker& makeBox);

// Links the bar to the nearest earlier and later pieces of the same note
// that have bars in the view; a bar linked there before loses its link.
void LinkNotePieces(CMidiRect& rect, CMidiNote& note, const CMidiView& view);

// A drag that changes an existing note or program change, or draws a new note.
struct MidiNoteDrag {
    bool active = false;
    // The first piece of the dragged note; null for a program change or a new note.
    CMidiNote* note = nullptr;
    CMidiTrackEvent* event = nullptr;
    UINT step = 0;
    // In ticks: the snap reference, the new start or end, the other end.
    int origin = 0;
    int value = 0;
    int fixed = 0;
    // The note's velocity when the drag began.
    int startVelocity = 0;
    CSize grabOffset;

    // The note's start in the mode; its whole length moves the value for a
    // duration drag and the fixed end otherwise.
    void BeginNote(CMidiNote& first, UINT stepId, int mode);
    void Clear();
    // The start that a start drag to the snapped tick leaves: the old one
    // when the tick reaches the end.
    int NextStart(int snapped) const { return snapped >= fixed ? value : snapped; }
    // The end that a duration drag leaves: the old one unless it passes the start.
    int NextEnd(int snapped) const { return snapped > fixed ? snapped : value; }
};

} // namespace jx
