/*
 * Looks for a time signature around a given column of one stave and returns its box, empty when
 * the tests fail. The constructor turns the page's ink into black counts per column and space and
 * derives a darkness threshold from the weight of the stave lines. The symbol search reads the
 * counts directly; the number search works through IsColumnFilled() and IsSpaceFilled(), then
 * returns to the image and the component finder for digits standing past the outer lines.
 * Positions run down from the top line: even ones are lines, odd ones spaces, and 8 is the fifth
 * line.
 */
#include "Managers/TimeSignStaveScan.h"

#include "Locator/ComponentFinder.h"
#include "Locator/RleImage.h"

#include <algorithm>

namespace jx {

CTimeSignStaveScan::CTimeSignStaveScan(const CRleImage& image, const TStaveInfo& stave, CComponentFinder* finder)
    : m_image(image), m_stave(stave), m_pFinder(finder), m_left(stave.leftX), m_right(stave.rightX)
{
    const TStaveLines& first = stave.columns[0];
    const int count = std::max(first.lineCount, 1), S = std::max(stave.spacing, 1);
    const int w = stave.lineInk * 1000 / (count * S);
    m_threshold = w < 110 ? 200 : w < 140 ? 250 : w < 230 ? 350 : 450;
    m_first = m_left + 10 - 4;
    const int last = m_right + 4;
    m_columns.resize(static_cast<std::size_t>(std::max(last - m_first + 1, 0)));
    const std::int16_t* columns = image.ColumnData();
    for (int x = m_first; x <= last; ++x) {
        TColumn& column = m_columns[static_cast<std::size_t>(x - m_first)];
        column.lines.x = x;
        column.lines.lineCount = 5;
        GetStaveLinesAt(column.lines, stave);
        // Columns off the page get no record and their spaces are marked -1, as are spaces whose
        // rows leave the image; the tests then refuse them instead of taking them for white.
        const std::int16_t* record = x >= 0 && x < image.GetWidth() ? image.GetColumnRecord(x, columns) : nullptr;
        for (int j = 0; j + 1 < std::min(column.lines.lineCount, TStaveLines::kMaxLines); ++j) {
            const int p = 2 * j + 1;
            const int top = column.lines.GetPositionY(p - 1), bottom = column.lines.GetPositionY(p + 1);
            const auto k = static_cast<std::size_t>(j);
            column.rows[k] = bottom - top + 1;
            column.black[k] = record != nullptr && top >= 0 && bottom < image.GetHeight()
                                  ? CRleImage::CountRecordBlack(top, bottom + 1, record)
                                  : -1;
        }
    }
}

const CTimeSignStaveScan::TColumn* CTimeSignStaveScan::ColumnAt(int x) const
{
    const int i = x - m_first;
    return i >= 0 && i < static_cast<int>(m_columns.size()) ? &m_columns[static_cast<std::size_t>(i)] : nullptr;
}

const TStaveLines& CTimeSignStaveScan::LinesAt(int x) const
{
    const int i = std::clamp(x - m_first, 0, static_cast<int>(m_columns.size()) - 1);
    return m_columns[static_cast<std::size_t>(i)].lines;
}

bool CTimeSignStaveScan::IsSpaceFilled(int c, int p, bool strict) const
{
    const int j = (p - 1) / 2;
    // The p < 1 test is needed because p = 0 would also divide to index 0.
    if (p < 1 || j >= TStaveLines::kMaxLines)
        return false;
    int black = 0, area = 0;
    for (int x = c; x <= c + (strict ? 2 : 1); ++x) {
        const TColumn* column = ColumnAt(x);
        if (column == nullptr || column->black[static_cast<std::size_t>(j)] < 0)
            return false;
        black += column->black[static_cast<std::size_t>(j)];
        area += column->rows[static_cast<std::size_t>(j)];
    }
    if (black == 0 || area <= 0)
        return false;
    // Ink is pooled over the columns before dividing, so a dark column can carry a lighter one.
    // With 9 black of 21 rows in each of two columns, 18000 / 42 = 428 passes a threshold of 350
    // and fails one of 450.
    const int q = black * 1000 / area;
    return strict ? q > 500 : q > m_threshold;
}

bool CTimeSignStaveScan::IsColumnFilled(int c) const
{
    const TStaveLines& lines = LinesAt(c);
    if (lines.lineCount < 2)
        return false;
    for (int j = 0; j + 1 < lines.lineCount; ++j)
        if (IsSpaceFilled(c, 2 * j + 1, false))
            return true;
    return false;
}

TXYWHRect CTimeSignStaveScan::FindSymbolAt(int m) const
{
    const int S = m_stave.spacing;
    const int end = std::min(m_right - 3, m + 2 * S + 1), start = m + S;
    if (start >= end)
        return {};
    // The ink of the middle two spaces, two columns at a time: where it
    // drops, the symbol's open right side ends.
    std::vector<int> sum;
    // With S = 20 and m = 100, far from the stave's end, start is 120 and end 141, which gives ten
    // pairs, columns 120 to 139. Each sum is the ink of space index 1 in two neighbouring columns.
    for (int i = start; i < end - 1; i += 2) {
        const TColumn* a = ColumnAt(i);
        const TColumn* b = ColumnAt(i + 1);
        if (a == nullptr || b == nullptr || a->black[1] < 0 || b->black[1] < 0 || sum.size() >= 10000)
            return {};
        sum.push_back(a->black[1] + b->black[1]);
    }
    const int n = static_cast<int>(sum.size());
    if (n < 2)
        return {};
    std::vector<int> drop(static_cast<std::size_t>(n - 1));
    for (int k = 0; k + 1 < n; ++k)
        drop[static_cast<std::size_t>(k)] = sum[static_cast<std::size_t>(k)] - sum[static_cast<std::size_t>(k + 1)];
    // The first try skips drops too near the left: with S = 20, w is 27 and first is 4. Close to
    // the stave's end w falls back to S and first to 0, so the two tries below coincide.
    const int w = m + (8 * S + 3) / 6 < end - 2 ? (8 * S + 3) / 6 : S;
    const int first = (w - S + 1) / 2;
    const int H = 2 * ((2 * S + 5) / 10);
    const auto largest = [&](int from) {
        int best = -1;
        for (int k = std::max(from, 0); k < n - 1; ++k)
            if (best < 0 || drop[static_cast<std::size_t>(k)] > drop[static_cast<std::size_t>(best)])
                best = k;
        return best;
    };
    for (const int k : {largest(first), largest(0)}) {
        if (k < 0)
            continue;
        // A fall spread over two steps counts too: sums 20, 16, 11 drop by at most 5 a step, yet
        // d2 = 9 at k = 1 reaches H = 8, the limit for S = 20.
        const int d2 = k >= 1 ? sum[static_cast<std::size_t>(k - 1)] - sum[static_cast<std::size_t>(k + 1)] : 0;
        if (drop[static_cast<std::size_t>(k)] >= H || d2 >= H) {
            const TStaveLines& lines = LinesAt((2 * m + S + 2 * k + 2) / 2);
            return {m, lines.GetPositionY(2), S + 2 * k + 2, lines.GetPositionY(6) - lines.GetPositionY(2) + 1};
        }
    }
    return {};
}

TXYWHRect CTimeSignStaveScan::FindNumbersAt(int m) const
{
    const int S = m_stave.spacing;
    int d = m - 1;
    while (d >= m_left + 10 && IsColumnFilled(d))
        --d;
    const int left = d + 1;
    int a = m + 1;
    while (a <= m_right && IsColumnFilled(a))
        ++a;
    // a stopped on the first column that fails, and that column is counted into the width. A run
    // reaching past the stave's end is cut back to ten columns before it.
    const int right = a <= m_right ? a : m_right - 10;
    const int width = right - left + 1;
    // A twelve in a wide hand-drawn font runs to three and a half
    // spacings: three cut it off and nothing was read.
    if (width < S || width > 4 * S)
        return {};
    const TStaveLines& at = LinesAt(m);
    TXYWHRect r{left, at.GetPositionY(0), width, at.GetPositionY(8) - at.GetPositionY(0) + 1};
    ExtendNumbersRect(r);

    // A light gap as wide as most of a space: no digit there (an upper
    // number needs both its spaces; a lower one may be narrower, a one).
    // A hand-drawn upper number standing a space higher, past the top
    // line, may leave only a four's upright in the second space.
    const int cm = (2 * r.x + r.width - 1) / 2;
    // With S = 20 a gap must be 16 columns long. In the second space it rejects the box wherever
    // it lies; in the others it must also contain the centre column cm, so light margins beside a
    // narrow digit pass.
    const int g = (4 * S + 2) / 5;
    const bool upperRaised = HasInkOnRow(r, at.GetLineY(0) - S / 2) && HasInkOnRow(r, at.GetLineY(0) - S);
    for (const int p : {1, 3, 5, 7}) {
        if (p == 3 && upperRaised)
            continue;
        int run = 0, runStart = 0;
        for (int c = r.x; c <= r.x + r.width - 2; ++c) {
            if (IsSpaceFilled(c, p, false)) {
                run = 0;
                continue;
            }
            if (run++ == 0)
                runStart = c;
            if (run >= 2 && run >= g && (p == 3 || (runStart <= cm && cm <= c)))
                return {};
        }
    }
    return r;
}

bool CTimeSignStaveScan::HasInkOnRow(const TXYWHRect& r, int y) const
{
    if (y < 0 || y >= m_image.GetHeight())
        return false;
    for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, m_image.GetWidth());) {
        int from = x, to = x;
        if (m_image.GetRowRun(from, to, y) == 0)
            return true;
        // A run that does not reach past x would keep the loop on the same column for ever.
        if (to <= x)
            break;
        x = to;
    }
    return false;
}

void CTimeSignStaveScan::ExtendNumbersRect(TXYWHRect& r) const
{
    if (m_pFinder == nullptr)
        return;
    const int S = m_stave.spacing;
    const auto clip = [&](TXYWHRect band) {
        const int top = std::max(band.y, 0), left = std::max(band.x, 0);
        const int bottom = std::min(band.y + band.height, m_image.GetHeight());
        const int right = std::min(band.x + band.width, m_image.GetWidth());
        return TXYWHRect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
    };
    // Only a free component may widen the box: one joined to the stave
    // lines outgrows the limit and comes back empty.
    m_pFinder->SetSizeLimit(3 * S, 6 * S);
    const CPoint above = m_pFinder->FindLowestBlack(clip({r.x, r.y - S, r.width, S + 3}));
    if (above.x >= 0) {
        const TXYWHRect box = m_pFinder->GetComponentBounds(above);
        if (box.width > 0 && box.y < r.y) {
            // Height first, while r.y still holds the old top, so that the bottom stays put: y 100
            // and height 81 with a component starting at 92 become y 92 and height 89.
            r.height += r.y - box.y;
            r.y = box.y;
        }
    }
    const CPoint below = m_pFinder->FindTopmostBlack(clip({r.x, r.y + r.height - 4, r.width, S + 3}));
    if (below.x >= 0) {
        const TXYWHRect box = m_pFinder->GetComponentBounds(below);
        if (box.width > 0 && box.y + box.height > r.y + r.height)
            r.height = box.y + box.height - r.y;
    }
    // The finder comes from the caller, so the limits set for these two searches must not carry
    // over to its later ones.
    m_pFinder->SetSizeLimit(0, 0);
}

} // namespace jx
