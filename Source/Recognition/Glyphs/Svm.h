// The tree of two-class support-vector machines that recognizes text
// characters from their 183 glyph features. Every node points into shared
// constant tables; only its kernel-value work array is its own, so one tree
// serves one thread at a time.
#pragma once

#include "CString.h"

#include <memory>
#include <vector>

namespace jx {

class CSvmTables;
class CVector;
struct SvmModel;

class CSVM {
public:
    // Builds the node at the catalogue index and its whole subtree.
    CSVM(const CSvmTables& tables, int node);
    CSVM(const CSVM&) = delete;
    CSVM& operator=(const CSVM&) = delete;
    virtual ~CSVM();

    // The linear decision value over the node's support vectors.
    double DecisionValue(const CVector& features);
    // The winning class id: label[0] when the decision value is positive.
    int PredictLabel(const CVector& features);
    // The walk from this node: a leaf's character code, or the reject
    // marker "*" followed by the code of the leaf that rejected.
    CString Classify(const CVector& features);

    const char* GetName() const;
    CSVM* GetLeft() const { return m_left.get(); }
    CSVM* GetRight() const { return m_right.get(); }
    const CString& GetLeftLabel() const { return m_leftLabel; }
    const CString& GetRightLabel() const { return m_rightLabel; }

private:
    int m_node;
    std::unique_ptr<CSVM> m_left;
    std::unique_ptr<CSVM> m_right;
    CString m_leftLabel;
    CString m_rightLabel;
    int m_leftClass;
    int m_rightClass;
    const SvmModel* m_model;
    std::vector<double> m_kernelValues;
};

// The root of the character tree; constructing it builds all 133 nodes.
class CSVM66 : public CSVM {
public:
    explicit CSVM66(const CSvmTables& tables);
    bool IsUsable() const { return m_usable; }

private:
    bool m_usable;
};

} // namespace jx
