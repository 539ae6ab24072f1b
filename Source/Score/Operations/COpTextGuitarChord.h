// Undo steps on texts and guitar chord symbols: a guitar chord in and out
// of its measure, a new chord record, and new text data.
#pragma once

#include "Items/CGuitarChord.h"
#include "Items/CTextData.h"
#include "Operations/COpMeasureChunk.h"

namespace jx {

class CGuitarChordChunk;
class CTextChunk;

// A new guitar chord symbol with the given id at the position, with the
// default record (its changes follow as atoms of their own).
class COpGuitarChordChunkIns : public CScoreAtomOperation {
public:
    COpGuitarChordChunkIns(IScorePathModel& score, CMeasure& measure, ScoreId id, std::int32_t position);
    // Without undo; null when the id is taken.
    static CGuitarChordChunk* Apply(CMeasure& measure, ScoreId id, std::int32_t position);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpGuitarChordChunkDel;   // builds it as its inverse
    COpGuitarChordChunkIns() = default;
    ScoreId m_nChunkId = kNoScoreId;
    std::int32_t m_nPosition = 0;
};

// The symbol leaves its measure and is deleted; the caller records its
// record and pitch first, since the inverse makes a default one.
class COpGuitarChordChunkDel : public COpMeasureChunkAtom {
public:
    COpGuitarChordChunkDel(IScorePathModel& score, CGuitarChordChunk& chord);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpGuitarChordChunkIns;   // builds it as its inverse
    COpGuitarChordChunkDel() = default;
    std::int32_t m_nPosition = 0;
};

// The chord record with the value kept beside it (the appearance override).
struct GuitarChordValues {
    CGuitarChord chord;
    std::int32_t value = 0;
};

class COpGuitarChordChunkChange : public COpMeasureChunkValue<COpGuitarChordChunkChange, GuitarChordValues> {
public:
    COpGuitarChordChunkChange(IScorePathModel& score, CGuitarChordChunk& chord, const CGuitarChord& record,
                              std::int32_t value);
    static bool Set(CMeasureChunk& chunk, const GuitarChordValues& values);

private:
    friend class COpMeasureChunkValue<COpGuitarChordChunkChange, GuitarChordValues>;
    COpGuitarChordChunkChange() = default;
};

// The whole text data of a text or rehearsal mark.
class COpTextChangeData : public COpMeasureChunkValue<COpTextChangeData, CTextData> {
public:
    COpTextChangeData(IScorePathModel& score, CTextChunk& text, const CTextData& data);
    static bool Set(CMeasureChunk& chunk, const CTextData& data);

private:
    friend class COpMeasureChunkValue<COpTextChangeData, CTextData>;
    COpTextChangeData() = default;
};

} // namespace jx
