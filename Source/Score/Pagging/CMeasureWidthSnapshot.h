// The laid-out widths of a part's systems, line by line, with the room each
// line had, so that after a change of the room on the page (formats, an
// indent, a deleted part) every system gets back the same share of its new
// line instead of being stretched evenly. Callers construct it, Capture,
// make their change, Apply within the same transaction and drop it.
#pragma once

#include <cstdint>
#include <vector>

namespace jx {

class CEditTransaction;
class CPart;
class CProgressInterface;
class CSystemManager;
class IScorePartPages;

class CMeasureWidthSnapshot {
public:
    struct TLineWidths {
        std::int32_t available = 0;
        std::vector<std::int32_t> widths;
    };

    // The pages are where the part is paginated (the view's layout).
    CMeasureWidthSnapshot(CProgressInterface* progress, CPart* part, IScorePartPages& pages);
    ~CMeasureWidthSnapshot() { Clear(); }
    CMeasureWidthSnapshot(const CMeasureWidthSnapshot&) = delete;
    CMeasureWidthSnapshot& operator=(const CMeasureWidthSnapshot&) = delete;

    void Clear() { m_lines.clear(); }
    // Records every line of the part's pages, after paginating the part
    // again when asked.
    void Capture(bool relayoutFirst);
    // Line by line, the part paginated again each time, every recorded
    // system gets the width new room / recorded room × recorded width. A
    // line that had no room is skipped; a system no longer on any page ends
    // the apply.
    void Apply(CEditTransaction& transaction);
    const std::vector<TLineWidths>& GetLines() const { return m_lines; }

private:
    void Paginate();

    CProgressInterface* m_pProgress;
    CPart* m_pPart;
    CSystemManager* m_pSystems;
    IScorePartPages& m_pages;
    std::vector<TLineWidths> m_lines;
};

} // namespace jx
