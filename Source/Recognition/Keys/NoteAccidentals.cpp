// The accidental in front of each note head of a stem: sharp, natural, flat,
// double flat or double sharp, found on profiles and vertical runs and
// rated by the key signature's point scorers; the accidentals of a chord
// stand staggered leftwards, so a note whose accidental box collides with a
// neighbour's is searched again left of the better one.
#include "Keys/KeyGeometry.h"
#include "Keys/NoteAccidentalChoice.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RowInkRuns.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace jx {

namespace {

// The first index from `from` stepping by `step` whose entry fails the test,
// within [0, count).
template <class Test>
int StepWhile(const std::int16_t* buffer, int from, int step, int count, Test&& test)
{
    int i = from;
    while (i >= 0 && i < count && test(buffer[i]))
        i += step;
    return i;
}

// Whether column x holds, between rows top and bottom, no black run longer
// than limit: nothing but the stave lines crossing it.
bool OnlyThinRunsInColumn(const CRleImage& image, int x, int top, int bottom, int limit)
{
    for (int y = top; y < bottom;) {
        int from = y, to = y;
        if (image.GetColumnRun(x, from, to) == 0 && std::min(to, bottom) - std::max(from, top) > limit)
            return false;
        if (to <= y)
            break;
        y = to;
    }
    return true;
}

// The longest black run of column x between rows top and bottom, clipped to
// them, as [from, to).
std::pair<int, int> LongestRunInColumn(const CRleImage& image, int x, int top, int bottom)
{
    std::pair<int, int> longest{top, top};
    for (int y = top; y < bottom;) {
        int from = y, to = y;
        const int colour = image.GetColumnRun(x, from, to);
        if (to <= y)
            break;
        from = std::max(from, top);
        to = std::min(to, bottom);
        if (colour == 0 && to - from > longest.second - longest.first)
            longest = {from, to};
        y = to;
    }
    return longest;
}

// The left edge of a box whose first column is a stroke at least height rows
// tall: the rounded edge of that stroke, which the box may have cut, lies
// left of it within the stroke's rows. The edge's columns are taken into the
// box, each while its runs longer than limit stay within the run of the
// column right of it, up to reach columns; ink reaching past those rows or
// further left is a neighbour's.
int LeftPastStrokeEdge(const CRleImage& image, int left, int top, int bottom, int limit, int height, int reach)
{
    std::pair<int, int> stroke = LongestRunInColumn(image, left, top, bottom);
    if (stroke.second - stroke.first < height)
        return left;
    for (int x = left - 1; x >= left - reach; --x) {
        bool within = true;
        for (int y = top; y < bottom && within;) {
            int from = y, to = y;
            const int colour = image.GetColumnRun(x, from, to);
            if (to <= y)
                break;
            const int a = std::max(from, top), b = std::min(to, bottom);
            within = colour != 0 || b - a <= limit || (a >= stroke.first && b <= stroke.second);
            y = to;
        }
        if (!within)
            return left;
        if (OnlyThinRunsInColumn(image, x, top, bottom, limit))
            return x + 1;
        stroke = LongestRunInColumn(image, x, top, bottom);
    }
    return left;
}

// Whether some column in [left, right) is black all the way from row top to
// row bottom.
bool ColumnInkSpans(const CRleImage& image, int left, int right, int top, int bottom)
{
    for (int x = left; x < right; ++x) {
        int from = top, to = top;
        if (image.GetColumnRun(x, from, to) == 0 && to >= bottom)
            return true;
    }
    return false;
}

// Whether the strokes of a sharp or natural boxed from left to right, e rows
// either side of row y, run on past the box as a sharp's do: its left stroke
// below the box and its right one above. A natural's left stroke ends above
// the box's bottom and its right one starts below its top.
bool SharpStrokesRunPast(const CRleImage& image, int left, int right, int y, int e, int H)
{
    const int mid = (left + right) / 2;
    const int past = H >> 4;
    return ColumnInkSpans(image, left, mid, y + e, y + e + past) && ColumnInkSpans(image, mid, right, y - e - past, y - e);
}

// Rows top and bottom widened to the ends of the black runs of the columns
// [left, right) that cross them, by at most reach rows.
void InkRowsOfColumns(const CRleImage& image, int left, int right, int y, int reach, std::int16_t& top,
                      std::int16_t& bottom)
{
    int first = top, last = bottom;
    for (int x = left; x < right; ++x) {
        int from = top, to = top;
        if (image.GetColumnRun(x, from, to) == 0)
            first = std::min(first, std::max(from, y - reach));
        from = bottom - 1;
        to = bottom - 1;
        if (image.GetColumnRun(x, from, to) == 0)
            last = std::max(last, std::min(to, y + reach));
    }
    top = static_cast<std::int16_t>(first);
    bottom = static_cast<std::int16_t>(last);
}

// Whether rows of the box, together a quarter of a spacing or more (the
// stave height H over 16), cross two strokes side by side, as the rows
// between a sharp's or a natural's crossbars do. One wave of an arpeggio
// left of a chord, or the flag of a grace note before the head, rates as a
// sharp or natural too, but is one stroke crossing each row once; the
// lower hook of a flagged rest meets its stem in a row or two.
bool ShowsTwoStrokesSideBySide(const CRleImage& image, const TShortRect& box, int H)
{
    const int needed = std::max(1, H / 16);
    int rows = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        rows += CountRowInkRuns(image, y, box.left, box.right) >= 2 ? 1 : 0;
        if (rows >= needed)
            return true;
    }
    return false;
}

// Whether the box's left and right halves each hold an upright stroke half
// the stave's height H long, within H/2 of the box's middle row, as a
// sharp's or a natural's two strokes are; a natural's left stroke stands
// higher than its right one, which reaches lower. A flagged rest's hooks and
// slanting stem, framed as a natural, cross each column in short runs; a
// stem-down head's stem with its flags beside it has the stem reach lowest.
bool HoldsTwoUprightStrokes(const CRleImage& image, const TShortRect& box, int H, bool natural)
{
    const int middle = (box.left + box.right) / 2;
    const int row = (box.top + box.bottom) / 2;
    const auto tallest = [&](int from, int to) {
        std::pair<int, int> longest{0, 0};
        for (int x = from; x < to; ++x) {
            const auto run = LongestRunInColumn(image, x, row - H / 2, row + H / 2);
            if (run.second - run.first > longest.second - longest.first)
                longest = run;
        }
        return longest;
    };
    const auto [leftTop, leftBottom] = tallest(box.left, middle);
    const auto [rightTop, rightBottom] = tallest(middle, box.right);
    if (2 * (leftBottom - leftTop) < H || 2 * (rightBottom - rightTop) < H)
        return false;
    return !natural || (leftTop < rightTop && rightBottom > leftBottom);
}

} // namespace

void CPageRecognizer::BoundingShortRect(TShortRect& out, const TShortRect& a, const TShortRect& b)
{
    out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
           std::max(a.bottom, b.bottom)};
}

int CPageRecognizer::OverlapPermille(const TShortRect& a, const TShortRect& b)
{
    const int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
    const int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    const int area = (a.bottom - a.top) * (a.right - a.left);
    if (left > right || top > bottom || area <= 0)
        return 0;
    return (bottom - top) * (right - left) * 1000 / area;
}

int CPageRecognizer::FindDoubleSharp(int x, int y, int H, TShortRect& out, std::int16_t* buffer) const
{
    int left = x - H / 2 - 1, right = x;
    const int top = y - (H >> 3), bottom = y + (H >> 3);
    TKeyProfile p = KeyColumns(left, top, right, bottom, buffer);
    if (p.count <= 0)
        return 0;
    // The run of columns above H/16 around the column a quarter H left of
    // the limit.
    const int g = (right - (H >> 2)) - left;
    if (g < 0 || g >= p.count || buffer[g] <= (H >> 4))
        return 0;
    const int first = StepWhile(buffer, g, -1, p.count, [&](int v) { return v > (H >> 4); }) + 1;
    const int last = StepWhile(buffer, g, 1, p.count, [&](int v) { return v > (H >> 4); }) - 1;
    right = left + last + 1;
    left += first;
    const int w = right - left, h = bottom - top;
    if (w < (H >> 3) || w > (H >> 3) + (H >> 2) || h <= 0)
        return 0;
    // The crossing in the middle is solid.
    const TKeyProfile core = KeyColumns(left + w / 4, top + h / 3, right - w / 4, bottom - h / 3, buffer);
    if (core.count <= 0 || 2 * core.average < (bottom - h / 3) - (top + h / 3))
        return 0;
    int points = 0;
    // Symmetric about both middles, over profiles that vary.
    const auto mirrored = [&](int n) {
        int pairs = 0;
        for (int k = 0; k < n / 2; ++k)
            pairs += std::abs(buffer[k] - buffer[n - 1 - k]) <= 1 ? 1 : 0;
        return 3 * pairs >= n;
    };
    const auto varies = [](const TKeyProfile& q) { return q.average != q.minimum && q.average != q.maximum; };
    p = KeyColumns(left, top, right, bottom, buffer);
    if (!varies(p))
        return 0;
    points += mirrored(w) ? 2 : 0;
    p = KeyRows(left, top, right, bottom, buffer);
    if (!varies(p))
        return 0;
    points += mirrored(h) ? 2 : 0;
    // Both diagonals are short strokes of equal runs.
    int agree = 0;
    for (int k = 0; k < w; ++k) {
        int s1 = top + k * h / w, e1 = s1, s2 = top + h - k * h / w, e2 = s2;
        const int falling = m_image.GetColumnRun(left + k, s1, e1) == 0 ? e1 - s1 : 0;
        const int rising = m_image.GetColumnRun(left + k, s2, e2) == 0 ? e2 - s2 : 0;
        if (std::max(falling, rising) > (H >> 3) + (H >> 2))
            return 0;
        agree += std::abs(falling - rising) <= 5 ? 1 : 0;
    }
    points += agree >= w - w / 8 - 1 ? 2 : 0;
    // The halves match, upper with lower and left with right.
    const auto halvesAgree = [&](int n, int tolerance, std::int16_t* a, const std::int16_t* b) {
        int same = 0;
        for (int k = 0; k < n; ++k)
            same += std::abs(a[k] - b[k]) <= tolerance ? 1 : 0;
        return same >= n - n / 8 - 1;
    };
    std::int16_t* second = buffer + std::max(w, h) + 1;
    KeyColumns(left, top, right, y, buffer);
    KeyColumns(left, y, right, bottom, second);
    points += halvesAgree(w, 3, buffer, second) ? 2 : 0;
    const int middle = (left + right) / 2;
    KeyRows(left, top, middle, bottom, buffer);
    KeyRows(middle, top, right, bottom, second);
    points += halvesAgree(h, 3, buffer, second) ? 2 : 0;
    // The white gaps between the arms narrow towards the crossing.
    const auto rowGapNarrows = [&](int from, int step) {
        for (int i = 0; i < h / 3; ++i) {
            int a = middle, b = middle;
            if (m_image.GetRowRun(a, b, from + step * i) == 1 && b - a < w - w / 4)
                return true;
        }
        return false;
    };
    points += rowGapNarrows(top, 1) ? 3 : 0;
    points += rowGapNarrows(bottom, -1) ? 3 : 0;
    const int m = (top + bottom) / 2;
    const auto columnGapNarrows = [&](int from, int step) {
        for (int i = 0; i < w / 3; ++i)
            for (int row = m - 3; row <= m + 3; ++row) {
                int a = row, b = row;
                if (m_image.GetColumnRun(from + step * i, a, b) == 1)
                    return b - a < h - h / 4;
            }
        return false;
    };
    points += columnGapNarrows(left, 1) ? 3 : 0;
    points += columnGapNarrows(right - 1, -1) ? 3 : 0;
    if (points < 18)
        return 0;
    out = {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
           static_cast<std::int16_t>(bottom)};
    return points * 1000 / 22;
}

int CPageRecognizer::FindSharpOrNatural(int x, int code, int y, int H, TShortRect& out, std::int16_t* buffer,
                                        const TStaveInfo& stave, int& kind) const
{
    kind = 0;
    const TStaveLines& lines = stave.columns[0];
    const int topLine = lines.y[0];
    const int bottomLine = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
    const int e = H / 5;
    int windowLeft = x - H / 2 - H / 4;
    const int windowRight = x - 3;
    TKeyProfile p = KeyColumns(windowLeft, topLine, windowRight, bottomLine, buffer);
    if (p.count <= 0)
        return 0;
    // A barline or stem in the window: the accidental stands right of it.
    const int d = SharpWindowLeftPastTallColumn(buffer, p, windowLeft, H);
    if (d > 0)
        windowLeft = d;
    p = KeyColumns(windowLeft, y - e, windowRight, y + e, buffer);
    if (p.count <= 0 || !(p.minimum < p.average - 2 && p.average + 2 < p.maximum))
        return 0;
    const int peak = FindLastPeak(buffer, p.count - 1, p.maximum, H >> 3);
    if (peak < 0)
        return 0;
    const int v = windowLeft + peak;
    // The box about the strongest column, which is a sharp's right
    // stroke, reaches left by reach columns for its left stroke.
    const auto read = [&](int reach, TShortRect& box, int& found) -> int {
        int left = d > 0 ? std::max(v - reach, d) : v - reach;
        int right = std::min(v + e, x);
        if (v <= left || v >= right)
            return 0;
        const int odd = code & 1;
        // Each half: the left edge where the columns fall off left of the
        // strongest one, and how many columns from it on stay dark.
        const auto half = [&](int from, int to, bool upper, int& edge, int& dark) {
            const TKeyProfile q = KeyColumns(left, from, right, to, buffer);
            if (q.count <= 0 || !(q.minimum < q.average - 1 || q.average + 1 < q.maximum))
                return false;
            const int at = v - left;
            const int outer = at > 0 ? RangeMinimum(buffer, 0, at) : q.minimum;
            const int threshold = (outer + q.average) / 2;
            if (upper) {
                edge = StepWhile(buffer, at, -1, q.count, [&](int c) { return c > threshold; }) + 1;
            } else {
                edge = at;
                for (int k = at; k >= std::max(at - reach, 0); --k)
                    if (buffer[k] <= threshold) {
                        edge = k;
                        break;
                    }
            }
            const int inner = RangeMinimum(buffer, at, q.count);
            const int limit = std::max(odd != 0 ? (q.average + 3 * inner) / 4 : (inner + q.average) / 2, 1);
            dark = static_cast<int>(std::count_if(buffer + at, buffer + q.count, [&](int c) { return c > limit; }));
            return true;
        };
        int upperEdge = 0, lowerEdge = 0, ku = 0, kl = 0;
        if (!half(y - (H >> 2), y, true, upperEdge, ku) || !half(y, y + (H >> 2), false, lowerEdge, kl))
            return 0;
        const int edge = std::max(upperEdge, lowerEdge);
        if (edge == 0)
            return 0;
        left += edge;
        right = v + std::min(ku, kl);
        const int width = right - left;
        if (width < e / 4 + e / 8 + e / 16 || width > 2 * e || width <= 0)
            return 0;
        // Ink above and below the note's row.
        for (const auto& [from, to] : {std::pair{y - e, y}, std::pair{y, y + e}}) {
            const TKeyProfile q = KeyColumns(left, from, right, to, buffer);
            if (q.count <= 0 || 2 * q.maximum < to - from)
                return 0;
        }
        // Two strokes through the row with a lighter middle.
        int Z = 0, z = 0;
        BridgedColumnRunsThrough(left, right, y, buffer, Z, z, H >> 3, H >> 3);
        if (Z < (H >> 2) || Z > (H >> 1) + (H >> 2) + (H >> 3) + (H >> 4))
            return 0;
        const int a = FindFirstPeak(buffer, width, Z, Z / 4);
        const int b = FindLastPeak(buffer, width - 1, Z, Z / 4);
        if (!(a < b && a <= width / 2 && width / 2 <= b))
            return 0;
        if (std::none_of(buffer + a, buffer + b, [&](int run) { return 4 * run < 3 * Z; }))
            return 0;
        const TShortRect candidate{static_cast<std::int16_t>(left), static_cast<std::int16_t>(y - e),
                                   static_cast<std::int16_t>(right), static_cast<std::int16_t>(y + e)};
        // The natural scorer measures the thirds of the rectangle it is handed.
        TShortRect sharpRect{}, naturalRect = candidate;
        int sharp = ScoreSharp(candidate, sharpRect, y, width / 2, e, H, buffer);
        int natural = ScoreNatural(candidate, naturalRect, y, width / 2, e, H, buffer);
        // A sharp wider than the first look's reach is drawn as tall as a
        // key signature's: its thick crossbars can fill the thirds of the
        // note-sized box, so it is rated again in a key sharp's box. Its
        // strokes must then centre on the head's row: in a chord the taller
        // box would reach the sharp of the head next to it.
        const bool wideSign = width > e;
        std::int16_t inkTop = static_cast<std::int16_t>(y - e), inkBottom = static_cast<std::int16_t>(y + e);
        if (wideSign && sharp < 150)
            InkRowsOfColumns(m_image, left, right, y, 2 * H / 5, inkTop, inkBottom);
        const int c = 2 * H / 5;
        const TShortRect tall{static_cast<std::int16_t>(left), static_cast<std::int16_t>(y - c),
                              static_cast<std::int16_t>(right), static_cast<std::int16_t>(y + c)};
        if (wideSign && sharp < 150 && std::abs(inkTop + inkBottom - 2 * y) <= (H >> 3))
            sharp = std::max(sharp, ScoreSharp(tall, sharpRect, y, width / 2, c, H, buffer));
        // A natural whose strokes reach past the note-sized box by more than
        // its crossbars' spacing shows, within that box, two strokes of one
        // height: which one stands taller above and below the head's row is
        // seen only in a box holding the strokes' ends, so it is rated again
        // in the key sign's box when its ink centres on the head's row.
        if (reach == e && natural <= sharp) {
            inkTop = static_cast<std::int16_t>(y - e);
            inkBottom = static_cast<std::int16_t>(y + e);
            InkRowsOfColumns(m_image, left, right, y, c, inkTop, inkBottom);
            if (std::abs(inkTop + inkBottom - 2 * y) <= (H >> 3)) {
                TShortRect naturalTall = tall;
                natural = std::max(natural, ScoreNatural(tall, naturalTall, y, width / 2, c, H, buffer));
            }
        }
        // A natural is a glyph of its own: the column left of its box crosses
        // nothing but stave lines. A rest's hooks or a flag beside a stem, cut
        // out of the ink they belong to, rate as naturals too.
        // A thickened natural's left stroke may be cut by the box short of
        // its rounded edge, which is then taken in before the column left of
        // it is checked.
        const int naturalLeft = natural > 0 ? LeftPastStrokeEdge(m_image, left, y - e, y + e, H >> 4, H >> 2, H >> 5) : left;
        if (natural > 0 && !OnlyThinRunsInColumn(m_image, naturalLeft - 1, y - e, y + e, H >> 4))
            natural = 0;
        if (sharp < 150)
            sharp = 0;
        // A sharp stands apart too, though its crossbars may reach out of
        // its box by their own thickness: taller ink in the column left of
        // the box is a rest's slanted stroke beside its hooks or a clef's
        // strokes, which the box cut out of the symbol they belong to.
        if (sharp > 0 && !OnlyThinRunsInColumn(m_image, left - 1, y - e, y + e, H >> 3))
            sharp = 0;
        box = candidate;
        // A shape that rates as both is a natural when its strokes stop short.
        if (sharp < natural || (natural > 0 && !SharpStrokesRunPast(m_image, left, right, y, e, H))) {
            found = kNoteNatural;
            box.left = static_cast<std::int16_t>(naturalLeft);
            // The box reaches the ends of the strokes, so that the ink
            // taken from the symbols holds the whole sign.
            InkRowsOfColumns(m_image, naturalLeft, right, y, H >> 1, box.top, box.bottom);
            return natural;
        }
        found = kNoteSharp;
        return sharp;
    };
    const int score = read(e, out, kind);
    if (score > 0)
        return score;
    // Sharps drawn wide stand their strokes further apart than the box
    // reaches; a second look twice as far left takes a sharp that starts
    // beyond the first look's reach. A box the first look held is other ink
    // (a rest's hooks read as a natural or a sharp there). A sign whose left
    // edge is the first box's own, where that box began on its outer stroke
    // and saw no edge to it, or a natural wider than the first box, is
    // taken when it shows two upright strokes.
    TShortRect wide{};
    int wideKind = 0;
    const int wideScore = read(2 * e, wide, wideKind);
    const bool wideSharp = wideKind == kNoteSharp && wide.left < v - e;
    const bool uprightSign = wide.left <= v - e && HoldsTwoUprightStrokes(m_image, wide, H, wideKind == kNoteNatural);
    if (wideScore <= 0 || !(wideSharp || uprightSign))
        return score;
    out = wide;
    kind = wideKind;
    return wideScore;
}

int CPageRecognizer::FindFlatBeforeNote(int x, int code, int y, int H, TShortRect& out, std::int16_t* buffer,
                                        const TStaveInfo& stave) const
{
    const TStaveLines& lines = stave.columns[0];
    const int topLine = lines.y[0];
    const int bottomLine = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
    int left = x - H / 2;
    int right = x - 2;
    TKeyProfile p = KeyColumns(left, topLine, right, bottomLine, buffer);
    if (p.count <= 0)
        return 0;
    left = FlatWindowLeftPastTallColumn(buffer, p, left, H);
    right = x - 3;
    // The flat's stem: the strongest column over its height, widened left
    // while the columns stay dark.
    p = KeyColumns(left, y - (H >> 1), right, y + (H >> 2), buffer);
    if (p.count <= 0)
        return 0;
    const int stem = FindLastPeak(buffer, p.count - 1, p.maximum, H >> 3);
    if (stem < 0)
        return 0;
    left += StepWhile(buffer, stem, -1, p.count, [&](int c) { return c >= p.average; }) + 1;
    right = std::min(left + (H >> 1) + (H >> 3), x);
    p = KeyColumns(left, y - (H >> 2), right, y + (H >> 2), buffer);
    if (p.count <= 0 || !(p.minimum + 1 < p.average && p.average < p.maximum - 1))
        return 0;
    // The bowl: the columns right of the stem stay dark to its right edge.
    const int start = (H >> 3) + (H >> 5);
    const int threshold = code > 127 ? (p.minimum + p.average) / 2 : (p.average + 3 * p.minimum) / 4;
    const int stop = StepWhile(buffer, start, 1, p.count, [&](int c) { return c > threshold; });
    if (stop == start)
        return 0;
    right = left + stop;
    const int width = right - left;
    if (width < (H >> 4) || width > (H >> 3) + (H >> 2))
        return 0;
    p = KeyColumns(left, y - (H >> 2), right, y + (H >> 2), buffer);
    if (p.count <= 0 || p.maximum <= (H >> 2))
        return 0;
    const int average = p.average;
    int M = 0, n = 0;
    BridgedColumnRunsThrough(left, right, y, buffer, M, n, 3, H >> 3);
    if (M < (H >> 2) || M > (H >> 1) + (H >> 2))
        return 0;
    ColumnRunsThrough(left, right, y, buffer, M, n);
    // No stroke in the right half (the bowl is open there), some ink at its
    // far edge.
    if (std::any_of(buffer + width / 2, buffer + width, [&](int run) { return run >= M / 2 + M / 4; }))
        return 0;
    if (std::none_of(buffer + width - width / 4 - 1, buffer + width, [&](int run) { return run > (average + n) / 2; }))
        return 0;
    const TShortRect candidate{static_cast<std::int16_t>(left), static_cast<std::int16_t>(y - (H >> 2)),
                               static_cast<std::int16_t>(right), static_cast<std::int16_t>(y + (H >> 2))};
    return ScoreFlat(candidate, out, y, H, buffer);
}

bool CPageRecognizer::FindNoteAccidentals(TShortRect* notes, int* codes, int count, std::int16_t* buffer,
                                          const TStaveInfo& stave) const
{
    count = std::clamp(count, 0, kMaxNoteAccidentals);
    const TStaveLines& lines = stave.columns[0];
    const int H = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)]
                  - lines.y[0];
    if (count == 0 || H <= 0)
        return false;
    std::array<TNoteAccidentalSearch, kMaxNoteAccidentals> search{};
    for (int i = 0; i < count; ++i)
        search[static_cast<std::size_t>(i)].limit = notes[i].left;
    const auto tallest = [&](const TShortRect& r) { return KeyColumns(r.left, r.top, r.right, r.bottom, buffer).maximum; };

    // Rounds until one finds nothing new; a chord cannot need more than a
    // few per note.
    bool productive = true;
    for (int round = 0; productive && round < 4 * count; ++round) {
        productive = false;
        for (int i = 0; i < count; ++i) {
            TNoteAccidentalSearch& s = search[static_cast<std::size_t>(i)];
            if (!s.pending || s.Result().score != 0)
                continue;
            const int y = (notes[i].top + notes[i].bottom) / 2;
            const int code = codes[i];
            int& x = s.limit;
            s.kept = {};
            TAccidentalSlot& sharp = s.kept[kSlotSharpOrNatural];
            TAccidentalSlot& flat = s.kept[kSlotFlat];
            TAccidentalSlot& twice = s.kept[kSlotDoubleSharp];
            TAccidentalSlot& before = s.kept[kSlotLeftOfFlat];
            twice.score = FindDoubleSharp(x, y, H, twice.rect, buffer);
            twice.code = twice.score > 0 ? kNoteDoubleSharp : 0;
            sharp.score = FindSharpOrNatural(x, code, y, H, sharp.rect, buffer, stave, sharp.code);
            if (sharp.score > 0 && !ShowsTwoStrokesSideBySide(m_image, sharp.rect, H))
                sharp = {};
            flat.score = FindFlatBeforeNote(x, code, y, H, flat.rect, buffer, stave);
            if (flat.score > 0) {
                flat.code = kNoteFlat;
                // A second flat close to its left makes a double flat; a
                // sharp or natural that close belongs to the flat's box.
                const int saved = x;
                x = flat.rect.left - 1;
                before.score = FindFlatBeforeNote(x, code, y, H, before.rect, buffer, stave);
                if (!JoinLeftOfFlat(flat, before, true)) {
                    int kind = 0;
                    before.score = FindSharpOrNatural(x, code, y, H, before.rect, buffer, stave, kind);
                    if (!JoinLeftOfFlat(flat, before, false)) {
                        x = saved;
                        before = {};
                    }
                }
            }
            // A flat whose lower end runs into a tall stroke of the sharp or
            // natural is that accidental's stroke.
            if (sharp.score > 0 && flat.score > 0 && flat.code == kNoteFlat) {
                const int top = flat.rect.bottom - (flat.rect.bottom - flat.rect.top) / 4;
                const TKeyProfile q = KeyColumns(std::min(sharp.rect.left, flat.rect.left), top,
                                                 std::max(sharp.rect.right, flat.rect.right), sharp.rect.bottom, buffer);
                if (q.count > 0 && 4 * q.maximum >= 3 * (sharp.rect.bottom - top))
                    flat.score = 0;
            }
            productive = productive || sharp.score > 0 || flat.score > 0 || twice.score > 0;
            const int chosen = ChooseNoteAccidentalSlot(s.kept);
            if (chosen != kSlotSharpOrNatural) {
                sharp = s.kept[static_cast<std::size_t>(chosen)];
                s.pending = false;
            }
        }
        SettleChordCollisions(search.data(), count, tallest);
        PassLimitsToChordNeighbours(search.data(), codes, count);
    }
    bool any = false;
    for (int i = 0; i < count; ++i) {
        const TAccidentalSlot& result = search[static_cast<std::size_t>(i)].Result();
        if (result.score != 0) {
            notes[i] = result.rect;
            codes[i] = result.code;
            any = true;
        } else {
            codes[i] = 0;
        }
    }
    return any;
}

} // namespace jx
