// One undo step: the atoms of one user action in the order they were
// performed. Undo performs the step's inverse, which takes the atoms back
// from the last to the first; redo performs the step again. Steps never
// merge with each other.
#pragma once

#include "Operations/COperation.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace jx {

class CMultiOperation : public COperation {
public:
    using COperation::COperation;

    // Forgets the atom's target, then merges it into the latest earlier atom
    // that can take it in (other atoms may lie between), or appends it.
    void Add(std::unique_ptr<CAtomOperation> atom);
    int GetCount() const { return static_cast<int>(m_atoms.size()); }
    const CAtomOperation& GetAt(int index) const { return *m_atoms.at(static_cast<std::size_t>(index)); }

    // Every atom in order, each forgetting its target after. An atom whose
    // target has gone is skipped (logged, and asserted in debug builds,
    // since a recorded step should always find its targets); the others
    // still apply. Always true.
    bool Do() override;
    // A step "<name> - inverted" of the atoms' inverses, last atom first.
    std::unique_ptr<COperation> CreateInverse() const override;

private:
    std::vector<std::unique_ptr<CAtomOperation>> m_atoms;
    // The atoms that may still take a later one in, by merge kind and target:
    // only atoms of one kind and one target merge, so a long step finds its
    // candidates without looking at every earlier atom.
    std::unordered_map<std::uint64_t, std::vector<CAtomOperation*>> m_mergeCandidates;
};

} // namespace jx
