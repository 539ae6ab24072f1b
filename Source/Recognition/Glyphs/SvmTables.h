// The trained numbers of the character tree: one linear two-class model per
// catalogue node and the range table of accepted feature values. Built-in
// tables are read once from the program's resources and shared, read-only,
// by every thread; each tree only points into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jx {

struct SvmModel {
    int l = 0;                      // support vectors
    int label[2] = {};              // label[0] wins for a positive decision
    int nSV[2] = {};                // per class, summing to l
    double rho = 0;
    // The support vectors feature by feature: 183 rows of `columnStride`
    // (l rounded up to a multiple of 8, zeros past l), so that one feature
    // is multiplied into every vector's kernel value in one pass.
    const double* supportVectorColumns = nullptr;
    int columnStride = 0;
    const double* coefficients = nullptr;    // l
};

inline constexpr int kSvmRangeRows = 133;

class CSvmTables {
public:
    CSvmTables() = default;
    CSvmTables(CSvmTables&&) = default;
    CSvmTables& operator=(CSvmTables&&) = default;
    CSvmTables(const CSvmTables&) = delete;
    CSvmTables& operator=(const CSvmTables&) = delete;

    // Reads the models (per node in catalogue order: int32 l, int32 label[2],
    // int32 nSV[2], double rho, l x 183 double support vectors, l double
    // coefficients; little-endian, packed) and the range table (133 rows of
    // 183 int32). A table that does not fit leaves the set unloaded with
    // the reason in GetError.
    static CSvmTables Read(const char* models, std::size_t modelBytes, const char* ranges,
                           std::size_t rangeBytes);
    bool IsLoaded() const { return m_error.empty(); }
    const std::string& GetError() const { return m_error; }
    const SvmModel& Model(int node) const { return m_models[static_cast<std::size_t>(node)]; }
    // Row 2k and 2k + 1: lowest and highest accepted values of class k; row
    // 132: the features' nominal maxima.
    const std::int32_t* RangeRow(int row) const { return m_ranges.data() + static_cast<std::ptrdiff_t>(row) * 183; }

private:
    std::string m_error = "no glyph tables";
    std::vector<SvmModel> m_models;
    std::vector<double> m_numbers;
    std::vector<std::int32_t> m_ranges;
};

// The tables built into the program, read on first use.
const CSvmTables& GetBuiltInSvmTables();

} // namespace jx
