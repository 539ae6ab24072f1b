/*
 * Collects atoms, folds later ones into earlier ones where possible, and plays them forward or
 * builds their reverse. m_atoms owns the atoms and m_mergeCandidates points into them, so an atom
 * may not leave the list while the step lives.
 */
#include "Operations/CMultiOperation.h"

#include "base/Logging.h"

#include <cassert>
#include <typeinfo>

namespace jx {

void CMultiOperation::Add(std::unique_ptr<CAtomOperation> atom)
{
    atom->ForgetTarget();
    if (atom->GetMergeKind() != mergeNever) {
        // Different targets can share a key: hash 2 with kind 5 and hash 1 with kind 36 both give
        // 67. CanMerge therefore decides.
        const std::uint64_t key = static_cast<std::uint64_t>(atom->MergeTargetHash()) * 31u
            + static_cast<std::uint32_t>(atom->GetMergeKind());
        std::vector<CAtomOperation*>& candidates = m_mergeCandidates[key];
        for (auto earlier = candidates.rbegin(); earlier != candidates.rend(); ++earlier) {
            if ((*earlier)->CanMerge(*atom)) {
                (*earlier)->Merge(std::move(atom));
                (*earlier)->ForgetTarget();
                return;
            }
        }
        // The pointer stays valid after the move below, which hands over ownership but not the
        // object's place.
        candidates.push_back(atom.get());
    }
    m_atoms.push_back(std::move(atom));
}

bool CMultiOperation::Do()
{
    for (const auto& atom : m_atoms) {
        if (!atom->Do()) {
            const auto& skipped = *atom;
            LOG(WARNING) << "step skips an operation whose target has gone: " << typeid(skipped).name();
            assert(!"a recorded step lost the target of one of its operations");
        }
        atom->ForgetTarget();
    }
    return true;
}

std::unique_ptr<COperation> CMultiOperation::CreateInverse() const
{
    CString name;
    name.Format("%s - inverted", static_cast<const char*>(m_strName));
    auto inverse = std::make_unique<CMultiOperation>(name);
    for (auto atom = m_atoms.rbegin(); atom != m_atoms.rend(); ++atom) {
        std::unique_ptr<CAtomOperation> undo = (*atom)->CreateAtomInverse();
        undo->ForgetTarget();
        inverse->Add(std::move(undo));
    }
    return inverse;
}

} // namespace jx
