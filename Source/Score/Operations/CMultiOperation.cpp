#include "Operations/CMultiOperation.h"

#include "base/Logging.h"

#include <cassert>
#include <typeinfo>

namespace jx {

void CMultiOperation::Add(std::unique_ptr<CAtomOperation> atom)
{
    atom->ForgetTarget();
    if (atom->GetMergeKind() != mergeNever) {
        for (auto earlier = m_atoms.rbegin(); earlier != m_atoms.rend(); ++earlier) {
            if ((*earlier)->CanMerge(*atom)) {
                (*earlier)->Merge(std::move(atom));
                (*earlier)->ForgetTarget();
                return;
            }
        }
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
