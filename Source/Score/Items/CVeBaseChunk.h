// Common base of a vertical event and of its visiting copies on the staves
// above and below: a measure item that carries the running alteration state
// of its staff before and after it, so that notes later in the measure know
// which accidentals are in force, and the clef its notes are read under.
#pragma once

#include "Items/CMeasureChunk.h"
#include "Items/NoteKeyList.h"

#include <array>

namespace jx {

class CClefChunk;

// Alteration of each diatonic step by octave: -2 double flat, -1 flat,
// 0 natural or none, 1 sharp, 2 double sharp. A byte each: every event
// keeps two tables, and a large score's spelling passes write them all.
using AccidentalTable = std::array<std::array<std::int8_t, 7>, 11>;

class CVeBaseChunk : public CMeasureChunk {
public:
    CVeBaseChunk(ScoreId id, std::uint32_t tag);
    // Leaves the event list of its clef.
    ~CVeBaseChunk() override;

    // The cell of a diatonic index (7 per octave, middle C = 35).
    static std::int8_t& AccidentalCell(AccidentalTable& table, int diatonic);
    static std::int32_t AccidentalCell(const AccidentalTable& table, int diatonic);

    const AccidentalTable& GetAccidentalsBefore() const { return m_accidentalsBefore; }
    const AccidentalTable& GetAccidentalsAfter() const { return m_accidentalsAfter; }
    // The staff's running table passes through the item: the state before
    // it is kept, its own notes' accidentals go into the table, and the
    // state after it is kept. The measure passes one table from item to item.
    virtual void UpdateAccidentals(AccidentalTable& running);

    // ---- Clef in force ------------------------------------------------------------------
    // The clef change standing before the item in its measure; null when
    // the measure's start clef is in force.
    CClefChunk* GetClefLink() const { return m_pClef; }
    // Moves the item from the old clef's event list to the new one's.
    void SetClef(CClefChunk* clef);
    // The clef its notes are read under: its own link, else the measure's
    // start clef, else the built-in treble clef. Never null.
    CClefChunk* GetClef() const;

    // ---- Notes and their keys -----------------------------------------------------------
    // Appends the notes of the chords it stands for with their keys.
    virtual void CollectNotes(NoteKeyList& list) const;

protected:
    AccidentalTable m_accidentalsBefore{};
    AccidentalTable m_accidentalsAfter{};

private:
    CClefChunk* m_pClef = nullptr;
};

} // namespace jx
