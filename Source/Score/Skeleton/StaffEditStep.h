// A named step of a staff edit. Inside a caller's open step it nests (and
// so joins that step); without an open step the edit is made directly and
// no step is opened, as every other editing method here does.
#pragma once

#include "Operations/CEditTransaction.h"

namespace jx {

constexpr UINT kIdsDeleteStaff = 44004;
constexpr UINT kIdsInsertClef = 44070;
constexpr UINT kIdsChangeControllerValue = 44147;
constexpr UINT kIdsChangeDrumSet = 44160;

class StaffEditStep {
public:
    StaffEditStep(CEditTransaction& transaction, UINT nameId)
        : m_transaction(transaction), m_bOpened(transaction.IsStepOpen())
    {
        if (m_bOpened)
            m_transaction.Begin(nameId);
    }
    ~StaffEditStep()
    {
        if (m_bOpened && m_transaction.IsStepOpen())
            m_transaction.End();
    }
    StaffEditStep(const StaffEditStep&) = delete;
    StaffEditStep& operator=(const StaffEditStep&) = delete;

private:
    CEditTransaction& m_transaction;
    bool m_bOpened;
};

} // namespace jx
