// The candidate boxes of the symbol pass: the page in bands over and
// between the staves, each cut by the steps of its column profile, by runs
// of rows with ink and runs of columns above the profile's floor, the
// pieces merged with the boxes they touch.
#include "Symbols/SymbolPass.h"

#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace jx {

namespace {

int RegionFirstLine(const TStaveLines& lines) { return lines.y[0]; }
int RegionLastLine(const TStaveLines& lines)
{
    // The clamp makes a count of zero read the first line and keeps a too large one inside the
    // array.
    return lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
}
const TStaveLines& RegionFirstColumn(const TStaveInfo& stave) { return stave.columns[0]; }
const TStaveLines& RegionLastColumn(const TStaveInfo& stave)
{
    return stave.columns[static_cast<std::size_t>(std::clamp(stave.columnCount, 1, TStaveInfo::kMaxColumns) - 1)];
}
int RegionStaveHeight(const TStaveInfo& stave) { return RegionLastLine(RegionFirstColumn(stave)) - RegionFirstLine(RegionFirstColumn(stave)); }

TBox16 MakeBox16(int left, int top, int right, int bottom)
{
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

bool BoxCornerInside(int x, int y, const TBox16& b)
{
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

// Edges count as inside, so boxes that share only an edge touch. A box that surrounds the other
// has no corner in it, which is why callers test both ways round.
bool AnyBoxCornerInside(const TBox16& a, const TBox16& b)
{
    return BoxCornerInside(a.left, a.top, b) || BoxCornerInside(a.right, a.top, b) || BoxCornerInside(a.left, a.bottom, b)
           || BoxCornerInside(a.right, a.bottom, b);
}

} // namespace

// Walks 2n + 1 bands from top to bottom: odd numbers lie over a stave, even ones above, between or
// below. With two staves, 0 is above the first, 1 over it, 2 between both, 3 over the second and 4
// below it. K, half a stave's height, goes along as the reach for pairing steps.
void CSymbolPass::FindCandidateBoxes()
{
    const int n = std::clamp(m_staves.count, 0, TStaveList::kMaxStaves);
    if (n == 0)
        return;
    const auto stave = [&](int s) -> const TStaveInfo& { return m_staves.staves[static_cast<std::size_t>(s)]; };
    for (int i = 0; i <= 2 * n; ++i) {
        TBox16 region;
        int K = 0;
        std::uint32_t flag = kRegionsBetweenStaves;
        if (i == 0) {
            const TStaveInfo& s = stave(0);
            region = MakeBox16(s.leftX, 0, s.rightX, std::min(RegionFirstLine(RegionLastColumn(s)), RegionFirstLine(RegionFirstColumn(s))));
            K = RegionStaveHeight(s) >> 1;
        } else if (i == 2 * n) {
            const TStaveInfo& s = stave(n - 1);
            region = MakeBox16(s.leftX, std::max(RegionLastLine(RegionLastColumn(s)), RegionLastLine(RegionFirstColumn(s))), s.rightX,
                         m_rle.GetHeight());
            K = RegionStaveHeight(s) >> 1;
        } else if (i % 2 == 1) {
            const TStaveInfo& s = stave(i / 2);
            const int h = RegionStaveHeight(s);
            // Half a stave's height is added above and below, so this band overlaps its
            // neighbours. The same ink can turn up in two bands, and boxes that touch are merged
            // when added.
            region = MakeBox16(s.leftX, std::min(RegionFirstLine(RegionFirstColumn(s)), RegionFirstLine(RegionLastColumn(s))) - (h >> 1), s.rightX,
                         std::max(RegionLastLine(RegionFirstColumn(s)), RegionLastLine(RegionLastColumn(s))) + (h >> 1));
            K = h >> 1;
            flag = kRegionsOverStaves;
        } else {
            const TStaveInfo& p = stave(i / 2 - 1);
            const TStaveInfo& s = stave(i / 2);
            // On a slanting stave the outermost of the two end columns is taken on either side, so
            // the band covers the whole gap and may take in some stave ink.
            region = MakeBox16(std::min(p.leftX, s.leftX), std::min(RegionLastLine(RegionLastColumn(p)), RegionLastLine(RegionFirstColumn(p))),
                         std::max(p.rightX, s.rightX),
                         std::max(RegionFirstLine(RegionFirstColumn(s)), RegionFirstLine(RegionLastColumn(s))));
            K = ((RegionStaveHeight(p) + RegionStaveHeight(s)) >> 1) >> 1;
        }
        if ((m_flags & flag) == 0)
            continue;
        region.top = std::max<std::int16_t>(region.top, 0);
        // The profiles measure inside the page only.
        region.left = std::max<std::int16_t>(region.left, 0);
        region.right = static_cast<std::int16_t>(std::min<int>(region.right, m_rle.GetWidth()));
        region.bottom = static_cast<std::int16_t>(std::min<int>(region.bottom, m_rle.GetHeight()));
        SplitByColumnSteps(region, K);
    }
}

// Replaces the column profile by the steps between neighbouring columns and cuts from a rise to
// the fall that cancels it. A profile of 0 0 3 7 7 2 0 0 has the steps 0 3 4 0 -5 -2 0 0, gathered
// to 0 7 0 0 0 -7 0 0. The rise at 1 and the fall at 5 sum to zero, so the cut runs from column 1
// to column 5.
void CSymbolPass::SplitByColumnSteps(const TBox16& region, int K)
{
    const int width = region.right - region.left;
    if (width <= 0 || region.bottom <= region.top)
        return;
    if (static_cast<int>(m_columnBuf.size()) < width)
        m_columnBuf.resize(static_cast<std::size_t>(width));
    std::int16_t* d = m_columnBuf.data();
    int minimum = 0, maximum = 0, average = 0;
    if (m_rle.GetColumnProfile({region.left, region.top, region.right, region.bottom}, minimum, maximum, average, d,
                               m_rle.ColumnData())
            == 0
        && maximum == 0)
        return;
    for (int j = 0; j + 1 < width; ++j)
        d[j] = static_cast<std::int16_t>(d[j + 1] - d[j]);
    d[width - 1] = 0;

    // Each run of rises summed into its first entry, each run of falls into
    // its last.
    enum { kNone, kRising, kFalling } state = kNone;
    int first = 0;
    for (int j = 0; j < width; ++j) {
        if (d[j] > 0) {
            if (state == kRising) {
                d[first] = static_cast<std::int16_t>(d[first] + d[j]);
                d[j] = 0;
            } else {
                state = kRising;
                first = j;
            }
        } else if (d[j] < 0) {
            if (state == kFalling) {
                d[j] = static_cast<std::int16_t>(d[j] + d[j - 1]);
                d[j - 1] = 0;
            } else {
                state = kFalling;
            }
        } else {
            state = kNone;
        }
    }

    // A rise of 4 or more cut at the fall within K columns that best
    // balances it. A rise with no fall that near looks a quarter of K
    // further: some faces draw a whole or half rest's block a little wider
    // than half the stave's height, and its one rise and fall would
    // otherwise make no box.
    for (int j = 0; j < width;) {
        if (d[j] < 4) {
            ++j;
            continue;
        }
        int l = j;
        for (const int reach : {K, K + K / 4}) {
            int sum = d[j], best = INT_MAX;
            // The sum holds all steps since the rise, so it tells how far the profile still is
            // from its level before the rise. Of equally good falls the nearest wins. The wider
            // reach is tried only if l has not moved: K = 40 looks 40 columns on, then 50.
            for (int k = j + 1; k < std::min(j + reach, width); ++k) {
                sum += d[k];
                if (d[k] < 0 && std::abs(sum) < best) {
                    best = std::abs(sum);
                    l = k;
                }
            }
            if (l != j)
                break;
        }
        if (l - j > 1)
            SplitRows(MakeBox16(region.left + j, region.top, region.left + l, region.bottom));
        // Going on from just past the middle of the cut, not from its end, lets a second rise in
        // its right half start a box of its own. With no fall found this moves on two columns.
        j = (j + l) / 2 + 2;
    }
}

// A run of rows starts at a count of 2 or more but goes on down to 1, so lone pixels start no
// piece yet do not break one. Counts of 0 1 3 2 1 0 give the piece from row 2 up to, not
// including, row 5.
void CSymbolPass::SplitRowRuns(const TBox16& region, const std::function<void(const TBox16&)>& piece)
{
    const int H = region.bottom - region.top;
    if (H <= 0 || region.right <= region.left)
        return;
    if (static_cast<int>(m_rowBuf.size()) < H)
        m_rowBuf.resize(static_cast<std::size_t>(H));
    std::int16_t* r = m_rowBuf.data();
    int minimum = 0, maximum = 0, average = 0;
    m_rle.GetRowProfile({region.left, region.top, region.right, region.bottom}, minimum, maximum, average, r,
                        m_rle.RowData());
    if (maximum == 0)
        return;
    for (int e = 0; e < H;) {
        int f = e;
        while (f < H && r[f] <= 1)
            ++f;
        if (f >= H)
            return;
        int end = f;
        while (end < H && r[end] >= 1)
            ++end;
        // A run reaching the last row ends one row short of it, and is the
        // region's last.
        const bool last = end >= H;
        if (last)
            end = H - 1;
        // The callback can come back into this method through SplitColumns and refill m_rowBuf.
        // That inner piece has at most end - f rows, written from the buffer's start, while this
        // scan reads on from end, so the counts still needed survive and the buffer is not
        // resized.
        piece(MakeBox16(region.left, region.top + f, region.right, region.top + end));
        if (last)
            return;
        e = end;
    }
}

// First of three cuts: rows here, then columns, then rows again in SplitRowsAndAdd, because a
// narrower piece can have blank rows that its neighbours' ink had filled.
void CSymbolPass::SplitRows(const TBox16& region)
{
    SplitRowRuns(region, [this](const TBox16& piece) { SplitColumns(piece); });
}

void CSymbolPass::SplitRowsAndAdd(const TBox16& region)
{
    SplitRowRuns(region, [this](const TBox16& piece) {
        if (!MergeTouchingBox(piece))
            Append(piece);
    });
}

void CSymbolPass::SplitColumns(const TBox16& region)
{
    const int width = region.right - region.left;
    if (width <= 0 || region.bottom <= region.top)
        return;
    if (static_cast<int>(m_columnBuf.size()) < width)
        m_columnBuf.resize(static_cast<std::size_t>(width));
    std::int16_t* p = m_columnBuf.data();
    int minimum = 0, maximum = 0, average = 0;
    m_rle.GetColumnProfile({region.left, region.top, region.right, region.bottom}, minimum, maximum, average, p,
                           m_rle.ColumnData());
    if (maximum == 0)
        return;
    // Ink found in every column, such as stave lines, raises the minimum and so does not count.
    // With a minimum of 5, T is 7: a run starts at 8 or more and goes on while the count is at
    // least 7.
    const int T = minimum + 2;
    for (int e = 0; e < width;) {
        int start = e;
        while (start < width && p[start] <= T)
            ++start;
        if (start >= width)
            return;
        int end = start + 1;
        while (end < width && p[end] >= T)
            ++end;
        const bool last = end >= width;
        if (last)
            end = width - 1;
        if (end > start)
            SplitRowsAndAdd(MakeBox16(region.left + start, region.top, region.left + end, region.bottom));
        if (last)
            return;
        e = end;
    }
}

// Grows the capacity in fixed steps. Growing can move the elements, so box must not refer to an
// entry of m_boxes.
void CSymbolPass::Append(const TBox16& box)
{
    if (m_boxes.size() == m_boxes.capacity())
        GrowBoxes(kCapacityStep);
    m_boxes.push_back(box);
}

void CSymbolPass::GrowBoxes(int n) { m_boxes.reserve(m_boxes.capacity() + static_cast<std::size_t>(n)); }

void CSymbolPass::AddBox(const TBox16& box, bool merge)
{
    if (merge && MergeTouchingBox(box))
        return;
    Append(box);
}

// Takes out the last stored box that touches this one and adds the union of both through AddBox,
// which looks for further neighbours of the larger box. Each round removes one stored box, so the
// recursion ends. With true the union is already stored and the caller must not append its box.
bool CSymbolPass::MergeTouchingBox(const TBox16& box)
{
    for (int k = static_cast<int>(m_boxes.size()) - 1; k >= 0; --k) {
        const TBox16 e = m_boxes[static_cast<std::size_t>(k)];
        if (!AnyBoxCornerInside(e, box) && !AnyBoxCornerInside(box, e))
            continue;
        // The last box fills the hole, so the order of m_boxes is not kept; e is a copy because
        // its slot is overwritten here.
        m_boxes[static_cast<std::size_t>(k)] = m_boxes.back();
        m_boxes.pop_back();
        const TBox16 u = MakeBox16(std::min(std::abs(e.left), std::abs(box.left)), std::min(e.top, box.top),
                             std::max(e.right, box.right), std::max(e.bottom, box.bottom));
        AddBox(u, true);
        return true;
    }
    return false;
}

} // namespace jx
