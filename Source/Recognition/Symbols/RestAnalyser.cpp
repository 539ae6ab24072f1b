#include "Symbols/RestAnalyser.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Locator/StemBesideBlock.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// A feature inside its open window adds 1 - |x - centre|.
double WindowTerm(double x, double lo, double hi, double centre) { return lo < x && x < hi ? 1 - std::abs(x - centre) : 0; }

TShortRect ShortRect(const CRect& box)
{
    return {static_cast<std::int16_t>(box.left), static_cast<std::int16_t>(box.top),
            static_cast<std::int16_t>(box.right), static_cast<std::int16_t>(box.bottom)};
}

// The windows of a whole or half rest block's height and width in spacings.
constexpr double kBlockHeightLow = 0.44, kBlockHeightHigh = 0.91;
constexpr double kBlockWidthLow = 0.923, kBlockWidthHigh = 1.96;
// Some faces draw the blocks two spacings wide and more, past that window:
// the block test scores a width up to kWideBlockWidthHigh against the
// nearer of the two centres.
constexpr double kBlockWidthCentre = 1.5, kWideBlockWidthCentre = 2.1, kWideBlockWidthHigh = 2.4;

double BlockWidthTerm(double F)
{
    if (!(kBlockWidthLow < F && F < kWideBlockWidthHigh))
        return 0;
    return 1 - std::min(std::abs(F - kBlockWidthCentre), std::abs(F - kWideBlockWidthCentre));
}

int LastLine(const TStaveLines& lines) { return std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1; }

// How many rows of a column a sloping arc may cover: a flat arc's 0.3
// spacings grown with the slope of its edge (taken as at most 2), plus the
// edge's rise across the column. The slope is measured to the farthest
// column within reach on each side that has an edge (edge(c) is its row,
// or -1), as the edge of a drawn arc steps unevenly; here is the edge's row
// in column x.
template <class Edge>
int SlopedArcCover(int S, int x, int here, int reach, const Edge& edge)
{
    int left = 0, right = 0, l = here, r = here;
    for (int d = reach; d > 0 && left == 0; --d)
        if (const int row = edge(x - d); row >= 0) {
            l = row;
            left = d;
        }
    for (int d = reach; d > 0 && right == 0; --d)
        if (const int row = edge(x + d); row >= 0) {
            r = row;
            right = d;
        }
    const double slope = left + right > 0 ? std::min(std::abs(r - l) / static_cast<double>(left + right), 2.0) : 0.0;
    return static_cast<int>(0.3 * S * std::sqrt(1 + slope * slope) + slope);
}

} // namespace

CRestAnalyser::CRestAnalyser(CLocPage& page, const CRleImage& image, const TStaveList& staves)
    : m_page(page), m_image(image), m_staves(staves)
{
    m_work.resize(static_cast<std::size_t>(std::max({image.GetWidth(), image.GetHeight(), 1})));
    for (TStaveLines& column : m_stave.columns) {
        column.lineCount = 5;
        column.reserved = 0;
    }
}

// ---- Image queries -------------------------------------------------------------

CRestAnalyser::TRun CRestAnalyser::RowRun(int x, int y) const
{
    TRun run;
    run.from = x;
    run.black = m_image.GetRowRun(run.from, run.to, y) == 0;
    return run;
}

CRestAnalyser::TRun CRestAnalyser::ColumnRun(int x, int y) const
{
    TRun run;
    run.from = y;
    run.black = m_image.GetColumnRun(x, run.from, run.to) == 0;
    return run;
}

int CRestAnalyser::Profile(const CRect& box, bool rows)
{
    const int count = std::clamp(rows ? box.bottom - box.top : box.right - box.left, 0,
                                 static_cast<int>(m_work.size()));
    std::fill_n(m_work.begin(), count, std::int16_t{0});
    int minimum = 0, maximum = 0, average = 0;
    if (count <= 0 || box.right <= box.left || box.bottom <= box.top)
        return 0;
    if (rows)
        m_image.GetRowProfile(ShortRect(box), minimum, maximum, average, m_work.data(), m_image.RowData());
    else
        m_image.GetColumnProfile(ShortRect(box), minimum, maximum, average, m_work.data(), m_image.ColumnData());
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += Work(i);
    return sum;
}

int CRestAnalyser::CountBlack(int x, int y, int width, int height)
{
    // The image counts through a profile buffer of the strip's shorter
    // side, which the work buffer (as long as the page's longer side) holds.
    return m_image.CountBlack(x, y, width, height, m_work.data());
}

TStaveLines CRestAnalyser::Lines(const CRect& box) const { return StaveLinesAt(m_stave, (box.left + box.right) / 2); }

TStaveLines CRestAnalyser::Lines(const TXYWHRect& box) const
{
    return StaveLinesAt(m_stave, (2 * box.x + box.width - 1) / 2);
}

bool CRestAnalyser::OnLine(const TStaveLines& lines, int row) const
{
    int nearest = m_heightLimit;
    for (int i = 0; i < 5; ++i)
        nearest = std::min(nearest, std::abs(row - LineY(lines, i)));
    return nearest < 0.3 * m_S;
}

bool CRestAnalyser::WhiteColumn(int x, int a, int b) const
{
    const TRun run = ColumnRun(x, a);
    return !run.black && run.Spans(a, b);
}

// ---- Stave and box -------------------------------------------------------------

void CRestAnalyser::SetBoxSize(const CRect& box)
{
    m_boxHeight = box.bottom - box.top;
    m_boxWidth = box.right - box.left;
}

bool CRestAnalyser::LoadStave(const CRect& box, int stave)
{
    if (stave < 0 || stave > kLastStave || stave >= m_staves.count)
        return false;
    m_stave = m_staves.staves[static_cast<std::size_t>(stave)];
    m_S = m_stave.spacing;
    m_W = m_stave.lineInk;
    SetBoxSize(box);
    m_lineThickness = m_W / 5;
    m_heightLimit = m_W + 4 * m_S;
    return m_S > 0;
}

bool CRestAnalyser::Classify(CRect& box, int stave, int& code, int& confidence)
{
    code = 0;
    confidence = 0;
    const CRect given = box;
    CRect work = box;
    if (!LoadStave(work, stave))
        return false;
    if (TestWholeHalf(work)) {
        // A beam's short piece at its stem has a block's shape too. The
        // block as it came: its widened edge may have taken in the stem.
        if (BlockMeetsStem({box.left, box.top, box.Width(), box.Height()}, stave) || StemRunsThroughBlock(box, stave))
            return false;
        code = m_hanging != 0 ? 2 : 3;
        return true;
    }
    if (TestShapes(work, stave, box, code, confidence, ECut::None)) {
        // With a short beam at its stem's end a flagged rest may pass for a
        // quarter; without the beam's rows it shows its hooks.
        CRect cut = given, flagged = given;
        int flaggedCode = 0, flaggedConfidence = 0;
        if (code == 4 && CutBeamStub(cut) && LoadStave(cut, stave)
            && TestShapes(cut, stave, flagged, flaggedCode, flaggedConfidence, ECut::BeamStub) && flaggedCode != 4) {
            box = flagged;
            code = flaggedCode;
            confidence = flaggedConfidence;
        }
        return true;
    }
    // A slur under the rest fills the box's lowest rows and, leaving it at
    // a side, draws the side widening after it: the rows from where it
    // leaves are cut and the tests asked once more.
    CRect cut = box;
    if (CutArcBelow(cut) && LoadStave(cut, stave) && TestShapes(cut, stave, box, code, confidence, ECut::ArcBelow))
        return true;
    // So too a slur or hairpin over the rest, which draws the box's top up
    // along it: the rows down to where the rest's own ink starts are cut.
    cut = box;
    if (CutArcAbove(cut) && LoadStave(cut, stave) && TestShapes(cut, stave, box, code, confidence, ECut::ArcAbove))
        return true;
    // The short beam of a neighbouring note may touch the end of a flagged
    // rest's stem; without its rows the rest is tested alone.
    cut = box;
    return CutBeamStub(cut) && LoadStave(cut, stave) && TestShapes(cut, stave, box, code, confidence, ECut::BeamStub);
}

bool CRestAnalyser::TestShapes(CRect work, int stave, CRect& box, int& code, int& confidence, ECut cut)
{
    ExpandSides(work, cut);
    ExpandSides(work, cut);
    TrimLineColumns(work);
    work.right += 1;
    LoadStave(work, stave);
    const TStaveLines lines = Lines(work);
    const int S = m_S;
    if (work.bottom < LineY(lines, 0) - 4 * S || LineY(lines, 4) + 4 * S < work.top)
        return false;
    const int height = work.bottom - work.top, width = work.right - work.left;
    if (height >= m_heightLimit || width >= m_heightLimit || S >= height || 0.5 * S >= width)
        return false;
    struct TTest {
        bool (CRestAnalyser::*test)(CRect&, int&);
        int code;
    };
    for (const TTest& t : {TTest{&CRestAnalyser::TestEighth, 5}, TTest{&CRestAnalyser::TestSixteenth, 6},
                           TTest{&CRestAnalyser::TestThirtySecond, 7}, TTest{&CRestAnalyser::TestQuarter, 4}}) {
        CRect tested = work;
        int score = 0;
        if ((this->*t.test)(tested, score)) {
            box = tested;
            code = t.code;
            confidence = score;
            return true;
        }
    }
    return false;
}

bool CRestAnalyser::CutArcBelow(CRect& box) const
{
    const int thin = static_cast<int>(0.3 * m_S);
    int bottom = box.bottom;
    bool leaves = false;
    TRun previous;
    // On a thickened page the rest's own stroke may run down into the arc:
    // the few columns where it joins (no more than half the arc's greatest
    // thickness; a grace note's flag and slash reach over more) keep only
    // the arc's cross-section. On a coarse page (spacings under 15 pixels)
    // a stroke is a pixel or two and such columns tell nothing from the
    // symbol's body.
    const int joinable = m_S >= 15 ? thin / 2 : 0;
    int joined = 0;
    // The lowest ink of column x from the box's bottom up, not clipped: its
    // end is the arc's lower edge. No run when the column is white.
    const auto lowest = [&](int x) {
        if (x < 0 || x >= m_image.GetWidth())
            return TRun{};
        const TRun run = ColumnRun(x, box.bottom - 1);
        if (run.black)
            return run;
        return run.from <= box.top ? TRun{} : ColumnRun(x, run.from - 1);
    };
    // A pixel column cuts a sloping stroke over its upright thickness and
    // the rise of its edge across the column: the limit grows with the
    // slope of the arc's lower edge (taken as at most 2), measured over a
    // few columns either side, as the edge of a drawn arc steps unevenly.
    const int reach = std::max(thin / 2, 1);
    const auto limit = [&](int x, const TRun& here) {
        return SlopedArcCover(m_S, x, here.to, reach, [&](int c) {
            const TRun run = lowest(c);
            return run.black ? run.to : -1;
        });
    };
    for (int x = box.left; x < box.right; ++x) {
        TRun run = lowest(x);
        if (!run.black)
            return false;
        const int most = limit(x, run);
        run.from = std::max(run.from, static_cast<int>(box.top));
        run.to = std::min(run.to, static_cast<int>(box.bottom));
        if (run.Length() > most && ++joined <= joinable)
            run.from = run.to - most;
        // Every column's lowest ink is the arc's thin cross-section, each
        // touching the one before: one stroke across the whole box.
        if (run.Length() > most || (x > box.left && (run.from > previous.to || run.to < previous.from)))
            return false;
        previous = run;
        // The arc leaves the box where the column beyond a side holds ink
        // beside it; the rows from its top there down are cut, so that the
        // side's widening stops at that column.
        const int beyond = x == box.left ? x - 1 : x == box.right - 1 ? x + 1 : -1;
        const int last = std::min(run.to, m_image.GetHeight() - 1);
        for (int y = std::max(run.from - 1, 0); beyond >= 0 && beyond < m_image.GetWidth() && y <= last; ++y) {
            const TRun out = ColumnRun(beyond, y);
            if (out.black) {
                leaves = true;
                bottom = std::min({bottom, run.from, out.from});
                break;
            }
        }
    }
    if (!leaves || bottom - box.top <= m_S || bottom >= box.bottom)
        return false;
    box.bottom = bottom;
    return true;
}

bool CRestAnalyser::CutArcAbove(CRect& box) const
{
    const TStaveLines lines = Lines(box);
    const int thin = static_cast<int>(0.3 * m_S);
    // A stave line alone crosses every column of a box inside the stave;
    // an arc crossing a line carries the line's rows as well.
    const auto lineOnly = [&](const TRun& run) {
        for (int k = 0; k < 5; ++k)
            if (LineY(lines, k) - 2 <= run.from && run.to <= LineY(lines, k) + m_lineThickness + 2)
                return true;
        return false;
    };
    // As below the symbol, the limit grows with the slope of the arc's
    // upper edge over a few columns either side (taken as at most 2): a
    // steep slur's column cuts it over more rows. The edge is the first
    // ink's own top, above the box where the arc leaves it there.
    const int reach = std::max(thin / 2, 1);
    const auto topEdge = [&](int x) {
        if (x < 0 || x >= m_image.GetWidth())
            return -1;
        for (int y = box.top; y < box.bottom;) {
            const TRun run = ColumnRun(x, y);
            if (run.black && !lineOnly(run))
                return run.from;
            y = std::max(run.to, y + 1);
        }
        return -1;
    };
    const auto thickness = [&](int x, const TRun& run) {
        const int most = SlopedArcCover(m_S, x, run.from, reach, topEdge);
        return OnLine(lines, run.from) || OnLine(lines, run.to - 1) ? most + m_lineThickness : most;
    };
    // The first ink at or below row y in column x, clipped to the box,
    // passing over lines alone unless they touch the run `touching`; no
    // run (black false) when there is none or other ink comes first.
    const auto firstInk = [&](int x, int y, const TRun* touching) {
        while (y < box.bottom) {
            TRun run = ColumnRun(x, y);
            run.from = std::max(run.from, y);
            run.to = std::min(run.to, static_cast<int>(box.bottom));
            if (run.black && touching != nullptr && run.from <= touching->to && run.to >= touching->from)
                return run;
            if (run.black && !lineOnly(run))
                return touching == nullptr ? run : TRun{y, y, false};
            y = std::max(run.to, y + 1);
        }
        return TRun{y, y, false};
    };
    // As below the symbol, the few columns where its own ink joins the arc
    // keep only the arc's cross-section.
    const int joinable = m_S >= 15 ? thin / 2 : 0;
    int joined = 0, top = box.bottom, below = box.top;
    bool leaves = false;
    TRun previous;
    for (int x = box.left; x < box.right; ++x) {
        // Every column's highest ink is the arc's thin cross-section, each
        // touching the one before: one stroke across the whole box.
        TRun run = firstInk(x, box.top, x > box.left ? &previous : nullptr);
        if (!run.black)
            return false;
        const int most = thickness(x, run);
        const bool join = run.Length() > most && ++joined <= joinable;
        if (join)
            run.to = run.from + most;
        if (run.Length() > most)
            return false;
        previous = run;
        // The symbol starts where the first ink under the arc does.
        const TRun under = join ? TRun{run.to, run.to, true} : firstInk(x, run.to, nullptr);
        if (under.black)
            top = std::min(top, under.from);
        const int beyond = x == box.left ? x - 1 : x == box.right - 1 ? x + 1 : -1;
        if (beyond < 0 || beyond >= m_image.GetWidth())
            continue;
        for (int y = std::max(run.from - 1, 0); y <= std::min(run.to, m_image.GetHeight() - 1); ++y) {
            const TRun out = ColumnRun(beyond, y);
            if (out.black && !lineOnly(out)) {
                leaves = true;
                // The rows down to the arc's lower edge where it leaves are
                // cut, so that the side's widening stops at that column.
                below = std::max({below, run.to, out.to});
                break;
            }
        }
    }
    // A stroke that leaves lower than the symbol starts, but for the rows
    // where the two touch, runs through the symbol: no arc over it.
    if (below > top + thin / 2)
        return false;
    top = std::max(top, below);
    if (!leaves || box.bottom - top <= m_S || top <= box.top)
        return false;
    box.top = top;
    return true;
}

bool CRestAnalyser::CutBeamStub(CRect& box) const
{
    const int S = m_S;
    // Whether row y holds a run of three quarters of a spacing or more that
    // reaches a side, and whether one such run spans the box (a line).
    const auto stubRow = [&](int y, bool& spans) {
        spans = false;
        bool found = false;
        for (int x = box.left; x < box.right;) {
            const TRun run = RowRun(x, y);
            if (run.to <= x)
                break;
            if (run.black && run.Length() >= 0.75 * S && (run.from <= box.left || run.to >= box.right)) {
                found = true;
                spans = spans || (run.from <= box.left && run.to >= box.right);
            }
            x = run.to;
        }
        return found;
    };
    // The rows of the block from one end inwards; a block of lines alone,
    // or one thicker than a spacing, is no stub.
    const auto blockRows = [&](int from, int step) {
        int rows = 0, partial = 0;
        for (int y = from; rows <= S && y >= box.top && y < box.bottom; y += step, ++rows) {
            bool spans = false;
            if (!stubRow(y, spans))
                break;
            partial += spans ? 0 : 1;
        }
        return rows <= S && 4 * partial >= S ? rows : 0;
    };
    const int below = blockRows(box.bottom - 1, -1), above = blockRows(box.top, 1);
    if (below == 0 && above == 0)
        return false;
    CRect cut = box;
    cut.bottom -= below;
    cut.top += above;
    if (cut.bottom - cut.top <= 3 * S / 2)
        return false;
    box = cut;
    return true;
}

void CRestAnalyser::TrimLineEnds(CRect& box) const
{
    // A block's box may take in the ledger or stave line it hangs from or
    // stands on where that line runs past the block; thickened ink joins
    // the two. Side columns whose ink is no more than a line's thickness
    // are the line's, not the block's.
    const int line = m_W / 5 + 2, height = box.bottom - box.top;
    const auto lineOnly = [&](int x) {
        const int ink = m_image.CountColumnBlack(x, box.top, box.bottom);
        return ink <= line && 2 * ink < height;
    };
    while (box.right - box.left > 1 && lineOnly(box.left))
        ++box.left;
    while (box.right - box.left > 1 && lineOnly(box.right - 1))
        --box.right;
}

bool CRestAnalyser::TestWholeHalf(CRect& box)
{
    const int S = m_S;
    if (box.bottom - box.top > 5 * S)
        return false;
    const TStaveLines lines = Lines(box);
    m_hanging = m_standing = 0;
    const auto c = static_cast<std::int16_t>((box.top + box.bottom) / 2);
    const int h = static_cast<int>(0.5 * S);
    const int m = -((m_W / 5 + 2) / 4);
    if (c - LineY(lines, 1) < h && c - LineY(lines, 1) > m)
        m_hanging = 1;
    if (LineY(lines, 2) - c < h && LineY(lines, 2) - c > m)
        m_standing = 1;

    const int height = std::max(box.bottom - box.top, 1);
    const int middleRow = (box.top + box.bottom) / 2;
    while (box.right < m_image.GetWidth()) {
        const TRun run = ColumnRun(box.right, middleRow);
        if (!run.black || static_cast<double>(run.Length()) / height <= 0.85)
            break;
        ++box.right;
    }
    // The block is measured without the line's ends; the working box
    // stays as the steps above leave it.
    CRect block = box;
    TrimLineEnds(block);
    const int width = block.right - block.left;

    if (m_hanging == 0 && m_standing == 0) {
        // A ledger or stave line along the top edge carries a hanging block,
        // one along the bottom edge a standing one.
        for (int i = static_cast<int>(-0.2 * S); i < 0.2 * S; ++i) {
            const TRun above = RowRun(block.left, box.top - i);
            if (above.black && above.Length() > 0.5 * S + width)
                m_hanging = 1;
            const TRun below = RowRun(block.left, box.bottom + i);
            if (below.black && below.Length() > 0.5 * S + width)
                m_standing = 1;
        }
        if (m_hanging != 0 && m_standing != 0)
            return false;
    }

    const int sum = RowProfile(block);
    const double area = static_cast<double>(width) * (box.bottom - box.top);
    const double fill = area > 0 ? sum / area : 0;
    const double E = static_cast<double>(box.bottom - box.top) / S, F = static_cast<double>(width) / S;
    const double score
        = (WindowTerm(E, kBlockHeightLow, kBlockHeightHigh, 0.65) + BlockWidthTerm(F) + WindowTerm(fill, 0.89, 1.01, 1))
          / 3;
    return score > 0.85 && (m_hanging != 0 || m_standing != 0);
}

void CRestAnalyser::ExpandSides(CRect& box, ECut cut)
{
    const TStaveLines lines = Lines(box);
    const int a = static_cast<int>(0.3 * m_S);
    // Above a cut arc the fitted rows climb back into it; where the arc no
    // longer spans the fitted box the cut rows stay cut.
    const auto top = box.top;
    FitRows(box, box.left, box.right);
    // The rows fitted run down the arc or into the stub again.
    if (cut == ECut::ArcBelow)
        CutArcBelow(box);
    else if (cut == ECut::ArcAbove && !CutArcAbove(box))
        box.top = std::max(box.top, top);
    else if (cut == ECut::BeamStub)
        CutBeamStub(box);
    const int y0 = LineY(lines, 0), y4 = LineY(lines, 4);
    const bool reachesDown = box.top >= y0 - a || box.bottom >= y0 - a;
    const bool reachesUp = box.top <= y4 + a || box.bottom <= y4 + a;
    if (reachesDown && reachesUp) {
        // Only the spaces between the lines can show a white column; the
        // lines themselves cross every column.
        if (box.top < y0)
            ExpandToWhiteColumns(box, box.top, y0 - a);
        for (int k = 0; k < 4; ++k)
            ExpandToWhiteColumns(box, std::max(LineY(lines, k) + a, static_cast<int>(box.top)),
                                 std::min(LineY(lines, k + 1) - a, static_cast<int>(box.bottom)));
        if (box.bottom > y4)
            ExpandToWhiteColumns(box, y4 + a, box.bottom);
    } else {
        ExpandToWhiteColumns(box, box.top, box.bottom);
    }
    box.left += 1;
}

void CRestAnalyser::ExpandToWhiteColumns(CRect& box, int a, int b)
{
    if (a >= b)
        return;
    int x = box.right;
    while (x < box.left + m_heightLimit && x < m_image.GetWidth() && !WhiteColumn(x, a, b))
        ++x;
    box.right = x;
    const int start = box.left;
    x = box.left;
    while (x > start - m_heightLimit && x > 0 && !WhiteColumn(x, a, b))
        --x;
    box.left = x;
}

void CRestAnalyser::FitRows(CRect& box, int a, int b)
{
    const TStaveLines lines = Lines(box);
    const int left = box.left, right = box.right;

    int e = box.bottom;
    for (; e > box.top; --e) {
        const TRun run = RowRun(a, e);
        if (!run.Spans(a, b)) {
            const TRun up = RowRun(a, e - 1);
            if (!up.Spans(left, right) || (up.black && !OnLine(lines, e)))
                break;
            continue;
        }
        if (run.black && !OnLine(lines, e))
            break;
    }
    box.bottom = e;

    int i = box.top;
    for (; i < box.bottom; ++i) {
        const TRun run = RowRun(a, i);
        if (!run.Spans(left, right)) {
            const TRun down = RowRun(a, i + 1);
            if (!down.Spans(a, b) || (down.black && !OnLine(lines, i)))
                break;
            continue;
        }
        if (run.black && !OnLine(lines, i))
            break;
    }
    box.top = i;

    for (int y = box.bottom + 1; y < box.top + m_heightLimit && y < m_image.GetHeight() && !UniformRow(y, a, b); ++y)
        box.bottom = y;
    box.bottom += 1;
    for (int y = box.top - 1; y > box.bottom - m_heightLimit && y >= 0 && !UniformRow(y, a, b); --y)
        box.top = y;
}

bool CRestAnalyser::LineOnlyColumn(int x, const CRect& box, const TStaveLines& lines, int a) const
{
    // The gaps: above the top line's band, between the bands, below the
    // bottom line's band.
    std::array<std::pair<int, int>, 6> gaps{};
    gaps[0] = {box.top, LineY(lines, 0) - a};
    for (int k = 0; k < 4; ++k)
        gaps[static_cast<std::size_t>(k + 1)] = {LineY(lines, k) + a + 1, LineY(lines, k + 1) - a};
    gaps[5] = {LineY(lines, 4) + a + 1, box.bottom};
    for (auto [from, to] : gaps) {
        from = std::max(from, static_cast<int>(box.top));
        to = std::min(to, static_cast<int>(box.bottom));
        if (from < to && !WhiteColumn(x, from, to))
            return false;
    }
    return true;
}

void CRestAnalyser::TrimLineColumns(CRect& box)
{
    const TStaveLines lines = Lines(box);
    const int a = static_cast<int>(0.35 * m_S);
    // At the left edge a column may also carry a line's piece that is
    // thicker than the line where the box runs from a space into it. Only
    // the box's rows count: a slur touching the bottom line from below
    // thickens it outside the box.
    const auto lineThin = [&](int x) {
        for (int k = 1; k < 5; ++k) {
            const int band = LineY(lines, k) - a;
            if (box.top < band && box.bottom > band) {
                const TRun run = ColumnRun(x, LineY(lines, k));
                const int inBox
                    = std::min(run.to, static_cast<int>(box.bottom)) - std::max(run.from, static_cast<int>(box.top));
                if (run.black && inBox > 10)
                    return false;
            }
        }
        return true;
    };
    while (box.left <= box.right && LineOnlyColumn(box.left, box, lines, a) && lineThin(box.left))
        ++box.left;
    while (box.right >= box.left && LineOnlyColumn(box.right, box, lines, a))
        --box.right;
}

bool CRestAnalyser::IsProfileIrregular(const CRect& box)
{
    const int width = box.right - box.left;
    if (width <= 1)
        return false;
    ColumnProfile(box);
    const int S = m_S;
    const int j = S >= 20 ? static_cast<int>(S * 3 * 0.25) : S;
    const int r = static_cast<int>(0.3 * S);
    int rises = 0;
    bool rising = false;
    for (int i = 1; i < width; ++i) {
        const int p = Work(i - 1), c = Work(i);
        if (p < c - j || p > c + j)
            return true;
        if (!rising && p < c - r) {
            rising = true;
            ++rises;
        } else if (rising && p > c + r) {
            rising = false;
        }
    }
    return rises > 1;
}

void CRestAnalyser::MeasureSolidRows(const CRect& box)
{
    const int height = box.bottom - box.top, width = box.right - box.left;
    RowProfile(box);
    const TStaveLines lines = Lines(box);
    int count = 0;
    for (int i = 0; i < height; ++i) {
        bool nearLine = false;
        for (int k = 0; k < 5; ++k)
            nearLine = nearLine || std::abs(box.top + i - LineY(lines, k)) < 0.3 * m_S;
        if (Work(i) >= width && !nearLine)
            ++count;
    }
    const double value = height > 0 ? 1 - static_cast<double>(count) / height : 0;
    quarter[kQSolidRows] = eighth[kFSolidRows] = sixteenth[kFSolidRows] = thirtySecond[kFSolidRows] = value;
}

void CRestAnalyser::MeasureFullColumns(const CRect& box)
{
    const int height = box.bottom - box.top, width = box.right - box.left;
    ColumnProfile(box);
    int count = 0;
    for (int i = 0; i < width; ++i)
        if (Work(i) >= height)
            ++count;
    const double value = width > 0 ? 1 - static_cast<double>(count) / width : 0;
    quarter[kQFullColumns] = eighth[kFFullColumns] = sixteenth[kFFullColumns] = thirtySecond[kFFullColumns] = value;
}

// ---- Net path ----------------------------------------------------------------------

CRestAnalyser::TNetRest CRestAnalyser::ClassifyByNet(const TXYWHRect& candidate, int stave, int& code,
                                                     bool inStaveOnly)
{
    code = 0;
    if (stave < 0 || stave >= m_staves.count
        || !m_page.IsRectInPage(candidate.x, candidate.y, candidate.width, candidate.height))
        return {};
    m_stave = m_staves.staves[static_cast<std::size_t>(stave)];
    m_S = m_stave.spacing;
    m_W = m_stave.lineInk;
    TStaveLines lines;
    lines.x = (2 * candidate.x + candidate.width - 1) / 2;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, m_stave);
    const int last = LastLine(lines);

    TXYWHRect box = candidate;
    RefineNetBox(box);
    const int f = LineY(lines, last) - LineY(lines, 0) + 1;
    if (!FitsNetSquare(box, lines, inStaveOnly))
        return {};

    const vantor::Rect square{(2 * box.x - 1 + box.width) / 2 - f / 2, (2 * box.y - 1 + box.height) / 2 - f / 2, f, f};
    vantor::Vantor* front = m_page.GetFront();
    if (f == 0 || front == nullptr || !m_page.IsRectInPage(square.x, square.y, square.width, square.height))
        return {};
    int symbol = front->ClassifyRest(square).code;
    // Half a quarter rest, grown to a whole one, must show a quarter's
    // profile as well: the net takes one half of a heavy sharp for it. The
    // half is narrower than the whole rest, so its width tells nothing. The
    // stroke must also fill the grown rows: an articulation under a head
    // grows into the white between them.
    const bool wholeQuarter = symbol == kNetQuarter || symbol == kNetQuarterAlt;
    const bool halfQuarter = symbol == kNetQuarterUpper || symbol == kNetQuarterLower;
    const bool block = symbol == kNetBlock;
    code = MapNetCode(box, symbol);
    const CRect grown(box.x, box.y, box.x + box.width, box.y + box.height);
    if (code == kNoRest || (wholeQuarter && !IsQuarterStroke(box))
        || (halfQuarter && (!HasQuarterProfile(box) || !InkInEveryRow(grown)))
        || (code >= 5 && !HasSolidBall(box)) || (block && (!IsRestBlock(box) || BlockMeetsStem(box, stave)))
        || !HasRestSize(box, code) || (inStaveOnly && code >= 4 && !CentresInStave(box))
        || CoversLocatedHead(box, stave) || HangsFromFlaglessStem(box, stave) || CoversGraceNote(box)) {
        code = 0;
        return {};
    }
    return {box.x, box.y, box.width, box.height, symbol};
}

bool CRestAnalyser::FitsNetSquare(const TXYWHRect& box, const TStaveLines& lines, bool inBand) const
{
    const int S = m_S;
    const int last = LastLine(lines);
    const int f = LineY(lines, last) - LineY(lines, 0) + 1;
    int top = LineY(lines, 0), bottom = LineY(lines, last);
    if (lines.lineCount < 4) {
        top -= lines.reserved;
        bottom += lines.reserved;
    }
    const int d = (S + 1) / 2;
    // A rest that touches both outer lines brings their ink into its box,
    // from the top line's upper edge to the bottom line's lower one: a
    // line's thickness more than the stave's height, and more on a scan
    // whose lines came out thick.
    const int tallest = f + m_W / 5;
    return box.width >= (S + 1) / 2 && f >= box.width && box.height >= (2 * S + 3) / 6 && box.height <= tallest
           && (!inBand || (top - d < box.y + box.height && box.y < bottom + d + 1));
}

bool CRestAnalyser::ConfirmQuarter(const CRect& box, int stave, int& code)
{
    // The quarter test also passes a sixteenth rest whose lower hook sits
    // on a short tail, as hand-drawn faces write it, and the odd zigzag
    // of other ink; the net tells the sixteenth from the quarter and names
    // no rest at all for the other ink.
    const TXYWHRect rect{box.left, box.top, box.Width(), box.Height()};
    int netCode = 0;
    ClassifyByNet(rect, stave, netCode);
    if (netCode != 0) {
        code = netCode == 6 ? 6 : 4;
        return true;
    }
    // A second voice's quarter rest set clear of the stave band is the
    // shape test's to place, which the net's stave checks for leftover
    // boxes would undo: it stands when the net, asked without them, names a
    // quarter rest. Ink reaching into the band (an arpeggio's end over the
    // top line) must still centre inside. Not on a coarse scan, whose boxes
    // tell little of a shape.
    const bool fine = stave >= 0 && stave < m_staves.count
                      && m_staves.staves[static_cast<std::size_t>(stave)].spacing >= kFineSpacing;
    if (!fine)
        return false;
    const TStaveLines lines = Lines(rect);
    if (FitsNetSquare(rect, lines) || !FitsNetSquare(rect, lines, false))
        return false;
    ClassifyByNet(rect, stave, netCode, false);
    if (netCode != 4)
        return false;
    code = 4;
    return true;
}

bool CRestAnalyser::CoversLocatedHead(const TXYWHRect& box, int stave) const
{
    // On coarse scans real rests sit that close to the heads beside them.
    CLocStave* object = stave >= 0 && stave < m_page.GetStaveCount() ? m_page.StaveAt(stave) : nullptr;
    if (object == nullptr || m_S < kFineSpacing)
        return false;
    for (int l = 0; l < object->GetStemCount(); ++l) {
        const CLocStem& stem = *object->GetStem(l);
        for (int m = 0; m < stem.noteCount; ++m) {
            const TXYWHRect head = AsXYWH(stem.notes[static_cast<std::size_t>(m)].rect);
            const long long area = static_cast<long long>(head.width) * head.height;
            const long long shared = OverlapArea(box, head);
            if (area > 0 && shared > 0 && 4 * shared >= area)
                return true;
        }
    }
    return false;
}

bool CRestAnalyser::HangsFromFlaglessStem(const TXYWHRect& box, int stave) const
{
    CLocStave* object = stave >= 0 && stave < m_page.GetStaveCount() ? m_page.StaveAt(stave) : nullptr;
    if (object == nullptr)
        return false;
    for (int l = 0; l < object->GetStemCount(); ++l) {
        const CLocStem& stem = *object->GetStem(l);
        const auto heads = stem.notes.begin(), headsEnd = heads + std::min(stem.noteCount, CLocStem::kMaxNotes);
        if (stem.flagCount > 0 || stem.noteCount <= 0
            || std::none_of(heads, headsEnd, [](const CLocNote& note) { return note.solid != 0; }))
            continue;
        const int gap = box.x - stem.rect.right;
        if (gap < 0 || gap > m_S / 4)
            continue;
        // Heads at the lower end: the flag hangs from the top.
        long long rows = 0;
        for (auto head = heads; head != headsEnd; ++head)
            rows += head->rect.CenterPoint().y;
        const bool flagAtTop = rows > static_cast<long long>(stem.noteCount) * stem.rect.CenterPoint().y;
        if (stem.BeamAt(flagAtTop ? 0 : 1).present != 0)
            continue;
        const int reach = 3 * m_S / 4, bottom = box.y + box.height;
        if (flagAtTop ? box.y <= stem.rect.top + reach && bottom <= stem.rect.bottom
                      : bottom >= stem.rect.bottom - reach && box.y >= stem.rect.top)
            return true;
    }
    return false;
}

bool CRestAnalyser::CoversGraceNote(const TXYWHRect& box) const
{
    const long long area = static_cast<long long>(box.width) * box.height;
    for (int i = 0; i < m_page.graceNotes.GetCount(); ++i) {
        const long long shared = OverlapArea(box, AsXYWH(m_page.graceNotes.GetAt(i)->rect));
        if (area > 0 && 4 * shared >= area)
            return true;
    }
    return false;
}

bool CRestAnalyser::IsQuarterStroke(const TXYWHRect& box)
{
    // The short arpeggios and accidental strokes the net takes for a
    // quarter rest are thinner than one.
    return IsQuarterWide(box.width) && HasQuarterProfile(box);
}

bool CRestAnalyser::HasQuarterProfile(const TXYWHRect& box)
{
    // The net takes the upright strokes of a sharp, a natural or a
    // percussion clef for a quarter rest. A quarter rest's zigzag has no
    // column as tall as the box and no sudden step between columns.
    const CRect rect(box.x, box.y, box.x + box.width, box.y + box.height);
    if (IsProfileIrregular(rect))
        return false;
    MeasureFullColumns(rect);
    return quarter[kQFullColumns] > kQuarterFullColumnsLow;
}

bool CRestAnalyser::HasSolidBall(const TXYWHRect& box)
{
    // Every hook of a flagged rest ends in a ball; the end of a slur or a
    // tie crossing a line, which the net names an eighth rest, and a flat's
    // stem and hollow bowl, which it names a sixteenth, are thinner strokes
    // than the ball all along.
    const int side = std::max(2, m_S / 3);
    for (int y = box.y; y + side <= box.y + box.height; ++y)
        for (int x = box.x; x + side <= box.x + box.width; ++x)
            if (CountBlack(x, y, side, side) == side * side)
                return true;
    return false;
}

bool CRestAnalyser::CentresInStave(const TXYWHRect& box) const
{
    // A rest moved out of the stave for a second voice still reaches in;
    // the geometric path reads those that do not.
    // A stave of one or two lines has no inside; the band test stands.
    const TStaveLines lines = Lines(box);
    if (lines.lineCount < 3)
        return true;
    const int c = (2 * box.y + box.height - 1) / 2;
    return LineY(lines, 0) < c && c < LineY(lines, LastLine(lines));
}

bool CRestAnalyser::BlockMeetsStem(const TXYWHRect& box, int stave) const
{
    const CLocStave* object = stave >= 0 && stave < m_page.GetStaveCount() ? m_page.StaveAt(stave) : nullptr;
    return object != nullptr && StemBesideBlock(*object, box, m_S);
}

bool CRestAnalyser::StemRunsThroughBlock(const CRect& box, int stave) const
{
    // A rest block meets no ink but the line it hangs from or stands on.
    // The strokes of a tremolo are blocks too, with their note's stem
    // running through them between their ends.
    const CLocStave* object = stave >= 0 && stave < m_page.GetStaveCount() ? m_page.StaveAt(stave) : nullptr;
    if (object == nullptr)
        return false;
    for (int l = 0; l < object->GetStemCount(); ++l) {
        const CRect& stem = object->GetStem(l)->rect;
        if (box.left < stem.left && stem.right < box.right && stem.top < box.bottom && box.top < stem.bottom)
            return true;
    }
    return false;
}

bool CRestAnalyser::IsRestBlock(const TXYWHRect& box) const
{
    // The net also names pieces of beams, ties and the blocks of a
    // multi-measure rest as rest blocks. A rest block has the block test's
    // proportions and hangs from a line or stands on it: no line runs
    // through its middle row.
    const double E = static_cast<double>(box.height) / m_S, F = static_cast<double>(box.width) / m_S;
    if (!(kBlockHeightLow < E && E < kBlockHeightHigh && kBlockWidthLow < F && F < kBlockWidthHigh))
        return false;
    const TRun middle = RowRun(box.x + box.width / 2, box.y + box.height / 2);
    const int reach = m_S / 4;
    if (middle.black && middle.from < box.x - reach && middle.to > box.x + box.width + reach)
        return false;
    // Beam pieces and ties the net names so hang from or stand on any line;
    // its rest blocks hang from the second line or stand on the middle one.
    const TStaveLines lines = Lines(box);
    if (lines.lineCount < 3)
        return true;
    const int near = (m_S + 3) / 4;
    return std::abs(box.y - LineY(lines, 1)) <= near || std::abs(box.y + box.height - 1 - LineY(lines, 2)) <= near;
}

void CRestAnalyser::RefineNetBox(TXYWHRect& box)
{
    const int W = m_W;
    TStaveLines lines = Lines(box);
    const int f = LineY(lines, LastLine(lines)) - LineY(lines, 0) + 1;
    if (!((2 * W + 3) / 6 <= box.height && box.height <= (3 * W + 1) / 2 && box.width > 2 && f >= box.width))
        return;
    // A flat block cut short by the box is followed while its columns keep
    // the block's mean ink.
    long long total = 0;
    const int strips = box.width - 2;
    for (int i = 0; i < strips; ++i)
        total += CountBlack(box.x + i, box.y, 3, box.height);
    const long long mean = strips > 0 ? total / strips : 0;
    if (mean <= 0)
        return;
    const int steps = (3 * W + 1) / 2;
    for (int k = 0, i = box.x + box.width - 2; k < steps; ++k, ++i) {
        if (!m_page.IsRectInPage(i, box.y, 3, box.height))
            continue;
        const long long ratio = CountBlack(i, box.y, 3, box.height) * 1000LL / mean;
        if (ratio < 800 || ratio > 1200)
            break;
        box.width = i + 3 - box.x;   // the strip's last column is the new right edge
    }
}

int CRestAnalyser::MapNetCode(TXYWHRect& box, int& symbolCode)
{
    const int S = m_S;
    switch (symbolCode) {
    case kNetEighth:
    case kNetEighthAltA:
    case kNetEighthAltB:
        return 5;
    case kNetSixteenth:
        return 6;
    case kNetThirtySecond:
        return 7;
    case kNetQuarter:
    case kNetQuarterAlt:
        return 4;
    case kNetQuarterUpper:
    case kNetQuarterLower: {
        // Half a quarter rest: the box grows to a quarter rest's height,
        // downwards from an upper half, upwards from a lower one.
        const int b = (9 * S + 2) / 4;
        if (box.height >= b)
            return 4;
        TXYWHRect grown = box;
        if (symbolCode == kNetQuarterLower)
            grown.y = box.y + box.height - b;
        grown.height = b;
        if (m_page.IsRectInPage(grown.x, grown.y, grown.width, grown.height)) {
            box = grown;
            symbolCode = kNetQuarter;
        }
        return 4;
    }
    case kNetBlock: {
        TStaveLines lines = Lines(box);
        int first = LineY(lines, 0), last = LineY(lines, LastLine(lines));
        if (lines.lineCount < 4) {
            first -= lines.reserved;
            last += lines.reserved;
        }
        const int c = (2 * box.y + box.height - 1) / 2;
        int rest = 2;
        if (first < c && c < last) {
            const int up = MeasureLineGap(box, true), down = MeasureLineGap(box, false);
            rest = (up == -1 && down == -1) ? 2 : (up < down ? 3 : 2);
        } else {
            rest = std::abs(box.y + box.height - 1 - first) < 2 * S ? 3 : 2;
        }
        symbolCode = rest == 2 ? kWholeBlock : kHalfBlock;
        return rest;
    }
    default:
        return kNoRest;
    }
}

int CRestAnalyser::MeasureLineGap(const TXYWHRect& box, bool above)
{
    TStaveLines lines = Lines(box);
    if (lines.lineCount != 5)
        return -1;
    const int S = m_S;
    const int c = (2 * box.y + box.height - 1) / 2;
    int k = -1;
    for (int space = 0; space < 4 && k < 0; ++space)
        if (lines.GetPositionY(2 * space) < c && c < lines.GetPositionY(2 * space + 2))
            k = space;
    if (k < 0)
        return -1;
    const int q = (S + 2) / 4;
    const int bandLeft = (2 * box.x + box.width - 1) / 2 - 2 * S + 1;
    // The emptiest two-row strip of a band: the row of the most ink in the
    // first band bounds the second.
    const auto strips = [&](int from, int to, bool emptiest) {
        if (to - from > 1000 || !m_page.IsRectInPage(bandLeft, from, 4 * S, to - from + 1))
            return std::pair<int, int>{-1, -1};
        int bestRow = from, best = -1;
        for (int r = from; r < to; ++r) {
            const int count = CountBlack(bandLeft, r, 4 * S, 2);
            if (best < 0 || (emptiest ? count < best : count > best)) {
                best = count;
                bestRow = r;
            }
        }
        return std::pair<int, int>{bestRow, best};
    };
    const int from = above ? LineY(lines, k) - q : c + 1;
    const int to = above ? c : LineY(lines, k + 1) + q;
    const auto [v, peak] = strips(from, to, false);
    if (peak < 0)
        return -1;
    return above ? strips(v, c, true).second : strips(c, v, true).second;
}

} // namespace jx
