// Undo steps on a chord's own values: its stem height (the steps of one
// drag merge) and its articulation record.
#pragma once

#include "Items/CStemArticulations.h"
#include "Operations/COpDurationChunk.h"

namespace jx {

class CStemChunk;

class COpStemHeight : public COpDurationChunkAtom {
public:
    COpStemHeight(IScorePathModel& score, CStemChunk& chord, std::int32_t height);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;
    bool CanMerge(const COperation& next) const override;
    bool Merge(std::unique_ptr<COperation> next) override;

private:
    COpStemHeight() = default;
    std::int32_t m_nNewHeight = 0;
    std::int32_t m_nOldHeight = 0;
};

class COpStemArticulationChg : public COpDurationChunkAtom {
public:
    COpStemArticulationChg(IScorePathModel& score, CStemChunk& chord, const CStemArticulations& articulations);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpStemArticulationChg() = default;
    CStemArticulations m_new;
    CStemArticulations m_old;
};

} // namespace jx
