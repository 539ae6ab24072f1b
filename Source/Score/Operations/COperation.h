// Undoable changes. An atom operation makes one change to one target: it
// performs itself (Do) and builds the operation that takes the change back
// (CreateInverse). A step (CMultiOperation) holds the atoms of one user
// action. Consecutive changes of one kind to one target merge into one atom
// within a step, so that a drag of fifty mouse moves is one atom.
//
// An operation keeps no object pointer from one performance to the next: it
// records the ids of its target's path and looks them up again (see
// CScoreAtomOperation).
#pragma once

#include "CString.h"

#include <cstdint>
#include <memory>

namespace jx {

class CScoreDocumentCore;

class COperation {
public:
    COperation() = default;
    // For steps: the text id of their display name.
    explicit COperation(UINT nameId) : m_nNameId(nameId) {}
    // For inverse steps.
    explicit COperation(const CString& name) : m_strName(name) {}
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;
    virtual ~COperation();

    // A new operation, owned by the caller, that undoes this one; built from
    // recorded ids and values only.
    virtual std::unique_ptr<COperation> CreateInverse() const = 0;
    // Performs the operation on the model as it is now; false, changing
    // nothing, when the target cannot be found.
    virtual bool Do() = 0;
    // Whether this atom can take in next, an atom performed later in the
    // same step. Never for the base.
    virtual bool CanMerge(const COperation& next) const;
    // Takes next's final value; next is deleted. Only called after CanMerge.
    virtual bool Merge(std::unique_ptr<COperation> next);
    // Drops cached target objects: the next Do looks its path up again.
    virtual void ForgetTarget();

    const CString& GetName() const { return m_strName; }
    UINT GetNameId() const { return m_nNameId; }
    std::int32_t GetMergeKind() const { return m_nMergeKind; }

protected:
    CString m_strName;
    UINT m_nNameId = 0;
    // 0 never merges; atoms merge only with atoms of the same kind.
    std::int32_t m_nMergeKind = 0;
};

// Merge kinds of the atoms that merge.
enum OperationMergeKind : std::int32_t {
    mergeNever = 0,
    mergeMeasureChunkMove = 1,
    mergeSystemResize = 2,
    mergeStemHeight = 4,
    mergeBasePitch = 5,
    mergeSpanPoint = 6,
    mergeSpanProperty = 7,
    mergeNoteParam = 8,
};

// One change of one target.
class CAtomOperation : public COperation {
public:
    using COperation::COperation;

    // Takes from the document what the atom works on.
    virtual void SetContext(CScoreDocumentCore* document) = 0;
    // Both merge kinds equal and not 0; derived classes also compare targets.
    virtual bool SameTarget(const CAtomOperation& other) const;
    // Equal for any two atoms of the same target, so that a step looks for
    // an atom to merge with only among those; the base has one for all.
    virtual std::size_t MergeTargetHash() const { return 0; }

    std::unique_ptr<COperation> CreateInverse() const final;
    // The inverse as an atom, so that steps can hold it.
    virtual std::unique_ptr<CAtomOperation> CreateAtomInverse() const = 0;
};

} // namespace jx
