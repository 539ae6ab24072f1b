// The pedal line is fitted as the widest horizontal extent of the ink
// column through the offered stroke's middle, and graded by how many of
// its columns are no thicker than a line. Its ends are walked outwards:
// a short upright stroke is a hook, a climb over a notch that comes down
// again on the far side continues the line, and anything reaching below
// the line belongs to something else.
#include "Symbols/LongPedalAnalyser.h"

#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

CLongPedalAnalyser::TRun CLongPedalAnalyser::RowRun(int x, int y) const
{
    TRun run;
    run.from = x;
    if (y < 0 || y >= rle->GetHeight() || x < 0 || x >= rle->GetWidth())
        return run;
    run.black = rle->GetRowRun(run.from, run.to, y) == 0 && run.to > run.from;
    return run;
}

CLongPedalAnalyser::TRun CLongPedalAnalyser::ColumnRun(int x, int y) const
{
    TRun run;
    run.from = y;
    if (y < 0 || y >= rle->GetHeight() || x < 0 || x >= rle->GetWidth())
        return run;
    run.black = rle->GetColumnRun(x, run.from, run.to) == 0 && run.to > run.from;
    return run;
}

bool CLongPedalAnalyser::IsBelowStave() const
{
    const TStaveInfo& stave = *params->staveInfo;
    const int c = (cup.left + cup.right) / 2;
    if (c <= stave.leftX || c >= stave.rightX)
        return false;
    TStaveLines lines;
    lines.x = c;
    lines.lineCount = std::clamp(stave.columns[0].lineCount, 1, TStaveLines::kMaxLines);
    GetStaveLinesAt(lines, stave);
    const int count = std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines);
    return cup.top > lines.y[static_cast<std::size_t>(count - 1)];
}

bool CLongPedalAnalyser::Prepare(const CRect& rect)
{
    cup = rect;
    if (!IsBelowStave())
        return false;
    const TStaveInfo& stave = *params->staveInfo;
    tolerance = static_cast<int>(stave.lineInk * 2.5 / std::max(1, stave.columns[0].lineCount));
    return true;
}

double CLongPedalAnalyser::Fit()
{
    const int c = (cup.left + cup.right) / 2;
    const int y = cup.bottom;
    if (c < 0 || c >= rle->GetWidth() || y < 0 || y >= rle->GetHeight())
        return 0;
    TRun column = ColumnRun(c, y);
    if (!column.black)
        column = y - column.from < column.to - y ? ColumnRun(c, column.from - 1) : ColumnRun(c, column.to);
    if (!column.black)
        return 0;
    line = CRect(c, column.from, c, column.to);
    int longest = -1, lineRow = column.from;
    for (int r = column.from; r < column.to; ++r) {
        const TRun row = RowRun(c, r);
        line.left = std::min(line.left, row.from);
        line.right = std::max(line.right, row.to);
        if (row.to - row.from > longest) {
            longest = row.to - row.from;
            lineRow = r;
        }
    }
    const int width = line.right - line.left;
    if (width <= 0)
        return 0;
    int count = 0;
    for (int x = line.left; x < line.right; ++x) {
        const TRun v = ColumnRun(x, lineRow);
        if (v.black && v.to - v.from <= tolerance && v.to - line.top <= tolerance && line.bottom - v.from <= tolerance)
            ++count;
    }
    const double S = std::max(1, params->staveInfo->spacing);
    return std::min(1.0, width * 0.25 / S * count / width);
}

double CLongPedalAnalyser::Measure(bool skipEnds)
{
    const double score = Fit();
    fitted = line;
    if (skipEnds) {
        leftKind = rightKind = kPlain;
        return score;
    }
    const int cl = TraceEnd(line.left, leftKind, -1);
    int right = line.right - 1;
    const int cr = TraceEnd(right, rightKind, +1);
    line.right = right + 1;
    return 0.5 * score + 0.25 * cl + 0.25 * cr;
}

int CLongPedalAnalyser::TraceEnd(int& end, int& kind, int dir)
{
    const int cx = (fitted.left + fitted.right) / 2;
    const int cy = (fitted.top + fitted.bottom) / 2;
    const TRun middle = RowRun(cx, cy);
    if (!middle.black)
        return 0;
    const TRun gap = RowRun(dir < 0 ? middle.from - 1 : middle.to, cy);
    if (gap.black || gap.to <= gap.from)
        return 0;
    const int target = dir < 0 ? gap.from - 1 : gap.to;

    const int start = end;
    int top = fitted.top, bottom = fitted.top, row = fitted.top;
    bool reached = false;
    for (;;) {
        const TRun v = ColumnRun(end, row);
        if (!v.black)
            break;
        top = std::min(top, v.from);
        bottom = std::max(bottom, v.to - 1);
        row = (v.from + v.to - 1) / 2;
        end += dir;
        if (end == target) {
            reached = true;
            break;
        }
    }
    if (bottom > line.bottom - 1) {
        // The stroke runs on below the line: not the line's own end.
        end = start;
        return 0;
    }
    if (end == start) {
        kind = kPlain;
        return 1;
    }
    if (reached && top < cy && bottom + tolerance >= cy && bottom - top > tolerance) {
        kind = kContinues;
    } else {
        end -= dir;
        if (std::abs(end - start) >= tolerance || bottom - top <= tolerance)
            return 0;
        kind = kHook;
    }
    line.top = std::min(line.top, top);
    line.bottom = std::max(line.bottom, bottom + 1);
    return 1;
}

void CLongPedalAnalyser::ExtendEnd(int dir)
{
    const int probe = dir < 0 ? line.left - 1 : line.right;
    const TRun run = RowRun(probe, (fitted.top + fitted.bottom) / 2);
    if (!run.black)
        return;
    const CRect oldLine = line, oldFitted = fitted;
    CRect segment = line;
    segment.left = run.from;
    segment.right = run.to;
    if (!AnalyseSegment(segment, dir < 0, dir > 0)) {
        // Not a finished segment: a plain stretch of line will do.
        bool plain = Prepare(segment);
        if (plain) {
            const double score = Fit();
            leftKind = rightKind = kPlain;
            fitted = line;
            plain = score > 0.2;
        }
        if (!plain) {
            line = oldLine;
            fitted = oldFitted;
            return;
        }
    }
    notches.push_back(dir < 0 ? (line.right + oldLine.left) / 2 : (line.left + oldLine.right) / 2);
    line = CRect(std::min(line.left, oldLine.left), std::min(line.top, oldLine.top),
                 std::max(line.right, oldLine.right), std::max(line.bottom, oldLine.bottom));
}

bool CLongPedalAnalyser::AnalyseSegment(const CRect& rect, bool extendLeft, bool extendRight)
{
    if (!Prepare(rect) || Measure(false) < 0.875)
        return false;
    const int keptRight = rightKind;
    if (extendLeft && leftKind == kContinues)
        ExtendEnd(-1);
    rightKind = keptRight;
    if (extendRight && rightKind == kContinues)
        ExtendEnd(+1);
    return true;
}

bool CLongPedalAnalyser::ResumesBeyond(int dir) const
{
    const int S = std::max(1, params->staveInfo->spacing);
    const int cy = (fitted.top + fitted.bottom) / 2;
    const int start = dir < 0 ? line.left - 1 : line.right;
    for (int y = cy - tolerance; y <= cy + tolerance; ++y) {
        int x = start;
        for (int step = 0; step < 4 * S; ++step) {
            const TRun run = RowRun(x, y);
            if (run.to <= run.from)
                break;
            if (run.black && x != start && run.to - run.from >= 2 * S)
                return true;
            x = dir < 0 ? run.from - 1 : run.to;
            if (std::abs(x - start) > 4 * S)
                break;
        }
    }
    return false;
}

bool CLongPedalAnalyser::Analyse(const CRect& offered)
{
    if (!AnalyseSegment(offered, true, true))
        return false;
    // One straight stretch with plain ends is any line, not a pedal's.
    if (leftKind == kPlain && rightKind == kPlain && notches.empty())
        return false;
    // A plain end that the line picks up again close beyond is a gap left
    // for a number, as in a tuplet's bracket; a pedal line is broken only
    // by its notches, which it climbs over.
    return !(leftKind == kPlain && ResumesBeyond(-1)) && !(rightKind == kPlain && ResumesBeyond(+1));
}

} // namespace jx
