// Connected dark objects of a rectangle of the page, found column by column:
// every column becomes vertical runs of dark pixels, and runs of neighbouring
// columns that touch (corners included) join into one object.
#pragma once

#include "vantor/RecogTask.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vantor {

// First row in the low half, last row (inclusive) in the high half.
using VerRun = std::uint64_t;

inline VerRun MakeVerRun(std::int32_t first, std::int32_t last)
{
    return static_cast<std::uint32_t>(first) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(last)) << 32);
}
inline std::int32_t VerRunFirst(VerRun run) { return static_cast<std::int32_t>(run & 0xFFFFFFFFu); }
inline std::int32_t VerRunLast(VerRun run) { return static_cast<std::int32_t>(run >> 32); }

// Runs per column, each column's list sorted by first row.
struct VerObject {
    std::map<std::uint32_t, std::vector<VerRun>> columns;

    Rect GetBoundingBox() const;
};

class VerScanner : public RecogTask {
public:
    // An all-zero rectangle scans the whole page.
    VerScanner(std::shared_ptr<Image> page, const Rect& rect);

    bool Run() override;

    // The objects of the last run in output order; callers move them out.
    std::vector<std::shared_ptr<VerObject>>& Objects() { return m_objects; }

private:
    void BuildColumnRuns();
    void BuildObjects();

    Rect m_rect;
    std::vector<std::vector<VerRun>> m_columns;
    std::vector<std::shared_ptr<VerObject>> m_objects;
};

} // namespace vantor
