/*
 * Supplies the defaults for operations, under which nothing merges and there is no cached target
 * to forget.
 */
#include "Operations/COperation.h"

namespace jx {

COperation::~COperation() = default;

bool COperation::CanMerge(const COperation&) const
{
    return false;
}

bool COperation::Merge(std::unique_ptr<COperation>)
{
    return false;
}

void COperation::ForgetTarget() {}

bool CAtomOperation::SameTarget(const CAtomOperation& other) const
{
    // Two atoms of kind mergeNever do not match, although their kinds are equal.
    return m_nMergeKind != mergeNever && m_nMergeKind == other.m_nMergeKind;
}

std::unique_ptr<COperation> CAtomOperation::CreateInverse() const
{
    return CreateAtomInverse();
}

} // namespace jx
