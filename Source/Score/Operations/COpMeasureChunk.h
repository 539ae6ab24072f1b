// Undo steps on the items of a measure: moving one to another position or
// measure, hiding it, changing its pitch word, and putting a simply placed
// symbol in or taking it out. Each atom names its item by the measure's path
// and the item's id, never by pointer.
#pragma once

#include "Operations/CScoreAtomOperation.h"

#include <utility>
#include <vector>

namespace jx {

// Names of the undo steps.
constexpr UINT kIdsDeleteSymbol = 44040;
constexpr UINT kIdsChangeChunkVisibility = 44115;

class CChunkTagTable;
class CMeasure;
class CMeasureChunk;

// Base of the atoms that work on one item of a measure.

class COpMeasureChunkAtom : public CScoreAtomOperation {
protected:
    COpMeasureChunkAtom() = default;
    COpMeasureChunkAtom(IScorePathModel& score, CMeasureChunk& chunk);
    // The item as the path finds it now; null when it is gone.
    CMeasureChunk* ResolveChunk();
};

// A new position; the measure keeps its list in order, and undo gives the
// item back its place among the items at its old position. Moves of one
// drag merge into one atom.
class COpMeasureChunkMove : public COpMeasureChunkAtom {
public:
    COpMeasureChunkMove(IScorePathModel& score, CMeasureChunk& chunk, std::int32_t position);
    // Without undo: the position, then the measure re-sorts its list; a
    // rank of 0 or more puts the item at that place among the items there.
    static void Apply(CMeasureChunk& chunk, std::int32_t position, int rank = -1);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
    bool CanMerge(const COperation& next) const override;
    bool Merge(std::unique_ptr<COperation> next) override;

private:
    COpMeasureChunkMove() = default;
    std::int32_t m_nOldPosition = 0;
    std::int32_t m_nNewPosition = 0;
    // Places among the items at the old and the new position; -1 unknown.
    int m_nOldRank = -1;
    int m_nNewRank = -1;
};

// One value of an item changed from an old to a new one; the inverse swaps
// the two. `Derived` supplies `static bool Set(CMeasureChunk&, const Value&)`,
// which answers false when the item cannot take the value.
template <class Derived, class Value>
class COpMeasureChunkValue : public COpMeasureChunkAtom {
public:
    bool Do() override
    {
        CMeasureChunk* chunk = ResolveChunk();
        return chunk && Derived::Set(*chunk, m_newValue);
    }

    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override
    {
        std::unique_ptr<Derived> inverse(new Derived());
        CopyPathTo(*inverse);
        inverse->m_oldValue = m_newValue;
        inverse->m_newValue = m_oldValue;
        return inverse;
    }

protected:
    COpMeasureChunkValue() = default;
    COpMeasureChunkValue(IScorePathModel& score, CMeasureChunk& chunk, Value oldValue, Value newValue)
        : COpMeasureChunkAtom(score, chunk), m_oldValue(std::move(oldValue)), m_newValue(std::move(newValue))
    {
    }

    Value m_oldValue{};
    Value m_newValue{};
};

class COpHideChunk : public COpMeasureChunkValue<COpHideChunk, bool> {
public:
    COpHideChunk(IScorePathModel& score, CMeasureChunk& chunk, bool hide);
    static bool Set(CMeasureChunk& chunk, const bool& hidden);

private:
    friend class COpMeasureChunkValue<COpHideChunk, bool>;
    COpHideChunk() = default;
};

// The pitch word of a pitch-placed item.
class COpMeasureChunkSimplePosPitch : public COpMeasureChunkValue<COpMeasureChunkSimplePosPitch, std::int32_t> {
public:
    COpMeasureChunkSimplePosPitch(IScorePathModel& score, CMeasureChunk& chunk, std::int32_t pitch);
    static bool Set(CMeasureChunk& chunk, const std::int32_t& pitch);

private:
    friend class COpMeasureChunkValue<COpMeasureChunkSimplePosPitch, std::int32_t>;
    COpMeasureChunkSimplePosPitch() = default;
};

// The custom text of a symbol.
class COpMeasureChunkSetUncommonName : public COpMeasureChunkValue<COpMeasureChunkSetUncommonName, CString> {
public:
    COpMeasureChunkSetUncommonName(IScorePathModel& score, CMeasureChunk& chunk, const CString& name);
    static bool Set(CMeasureChunk& chunk, const CString& name);

private:
    friend class COpMeasureChunkValue<COpMeasureChunkSetUncommonName, CString>;
    COpMeasureChunkSetUncommonName() = default;
};

// The item leaves its measure for another one, keeping its position.
class COpMeasureChunkChangeMeasure : public COpMeasureChunkAtom {
public:
    COpMeasureChunkChangeMeasure(IScorePathModel& score, CMeasureChunk& chunk, CMeasure& measure);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpMeasureChunkChangeMeasure() = default;
    ScorePathIds m_targetIds{};
};

// A new simply placed symbol of the tag's class, made through the tag
// table, with the given id, kind and position and the class's own pitch.
class COpSimpleMeasureChunkIns : public CScoreAtomOperation {
public:
    COpSimpleMeasureChunkIns(IScorePathModel& score, CMeasure& measure, std::uint32_t tag, std::uint16_t kind,
                             ScoreId id, std::int32_t position);
    // Without undo; null when the tag has no simple symbol class.
    static CMeasureChunk* Apply(CMeasure& measure, std::uint32_t tag, std::uint16_t kind, ScoreId id,
                                std::int32_t position, const CChunkTagTable& table);
    // Also the document's tag table.
    void SetContext(CScoreDocumentCore* document) override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpSimpleMeasureChunkDel;   // builds it as its inverse
    COpSimpleMeasureChunkIns() = default;
    const CChunkTagTable* m_pTable = nullptr;
    std::uint32_t m_nTag = 0;
    std::uint16_t m_nKind = 0;
    ScoreId m_nChunkId = kNoScoreId;
    std::int32_t m_nPosition = 0;
    // Among the symbols of its position; a new one goes after them.
    std::size_t m_nRank = kLastAtPosition;
};

// The symbol leaves its measure and is deleted. Its pitch and hidden flag
// are for the caller to record first; the inverse makes it again from tag,
// kind, id and position.
class COpSimpleMeasureChunkDel : public COpMeasureChunkAtom {
public:
    COpSimpleMeasureChunkDel(IScorePathModel& score, CMeasureChunk& chunk);
    // Also the document's tag table, which the inverse makes the item again through.
    void SetContext(CScoreDocumentCore* document) override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpSimpleMeasureChunkIns;   // builds it as its inverse
    COpSimpleMeasureChunkDel() = default;
    const CChunkTagTable* m_pTable = nullptr;
    std::uint32_t m_nTag = 0;
    std::uint16_t m_nKind = 0;
    std::int32_t m_nPosition = 0;
    std::size_t m_nRank = 0;
};

// A new item of the tag's class with the given id at the position, made
// through the document's tag table; as the inverse of a deletion the item is
// read back from its record, with everything it owned.
class COpMeasureChunkIns : public CScoreAtomOperation {
public:
    COpMeasureChunkIns(IScorePathModel& score, CMeasure& measure, std::uint32_t tag, std::int32_t position,
                       ScoreId id, std::int32_t param);
    // Without undo; null when the tag has no measure item class or the id is taken.
    static CMeasureChunk* Apply(CMeasure& measure, std::uint32_t tag, std::int32_t position, ScoreId id,
                                const CChunkTagTable& table);
    void SetContext(CScoreDocumentCore* document) override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpMeasureChunkDel;   // builds it as its inverse
    COpMeasureChunkIns() = default;
    CMeasureChunk* ReadBack(CMeasure& measure, const CChunkTagTable& table) const;
    const CChunkTagTable* m_pTable = nullptr;
    std::uint32_t m_nTag = 0;
    std::int32_t m_nPosition = 0;
    ScoreId m_nChunkId = kNoScoreId;
    std::int32_t m_nParam = 0;
    std::vector<std::uint8_t> m_record;
    // Among the items of its position; a new item goes after them.
    std::size_t m_nRank = kLastAtPosition;
};

// The item leaves its measure and is deleted; its record (with what it
// owns) is kept for the inverse.
class COpMeasureChunkDel : public COpMeasureChunkAtom {
public:
    COpMeasureChunkDel(IScorePathModel& score, CMeasureChunk& chunk);
    void SetContext(CScoreDocumentCore* document) override;
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpMeasureChunkIns;   // builds it as its inverse
    COpMeasureChunkDel() = default;
    const CChunkTagTable* m_pTable = nullptr;
    std::uint32_t m_nTag = 0;
    std::int32_t m_nPosition = 0;
    std::vector<std::uint8_t> m_record;
    std::size_t m_nRank = 0;
};

} // namespace jx
