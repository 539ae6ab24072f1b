// Places the notes of a vertical event's tablature chords on strings and
// frets: every placement of the notes on increasing strings is tried and
// the cheapest kept (low frets, close to the preferred fret, little spread).
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CEditTransaction;
class CMeasure;
class CTabulatureNoteChunk;
class CVerticalEventChunk;

class CTabStringAssigner {
public:
    // One placement: per string the note's index in the sorted order (-1
    // for none) and its fret (-1 for none).
    struct Placement {
        std::vector<int> notes;
        std::vector<std::int32_t> frets;
        std::int64_t cost = 0;
    };

    // A preferred fret below 0 takes the lowest fret of the event before,
    // or 0 when that is above 24 or there is none. Surplus notes are
    // deleted through the transaction, highest (or unplayable) first.
    void Run(CEditTransaction& transaction, CVerticalEventChunk& event, std::int32_t preferredFret);

    // The cost of the placement's frets on the strings that hold a note.
    static std::int64_t Cost(const Placement& placement, std::int32_t preferredFret);
    // Every placement of keys (in that order) on increasing strings tuned
    // to the open pitches, in enumeration order.
    static std::vector<Placement> Enumerate(const std::vector<std::int32_t>& keys,
                                            const std::vector<std::int32_t>& openPitches);
    // The first placement of the lowest cost; -1 for none.
    static int Cheapest(const std::vector<Placement>& placements);

private:
    std::vector<CTabulatureNoteChunk*> m_notes;
    CMeasure* m_pMeasure = nullptr;
    std::vector<Placement> m_placements;
};

} // namespace jx
