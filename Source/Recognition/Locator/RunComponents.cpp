#include "Locator/RunComponents.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace jx {

namespace {

// Runs joined into pieces; a piece is named by its first run, so that the
// names come in the order the scan reaches the pieces.
class CRunSets {
public:
    explicit CRunSets(std::size_t count) : m_parent(count) { std::iota(m_parent.begin(), m_parent.end(), 0); }

    std::size_t Find(std::size_t run)
    {
        while (m_parent[run] != run) {
            m_parent[run] = m_parent[m_parent[run]];
            run = m_parent[run];
        }
        return run;
    }

    void Join(std::size_t a, std::size_t b)
    {
        const std::size_t first = Find(a);
        const std::size_t second = Find(b);
        m_parent[std::max(first, second)] = std::min(first, second);
    }

private:
    std::vector<std::size_t> m_parent;
};

} // namespace

std::vector<CRect> ConnectedRunBoxes(const std::vector<TPixelRun>& runs)
{
    CRunSets sets(runs.size());
    // The runs of the row above the current run's row: [above, rowStart).
    std::size_t above = 0;
    std::size_t rowStart = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TPixelRun& run = runs[i];
        if (i == 0 || run.y != runs[i - 1].y) {
            above = i > 0 && run.y == runs[i - 1].y + 1 ? rowStart : i;
            rowStart = i;
        }
        // A run of the row above touches this one, corners included, when
        // neither ends before the other starts. Both rows go left to right,
        // so a run above that ends too early does so for the later runs too.
        while (above < rowStart && runs[above].to < run.from)
            ++above;
        for (std::size_t k = above; k < rowStart && runs[k].from <= run.to; ++k)
            sets.Join(k, i);
    }
    std::vector<CRect> boxes;
    std::vector<std::size_t> boxOf(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TPixelRun& run = runs[i];
        const std::size_t first = sets.Find(i);
        if (first == i) {
            boxOf[i] = boxes.size();
            boxes.emplace_back(run.from, run.y, run.to, run.y + 1);
            continue;
        }
        CRect& box = boxes[boxOf[first]];
        box.left = std::min<LONG>(box.left, run.from);
        box.right = std::max<LONG>(box.right, run.to);
        box.bottom = std::max<LONG>(box.bottom, run.y + 1);
    }
    return boxes;
}

} // namespace jx
