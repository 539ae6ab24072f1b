// Undo steps on the duration chunks (chords, tablature chords, rests) of
// vertical events: putting one in and taking it out, its numbered
// parameters, a rest's base pitch, its voice and permanent voice, its move
// to another event and its visibility. The path names the event's measure,
// the event (level 4) and the chunk (level 5).
#pragma once

#include "Operations/CScoreAtomOperation.h"

namespace jx {

class CChunkTagTable;
class CDurationChunk;
class CRestChunk;
class CVerticalEventChunk;

// Base of the atoms on one duration chunk.
class COpDurationChunkAtom : public CScoreAtomOperation {
protected:
    COpDurationChunkAtom() = default;
    COpDurationChunkAtom(IScorePathModel& score, CDurationChunk& chunk);
    // The chunk as the path finds it now; null when it is gone.
    CDurationChunk* ResolveDurationChunk();
};

// A new chunk of the tag's class ("stem", "tstm", "rest") with the id and
// code, put into the event's slot of the voice (-1: the first free one).
class COpStemIns : public CScoreAtomOperation {
public:
    COpStemIns(IScorePathModel& score, CVerticalEventChunk& event, int voice, std::uint32_t tag, int code,
               ScoreId id);
    // Without undo: the new chunk, or null when the tag has no duration
    // class, the code is out of range, the id is taken or the slot is not
    // free. voice receives the slot it got.
    static CDurationChunk* Apply(CVerticalEventChunk& event, int& voice, std::uint32_t tag, int code, ScoreId id,
                                 const CChunkTagTable& table);
    void SetContext(CScoreDocumentCore* document) override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpStemDel;
    COpStemIns() = default;
    const CChunkTagTable* m_pTable = nullptr;
    int m_nVoice = -1;
    int m_nCode = 4;
    std::uint32_t m_nTag = 0;
};

// The chunk leaves its event and is deleted. What its constructor does not
// give back is for the deleting method to record first.
class COpStemDel : public COpDurationChunkAtom {
public:
    COpStemDel(IScorePathModel& score, CDurationChunk& chunk);
    void SetContext(CScoreDocumentCore* document) override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpStemIns;
    COpStemDel() = default;
    const CChunkTagTable* m_pTable = nullptr;
    int m_nVoice = -1;
    std::uint32_t m_nTag = 0;
    int m_nCode = 4;
};

// One numbered parameter of the chunk.
class COpStemParamChg : public COpDurationChunkAtom {
public:
    COpStemParamChg(IScorePathModel& score, CDurationChunk& chunk, int index, std::int32_t value);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpStemParamChg() = default;
    std::int32_t m_nNewValue = 0;
    std::int32_t m_nOldValue = 0;
    int m_nIndex = 0;
};

// A rest's base pitch; the steps of one drag merge.
class COpRestBasePitch : public COpDurationChunkAtom {
public:
    COpRestBasePitch(IScorePathModel& score, CRestChunk& rest, std::int32_t pitch);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
    bool CanMerge(const COperation& next) const override;
    bool Merge(std::unique_ptr<COperation> next) override;

private:
    COpRestBasePitch() = default;
    std::int32_t m_nOldPitch = 0;
    std::int32_t m_nNewPitch = 0;
};

// The chunk takes another slot of its event, swapping with the occupant.
class COpDurationChunkVoice : public COpDurationChunkAtom {
public:
    COpDurationChunkVoice(IScorePathModel& score, CDurationChunk& chunk, int voice);
    // Without undo; false for an unattached chunk or a voice outside 0 to 3.
    static bool Apply(CDurationChunk& chunk, int voice);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpDurationChunkVoice() = default;
    int m_nOldVoice = -1;
    int m_nNewVoice = -1;
};

class COpDurationChunkPermanentVoice : public COpDurationChunkAtom {
public:
    COpDurationChunkPermanentVoice(IScorePathModel& score, CDurationChunk& chunk, int voice);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpDurationChunkPermanentVoice() = default;
    int m_nOldVoice = -1;
    int m_nNewVoice = -1;
};

// The chunk leaves its event for the given slot of another event. The
// destination is a second path: its measure and the event at level 4.
class COpDurationChunkChangeVe : public COpDurationChunkAtom {
public:
    COpDurationChunkChangeVe(IScorePathModel& score, CDurationChunk& chunk, CVerticalEventChunk& event, int voice);
    // Without undo; false (the chunk back in its old slot) when the
    // destination refuses it.
    static bool Apply(CDurationChunk& chunk, CVerticalEventChunk& event, int voice);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpDurationChunkChangeVe() = default;
    ScorePathIds m_targetIds{};
    int m_nNewVoice = -1;
    int m_nOldVoice = -1;
};

class COpHideDurationChunk : public COpDurationChunkAtom {
public:
    COpHideDurationChunk(IScorePathModel& score, CDurationChunk& chunk, bool hide);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpHideDurationChunk() = default;
    bool m_bOldHidden = false;
    bool m_bNewHidden = false;
};

} // namespace jx
