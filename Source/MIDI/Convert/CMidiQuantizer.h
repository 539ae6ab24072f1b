// Moves MIDI events onto a rhythmic grid before they are written as
// notation, evens out and cuts chords, and finds note runs that form
// triplets so that they stay off the grid. Without a transaction the model
// changes directly (the conversion); with one, every change is an undoable
// step of it (the MIDI views).
#pragma once

#include <vector>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiMeasure;
class CMidiNote;
class CMidiPart;
class CMidiTrack;
class CMidiTrackEvent;

// The grid lengths of the MIDI-to-score dialog's choices, in ticks of the
// document: "1/128", "1/1", "1/2", "1/4", "1/8", "1/8 Triplet", "1/16",
// "1/16 Triplet", "1/32", "1/32 Triplet"; any other index reads as "1/128".
int GetGridChoiceTicks(const CMidi& midi, int index);

// Notes that together fill a whole number of grid spans in the ratio
// normal in the time of actual.
struct MidiTupletGroup {
    int normal = 2;
    int actual = 3;
    std::vector<CMidiNote*> notes;
};

class CMidiQuantizer {
public:
    enum Rounding { roundShorten = 0, roundLengthen = 1, roundJustify = 2 };

    int roundingMode = roundJustify;
    // A value within this many ticks of a multiple counts as on the grid.
    int tolerance = 0;
    bool interpretTuplets = false;
    // Only selected events change.
    bool flaggedOnly = false;
    CEditTransaction* transaction = nullptr;

    // v rounded to a multiple of g by the rounding mode (Justify: an exact
    // half rounds down).
    int RoundToGrid(int value, int grid) const;

    // Starts to the note-on grid a, lengths (whole tie chains) rounded to
    // the duration grid b; other events to the nearest multiple of a.
    void QuantizeByDuration(CMidiMeasure& measure, int a, int b);
    void QuantizeByDuration(CMidiTrack& track, int a, int b);
    void QuantizeByDuration(CMidiPart& part, int a, int b);
    void QuantizeByDuration(CMidi& midi, int a, int b);
    // Starts to the nearest multiple of a, ends to the nearest multiple of b.
    void QuantizeByNoteOff(CMidiTrack& track, int a, int b);
    void QuantizeByNoteOff(CMidiPart& part, int a, int b);
    void QuantizeByNoteOff(CMidi& midi, int a, int b);
    // Chords of one start made equal in length (when asked) and cut where
    // the next chord starts; the measure's last chord stays.
    void TrimChordOverlaps(CMidiMeasure& measure, bool equalise);
    void TrimChordOverlaps(CMidi& midi, bool equalise);
    // Runs of notes that close a whole number of spans of grid c in the
    // ratio normal:actual.
    std::vector<MidiTupletGroup> FindTuplets(const CMidiMeasure& measure, int normal, int actual, int grid) const;

private:
    void QuantizeMeasure(CMidiMeasure& measure, int a, int b, bool byNoteOff);
    bool Changes(const CMidiTrackEvent& event) const;
    bool Near(int value, int grid) const;
    void MoveNote(CMidiNote& note, int offset, int length);
    void SetLength(CMidiNote& note, int length);
    void DeleteNote(CMidiNote& note);
};

} // namespace jx
