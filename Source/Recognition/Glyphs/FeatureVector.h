// A vector of glyph features (whole numbers held as doubles).
#pragma once

#include "CObject.h"

#include <vector>

namespace jx {

class CVector : public CObject {
public:
    CVector() = default;
    explicit CVector(int n) : m_elements(static_cast<std::size_t>(n > 0 ? n : 0), 0.0) {}
    CVector(const CVector& other) = default;
    CVector& operator=(const CVector& other) = default;
    ~CVector() override = default;

    int GetSize() const { return static_cast<int>(m_elements.size()); }
    // No bounds test: the index must lie in [0, size).
    double GetAt(int i) const { return m_elements[static_cast<std::size_t>(i)]; }
    void SetAt(int i, double v) { m_elements[static_cast<std::size_t>(i)] = v; }
    const double* GetData() const { return m_elements.data(); }

private:
    std::vector<double> m_elements;
};

} // namespace jx
