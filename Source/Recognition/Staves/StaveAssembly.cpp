// Stave assembly: equally spaced line candidates become staves, each line
// followed outwards to its ends, and the accepted staves are written to the
// stave list measured at up to nine columns.
#include "Staves/LongRuns.h"
#include "Staves/StaveCandidate.h"
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"
#include "Locator/RleImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

int StaveRunSlope(const TLongRun& run)
{
    const int dx = run.rightX - run.leftX;
    if (dx <= 0)
        return 0;
    return ((run.rightRow - run.leftRow) * 65536 / dx) >> 6;
}

// The row difference between two candidates corrected for the slope over
// the horizontal offset of their cores.
int StaveSlopeCorrection(const TLongRun& upper, const TLongRun& lower, int slope)
{
    const int offset = (lower.coreLeft + lower.coreRight) - (upper.coreLeft + upper.coreRight);
    const int product = offset * slope;
    return (product + (product < 0 ? -1024 : 1024)) >> 11;
}

int StaveSegmentSlope(int x0, int y0, int x1, int y1)
{
    return x1 == x0 ? 0 : (y1 - y0) * 1024 / (x1 - x0);
}

// The candidate's spacing measured again as the median gap between its
// neighbouring lines at one x. While the lines are collected the spacing is
// a running average of the distances between line runs, and on a broken
// 1-bit scan those runs are dashes at different x along a slope, so it can
// end several pixels off; every window and guide line that follows is
// sized by it. Too few lines to outvote one odd gap leave it as it is, and
// so does a median within a pixel of the running figure: the gaps are
// whole rows, and the average keeps the fraction the rows round away.
void MeasureCandidateSpacing(TStaveCandidate& candidate)
{
    const int first = candidate.FirstSlot(), end = candidate.EndSlot();
    if (end - first < 4)
        return;
    const int x = (candidate.PointX(first, 1) + candidate.PointX(first, 2)) / 2;
    std::vector<int> gaps;
    for (int slot = first + 1; slot < end; ++slot)
        gaps.push_back(LineSlotYAt(x, candidate.lineSlots[slot]) - LineSlotYAt(x, candidate.lineSlots[slot - 1]));
    std::sort(gaps.begin(), gaps.end());
    const std::size_t middle = gaps.size() / 2;
    const int spacing = gaps.size() % 2 ? gaps[middle] : (gaps[middle - 1] + gaps[middle] + 1) / 2;
    auto& header = candidate.Header();
    if (spacing > 0 && std::abs(spacing - header[TStaveCandidate::kSpacing]) > 1)
        header[TStaveCandidate::kSpacing] = static_cast<std::int16_t>(spacing);
}

// Puts back an inner line whose row at the measuring x came out displaced:
// a run's slope taken from its two far ends can leave the line a couple of
// rows off at one x, and the gaps on either side of it then stray by as
// much in opposite directions while their sum stays two spacings. Left as
// read, the stray gap beside an end line makes the true end line look
// uneven, and an even ledger line beyond the other end is kept instead.
void SettleDisplacedRows(std::vector<int>& rows)
{
    // The least stray, in rows, of each gap beside a displaced line from the
    // spacing: past the half row either way that whole-pixel rows give.
    constexpr double kStray = 1.5;
    // How far, in rows, the two gaps together may miss two spacings.
    constexpr double kPairSlack = 1.0;
    // The most a displaced line is moved, in spacings: a slope's error moves
    // a line a few rows, and a beam stacked under another stands further off.
    constexpr double kMostDisplacement = 1.0 / 6;
    if (rows.size() < 4)
        return;
    std::vector<int> gaps;
    for (std::size_t k = 1; k < rows.size(); ++k)
        gaps.push_back(rows[k] - rows[k - 1]);
    std::sort(gaps.begin(), gaps.end());
    // The median gap: ledger lines and beams at the ends pull a mean away.
    const std::size_t middle = gaps.size() / 2;
    const double spacing = gaps.size() % 2 ? gaps[middle] : (gaps[middle - 1] + gaps[middle]) / 2.0;
    for (std::size_t k = 1; k + 1 < rows.size(); ++k) {
        const double before = rows[k] - rows[k - 1] - spacing, after = rows[k + 1] - rows[k] - spacing;
        const bool opposite = (before >= kStray && after <= -kStray) || (before <= -kStray && after >= kStray);
        if (opposite && std::abs(before + after) <= kPairSlack
            && std::abs(before - after) / 2 <= kMostDisplacement * spacing)
            rows[k] = (rows[k - 1] + rows[k + 1]) / 2;
    }
}

// Where a candidate line shows ink, to look for the stave's missed lines
// there: its core, unless a short stave's line only ends inside the scan
// window that found it, the core then being the window's middle past the
// line's end; then halfway between the line's left end and that window.
int LineSearchX(const CRleImage& image, const TLongRun& run, int sixth, int tolerance)
{
    const int centreX = (run.coreLeft + run.coreRight) / 2;
    // The least ink, in pixels, on a row by the line across the half sixth
    // round the core's middle for the core to lie on the line: more than a
    // speck, less than a line broken under a head or an accidental leaves.
    const int least = sixth / 4;
    for (int row = run.centreRow - tolerance; row <= run.centreRow + tolerance; ++row) {
        if (image.CountRowBlack(row, centreX - sixth / 4, centreX + sixth / 4) >= least)
            return centreX;
    }
    return (run.leftX + std::min<int>(run.rightX, run.coreLeft)) / 2;
}

} // namespace

void TStaveCandidate::WriteLine(int slot, const TLongRun& run, int entryIndex, int sixth)
{
    auto& s = lineSlots[slot];
    s.fill(0);
    s[kFirst] = 18;
    s[kEnd] = 26;
    s[kEntry] = static_cast<std::int16_t>(entryIndex);
    s[kSlope] = run.slope;
    const int left = run.coreLeft - run.leftX < sixth / 2 ? run.leftX - sixth : run.leftX;
    const int right = run.rightX - run.coreRight < sixth / 2 ? run.rightX + sixth : run.rightX;
    const int points[8] = {left, run.leftRow, run.coreLeft, run.centreRow, run.coreRight, run.centreRow, right, run.rightRow};
    for (int i = 0; i < 8; ++i)
        s[18 + i] = static_cast<std::int16_t>(points[i]);
}

int TStaveCandidate::EndX(int side) const
{
    const auto& h = lineSlots[0];
    const int a = side == 0 ? kLeftA : kRightA;
    const int b = side == 0 ? kLeftB : kRightB;
    return h[b + 1] < h[a + 1] ? h[a] : h[b];
}

int LineSlotYAt(int x, const std::array<std::int16_t, TStaveCandidate::kValues>& slot)
{
    const int first = slot[TStaveCandidate::kFirst];
    const int end = slot[TStaveCandidate::kEnd];
    if (end - first < 2)
        return 0;
    if (x <= slot[first])
        return slot[first + 1];
    if (x > slot[end - 2])
        return slot[end - 1];
    int i = first;
    while (i + 2 < end - 1 && slot[i + 2] < x)
        i += 2;
    if (i == 20)
        return slot[21];
    const int xa = slot[i], ya = slot[i + 1], xb = slot[i + 2], yb = slot[i + 3];
    if (xb == xa)
        return ya;
    return ya + (yb - ya) * (x - xa) / (xb - xa);
}

bool CPageRecognizer::SearchLineRows(int fromRow, int rows, int centreX, TLongRun& found) const
{
    TLongRunList local;
    local.count = 0;
    for (int y = std::max(fromRow, 0); y < fromRow + rows && y < m_header.height; ++y) {
        if (ScanLongRunRow(y, local, m_sixth, centreX) < 0)
            return false;
        if (local.count >= 1) {
            found = local.runs[1];
            return true;
        }
    }
    return false;
}

int CPageRecognizer::CollectStaveLines(int i, TStaveCandidate& candidate, TLongRunList& list) const
{
    const int t = m_tolerance, r = m_resolution;
    int w = list.secondSpacing != 0 ? list.secondSpacing : list.mergeDistance;
    const int s = list.spacing;
    int upper = std::max(s + std::max(3, r / 64), 2 * w + r / 64);
    auto& header = candidate.Header();
    const auto fail = [&] {
        header[TStaveCandidate::kFirstSlot] = 0;
        header[TStaveCandidate::kSpacing] = 0;
        return 0;
    };
    if (i + 1 >= list.count)
        return fail();

    // The spacing near this candidate, voted from the rows below it.
    struct Bin {
        int distance, votes;
    };
    std::vector<Bin> bins;
    for (int k = i; k + 1 < list.count && bins.size() < 20; ++k) {
        const int j = list.runs[k + 1].leftRow - list.runs[k].leftRow;
        if (j >= 2 * upper)
            break;
        auto bin = std::find_if(bins.begin(), bins.end(), [&](const Bin& b) { return std::abs(b.distance - j) <= t; });
        if (bin == bins.end()) {
            bins.push_back({j, 1});
            continue;
        }
        ++bin->votes;
        bin->distance = ((bin->votes - 1) * bin->distance + (bin->votes + 1) / 2 + j) / bin->votes;
        if (bin->votes >= 5)
            break;
    }
    const Bin* best = nullptr;
    for (const Bin& bin : bins) {
        if (!best || bin.votes > best->votes)
            best = &bin;
    }
    // A vote for half the candidate's own first gap is of runs between its
    // lines (the edges of a measure rest's bar, beams), not of its lines.
    const int firstGap = list.runs[i + 1].leftRow - list.runs[i].leftRow;
    if (best && best->votes > 3 && std::abs(firstGap - 2 * best->distance) > t + 1) {
        w = std::max(w, best->distance - t);
        if (best->distance + t <= upper)
            upper = best->distance + t;
    }

    TLongRun& j0 = list.runs[i];
    TLongRun& j1 = list.runs[i + 1];
    const int slope0 = StaveRunSlope(j0), slope1 = StaveRunSlope(j1);
    if (std::abs(slope0) > 63 || std::abs(slope1) > 63)
        return fail();
    j0.slope = static_cast<std::int16_t>(slope0);
    j1.slope = static_cast<std::int16_t>(slope1);
    const int sixth = m_sixth;
    const bool apart = std::abs(j0.leftX - j1.leftX) > 4 * sixth || std::abs(j0.rightX - j1.rightX) > 4 * sixth;
    // A slope is measured from whole rows at the run's two ends, so it can
    // be off by a row over the run's length: the short dashes of a broken
    // scan carry that much more doubt than lines running across the page.
    // Only lines at the page's own spacing get that allowance; stacked beam
    // pieces, as short and nearly parallel, stand closer together.
    const auto rowDoubt = [](const TLongRun& run) { return 1024 / std::max(1, run.Length()); };
    const bool pageSpacing = s != 0 && std::abs(j1.centreRow - j0.centreRow - s) < t;
    const int slopeLimit = (apart ? 8 : 4) + (pageSpacing ? rowDoubt(j0) + rowDoubt(j1) : 0);
    if (std::abs(slope0 - slope1) > slopeLimit)
        return fail();
    const int sigma = (slope0 + slope1) >> 1;
    // Lines the scan missed are looked for where this stave's lines were seen.
    const int centreX = LineSearchX(m_image, j0, sixth, t);
    const int distance = j1.centreRow - j0.centreRow - StaveSlopeCorrection(j0, j1, sigma);
    candidate.WriteLine(4, j0, i, sixth);
    candidate.WriteLine(5, j1, i + 1, sixth);
    int b = distance;
    if (distance < w || distance > upper + (t + 2) / 4)
        return fail();

    int j = 6;
    int taken = 2;
    const TLongRun* last = &j1;
    for (int n = i + 2; n < list.count && j < 14; ++n) {
        TLongRun& next = list.runs[n];
        if (next.centreRow - last->centreRow > 2 * b + w / 4)
            break;
        const int slope = StaveRunSlope(next);
        if (std::abs(slope) > 63)
            break;
        next.slope = static_cast<std::int16_t>(slope);
        const int z = StaveSlopeCorrection(*last, next, sigma);
        const int d = next.centreRow - z - last->centreRow;
        if (!(std::abs(slope - sigma) <= 15 && std::abs(d - b) <= w / 4 + 1)) {
            const int a = d - 2 * b;
            if (std::abs(a) > w / 4 + 2) {
                if (std::abs(next.centreRow - last->centreRow - b) > w / 2 + 1)
                    continue;
                b = (next.centreRow + b - z - last->centreRow) / 2;
            } else {
                TLongRun missing;
                if (SearchLineRows(candidate.PointY(j - 1, 1) + b - w / 4, w / 2 + 1, centreX, missing)) {
                    candidate.WriteLine(j, missing, 0, sixth);
                    ++j;
                    b = (b + d) / 3;
                    if (j >= TStaveCandidate::kSlots)
                        break;
                } else if (d - b > w / 2 + 1) {
                    continue;
                } else {
                    b = (b + d) / 2;
                }
            }
        } else {
            b = (d + b) / 2;
        }
        candidate.WriteLine(j, next, n, sixth);
        ++j;
        ++taken;
        last = &next;
    }
    header[TStaveCandidate::kSpacing] = static_cast<std::int16_t>(b);
    if (j == 6)
        return fail();

    // Lines above and below that the scan missed.
    int first = 4;
    for (int m = 3; m >= 1; --m) {
        const int y = candidate.PointY(m + 1, 1) - w / 4 - b;
        if (y < t)
            break;
        TLongRun found;
        if (!SearchLineRows(y, w / 2 + 2, centreX, found))
            break;
        candidate.WriteLine(m, found, 0, sixth);
        first = m;
    }
    int e = j;
    while (e < 11) {
        const int y = candidate.PointY(e - 1, 1) + b - w / 4;
        if (y + w + 4 > m_header.height)
            break;
        TLongRun found;
        if (!SearchLineRows(y, w / 2 + 1, centreX, found))
            break;
        candidate.WriteLine(e, found, 0, sixth);
        ++e;
    }
    header[TStaveCandidate::kFirstSlot] = static_cast<std::int16_t>(first);
    header[TStaveCandidate::kEndSlot] = static_cast<std::int16_t>(e);
    return taken >= 3 ? taken : 0;
}

void CPageRecognizer::ClusterLineEnds(TStaveCandidate& candidate, int side) const
{
    const int q = (m_tolerance + 1) / 2 + 1;
    struct Cluster {
        int x, lines, slot;
    };
    const bool left = side == 0;
    Cluster a{left ? 32767 : 0, 0, 0}, b = a;
    for (int slot = candidate.FirstSlot(); slot < candidate.EndSlot(); ++slot) {
        const int v = left ? candidate.PointX(slot, 0) : candidate.LastX(slot);
        const bool beyondA = left ? v < a.x - q : v > a.x + q;
        const bool beyondB = left ? v < b.x - q : v > b.x + q;
        if (std::abs(a.x - v) < q) {
            ++a.lines;
            if (left)
                a.slot = slot;
        } else if (std::abs(b.x - v) < q) {
            ++b.lines;
            if (left)
                b.slot = slot;
        } else if (beyondA) {
            b = a;
            a = {v, 1, slot};
        } else if (beyondB) {
            b = {v, 1, slot};
        }
    }
    auto& header = candidate.Header();
    const int base = left ? TStaveCandidate::kLeftA : TStaveCandidate::kRightA;
    const int values[8] = {a.x, a.lines, a.slot, 0, b.x, b.lines, b.slot, 0};
    for (int i = 0; i < 8; ++i) {
        if (i % 4 != 3)
            header[base + i] = static_cast<std::int16_t>(values[i]);
    }
}

// Which end line to drop so that five evenly spaced lines stay: 0 the first,
// 1 the last, -1 either (every five lines in a row are even, or none are).
// On a broken 1-bit scan the true outer line is only dashes, shorter than a
// beam or a ledger line that passed the spacing test beside the stave, so
// dropping the shorter end line alone would keep the beam.
int CPageRecognizer::UnevenEnd(const TStaveCandidate& candidate) const
{
    const int first = candidate.FirstSlot(), end = candidate.EndSlot();
    const int x = (candidate.PointX(first + 1, 1) + candidate.PointX(first + 1, 2)) / 2;
    std::vector<int> rows;
    for (int slot = first; slot < end; ++slot)
        rows.push_back(LineSlotYAt(x, candidate.lineSlots[slot]));
    SettleDisplacedRows(rows);
    bool evenAtStart = false, evenAfterStart = false, evenBeforeEnd = false, evenAtEnd = false;
    const int windows = static_cast<int>(rows.size()) - 4;
    std::vector<int> spreads;
    for (int w = 0; w < windows; ++w) {
        int low = rows[w + 1] - rows[w], high = low;
        for (int k = w + 1; k < w + 4; ++k) {
            low = std::min(low, rows[k + 1] - rows[k]);
            high = std::max(high, rows[k + 1] - rows[k]);
        }
        spreads.push_back(high - low);
        // Rows are whole pixels: a gap may be a pixel further off.
        if (high - low > m_tolerance + 1)
            continue;
        (w == 0 ? evenAtStart : evenAfterStart) = true;
        (w == windows - 1 ? evenAtEnd : evenBeforeEnd) = true;
    }
    if (evenAfterStart && !evenAtStart)
        return 0;
    if (evenBeforeEnd && !evenAtEnd)
        return 1;
    // Both end windows pass the tolerance: a beam four fifths of a spacing
    // below the last line still does at 300 dpi. True lines keep their gaps
    // within a pixel or two, so a window several pixels tighter than the
    // other end's holds the stave.
    if (windows >= 2) {
        const int margin = 3;
        if (spreads.back() - spreads.front() >= margin)
            return 1;
        if (spreads.front() - spreads.back() >= margin)
            return 0;
    }
    return -1;
}

int CPageRecognizer::FitLineCount(TStaveCandidate& candidate, bool pad) const
{
    auto& header = candidate.Header();
    const auto length = [&](int slot) { return candidate.LastX(slot) - candidate.PointX(slot, 0); };
    while (candidate.LineCount() >= 6) {
        const int firstLength = length(candidate.FirstSlot());
        const int lastLength = length(candidate.EndSlot() - 1);
        const int outlier = UnevenEnd(candidate);
        if (outlier == 0) {
            ++header[TStaveCandidate::kFirstSlot];
        } else if (outlier == 1) {
            --header[TStaveCandidate::kEndSlot];
        } else if (firstLength == lastLength && candidate.LineCount() >= 8) {
            ++header[TStaveCandidate::kFirstSlot];
            --header[TStaveCandidate::kEndSlot];
        } else if (lastLength <= firstLength) {
            --header[TStaveCandidate::kEndSlot];
        } else {
            ++header[TStaveCandidate::kFirstSlot];
        }
    }
    int phantom = 0;
    if (!pad)
        return candidate.LineCount();
    const int t = m_tolerance, s = candidate.Spacing(), width = m_header.width;
    // A guide line: the four initial points of a line moved by one spacing.
    const auto guide = [&](int from, int to, int shift) {
        auto& target = candidate.lineSlots[to];
        const auto& source = candidate.lineSlots[from];
        target.fill(0);
        target[TStaveCandidate::kFirst] = 18;
        target[TStaveCandidate::kEnd] = 26;
        for (int i = 18; i < 26; i += 2) {
            target[i] = source[i];
            target[i + 1] = static_cast<std::int16_t>(source[i + 1] + shift);
        }
        const int low = std::min({target[19], target[21], target[23], target[25]});
        const int high = std::max({target[19], target[21], target[23], target[25]});
        if (high - low <= t) {
            const int xs[4] = {width / 2 - 2 * s, width / 2 - s, width / 2 + s, width / 2 + 2 * s};
            for (int k = 0; k < 4; ++k)
                target[18 + 2 * k] = static_cast<std::int16_t>(xs[k]);
        } else {
            target[18] = static_cast<std::int16_t>(target[20] - t);
            target[24] = static_cast<std::int16_t>(target[22] + t);
        }
    };
    while (candidate.LineCount() + phantom < 7) {
        bool added = false;
        const int first = candidate.FirstSlot();
        if (first >= 2) {
            if (candidate.PointY(first, 1) > t + s) {
                guide(first, first - 1, -s);
                --header[TStaveCandidate::kFirstSlot];
                added = true;
            }
        } else {
            ++phantom;
            added = true;
        }
        const int end = candidate.EndSlot();
        if (end < 12 && candidate.PointY(end - 1, 1) < m_header.height - s - t) {
            guide(end - 1, end, s);
            ++header[TStaveCandidate::kEndSlot];
            added = true;
        }
        if (!added)
            break;
    }
    return candidate.LineCount() + phantom;
}

int CPageRecognizer::BrokenLineStep(int x, int y, int outward) const
{
    const int w = std::max(4, m_sixth / 2);
    const int height = m_header.height, width = m_header.width;
    if (y < 2 || y + 2 >= height)
        return 0;
    const std::int16_t* rows = m_image.RowData();
    const auto black = [&](int row, int from, int to) {
        return CRleImage::CountRecordBlack(from, to, m_image.GetRowRecord(row, rows));
    };
    // Up to two windows outwards: the second lets the line pass under a
    // note head or an accidental standing on it.
    for (int window = 1; window <= 2; ++window) {
        const int near = outward > 0 ? x + (window - 1) * w : x - window * w;
        const int from = std::max(0, near), to = std::min(width, near + w);
        if (to - from < w)
            return 0;
        const int line = black(y, from, to) + std::max(black(y - 1, from, to), black(y + 1, from, to));
        const int beside = std::max(black(y - 2, from, to), black(y + 2, from, to));
        // A thin line broken into dashes, with little ink just above and
        // below it: more than half the window carries the line.
        if (2 * line > w && 4 * beside < w)
            return window * w;
    }
    return 0;
}

int CPageRecognizer::ExtendLineSegment(std::int16_t segment[4], int side) const
{
    const int r = m_resolution, sixth = m_sixth;
    const bool left = side == 0;
    const int outward = left ? -1 : 1;
    const int endX = segment[2], endY = segment[3];
    const int rowMoves = (r >> 5) - (r >> 7);
    int passX[2] = {endX, endX}, passY[2] = {endY, endY};
    bool moved[2] = {false, false};
    const std::int16_t* rows = m_image.RowData();
    for (int pass = 0; pass < 2; ++pass) {
        int x = endX, y = endY, moves = 0;
        const int step = pass == 0 ? -1 : 1;
        while (y >= 0 && y < m_header.height) {
            bool extended = false;
            int from = x - 2 * outward, to = 0;
            const int beyond = r / 64;
            if (m_image.GetRowRun(from, to, y) == 0 && to - from > r / 64
                && (left ? from < x - beyond : to > x + beyond)) {
                x = left ? from : to;
                extended = true;
            } else {
                const std::int16_t* record = m_image.GetRowRecord(y, rows);
                const int probes[3][2] = {{sixth / 8, sixth / 2}, {sixth / 2, sixth / 2}, {sixth, sixth}};
                for (const auto& probe : probes) {
                    int runEnd = 0;
                    const int length = RunLengthAt(record, x + outward * probe[0], runEnd);
                    const int outer = left ? runEnd - length : runEnd;
                    if (length > probe[1] && (left ? outer < x - beyond : outer > x + beyond)) {
                        x = outer;
                        extended = true;
                        break;
                    }
                }
                if (!extended) {
                    const int step = BrokenLineStep(x, y, outward);
                    if (step > 0) {
                        x += outward * step;
                        extended = true;
                    }
                }
            }
            if (extended) {
                passX[pass] = x;
                passY[pass] = y;
                moved[pass] = true;
                continue;
            }
            if (moves == rowMoves)
                break;
            y += step;
            ++moves;
        }
    }
    if (!moved[0] && !moved[1])
        return 0;
    const int given = StaveSegmentSlope(segment[0], segment[1], endX, endY);
    bool acceptable[2];
    for (int pass = 0; pass < 2; ++pass) {
        const int sigma = std::abs(passX[pass] - endX) <= r / 64
                              ? 4095
                              : StaveSegmentSlope(endX, endY, passX[pass], passY[pass]);
        const int off = std::abs(sigma - given);
        acceptable[pass] = moved[pass] && (off < 15 || (off < 63 && std::abs(passX[pass] - endX) > 2 * sixth));
    }
    const auto farther = [&](int a, int b) { return left ? passX[a] < passX[b] : passX[a] > passX[b]; };
    int chosen = -1;
    if (acceptable[0] && acceptable[1])
        chosen = farther(0, 1) ? 0 : 1;
    else if (acceptable[0] && farther(0, 1))
        chosen = 0;
    else if (acceptable[1] && farther(1, 0))
        chosen = 1;
    if (chosen < 0)
        return 0;
    segment[2] = static_cast<std::int16_t>(passX[chosen]);
    segment[3] = static_cast<std::int16_t>(passY[chosen]);
    return 1;
}

void CPageRecognizer::ExtendStaveLines(TStaveCandidate& candidate, int side) const
{
    const int r = m_resolution, t = m_tolerance, sixth = m_sixth;
    for (int slot = candidate.FirstSlot(); slot < candidate.EndSlot(); ++slot) {
        auto& s = candidate.lineSlots[slot];
        for (int attempt = 0; attempt < 9; ++attempt) {
            const int first = s[TStaveCandidate::kFirst], end = s[TStaveCandidate::kEnd];
            if (end - first < 4)
                break;
            if (side == 0) {
                if (s[first] <= (r >> 7) + (r >> 6))
                    break;
                std::int16_t segment[4] = {s[first + 2], s[first + 3], s[first], s[first + 1]};
                if (!ExtendLineSegment(segment, 0))
                    break;
                const int sigma0 = StaveSegmentSlope(s[first], s[first + 1], s[first + 2], s[first + 3]);
                const int sigma1 = StaveSegmentSlope(segment[2], segment[3], s[first + 2], s[first + 3]);
                if (segment[2] < s[first] - sixth && first > 4 && std::abs(sigma0) > std::abs(sigma0 - sigma1)) {
                    s[TStaveCandidate::kFirst] = static_cast<std::int16_t>(first - 2);
                    s[first - 2] = segment[2];
                    s[first - 1] = segment[3];
                } else {
                    s[first] = segment[2];
                    s[first + 1] = segment[3];
                }
            } else {
                std::int16_t segment[4] = {s[end - 4], s[end - 3], s[end - 2], s[end - 1]};
                if (!ExtendLineSegment(segment, 2))
                    break;
                if (segment[2] >= s[end - 2] + t && end < TStaveCandidate::kValues) {
                    s[end] = segment[2];
                    s[end + 1] = segment[3];
                    s[TStaveCandidate::kEnd] = static_cast<std::int16_t>(end + 2);
                } else {
                    s[end - 2] = segment[2];
                    s[end - 1] = segment[3];
                }
            }
        }
    }
}

namespace {

// The median over the stave's lines of the share of its columns, every
// other one, with ink on the line's row or a row beside it.
double StaveLineInkShare(const CRleImage& image, const TStaveInfo& stave)
{
    const int lines = stave.columns[0].lineCount;
    std::vector<int> inked(static_cast<std::size_t>(lines), 0);
    int sampled = 0;
    for (int x = std::max(0, stave.leftX); x <= stave.rightX && x < image.GetWidth(); x += 2) {
        const std::int16_t* record = image.GetColumnRecord(x, image.ColumnData());
        if (!record)
            continue;
        TStaveLines column;
        column.x = x;
        GetStaveLinesAt(column, stave);
        for (int k = 0; k < lines && k < column.lineCount; ++k)
            inked[static_cast<std::size_t>(k)] += CRleImage::CountRecordBlack(column.y[k] - 1, column.y[k] + 2, record) > 0;
        ++sampled;
    }
    if (sampled == 0 || lines == 0)
        return 0.0;
    std::nth_element(inked.begin(), inked.begin() + lines / 2, inked.end());
    return double(inked[static_cast<std::size_t>(lines / 2)]) / sampled;
}

} // namespace

int CPageRecognizer::AcceptStave(const TStaveCandidate& candidate, TStaveList& staves) const
{
    if (staves.count >= TStaveList::kMaxStaves)
        return 0;
    const int t = m_tolerance;
    const int lines = candidate.LineCount();
    if (lines < 1 || lines > TStaveLines::kMaxLines)
        return 0;
    TStaveInfo stave;
    stave.spacing = candidate.Spacing();
    stave.leftX = candidate.EndX(0);
    stave.rightX = candidate.EndX(1);
    if (stave.rightX - stave.leftX < (m_header.width >> 3))
        return 0;
    int points = 0;
    for (int slot = candidate.FirstSlot(); slot < candidate.EndSlot(); ++slot)
        points = std::max(points, candidate.lineSlots[slot][TStaveCandidate::kEnd] - candidate.lineSlots[slot][TStaveCandidate::kFirst]);
    const int n = std::max(1, std::min(4, points / 4));
    const int columns = 2 * n + 1;
    std::array<int, TStaveInfo::kMaxColumns> xs{};
    xs[0] = stave.leftX;
    xs[2 * n] = stave.rightX;
    const int g = (stave.rightX - stave.leftX) >> n;
    for (int i = 1; i < n; ++i) {
        xs[i] = stave.leftX + g * (1 << (i - 1));
        xs[2 * n - i] = stave.rightX - g * (1 << (i - 1));
    }
    xs[n] = (xs[n - 1] + xs[n + 1]) / 2;
    for (int c = 0; c < columns; ++c) {
        TStaveLines& column = stave.columns[c];
        column.x = xs[c];
        column.lineCount = lines;
        for (int k = 0; k < lines; ++k) {
            const int slot = candidate.FirstSlot() + k;
            column.y[k] = c == 0 ? candidate.PointY(slot, 0)
                          : c == 2 * n ? candidate.LastY(slot)
                                       : LineSlotYAt(xs[c], candidate.lineSlots[slot]);
            if (k > 0 && column.y[k] - column.y[k - 1] < std::min((stave.spacing + 1) / 2, 2 * t))
                return 0;
        }
    }
    // A black block is not a stave: look inside at the interior columns.
    if (columns >= 3) {
        int solid = 0;
        for (int k = 1; k < columns - 1; ++k) {
            const TStaveLines& column = stave.columns[k];
            const int top = column.y[0], bottom = column.y[lines - 1];
            const int h = bottom - top;
            if (h > 1999)
                return 0;
            const int left = std::max(stave.columns[k - 1].x, column.x - h);
            const int right = std::min(stave.columns[k + 1].x, column.x + h);
            if (right <= left || h <= 0)
                continue;
            const long long area = static_cast<long long>(right - left) * h;
            const int black = m_image.CountColumnsBlack(left, top, right - left, h, nullptr);
            solid += black * 10LL > area * 9;
        }
        if (solid > 0 && solid >= columns - 2 - 2)
            return 0;
    }
    stave.columnCount = columns;
    // Lines laid through ink that only crosses them now and then (stacked
    // beams, with guide lines added between) are no stave: a broken scan's
    // lines, as first assembled, still show ink along half their length or
    // near it, such lines along a third or less.
    if (StaveLineInkShare(m_image, stave) < 0.4)
        return 0;
    if (stave.rightX - stave.leftX > 16 * m_sixth)
        stave.topDrift = stave.columns[columns - 1].y[0] - stave.columns[0].y[0];
    staves.staves[staves.count] = stave;
    ++staves.count;
    staves.current = staves.count;
    return 1;
}

int CPageRecognizer::AssembleStaves(TLongRunList& list, TStaveList& staves)
{
    staves = TStaveList{};
    const int sixth = m_sixth;
    int reference = 0;
    bool warned = false;
    for (int c = 1; c <= list.count - 3; ++c) {
        if (list.runs[c].centreRow - reference < sixth - sixth / 4)
            continue;
        TStaveCandidate candidate;
        const int taken = CollectStaveLines(c, candidate, list);
        if (taken == 0)
            continue;
        ClusterLineEnds(candidate, 0);
        ClusterLineEnds(candidate, 1);
        MeasureCandidateSpacing(candidate);
        FitLineCount(candidate, true);
        ExtendStaveLines(candidate, 0);
        ClusterLineEnds(candidate, 0);
        ExtendStaveLines(candidate, 1);
        ClusterLineEnds(candidate, 1);
        FitLineCount(candidate, false);
        const int leftFound = ReachStaveEnds(candidate, 0, 0);
        ExtendStaveLines(candidate, 0);
        ClusterLineEnds(candidate, 0);
        const int rightFound = ReachStaveEnds(candidate, 0, 1);
        ExtendStaveLines(candidate, 1);
        ClusterLineEnds(candidate, 1);
        FitLineCount(candidate, false);
        ClusterLineEnds(candidate, 0);
        ClusterLineEnds(candidate, 1);
        const auto retry = [&](int mode, int side, bool extend) {
            for (int attempt = 0; attempt < 5; ++attempt) {
                const int before = candidate.Header()[side == 0 ? TStaveCandidate::kLeftA : TStaveCandidate::kRightA];
                if (extend)
                    ExtendStaveLines(candidate, side);
                const int found = ReachStaveEnds(candidate, mode, side);
                ClusterLineEnds(candidate, side);
                if (found != 0)
                    break;
                if (side == 0 && candidate.Header()[TStaveCandidate::kLeftA] == before)
                    break;
            }
        };
        if (leftFound == 0)
            retry(0, 0, true);
        retry(1, 0, false);
        if (rightFound == 0)
            retry(0, 1, true);
        retry(1, 1, false);
        if (staves.count + 1 > TStaveList::kMaxStaves) {
            // The records are full: the staves found so far stay.
            if (!warned) {
                CString text;
                text.Format("This version recognize up to %d staves on page.", TStaveList::kMaxStaves);
                m_reports.push_back(text);
            }
            warned = true;
            break;
        }
        FitLineCount(candidate, false);
        if (AcceptStave(candidate, staves))
            c += taken - 1;
        reference = list.runs[c].centreRow;
    }
    RefineStaveEnds(staves);
    const int systems = GetSystems(staves);
    // Columns must run strictly left to right.
    for (int k = 0; k < staves.count; ++k) {
        TStaveInfo& stave = staves.staves[k];
        int kept = 1;
        for (int c = 1; c < stave.columnCount; ++c) {
            if (stave.columns[c].x > stave.columns[kept - 1].x)
                stave.columns[kept++] = stave.columns[c];
        }
        for (int c = kept; c < stave.columnCount; ++c)
            stave.columns[c] = TStaveLines{};
        stave.columnCount = kept;
        stave.rightX = stave.columns[kept - 1].x;
    }
    MeasureSkew(staves);
    SplitSystems(staves);
    MeasureLineCentres(staves);
    staves.current = 0;
    return systems != 0 ? staves.count : 0;
}

} // namespace jx
