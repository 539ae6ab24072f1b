// A small score for the operation tests: parts with staves and systems,
// one measure per staff and system, test chunks in the measures. It answers
// object paths as the score does, and dumps itself canonically.
#pragma once

#include "Core/IScorePathModel.h"
#include "Operations/CScoreAtomOperation.h"
#include "Support/ScoreTestObjects.h"

#include <memory>
#include <string>
#include <vector>

namespace jx {
class CEditTransaction;
class CScoreDocumentCore;
}

namespace jx::test {

class CTestPart;
class CTestStaff;
class CTestSystem;

class CTestMeasure : public CScoreObject {
public:
    CTestMeasure(ScoreId id, CTestSystem* system, CTestStaff* staff)
        : CScoreObject(MakeScoreTag("meas"), id), system(system), staff(staff) {}
    CTestSystem* system;
    CTestStaff* staff;
    std::vector<std::unique_ptr<CTestChunk>> chunks;
};

class CTestStaff : public CScoreObject {
public:
    CTestStaff(ScoreId id, CTestPart* part) : CScoreObject(MakeScoreTag("staf"), id), part(part) {}
    CTestPart* part;
};

class CTestSystem : public CScoreObject {
public:
    CTestSystem(ScoreId id, CTestPart* part) : CScoreObject(MakeScoreTag("syst"), id), part(part) {}
    CTestPart* part;
    std::vector<std::unique_ptr<CTestMeasure>> measures;   // one per staff
};

class CTestPart : public CScoreObject {
public:
    explicit CTestPart(ScoreId id) : CScoreObject(MakeScoreTag("part"), id) {}
    std::vector<std::unique_ptr<CTestStaff>> staves;
    std::vector<std::unique_ptr<CTestSystem>> systems;
};

class CTestScoreModel : public IScorePathModel {
public:
    // One part of the given staves and systems, each measure holding
    // chunksPerMeasure chunks, each chunk one child; ids from the document.
    CTestScoreModel(CScoreDocumentCore& document, int staves, int systems, int chunksPerMeasure);

    CScoreObject* FindPart(ScoreId id) override;
    CScoreObject* FindSystem(CScoreObject& part, ScoreId id) override;
    CScoreObject* FindStaff(CScoreObject& part, ScoreId id) override;
    CScoreObject* FindMeasure(CScoreObject& system, ScoreId id) override;
    CChunk* FindChunk(CScoreObject& measure, ScoreId id) override;
    CScoreObject* GetMeasureStaff(CScoreObject& measure) override;
    CScoreObject* GetMeasureSystem(CScoreObject& measure) override;
    CScoreObject* GetStaffPart(CScoreObject& staff) override;
    CScoreObject* GetSystemPart(CScoreObject& system) override;

    CTestMeasure& Measure(int system, int staff);
    CTestChunk& Chunk(int system, int staff, int index);

    // Every object in tree order, its id replaced by its place in that order
    // and every value shown: two models dump alike when they hold the same.
    std::string Dump() const;

    std::vector<std::unique_ptr<CTestPart>> parts;
};

// Sets a test chunk's value (of a chunk in a measure, or of its child at
// depth 2). Merges as a move: a later change of the same target that starts
// where this one ended.
class COpTestChunkValue : public CScoreAtomOperation {
public:
    COpTestChunkValue(CTestScoreModel& score, CTestChunk& chunk, std::uint16_t value);
    COpTestChunkValue(CTestScoreModel& score, CTestChunk& chunk, CTestChunk& child, std::uint16_t value);

    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
    bool CanMerge(const COperation& next) const override;
    bool Merge(std::unique_ptr<COperation> next) override;

    std::uint16_t oldValue = 0;
    std::uint16_t newValue = 0;

private:
    COpTestChunkValue() = default;
    CTestChunk* Target() const;
};

// Inserts a chunk with a given id and value into a measure; its inverse
// removes it again, and the removal's inverse re-creates it under its id.
class COpTestChunkInsert : public CScoreAtomOperation {
public:
    COpTestChunkInsert(CTestScoreModel& score, CTestMeasure& measure, ScoreId id, std::uint16_t value, bool insert);

    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpTestChunkInsert() = default;
    ScoreId m_nChunkId = kNoScoreId;
    std::uint16_t m_nValue = 0;
    bool m_bInsert = true;
};

} // namespace jx::test
