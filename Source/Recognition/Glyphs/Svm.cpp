/*
 * Builds the tree of two-class machines from the catalogue and walks it to a character code. At
 * each node the sign of a linear decision value picks a side, and the walk goes on until that side
 * has no child. The nodes keep pointers into the tables, so the tables must outlive the tree.
 */
#include "Glyphs/Svm.h"

#include "Glyphs/FeatureExtractor.h"
#include "Glyphs/FeatureVector.h"
#include "Glyphs/SvmCatalogue.h"
#include "Glyphs/SvmKernelValues.h"
#include "Glyphs/SvmTables.h"

namespace jx {

CSVM::CSVM(const CSvmTables& tables, int node)
    : m_node(node)
{
    const SvmCatalogueNode& entry = SvmCatalogue()[node];
    if (entry.leftChild >= 0)
        m_left = std::make_unique<CSVM>(tables, entry.leftChild);
    if (entry.rightChild >= 0)
        m_right = std::make_unique<CSVM>(tables, entry.rightChild);
    m_leftLabel = entry.left;
    m_rightLabel = entry.right;
    m_leftClass = entry.leftClass;
    m_rightClass = entry.rightClass;
    m_model = tables.IsLoaded() ? &tables.Model(node) : nullptr;
    m_kernelValues.resize(m_model != nullptr ? static_cast<std::size_t>(m_model->columnStride) : 0);
}

CSVM::~CSVM() = default;

const char* CSVM::GetName() const
{
    return SvmCatalogue()[m_node].name;
}

double CSVM::DecisionValue(const CVector& features)
{
    // Without a model the value is 0, which PredictLabel answers with label[1].
    if (m_model == nullptr)
        return 0;
    SvmKernelValues(m_model->supportVectorColumns, m_model->columnStride, features.GetData(),
                    m_kernelValues.data());
    double f = 0;
    // The work array is padded to the column stride; only its first l entries belong to support
    // vectors.
    for (int i = 0; i < m_model->l; ++i)
        f += m_model->coefficients[i] * m_kernelValues[static_cast<std::size_t>(i)];
    return f - m_model->rho;
}

int CSVM::PredictLabel(const CVector& features)
{
    const SvmCatalogueNode& entry = SvmCatalogue()[m_node];
    return DecisionValue(features) > 0 ? entry.label[0] : entry.label[1];
}

CString CSVM::Classify(const CVector& features)
{
    const bool left = PredictLabel(features) == m_leftClass;
    CSVM* child = left ? m_left.get() : m_right.get();
    if (child != nullptr)
        return child->Classify(features);
    const CString& label = left ? m_leftLabel : m_rightLabel;
    if (label != "*")
        return label;
    // A leaf with labels A and * answers *A when its * side wins.
    return CString("*") + (left ? m_rightLabel : m_leftLabel);
}

CSVM66::CSVM66(const CSvmTables& tables)
    : CSVM(tables, 0)
    , m_usable(tables.IsLoaded())
{
}

} // namespace jx
