// Undo steps on note heads: putting one into a chord and taking it out, its
// numbered parameters, and its move to another chord. The path names the
// event's measure, the event (level 4), the chord (level 5) and the note
// (level 6).
#pragma once

#include "Operations/CScoreAtomOperation.h"

namespace jx {

class CNoteBaseChunk;
class CNoteChunk;
class CStemChunk;
class CTabulatureNoteChunk;
class CTabulatureStemChunk;

// Base of the atoms on one note head.
class COpNoteAtom : public CScoreAtomOperation {
protected:
    COpNoteAtom() = default;
    COpNoteAtom(IScorePathModel& score, CNoteBaseChunk& note);
    // The note as the path finds it now; null when it is gone.
    CNoteBaseChunk* ResolveNote();
};

// A new note with the id in the chord. Where the MIDI side marks
// instruments for new notes, the instrument it marked is kept by its
// identity, so that taking the note out again clears that mark only while
// the instrument still exists.
class COpNoteIns : public CScoreAtomOperation {
public:
    COpNoteIns(IScorePathModel& score, CStemChunk& chord, ScoreId id);
    // A fret note in a tablature chord.
    COpNoteIns(IScorePathModel& score, CTabulatureStemChunk& chord, ScoreId id);
    // Without undo: the new note, or null (a rest, a taken id); the marked
    // instrument's identity goes to marked (0 for none).
    static CNoteChunk* Apply(CStemChunk& chord, ScoreId id, int& marked);
    // True also when no note could be made.
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
    int GetMarkedInstrument() const { return m_nMarkedInstrument; }

private:
    friend class COpNoteDel;
    COpNoteIns() = default;
    int m_nMarkedInstrument = 0;
    int m_nIndex = -1;   // a tablature note's place in its chord; -1 appends
};

// The note leaves its chord and is deleted; the instrument its insertion
// marked is cleared first.
class COpNoteDel : public COpNoteAtom {
public:
    COpNoteDel(IScorePathModel& score, CNoteChunk& note);
    COpNoteDel(IScorePathModel& score, CTabulatureNoteChunk& note);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpNoteIns;
    COpNoteDel() = default;
    int m_nMarkedInstrument = 0;
    int m_nIndex = -1;
};

// One numbered note parameter; changes of one parameter of one note merge.
class COpNoteParam : public COpNoteAtom {
public:
    COpNoteParam(IScorePathModel& score, CNoteBaseChunk& note, int index, std::int32_t value);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
    bool CanMerge(const COperation& next) const override;
    bool Merge(std::unique_ptr<COperation> next) override;

private:
    COpNoteParam() = default;
    std::int32_t m_nNewValue = 0;
    std::int32_t m_nOldValue = 0;
    int m_nIndex = 0;
};

// The note moves to another chord, named by a second path (levels 0-5).
class COpNoteHeadChgStem : public COpNoteAtom {
public:
    COpNoteHeadChgStem(IScorePathModel& score, CNoteChunk& note, CStemChunk& destination);
    // Without undo; false when the note has no chord or is there already.
    static bool Apply(CNoteChunk& note, CStemChunk& destination);
    // The same between tablature chords.
    COpNoteHeadChgStem(IScorePathModel& score, CTabulatureNoteChunk& note, CTabulatureStemChunk& destination);
    static bool Apply(CTabulatureNoteChunk& note, CTabulatureStemChunk& destination, int index = -1);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpNoteHeadChgStem() = default;
    ScorePathIds m_destinationIds{};
    // A tablature note's place in the destination (-1 appends) and in the source.
    int m_nIndex = -1;
    int m_nSourceIndex = -1;
};

} // namespace jx
