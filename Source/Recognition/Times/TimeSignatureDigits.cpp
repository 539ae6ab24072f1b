// The two numbers of a time signature read without a net: the region cut
// at the middle line into an upper and a lower box, each tightened to its
// ink, and each digit told apart by a fixed list of tests over its row and
// column profiles and the outline of its holes.
#include "Keys/KeyGeometry.h"
#include "Keys/KeyTypes.h"
#include "Locator/PageRecognizer.h"
#include "Times/DigitProfiles.h"
#include "Times/TimeSignatureCodes.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

bool IsListed(int value, std::initializer_list<int> list)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

int ValidTimeSignatureNumerator(int number)
{
    return number >= 1 && number <= 16 ? number : 0;
}

int ValidTimeSignatureDenominator(int number)
{
    // A lower 8 is the digit most often misread as one of its neighbours.
    if (number == 3 || number == 6 || number == 9)
        return 8;
    return IsListed(number, {1, 2, 4, 8, 16}) ? number : 0;
}

bool CPageRecognizer::ReadTimeSignatureDigits(const TShortRect& region, int& numerator, int& denominator,
                                              std::int16_t* scratch, const TStaveInfo& stave) const
{
    const TStaveLines a = StaveLinesAt(stave, region.left), b = StaveLinesAt(stave, region.right - 1);
    int L[5];
    for (int i = 0; i < 5; ++i)
        L[i] = (a.y[static_cast<std::size_t>(i)] + b.y[static_cast<std::size_t>(i)]) / 2;
    TShortRect upper{region.left, region.top, region.right, ToShort(L[2] + 1)};
    TShortRect lower{region.left, ToShort(L[2]), region.right, region.bottom};
    for (TShortRect* box : {&upper, &lower}) {
        TrimDigitColumns(*box);
        TrimDigitRows(*box);
    }
    numerator = ValidTimeSignatureNumerator(ReadNumber(upper, scratch, L[1]));
    denominator = ValidTimeSignatureDenominator(ReadNumber(lower, scratch, L[3]));
    return numerator != 0 && denominator != 0;
}

void CPageRecognizer::TrimDigitColumns(TShortRect& box) const
{
    const int l = box.left, r = box.right, t = box.top, b = box.bottom;
    const int w = r - l, h = b - t;
    if (w <= 0 || h <= 0)
        return;
    const int e = (h + 4) / 8, yq = t + h / 4, yq3 = b - h / 4, g = (t + b) / 2;
    const auto whiteSpan = [&](int x, int y, int above, int below) {
        int from = y, to = y;
        return m_image.GetColumnRun(x, from, to) == 1 && from < above && to > below;
    };
    const auto emptyAbove = [&](int x) { return whiteSpan(x, yq, t + e, g - e); };
    const auto emptyBelow = [&](int x) { return whiteSpan(x, yq3, g + e, b - e); };
    const int width = m_header.width;
    int n = 0;
    int x = l;
    while (x < r && emptyAbove(x))
        ++x, --n;
    while (x < r && emptyBelow(x))
        ++x, --n;
    while (x > 0 && !emptyAbove(x - 1))
        --x, ++n;
    while (x > 0 && !emptyBelow(x - 1))
        --x, ++n;
    int xr = r - 1;
    while (xr > x && emptyAbove(xr))
        --xr, --n;
    while (xr > x && emptyBelow(xr))
        --xr, --n;
    while (xr + 1 < width && !emptyAbove(xr + 1))
        ++xr, ++n;
    while (xr + 1 < width && !emptyBelow(xr + 1))
        ++xr, ++n;
    const int newWidth = xr + 1 - x;
    if (std::abs(n) <= (w + 2) / 5 || (n > 0 && newWidth <= h)) {
        box.left = ToShort(x);
        box.right = ToShort(xr + 1);
    }
}

void CPageRecognizer::TrimDigitRows(TShortRect& box) const
{
    const int l = box.left, r = box.right, t = box.top, b = box.bottom;
    const int h = b - t, mid = (l + r) / 2;
    if (h <= 0 || r <= l)
        return;
    const int k = (h + 5) / 10;
    const auto spans = [&](int y, int colour) {
        int from = mid, to = mid;
        return m_image.GetRowRun(from, to, y) == colour && from <= l && to >= r;
    };
    const auto skip = [&](int y, int step, int end, int& count) {
        int taken = 0;
        while (taken < k && y != end && spans(y, 0))
            y += step, ++taken;
        if (y != end && spans(y, 0))
            y += step, ++taken;
        while (y != end && spans(y, 1))
            y += step, ++taken;
        count = taken;
        return y;
    };
    int topCount = 0, bottomCount = 0;
    const int top = skip(t, 1, b, topCount);
    const int last = skip(b - 1, -1, t - 1, bottomCount);
    if (std::max(topCount, bottomCount) < (h + 3) / 6 && top <= last) {
        box.top = ToShort(top);
        box.bottom = ToShort(last + 1);
    }
}

int CPageRecognizer::ReadNumber(TShortRect& box, std::int16_t* scratch, int middleLine) const
{
    int l = box.left, r = box.right;
    const int t = box.top, b = box.bottom, h = b - t;
    if (h <= 0 || r <= l)
        return 0;
    const auto wide = [&](int width) { return width >= 1.15 * h; };
    if (wide(r - l)) {
        // Narrowed to the ink of the rows away from the box's edges and
        // from the middle line, where stave lines run.
        const int k = (h + 5) / 10;
        int inkLeft = r, inkRight = l - 1;
        for (int y = t + k + 1; y < b - k - 1; ++y) {
            if (std::abs(y - middleLine) <= k)
                continue;
            int from = l, to = l;
            if (m_image.GetRowRun(from, to, y) == 0)
                inkLeft = std::min(inkLeft, l);
            else if (to < r)
                inkLeft = std::min(inkLeft, to);
            from = r - 1;
            to = r - 1;
            if (m_image.GetRowRun(from, to, y) == 0)
                inkRight = std::max(inkRight, r - 1);
            else if (from > l)
                inkRight = std::max(inkRight, from - 1);
        }
        if (inkLeft < inkRight) {
            box.left = ToShort(inkLeft);
            box.right = ToShort(inkRight + 1);
            l = inkLeft;
            r = inkRight + 1;
        }
    }
    const int w = r - l;
    if (!wide(w)) {
        const int digit = ClassifyDigit(box, scratch, middleLine);
        return digit > 0 ? digit : 0;
    }
    // Two digits: a one standing as a full-height column in the first third.
    const TKeyProfile cp = KeyColumns(l, t, r, b, scratch);
    const TDigitProfile columns{scratch, cp.count};
    const int p = columns.Widest(0, (w + 1) / 3);
    if (columns.At(p) < (4 * h + 2) / 5)
        return 0;
    const int c = columns.Thinnest(p, p + (w + 1) / 3);
    if (columns.At(c) > h / 2)
        return 0;
    const TShortRect rest{ToShort(l + c), ToShort(t), ToShort(r), ToShort(b)};
    if (wide(rest.right - rest.left))
        return 0;
    const int digit = ClassifyDigit(rest, scratch, middleLine);
    return digit > 0 ? 10 + digit : digit;
}

int CPageRecognizer::ClassifyDigit(const TShortRect& box, std::int16_t* scratch, int middleLine) const
{
    const int l = box.left, r = box.right, t = box.top, b = box.bottom;
    const int w = r - l, h = b - t;
    if (w < 4 || h < 8)
        return 0;
    const int hw = w / 2, mid = (l + r) / 2, m = middleLine - t;
    const auto rows = [&](int from, int to) {
        return TDigitProfile{scratch, KeyRows(from, t, to, b, scratch).count};
    };

    // 1. Two: a full foot and a spine sloping down to the left.
    {
        const TDigitProfile right = rows(mid, r);
        const bool twoShape = right.Mean(0, (h + 2) / 4) > (hw + 4) / 8
                              && right.Mean((7 * h + 4) / 8, h - 1) > (hw + 2) / 4
                              && right.At(right.Thinnest(m + h / 64, (7 * h + 4) / 8)) <= (3 * hw + 4) / 8;
        if (twoShape && rows(l, r).Mean((3 * h + 2) / 4, h - 1) >= (3 * w + 4) / 8) {
            const TDigitProfile left = rows(l, mid);
            const int upper = left.Mean(1, (h + 2) / 4);
            const bool leftOk = upper >= (hw + 2) / 4 && left.Mean((3 * h + 2) / 4, h - 2) >= (hw + 2) / 4 - 1;
            const TKeyProfile lowerColumns = KeyColumns(l, (t + b) / 2, r, b, scratch);
            const TDigitProfile lc{scratch, lowerColumns.count};
            if (leftOk && lc.Maximum() - lc.Mean(w / 4, 3 * w / 4) <= (h / 2) * 2 / 5) {
                int leftMoves = 0, rightMoves = 0, previous = -1;
                for (int y = t + m + 2, n = 0; y < b && n < 128; ++y, ++n) {
                    int from = l, to = l;
                    int x;
                    if (m_image.GetRowRun(from, to, y) == 0) {
                        if (previous < 0)
                            continue;
                        x = 0;
                    } else {
                        if (to >= r)
                            continue;
                        x = to - l;
                    }
                    if (previous >= 0) {
                        if (x < previous)
                            ++leftMoves;
                        else if (x > previous)
                            ++rightMoves;
                    }
                    previous = x;
                }
                if (leftMoves >= rightMoves + 2)
                    return 2;
            }
        }
    }

    // 2. Three, six, eight, nine: ink on both sides.
    {
        const TKeyProfile cp = KeyColumns(l, t, r, b, scratch);
        const TDigitProfile columns{scratch, cp.count};
        const int M = cp.maximum;
        const int full = static_cast<int>(std::count(scratch, scratch + cp.count, static_cast<std::int16_t>(h)));
        bool twoSides = false;
        if (full <= (2 * w + 2) / 4 + 1 && M >= (4 * h + 2) / 5) {
            const int Li = columns.Widest(0, w / 2), Ri = columns.Widest(w / 2 + 1, w - 1);
            const int lower = std::min(columns.At(Li), columns.At(Ri));
            const int between = columns.At(columns.Thinnest(Li, Ri));
            twoSides = M - lower <= (2 * h + 2) / 5 && lower - between >= (3 * h + 5) / 10;
        }
        if (twoSides) {
            const TDigitProfile right = rows(mid, r);
            const bool rightInk = right.Mean(2, m - 2) >= (hw + 2) / 4 && right.Mean(m + 2, h - 2) >= (hw + 2) / 4
                                  && right.Mean((3 * h + 2) / 4, h - 2) > (hw + 4) / 8;
            if (rightInk) {
                const int a = right.At(right.Thinnest(h / 4, m));
                const int q1 = (h + 2) / 4, q3 = (3 * h + 2) / 4;
                const int quarter = (mid + r) / 2;
                const TKeyProfile rq = KeyRows(quarter, t, r, b, scratch);
                const TDigitProfile rightQuarter{scratch, rq.count};
                bool open = w / 4 - rightQuarter.At(rightQuarter.Thinnest(q1, q3)) <= (rq.average + 1) / 2;
                const TDigitProfile third = rows(mid, quarter);
                int rises = 0, falls = 0;
                for (int i = q1 + 2; i < q3; ++i) {
                    const int p0 = third.At(i - 2), p1 = third.At(i - 1), p2 = third.At(i);
                    if (p0 < p1 && p1 < p2) {
                        if (falls > 0)
                            break;
                        ++rises;
                    } else if (p0 > p1 && p1 > p2) {
                        ++falls;
                    }
                }
                if (rises >= 3 && falls >= 3)
                    open = false;
                const TDigitProfile left = rows(l, mid);
                const int lambda = left.At(left.Thinnest(q1, q3));
                const bool closedEnds = left.Mean(2, q1) >= (hw + 2) / 4 && left.Mean(q3, h - 2) >= (hw + 2) / 4;
                const TDigitProfile leftQuarter = rows(l, (l + mid) / 2);
                const int low = leftQuarter.Thinnest(q1, q3);
                const bool dip = low > q1 && low < q3 && leftQuarter.At(low) < leftQuarter.At(q1)
                                 && leftQuarter.At(low) < leftQuarter.At(q3);
                if (closedEnds) {
                    bool flag = false;
                    int loops = ClassifyLoops(box, flag);
                    if (loops == 6) {
                        if ((hw + 2) / 5 >= a)
                            return 6;
                        loops = flag ? 0 : 8;
                    }
                    if (loops == 8) {
                        if ((hw + 4) / 8 >= lambda)
                            return 3;
                        return dip ? (open ? 9 : 8) : 6;
                    }
                    if (loops == 9)
                        return open ? 9 : 3;
                    if (loops != 0)
                        return loops;
                }
            }
        }
    }

    // 3. Five: a waist on the left above the middle, open to the right
    // above and to the left below.
    {
        const TDigitProfile left = rows(l, mid);
        const int thinnest = std::min(left.At(left.Thinnest(h / 4, m)), left.At(left.Thinnest(m, (3 * h + 2) / 4)));
        const bool fiveShape = thinnest <= (3 * hw + 4) / 8 && left.Widest(h / 8, m - h / 8) <= (3 * h + 4) / 8
                               && left.Widest(m + h / 8, (7 * h + 4) / 8) >= (5 * h + 4) / 8;
        if (fiveShape) {
            const TDigitProfile right = rows(mid, r);
            if (right.At(right.Thinnest(h / 4, m - h / 64)) <= (hw + 2) / 4) {
                bool rightOpen = false;
                const int probe = (l + r + 1) / 2 - 1;
                for (int y = t + (h + 2) / 4 - 2; y <= t + (h + 2) / 4 + 2 && !rightOpen; ++y) {
                    int from = probe, to = probe;
                    rightOpen = m_image.GetRowRun(from, to, y) == 1 && from > l && to >= r;
                }
                const TShortRect lowerHalf{ToShort(l), ToShort((t + b) / 2 + 1), ToShort(r), ToShort(b)};
                const int c = TraceDigitHalf(lowerHalf, b - 1, 0);
                if (rightOpen && c != 0xFFFF && (c & 0x300) != 0 && (c & 3) == 0)
                    return 5;
            }
        }
    }

    // 3b. A flat-topped three, as hand-drawn fonts set it: a bar over the
    // whole width, a stroke falling from its right end to a bowl that is
    // open to the left, and the bowl's tail ending at the left.
    {
        const TDigitProfile whole = rows(l, r);
        const bool bar = whole.At(whole.Widest(0, (h + 5) / 10)) >= (3 * w + 2) / 4;
        const int quarter = (w + 2) / 4;
        const int leftAbove = rows(l, l + quarter).Mean(h / 6, h / 2);
        const int leftTail = rows(l, l + quarter).Mean((3 * h + 2) / 4, h - 1);
        const TDigitProfile rightQuarter = rows(r - quarter, r);
        const int bowlRight = rightQuarter.At(rightQuarter.Thinnest(h / 2, (7 * h + 4) / 8));
        // Above the bowl only the stave lines cross the left quarter.
        if (bar && leftAbove <= quarter / 4 && leftTail > 0 && bowlRight > 0)
            return 3;
    }

    // 3c. Seven: a bar at the top three times as wide as the one narrow
    // stroke under the middle line, which falls toward the left, so that
    // the right quarter holds no ink below the middle (a five's and a
    // flat-topped three's bowls reach it). The profiles share the scratch
    // rows: each is read before the next is made.
    {
        const int e = (h + 5) / 10;
        const TDigitProfile whole = rows(l, r);
        const int top = whole.At(whole.Widest(0, e + 1));
        const int stroke = whole.At(whole.Widest(m + e, h - e));
        const bool shape = whole.At(whole.Thinnest(m + e, h - e)) > 0 && stroke <= hw && top >= 3 * stroke
                           && top >= hw;
        const int quarter = (w + 2) / 4;
        const TDigitProfile rightQuarter = rows(r - quarter, r);
        if (shape && rightQuarter.At(rightQuarter.Widest(m + e, h - e)) == 0)
            return 7;
    }

    // 4. Four and one: little ink in the left quarter's upper part.
    {
        const TDigitProfile leftQuarter = rows(l, (l + mid) / 2);
        if (leftQuarter.Mean((h + 4) / 8, m / 2) > (w / 4 + 1) / 2)
            return 0;
        if (KeyColumns(l, t, r, b, scratch).maximum < (3 * h + 2) / 4)
            return 0;
        const TDigitProfile whole = rows(l, r);
        if (IsFourShape(whole, w, h, m))
            return TraceFourStroke(box, middleLine);
        // A digit reaching far below the lines has its middle there, not
        // at the middle line: a four drawn so keeps its bar at the bottom
        // line and its stem below, which the tests above never meet.
        // An upper four drawn so reaches as far above the lines, its bar
        // on the top line.
        if (h - m > 2 * m || m > 2 * (h - m)) {
            const int bar = HangingFourBar(whole, w, h);
            if (bar >= 0 && TraceFourStroke(box, t + bar) == 4)
                return 4;
        }
        return IsOneShape(whole, w, h, m, m_tolerance) ? 1 : 0;
    }
}

bool IsOneShape(const TDigitProfile& rows, int w, int h, int m, int tolerance)
{
    const int e = (h + 5) / 10;
    const int upper = rows.Mean(e, m - e), lower = rows.Mean(m + e, h - e - 1);
    if (upper < (h + 4) / 8 || lower < (h + 4) / 8 || lower + tolerance / 2 >= upper)
        return false;
    return rows.At(rows.Widest(m + e, h - e - 1)) - rows.At(rows.Thinnest(m + e, h - e - 1)) <= w / 8;
}

int HangingFourBar(const TDigitProfile& rows, int w, int h)
{
    const int c = (h + 4) / 8;
    const int bar = rows.Widest(h / 2 - c, h - c - 1);
    if (rows.At(bar) < (5 * w + 4) / 9)
        return -1;
    // Under the bar a thin stem runs on to the bottom, an eighth of the
    // box long at least.
    const int thin = (w + 4) / 8;
    int under = bar;
    while (under < h && rows.At(under) > thin)
        ++under;
    if (h - under < c || rows.At(rows.Thinnest(under, h - 3)) == 0)
        return -1;
    // A stave line the stem crosses runs over the whole box. Worn or
    // thickened ink leaves the line's edge rows partly covered: they lie
    // next to a full row, or at the box's edge, which cuts the line below.
    // Specks on a worn stem widen it by a few pixels, never to a bowl.
    const auto lineRow = [&](int i) {
        return rows.At(i) >= w || rows.At(i - 1) >= w || rows.At(i + 1) >= w || i == h - 1;
    };
    for (int i = under; i < h; ++i)
        if (rows.At(i) > 2 * thin && !lineRow(i))
            return -1;
    return bar;
}

bool IsFourShape(const TDigitProfile& rows, int w, int h, int m)
{
    const int c = (h + 4) / 8;
    if (rows.Mean(m + c, h - c - 1) < (h + 2) / 4 && rows.Mean(m, m + c - 1) < (h + 1) / 2)
        return false;
    // The foot is a narrow stem.
    int foot = rows.Mean(7 * h / 8, 11 * h / 12);
    if (foot <= (w + 4) / 8 || foot > (3 * w + 2) / 4)
        foot = rows.Mean(5 * h / 6, 7 * h / 8);
    if (foot <= (w + 4) / 8 || foot > (3 * w + 2) / 4)
        foot = rows.At(rows.Thinnest(h - 5, h - 1));
    if (foot <= (w + 4) / 8 || foot > (3 * w + 2) / 4)
        return false;
    return rows.At(rows.Widest(m + c, h - c - 1)) >= (5 * w + 4) / 9;
}

} // namespace jx
