// The stave lines of a page as the column runs that draw them: per stave
// and line, in increasing x, the black run each column has where the line
// passes. The neural candidates paint these runs out to cut a symbol free
// of the lines and paint back the ones a symbol covers.
#pragma once

#include "Locator/RectHelpers.h"

#include <vector>

namespace jx {

class CLocPage;
class CRleImage;
struct TStaveInfo;

class CStaveLineRuns {
public:
    // A range [first, end) of the runs of one line of one stave.
    struct TRange {
        int stave = 0;
        int line = 0;
        int first = 0;
        int end = 0;
    };

    explicit CStaveLineRuns(const CLocPage* page) : m_pPage(page) {}

    // The runs of every line of every stave of the locator, traced through
    // the image along the line's measured rows.
    void Collect(const CRleImage& image);
    // The runs of one line traced between the measurement columns of a
    // stave (the locator not asked); a is half the line spacing.
    static void TraceLine(const CRleImage& image, const TStaveInfo& stave, int line, std::vector<TXYWHRect>& out);

    bool IsEmpty() const;
    int GetStaveCount() const { return static_cast<int>(m_runs.size()); }
    const std::vector<TXYWHRect>& Runs(int stave, int line) const
    {
        return m_runs[static_cast<std::size_t>(stave)][static_cast<std::size_t>(line)];
    }
    // For every stave and line, the consecutive runs that overlap the
    // rectangle.
    void RunsInRect(const TXYWHRect& rect, std::vector<TRange>& out) const;

private:
    // The column runs from (x0, y0) to the column before x1, following the
    // straight line to (x1, y1).
    static void TraceSegment(const CRleImage& image, int x0, int y0, int x1, int y1, int a,
                             std::vector<TXYWHRect>& out);

    const CLocPage* m_pPage;
    std::vector<std::vector<std::vector<TXYWHRect>>> m_runs;
};

} // namespace jx
