#include "Symbols/MeasureRepeatDetector.h"

#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

struct TRun {
    int left;
    int right;
};

double FirstRowScore(int n) { return n == 0 ? 0 : n <= 2 ? 1 : 0.25; }

// How a run sits under the previous one: centred inside it, and its edges
// drawn in.
double PlacementScore(TRun run, TRun previous)
{
    // Each edge earns most by moving left, as a slash does on its way down. Under a run 10 to 20,
    // a run 8 to 18 scores 1, an unchanged one 0.75 and one at 12 to 22 only 0.5.
    double score = previous.left < (run.left + run.right) / 2 && (run.left + run.right) / 2 < previous.right ? 0.5 : 0;
    score += run.left < previous.left ? 0.25 : run.left == previous.left ? 0.125 : 0;
    score += run.right < previous.right ? 0.25 : run.right == previous.right ? 0.125 : 0;
    return score;
}

} // namespace

bool CMeasureRepeatDetector::AcceptScore(double score, bool& weak)
{
    // Both bounds are inclusive: 0.62 is accepted as weak, 0.81 as strong. On rejection weak keeps
    // its old value, so it means something only after true.
    if (score < kAcceptScore)
        return false;
    weak = score < kStrongScore;
    return true;
}

bool CMeasureRepeatDetector::Detect(int stave, const CRect& box)
{
    m_box = box;
    if (m_pStaves == nullptr || m_pRle == nullptr || stave < 0 || stave >= TStaveList::kMaxStaves
        || stave >= m_pStaves->count)
        return false;
    const TStaveInfo& info = m_pStaves->staves[static_cast<std::size_t>(stave)];
    if (info.columns[0].lineCount != 5)
        return false;
    const TStaveLines lines = StaveLinesAt(info, box.left);
    SetLines(lines.y[1], lines.y[2], lines.y[3]);
    // The sign stays between the second and the fourth line.
    const int c = static_cast<int>((m_y3 - m_y1) * 0.15);
    if (box.top < m_y1 - c || box.bottom > m_y3 + c)
        return false;
    // The fit comes first because Score reads the box edges it leaves behind.
    return FitBox() && AcceptScore(Score(), m_weak);
}

int CMeasureRepeatDetector::ColumnCount(int x) const
{
    // Counts over the box's current height, so top and bottom must be fitted before the sides are
    // walked.
    return m_pRle->CountColumnsBlack(x, m_box.top, 1, std::max(m_box.Height(), 0), nullptr);
}

bool CMeasureRepeatDetector::FitBox()
{
    const int h = m_y3 - m_y1, f = h / 4;
    if (m_pRle == nullptr || h <= 0)
        return false;
    // Top and bottom: the first rows from lines 2 and 4 inwards that are
    // not a stave line across the whole box.
    std::vector<std::int16_t> rows(static_cast<std::size_t>(h), 0);
    int minimum = 0, maximum = 0, average = 0;
    m_pRle->GetRowProfile({static_cast<std::int16_t>(m_box.left), static_cast<std::int16_t>(m_y1),
                           static_cast<std::int16_t>(m_box.right), static_cast<std::int16_t>(m_y3)},
                          minimum, maximum, average, rows.data(), m_pRle->RowData());
    // A row at least nine tenths black across the box counts as stave line.
    const int e = static_cast<int>(0.9 * m_box.Width());
    for (int y = m_y1; y < m_y3; ++y)
        if (rows[static_cast<std::size_t>(y - m_y1)] < e) {
            if (y - m_y1 > f)
                return false;
            m_box.top = y;
            break;
        }
    // The profile holds the rows from line 2 on only.
    for (int y = m_y3 - 1; y > std::max(m_box.top, m_y1 - 1); --y)
        if (rows[static_cast<std::size_t>(y - m_y1)] < e) {
            if (y < m_y3 - f)
                return false;
            m_box.bottom = y;
            break;
        }

    // Left and right: out to where the column counts settle for a while.
    const int patience = static_cast<int>((h / 2) * 0.5);
    // The edge moves to each change in the count, and the walk ends after `patience` columns
    // without one, 10 for h = 40. Changes of one pixel are ignored on this side.
    int t = ColumnCount(m_box.left);
    int left = patience;
    for (int x = m_box.left - 1; x >= 0 && left > 0; --x) {
        const int count = ColumnCount(x);
        if (std::abs(count - t) > 1) {
            m_box.left = x + 1;
            t = count;
            left = patience;
        } else {
            --left;
        }
    }
    left = patience;
    for (int x = m_box.right + 1; x < m_pRle->GetWidth() && left > 0; ++x) {
        const int count = ColumnCount(x);
        if (count != t) {
            m_box.right = x - 1;
            t = count;
            left = patience;
        } else {
            --left;
        }
    }
    return m_box.Width() > (h / 2) * 0.75 && m_box.Height() > h / 2 && m_box.top < m_y1 + f
           && m_box.bottom > m_y3 - f;
}

int CMeasureRepeatDetector::FindRun(int& x, int& end, int row) const
{
    const int width = m_pRle->GetWidth();
    // A row past the page's edge (a turned page's sign) has no runs: the
    // image answers an empty one there, which the bridging below would
    // take again and again.
    if (row < 0 || row >= m_pRle->GetHeight())
        return -1;
    int colour = m_pRle->GetRowRun(x, end, row);
    // Short runs at the start are dropped, not bridged: the result begins at the first run that is
    // long enough.
    while (end - x < m_gapTolerance && end < width) {
        x = end;
        colour = m_pRle->GetRowRun(x, end, row);
    }
    // A short run is swallowed together with the run after it. With a tolerance of 2, black 10 to
    // 16, white 16 to 17 and black 17 to 21 become one black run 10 to 21.
    while (end < width) {
        int from = end, to = 0;
        m_pRle->GetRowRun(from, to, row);
        if (to - from >= m_gapTolerance)
            break;
        if (to >= width)
            return -1;
        from = to;
        if (m_pRle->GetRowRun(from, to, row) != colour)
            return -1;
        end = to;
    }
    return colour;
}

CMeasureRepeatDetector::TRow CMeasureRepeatDetector::MeasureRow(int y) const
{
    // Stays at n = 0 when no black run starts left of the box's right edge or the first runs
    // cannot be bridged.
    TRow row;
    const int width = m_pRle->GetWidth();
    int x = std::max(m_box.left, 0), end = 0;
    if (x >= width)
        return row;
    int colour = FindRun(x, end, y);
    if (colour == 1 && end < m_box.right && end < width) {
        x = end;
        colour = FindRun(x, end, y);
        if (x > m_box.right)
            return row;
    }
    if (colour != 0 || x >= m_box.right)
        return row;
    row.n = 1;
    row.a = row.a2 = x;
    row.b = row.b2 = end;
    // Further black runs, the gaps between them bridged as FindRun does.
    while (end < width) {
        x = end;
        // A failure from here on keeps the runs already counted.
        if (FindRun(x, end, y) != 1 || end >= width)
            break;
        x = end;
        if (FindRun(x, end, y) != 0 || x >= m_box.right)
            break;
        ++row.n;
        row.a2 = x;
        row.b2 = end;
    }
    return row;
}

double CMeasureRepeatDetector::BarScore(const TRow& row) const
{
    if (row.n == 0)
        return 0;
    if (row.n >= 2)
        return 0.25;
    if (IsSpanning(row))
        return 1;
    // A lone run touching just one side is a broken bar; one touching neither earns nothing.
    return row.a <= m_box.left || row.b >= m_box.right ? 0.25 : 0;
}

double CMeasureRepeatDetector::ScoreShift(int n, int pl, int pr, int l, int r, int& trend) const
{
    int h = trend;
    const int L = m_trendLimit;
    // An empty row is right only once the dot has narrowed for long enough, that is, after it has
    // closed.
    if (n == 0)
        return h <= -L ? 1 : 0;
    double f = n == 2 ? 0.25 : 0;
    if (pl < (l + r) / 2 && (l + r) / 2 < pr)
        f += 0.25;
    // With a limit of 2, a dot growing from 20-24 to 19-25 and 18-26 takes the trend from 1 to 3.
    // A next row of 19-25 turns it to -1, and the narrowing step below makes it -2, so an empty
    // row after that scores 1.
    if (h >= L && (l > pl || r < pr))
        h = trend = -1;
    if (h > 0) {
        // Widening: both edges move out or hold.
        double credit = 0;
        bool reset = false;
        // A held edge earns half credit until the trend reaches the limit, then full credit, since
        // a dot's widest rows keep their width.
        if (l < pl)
            credit += 0.25;
        else if (l == pl)
            credit += h < L ? 0.125 : 0.25;
        else
            h = trend = -1, reset = true;
        if (r > pr)
            credit += 0.25;
        else if (r == pr)
            credit += h < L ? 0.125 : 0.25;
        else
            h = trend = -1, reset = true;
        if (!reset && ((l < pl && r >= pr) || (l == pl && r > pr)))
            trend = h + 1;
        return f + credit;
    }
    // Narrowing: both edges move in or hold.
    double credit = 0;
    if (l > pl)
        credit += 0.25;
    else if (l == pl)
        credit += -L < h ? 0.125 : 0.25;
    if (r < pr)
        credit += 0.25;
    else if (r == pr)
        credit += -L < h ? 0.125 : 0.25;
    if ((l > pl && r <= pr) || (l == pl && r < pr))
        trend = h - 1;
    return f + credit;
}

double CMeasureRepeatDetector::Score()
{
    const double U = (m_y3 - m_y1) * 0.5;
    // The tolerances scale with the line distance, with floors for small staves: U = 40 gives 4, 5
    // and 8.
    SetTolerances(std::max(2, static_cast<int>(U / 10)), std::max(2, static_cast<int>(U / 7)),
                  std::max(3, static_cast<int>(U / 5)));
    int w = 0;

    // Upper half: the upper dot and the slash's top, down to the middle
    // line, which may be a bar across the box.
    bool first = true, started = false, two = false, bar = false, seenTwo = false;
    TRun prev{0, 32767}, last{0, 0};
    int trend = 1, twoRows = 0;
    double sum = 0;
    for (int y = m_y1 + 1; y <= m_y2; ++y) {
        const TRow row = MeasureRow(y);
        const int n = row.n;
        const TRun cur = n < 2 ? TRun{row.a, row.b} : TRun{row.a2, row.b2};
        double O = 0;
        if (first) {
            O = FirstRowScore(n);
        } else if (bar) {
            O = BarScore(row);
        } else {
            double P = 1;
            if (two) {
                // While the previous row had two runs, dot and slash share the row's point, half
                // each.
                sum += 0.5 * ScoreShift(n, prev.left, prev.right, row.a, row.b, trend);
                P = 0.5;
            }
            O = n == 0 ? 0 : P * PlacementScore(cur, last);
        }
        bool ended = false;
        if (first) {
            if (n == 0 || n == 2 || (n == 1 && !IsSpanning(row))) {
                started = true;
                two = n >= 2;
                first = false;
            }
        } else if (!bar) {
            // A spanning row counts as the middle line only after dot and slash were seen side by
            // side; from then on the half is graded as a bar to its end.
            if (IsSpanning(row) && seenTwo) {
                bar = true;
                two = started = false;
                ended = true;
            } else {
                two = n >= 2;
            }
        }
        if (!ended) {
            if (two && n > 0)
                prev = {row.a, row.b};
            if (started && n > 0)
                last = cur;
            if (two)
                seenTwo = true;
        }
        twoRows += two ? 1 : 0;
        sum += O;
        ++w;
    }
    // A half without its bar, or with too few two-run rows, counts half.
    const double J = bar && twoRows >= m_barRows ? sum : sum / 2;

    // Lower half, from the middle line down to line 4.
    first = true;
    started = two = bar = seenTwo = false;
    prev = {0, 32767};
    last = {0, 0};
    trend = 1;
    twoRows = 0;
    double Q = 0;
    for (int y = m_y2 + 1; y <= m_y3; ++y) {
        const TRow row = MeasureRow(y);
        const int n = row.n;
        const TRun cur = n < 2 ? TRun{row.a, row.b} : TRun{row.a2, row.b2};
        if (first) {
            Q += FirstRowScore(n);
        } else if (bar) {
            Q += BarScore(row);
        } else {
            const double N = two ? 0.5 : 1;
            // Here the first run is the slash and the last the dot, the reverse of the upper half.
            Q += N * (n == 0 ? 0 : PlacementScore({row.a, row.b}, last));
            if (two)
                Q += N * ScoreShift(n, prev.left, prev.right, cur.left, cur.right, trend);
        }
        bool update = true;
        if (first) {
            // Rows still covered by the middle line's thickness do not start the shape.
            if (n > 2 || IsSpanning(row)) {
                update = false;
            } else {
                started = true;
                two = n >= 2;
                first = false;
            }
        } else if (!bar) {
            if (IsSpanning(row) && seenTwo) {
                bar = true;
                two = started = false;
                update = false;
            } else {
                two = n >= 2;
            }
        }
        if (update) {
            if (started && n > 0)
                last = {row.a, row.b};
            if (two) {
                prev = {row.a2, row.b2};
                seenTwo = true;
            }
        }
        twoRows += two ? 1 : 0;
        ++w;
    }
    const double Qp = bar && twoRows >= m_barRows ? Q : 0.5 * Q;
    // With 40 rows, sums of 18 and 16 give 0.85; if the lower half is halved, 26 / 40 = 0.65 is
    // merely weak. With both halved the score cannot pass 0.5, so at least one bar is needed for
    // acceptance.
    return w > 0 ? (Qp + J) / w : 0;
}

} // namespace jx
