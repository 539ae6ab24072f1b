// One numbered parameter of a barline (kind, hidden, break mode, repeat
// count). The path holds the barline's part; the barline's id stands at the
// chunk level and is looked up in the part.
#pragma once

#include "Operations/CScoreAtomOperation.h"

namespace jx {

class CBarlineChunk;

class COpBarlineParam : public CScoreAtomOperation {
public:
    COpBarlineParam(CBarlineChunk& barline, int index, std::int32_t value);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpBarlineParam() = default;
    std::int32_t m_nOldValue = 0;
    std::int32_t m_nNewValue = 0;
    std::int32_t m_nIndex = 0;
};

} // namespace jx
