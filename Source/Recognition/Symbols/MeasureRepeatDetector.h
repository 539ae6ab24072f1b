// The measure-repeat sign (a slash between two dots, centred on a five-line
// stave's middle line) among the symbol pass's boxes: the box is fitted
// between the second and fourth line and its rows are graded against the
// sign's shape, a run that widens and narrows again above and below the
// middle line. The symbol pass has the simile-mark net confirm it.
#pragma once

#include "Geometry.h"

#include <utility>

namespace jx {

class CRleImage;
struct TStaveList;

class CMeasureRepeatDetector {
public:
    // Scores from here on are a sign; below the second bound a weak one.
    static constexpr double kAcceptScore = 0.62;
    static constexpr double kStrongScore = 0.81;

    void Bind(const CRleImage* rle, const TStaveList* staves)
    {
        m_pRle = rle;
        m_pStaves = staves;
    }
    bool Detect(int stave, const CRect& box);
    // Whether a score is accepted, and whether it is weak.
    static bool AcceptScore(double score, bool& weak);
    // The box refined between lines 2 and 4 of m_lines.
    bool FitBox();
    // 0 .. 1: how well the box's rows follow the sign.
    double Score();
    // The run of the row at x with runs shorter than the gap tolerance
    // bridged: 0 black, 1 white, -1 when the runs do not alternate; x and
    // end become the bridged run's start and end.
    int FindRun(int& x, int& end, int row) const;
    // Credit for a run (l, r) against the previous one (pl, pr): widening
    // while the trend is positive, narrowing once it turned.
    double ScoreShift(int n, int pl, int pr, int l, int r, int& trend) const;

    const CRect& Box() const { return m_box; }
    bool IsWeak() const { return m_weak; }
    void SetBox(const CRect& box) { m_box = box; }
    // Lines 2 to 4 (index 1 to 3) of the stave at the box.
    void SetLines(int y1, int y2, int y3)
    {
        m_y1 = y1;
        m_y2 = y2;
        m_y3 = y3;
    }
    void SetTolerances(int gap, int trend, int rows)
    {
        m_gapTolerance = gap;
        m_trendLimit = trend;
        m_barRows = rows;
    }

private:
    struct TRow {
        int n = 0;
        int a = 0, b = 0;     // the first black run
        int a2 = 0, b2 = 0;   // the last
    };
    TRow MeasureRow(int y) const;
    bool IsSpanning(const TRow& row) const { return row.n == 1 && row.a <= m_box.left && row.b >= m_box.right; }
    double BarScore(const TRow& row) const;
    int ColumnCount(int x) const;

    const CRleImage* m_pRle = nullptr;
    const TStaveList* m_pStaves = nullptr;
    CRect m_box;
    int m_y1 = 0, m_y2 = 0, m_y3 = 0;
    int m_gapTolerance = 2;
    int m_trendLimit = 2;
    int m_barRows = 3;
    bool m_weak = false;
};

} // namespace jx
