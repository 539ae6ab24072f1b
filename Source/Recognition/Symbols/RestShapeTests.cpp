// The scored shape tests of the rest analyser: eighth, sixteenth and
// thirty-second rests by their slanted stem and hooks, quarter rests by the
// bands of their zigzag stroke. Each feature inside its window adds
// 1 - |value - centre|; the mean decides.
#include "Symbols/RestAnalyser.h"

#include "Locator/RleImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

struct TWindow {
    double lo;
    double hi;
    double centre;
};

template <std::size_t N>
double Score(const double* values, const std::array<TWindow, N>& windows)
{
    double sum = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (windows[i].lo < values[i] && values[i] < windows[i].hi)
            sum += 1 - std::abs(values[i] - windows[i].centre);
    return sum / static_cast<double>(N);
}

int Percent(double score) { return static_cast<int>(score * 100); }

// A rest's width against 1.12 spacings, folded so that 1 is the best fit.
double WidthRatio(double width, double S)
{
    const double r = width / S / 1.12;
    return r > 1 ? 1 / r : r;
}

// A rest's height against the height of a rest with n hooks (a quarter
// counts as three).
double HeightRatio(double height, double S, int n) { return height / (S * n * 0.85); }

constexpr std::array<TWindow, 9> kEighthWindows{{{0.84, 1.31, 1.034},
                                                 {0.57, 1.01, 0.926},
                                                 {0.9299999999999999, 1.01, 1},
                                                 {0.86, 1.01, 1},
                                                 {0.19, 1.83, 0.664},
                                                 {0.29, 0.93, 0.586},
                                                 {0.7, 1.01, 1},
                                                 {0.39, 1.51, 1},
                                                 {-0.01, 0.456, 0.242}}};

// The sixteenth's upper hook may be up to 0.92 spacings high: a face with
// a round blob for a hook draws it 0.86 to 0.9 spacings high.
constexpr double kSixteenthUpperHookHigh = 0.92;
constexpr std::array<TWindow, 12> kSixteenthWindows{{{0.83, 1.245, 1.098},
                                                     {0.64, 1.01, 0.882},
                                                     {0.99, 1.01, 1},
                                                     {0.79, 1.01, 1},
                                                     {0.45999999999999996, kSixteenthUpperHookHigh, 0.625},
                                                     {0.39, 0.81, 0.567},
                                                     {0.732, 1.01, 0.865},
                                                     {0.39, 0.8200000000000001, 0.631},
                                                     {0.39, 0.973, 0.599},
                                                     {0.69, 1.01, 0.836},
                                                     {0.89, 1.91, 1.611},
                                                     {0.08, 0.41000000000000003, 0.21}}};

// A thirty-second's first and third hooks may be up to 0.86 spacings high:
// a face with tall hooks draws them 0.76 to 0.86 spacings high, and its
// rests were read only where the net named them.
constexpr double kThirtySecondOuterHookHigh = 0.86;
constexpr std::array<TWindow, 15> kThirtySecondWindows{{{0.99, 1.31, 1.15},
                                                        {0.49, 0.91, 0.882},
                                                        {0.99, 1.01, 1},
                                                        {0.99, 1.01, 1},
                                                        {0.33999999999999997, kThirtySecondOuterHookHigh, 0.625},
                                                        {0.434, 0.81, 0.567},
                                                        {0.732, 1.01, 0.865},
                                                        {0.33999999999999997, 0.81, 0.625},
                                                        {0.434, 0.81, 0.567},
                                                        {0.732, 1.01, 0.865},
                                                        {0.33999999999999997, kThirtySecondOuterHookHigh, 0.625},
                                                        {0.434, 0.81, 0.567},
                                                        {0.732, 1.01, 0.865},
                                                        {0.79, 1.31, 0.9},
                                                        {0.09000000000000001, 0.41000000000000003, 0.21}}};

// The quarter's twelve windowed values in this order: height, width, solid
// rows, full columns, peak position, peak count, lower offset and peak,
// middle offset and minimum, upper offset and peak.
constexpr std::array<TWindow, 12> kQuarterWindows{{{0.79, 1.432, 1.16},
                                                   {0.526, 1.006, 0.91},
                                                   {0.923, 1.01, 0.999},
                                                   {0.69, 1.01, 0.98},
                                                   {0.13299999999999998, 0.843, 0.429},
                                                   {0.699, 1.725, 1.274},
                                                   {0.022, 0.615, 0.374},
                                                   {0.601, 1.288, 1.001},
                                                   {-0.01, 0.43, 0.24},
                                                   {-0.01, 0.724, 0.271},
                                                   {0.01, 0.524, 0.313},
                                                   {0.305, 1.14, 0.725}}};

} // namespace

// ---- Shared measurements -------------------------------------------------------

void CRestAnalyser::MeasureCommon(const CRect& box)
{
    SetBoxSize(box);
    const double S = m_S;
    quarter[kQWidth] = eighth[kFWidth] = sixteenth[kFWidth] = thirtySecond[kFWidth] = WidthRatio(m_boxWidth, S);
    eighth[kFHeight] = HeightRatio(m_boxHeight, S, 2);
    quarter[kQHeight] = sixteenth[kFHeight] = HeightRatio(m_boxHeight, S, 3);
    thirtySecond[kFHeight] = HeightRatio(m_boxHeight, S, 4);
    MeasureFullColumns(box);
    MeasureSolidRows(box);
}

bool CRestAnalyser::HasRestSize(const TXYWHRect& box, int code) const
{
    // The net also names grace notes, arpeggio and slur pieces and
    // articulations as rests; their boxes are lower or narrower than the
    // rest of that value ever is. The width window's upper end is left
    // out: at low resolutions a thirty-second rest comes out about 1.12
    // spacings wide, where its folded ratio peaks.
    const auto fits = [&](const auto& windows, int n) {
        const double h = HeightRatio(box.height, m_S, n);
        return windows[kFHeight].lo < h && h < windows[kFHeight].hi && windows[kFWidth].lo < WidthRatio(box.width, m_S);
    };
    switch (code) {
    case 4:
        return fits(kQuarterWindows, 3);
    case 5:
        return fits(kEighthWindows, 2);
    case 6:
        return fits(kSixteenthWindows, 3);
    case 7:
        return fits(kThirtySecondWindows, 4);
    default:
        return true;
    }
}

void CRestAnalyser::CutBottom(CRect& box)
{
    const int width = std::max(box.right - box.left, 1);
    RowProfile(box);
    const auto solid = [&](int i) { return i >= 0 && static_cast<double>(Work(i)) / width > 0.85; };
    int last = box.bottom - box.top - 1;
    // A speck of noise under the line the rest ends on is not the rest's:
    // a few sparse rows below a solid one, off the columns of the stroke
    // that reaches the line, go with the line.
    int sparse = last;
    while (sparse >= 2 && last - sparse < m_S / 4 && !solid(sparse) && 5 * Work(sparse) <= width)
        --sparse;
    if (sparse < last && solid(sparse)) {
        int above = sparse;
        while (above >= 0 && solid(above))
            --above;
        // The columns [from, to) that hold ink in row i of the box.
        const auto ink = [&](int i, int& from, int& to) {
            from = box.right;
            to = box.left;
            for (int x = box.left; x < box.right;) {
                const TRun run = RowRun(x, box.top + i);
                if (run.to <= x)
                    break;
                if (run.black) {
                    from = std::min(from, std::max(run.from, static_cast<int>(box.left)));
                    to = std::max(to, std::min(run.to, static_cast<int>(box.right)));
                }
                x = run.to;
            }
        };
        int speckFrom = box.right, speckTo = box.left;
        for (int i = sparse + 1; i <= last; ++i) {
            int from = 0, to = 0;
            ink(i, from, to);
            speckFrom = std::min(speckFrom, from);
            speckTo = std::max(speckTo, to);
        }
        int strokeFrom = 0, strokeTo = 0;
        if (above >= 0)
            ink(above, strokeFrom, strokeTo);
        if (above >= 0 && (speckTo < strokeFrom || strokeTo < speckFrom))
            last = sparse;
    }
    while (last >= 2 && (solid(last) || solid(last - 1) || solid(last - 2)))
        --last;
    box.bottom = box.top + last + 1;
    SetBoxSize(box);
}

void CRestAnalyser::StoreStem(double length, double width)
{
    eighth[7] = sixteenth[10] = thirtySecond[13] = length;
    eighth[8] = sixteenth[11] = thirtySecond[14] = width;
}

void CRestAnalyser::StoreHook(int hook, bool sixteenthHook, const THook& values)
{
    double* out = nullptr;
    if (sixteenthHook)
        out = &sixteenth[static_cast<std::size_t>(hook == 1 ? kFirstHook : kFirstHook + 3)];
    else
        out = &thirtySecond[static_cast<std::size_t>(kFirstHook + 3 * (hook - 1))];
    out[0] = values.height;
    out[1] = values.width;
    out[2] = values.fill;
}

CRestAnalyser::THook CRestAnalyser::HookValues(const CRect& window)
{
    const int width = window.right - window.left, height = window.bottom - window.top;
    const int sum = RowProfile(window);
    THook values;
    values.height = static_cast<double>(height) / m_S;
    values.width = static_cast<double>(width) / m_S;
    values.fill = sum > 0 && width > 0 && height > 0 ? static_cast<double>(sum) / (static_cast<double>(width) * height)
                                                     : 0;
    return values;
}

int CRestAnalyser::TraceHookRight(const CRect& window, int x, int gap) const
{
    // The edge is the furthest end of the traced rows: the last row alone
    // is often the narrow underside of the hook's dot, and its end would
    // make the width hang on a pixel of the dot's outline.
    const auto hookRun = [&](int y) {
        const TRun run = RowRun(x, y);
        if (run.black || run.to >= window.right || run.to - x > gap)
            return run;
        // A run going on past the window is a beam's or a line's, no hook's.
        const TRun after = RowRun(run.to, y);
        return after.to < window.right ? after : run;
    };
    int right = window.right, furthest = -1;
    for (int y = window.top + 1; y < window.bottom; ++y) {
        const TRun run = hookRun(y);
        if (!run.black)
            continue;
        right = run.to;
        furthest = std::max(furthest, right);
        const TRun next = hookRun(y + 1);
        if (!next.black || next.to > right + 2)
            break;
    }
    return furthest >= 0 ? furthest : right;
}

bool CRestAnalyser::HookRunsIntoStem(const CRect& box, const CRect& hook) const
{
    // Thickened ink fills the white between an eighth rest's hook and its
    // stem, and the hook's trace stops short of the stem: a row of the hook
    // whose ink runs unbroken from the hook's left edge through its traced
    // right edge on to the stem shows the hook meets it. The run lies within
    // the box: a stave line runs past it, and a note's flag comes in from
    // its stem left of the box. On a coarse scan (spacings under
    // kFineSpacing) a stroke is a pixel or two and so short a trace is no
    // sign of thickening: there the gap is the white it shows.
    if (m_S < kFineSpacing)
        return false;
    for (int y = hook.top; y < hook.bottom; ++y) {
        const TRun run = RowRun(hook.right - 1, y);
        if (run.black && run.from >= box.left && run.from <= hook.left && run.to >= stemRect.left
            && run.to <= box.right)
            return true;
    }
    return false;
}

// ---- The stem of a flagged rest --------------------------------------------------

void CRestAnalyser::MeasureStem(const CRect& box, const CRect& hook, bool passEdgesFromLeft)
{
    const int S = m_S, height = box.bottom - box.top, width = box.right - box.left;
    const int e = m_W / 5 < 4 ? 5 : m_W / 5 + 2;
    stemRect = CRect();
    StoreStem(0, 0);
    for (int f = 1; f <= e; ++f) {
        const int startRow = box.bottom - f;
        TRun start = RowRun(box.left, startRow);
        for (; start.from < box.right; start = RowRun(start.to, startRow)) {
            if (start.to <= start.from)
                break;
            if (!start.black || start.from <= box.left - 0.3 * S)
                continue;
            // Trace the stroke upwards through the middle of each run, from
            // the row above the start row at the latest: a thickened scan
            // leaves the tip of the stroke two pixels wide, and a row
            // skipped above it makes the stroke look twice as wide there.
            TRun current = start;
            long long sum = current.Length();
            int rows = 1;
            int g = 1;
            for (int y = std::max<int>(box.bottom - 3, startRow - 1); y >= box.top + 1; --y) {
                TRun run = RowRun((current.from + current.to) / 2, y);
                if (!run.black) {
                    if (run.to < box.right) {
                        run = RowRun(run.to, y);
                    } else {
                        --y;
                        run = y >= box.top + 1 ? RowRun((current.from + current.to) / 2, y) : TRun{};
                    }
                    if (!run.black) {
                        g = y - box.top + 1;
                        break;
                    }
                }
                const int w1 = current.Length(), w2 = run.Length();
                const double mean = static_cast<double>(sum) / rows;
                const bool wide = w2 > w1 + e || (w1 > 1 && w2 >= 2 * w1) || (w1 > 4 && w2 >= 1.6 * w1)
                                  || (rows > 5 && w1 >= 2 * mean);
                // A pointed stem end widens over its first rows into the
                // stroke: a run holding the tip's, no wider than a stem.
                const bool tip = rows <= 2 && run.from <= current.from && run.to >= current.to && w2 < 0.5 * S;
                if (wide && !tip) {
                    // A wide run reaching well past the box crosses the
                    // stroke: a line through it, or on a worn scan a line's
                    // thickened edge coming in from the left up to the stem.
                    if (run.to >= box.right + e || (passEdgesFromLeft && run.from <= box.left - e))
                        continue;
                    // A wide run inside the box: the stroke ends there unless
                    // only a short gap and a long run follow it.
                    const TRun gap = RowRun(run.to, y);
                    const TRun after = RowRun(gap.to, y);
                    if (gap.Length() > e || after.Length() <= 2 * e) {
                        g = y - box.top + 1;
                        break;
                    }
                    continue;
                }
                current = run;
                sum += w2;
                ++rows;
            }
            const int l = static_cast<int>((sum + rows - 1) / rows);
            if (height - g < 0.8 * S) {
                // A short stem: look for its upper end above the trace.
                const CRect region(start.from, box.top, box.right, box.bottom);
                RowProfile(region);
                const int hookCentre = (hook.top + hook.bottom) / 2 - box.top;
                int counted = 0;
                for (int o = g; o > hookCentre && o >= 0; --o) {
                    const int count = Work(o);
                    if (count > 0 && count <= l)
                        --g;
                    if (count == box.right - start.from) {
                        const TRun across = RowRun(start.from, box.top + o);
                        if (across.from < box.left && across.to > box.right && across.Length() > 2 * width)
                            --g;
                    }
                    if (count == 0 || (l > 5 && count <= l / 2)) {
                        ++counted;
                        if (counted > 0.2 * S) {
                            g += o - counted;
                            break;
                        }
                    }
                }
            }
            double length = static_cast<double>(height - g - 1) / S;
            if (length >= 1.5) {
                const auto crossed = [&](int row) {
                    const TRun run = RowRun((box.left + box.right) / 2, row);
                    return run.black && run.from < box.left && run.to > box.right && run.Length() > 2 * width;
                };
                while (g < height) {
                    if (crossed(box.top + g))
                        g += 1;
                    else if (crossed(box.top + g + 1))
                        g += 2;
                    else
                        break;
                }
                length = static_cast<double>(height - g - 1) / S;
            }
            const double stemWidth = static_cast<double>(sum) / rows / S;
            if (length > 0.4 && stemWidth < 0.5) {
                stemRect = CRect(start.from, box.top + g, start.from + l, box.bottom);
                StoreStem(length, stemWidth);
                return;
            }
        }
    }
}

// ---- Hooks ---------------------------------------------------------------------------

void CRestAnalyser::MeasureHook(const CRect& box, int hook, bool sixteenthHook)
{
    const int S = m_S;
    CRect& rect = hookRects[static_cast<std::size_t>(hook - 1)];
    rect = CRect();
    // The sixteenth's lower hook sits one spacing down, as the
    // thirty-second's second; the thirty-second's third two spacings down.
    const int drop = hook == 1 ? 0 : (hook == 2 || sixteenthHook ? 1 : 2);
    CRect window(box.left, box.top + drop * S, box.right, 0);
    window.bottom = hook == 1 ? static_cast<int>(0.7 * S + window.top) : static_cast<int>(0.6 * S + window.top);
    FitRows(window, window.left, (window.left + window.right) / 2);
    if (hook != 1) {
        const CRect& before = hookRects[static_cast<std::size_t>(sixteenthHook || hook == 2 ? 0 : 1)];
        if (window.top == before.top) {
            window = CRect(box.left, box.top + (drop + 1) * S, box.right, 0);
            window.bottom = static_cast<int>(0.6 * S + window.top);
            FitRows(window, window.left, (window.left + window.right) / 2);
        }
    }
    const int middle = (window.left + window.right) / 2;
    {
        const TRun run = RowRun(window.left, window.top);
        if (!run.black && run.to >= middle)
            ++window.top;
    }
    // The lowest row of a thickened line may run along the window's top,
    // its ink coming in from left of the window: no row of the hook.
    while (window.top + 1 < window.bottom) {
        const TRun run = RowRun(window.left, window.top);
        if (!run.black || run.from >= window.left)
            break;
        ++window.top;
    }
    const bool thirtySecondThird = !sixteenthHook && hook == 3;
    if (hook == 1 || (!sixteenthHook && hook == 2)) {
        ColumnProfile(window);
        const int height = window.bottom - window.top;
        int skip = 0;
        while (window.left + skip < window.right && Work(skip) < 0.5 * height)
            ++skip;
        window.left += skip;
    } else if (thirtySecondThird) {
        const int width = window.right - window.left;
        while (window.bottom - 1 > window.top + 1) {
            const TRun run = RowRun(window.left, window.bottom - 2);
            if (run.black || run.to - window.left < 0.15 * width)
                break;
            --window.bottom;
        }
    }
    // A sixteenth's round hook reaches the window's left only in its widest
    // rows, which on a thickened scan may be those where it has run into
    // the stem: in the rows above, its ink a pixel or two right of that
    // column is the hook's too. On a coarse scan a pixel is a stroke's
    // width and tells the hook from nothing beside it.
    window.right = TraceHookRight(window, window.left, sixteenthHook && S >= kFineSpacing ? S / 10 : 0);
    if (window.right - window.left >= S)
        for (int y = window.top; y < window.bottom; ++y) {
            const TRun run = RowRun(window.left + 1, y);
            if (run.black) {
                window.right = run.to;
                break;
            }
        }
    if (m_heightLimit < window.bottom - window.top || m_heightLimit < window.right - window.left
        || window.right - window.left <= 0) {
        StoreHook(hook, sixteenthHook, THook{});
        return;
    }
    if (hook != 1 && window.bottom - window.top < 0.3 * S) {
        long long total = 0;
        int count = 0;
        for (int x = window.left; x < window.right; ++x) {
            const TRun run = ColumnRun(x, window.bottom - 1);
            if (run.black && run.Length() < S) {
                total += run.to - std::min(static_cast<int>(window.top), run.from);
                ++count;
            }
        }
        if (count > 0)
            window.bottom = window.top + static_cast<int>(total / count);
    }

    RowProfile(window);
    const int height = window.bottom - window.top;
    const int windowMiddle = (window.left + window.right) / 2;
    if (sixteenthHook && hook == 3) {
        for (int i = height - 1; i >= height / 2 && i >= 1; --i)
            if (Work(i) > 1.5 * Work(i - 1))
                window.bottom = window.top + i;
        for (int i = 0; i < window.bottom - window.top; ++i)
            if (Work(i) == 0) {
                window.bottom = window.top + i;
                break;
            }
        const auto below = [&] { return RowRun(windowMiddle, window.bottom); };
        while (window.bottom - window.top < 0.47 * S && below().black && below().Length() > S)
            ++window.bottom;
        while (window.bottom - window.top < 0.47 * S && below().black && below().Length() <= S)
            ++window.bottom;
    } else if (sixteenthHook && hook == 1) {
        while (window.bottom - window.top < 0.47 * S) {
            const TRun above = RowRun(windowMiddle, window.top - 1);
            if (!above.black || above.Length() <= S)
                break;
            --window.top;
        }
        // The hook's ink starts below its last empty row in the upper half
        // and ends at the first in the lower half: below it the window
        // holds only the stem, which runs on right of the hook's columns
        // (a thickened scan leaves it a row or two more there).
        RowProfile(window);
        const int rows = window.bottom - window.top;
        int start = 0, end = rows;
        for (int i = 0; i < rows; ++i)
            if (Work(i) == 0) {
                if (i >= rows / 2) {
                    end = i;
                    break;
                }
                start = i + 1;
            }
        window.bottom = window.top + end;
        window.top += start;
    } else if (!sixteenthHook && hook != 1 && height > 10) {
        for (int i = 10; i < height; ++i)
            if (Work(i) == 0) {
                window.bottom = window.top + i;
                break;
            }
    }
    rect = window;
    StoreHook(hook, sixteenthHook, HookValues(window));
}

void CRestAnalyser::MeasureEighthHook(const CRect& box)
{
    const int S = m_S, width = box.right - box.left, height = box.bottom - box.top;
    int xr = box.right - static_cast<int>(0.45 * width);
    const int e = static_cast<int>(0.7 * S + box.top);
    int top = box.top + static_cast<int>(0.35 * (e - box.top));
    int bottom = e - static_cast<int>(0.45 * (e - top));
    int left = box.left;
    const auto reach = [&](const TRun& run) { return std::min(xr - run.from, run.Length()); };

    {
        const int mid = (left + xr) / 2;
        int previous = reach(RowRun(mid, bottom));
        int growing = 0;
        for (int y = bottom + 1; y < box.bottom; ++y) {
            const int value = reach(RowRun(mid, y));
            growing = value > previous ? growing + 1 : 0;
            previous = value;
            if (growing == 2) {
                bottom = y - 1;
                break;
            }
        }
    }
    {
        const int mid = (left + xr) / 2;
        int below = xr - left;
        int y = top;
        for (; y >= 0 && y > box.top - m_heightLimit; --y) {
            const TRun run = RowRun(mid, y);
            if (!run.black || std::min({xr - run.from, run.Length(), run.to - left}) > below)
                break;
            below = reach(run);
        }
        top = y + 1;
    }
    {
        RowProfile(CRect(left, top, xr, bottom));
        for (int i = 0; i < bottom - top; ++i)
            if (Work(i) == 0) {
                if (i < (bottom - top) / 2)
                    top += i;
                else
                    bottom = top + i;
                break;
            }
    }
    {
        xr -= static_cast<int>(0.2 * (xr - left));
        left += static_cast<int>(0.2 * (xr - left));
        const int middleRow = (top + bottom) / 2;
        int previous = std::min(bottom - static_cast<int>(box.top), height);
        int x = left;
        for (; x >= box.left; --x) {
            if (xr - x > m_heightLimit) {
                x = -1;
                xr = 0;
                break;
            }
            // A hook hanging from a stave line joins it in the columns
            // where it touches it: the line's rows above the box are no
            // part of the column, which is read from the box top down.
            TRun run = ColumnRun(x, middleRow);
            run.from = std::max(run.from, static_cast<int>(box.top));
            if (std::min({bottom - run.from, run.Length(), run.to - top}) > previous)
                break;
            previous = std::min(bottom - run.from, run.Length());
        }
        left = x + 1;
    }
    CRect window(left, top, xr, bottom);
    window.right = TraceHookRight(window, left);
    if (window.right - window.left >= S) {
        const int first = TraceHookRight(window, left + 1);
        window.right = first;
        if (first == TraceHookRight(window, left))
            window.right = TraceHookRight(window, left + 2);
    }
    hookRects[2] = CRect();
    if (window.bottom - window.top > m_heightLimit / 2 || window.right - window.left > m_heightLimit / 2) {
        eighth[4] = eighth[5] = eighth[6] = 0;
        return;
    }
    if (window.right - window.left >= width) {
        if (window.top - box.top > 0.2 * S) {
            const int middle = (window.left + window.right) / 2;
            const TRun run = RowRun(middle, window.top - 1);
            if (!run.black && run.from > window.left && run.to < window.right) {
                window.right = run.from;
            } else if (run.black && run.to < window.right) {
                const TRun gap = RowRun(run.to, window.top - 1);
                if (gap.to < window.right) {
                    window.right = gap.from;
                    const TRun column = ColumnRun((window.left + window.right) / 2, window.bottom - 1);
                    if (column.black)
                        window.top = std::max(column.from, static_cast<int>(box.top));
                }
            }
        } else {
            // Near the box top the hook ends at the first of the thinnest
            // columns from the middle of the box on.
            ColumnProfile(window);
            int minimum = Work(0);
            for (int i = 1; i < window.right - window.left; ++i)
                minimum = std::min<int>(minimum, Work(i));
            for (int i = width / 2; i < window.right - window.left; ++i)
                if (Work(i) == minimum) {
                    window.right = window.left + i;
                    break;
                }
        }
    }
    hookRects[2] = window;
    const THook values = HookValues(window);
    eighth[4] = values.height;
    eighth[5] = values.width;
    eighth[6] = values.fill;
}

// ---- The flagged tests -----------------------------------------------------------------

bool CRestAnalyser::TestEighth(CRect& box, int& confidence)
{
    const int S = m_S;
    CRect work = box;
    const int heightBefore = work.bottom - work.top;
    // The top cut reads the rows of the box as it came.
    RowProfile(work);
    const std::vector<std::int16_t> before(m_work.begin(), m_work.begin() + std::clamp(heightBefore, 0,
                                                                                        static_cast<int>(m_work.size())));

    CutBottom(work);
    {
        RowProfile(work);
        int nonEmpty = 0;
        for (int i = work.bottom - work.top - 1; i >= 2 && nonEmpty < 4; --i) {
            if (Work(i) == 0) {
                work.bottom = work.top + i;
                nonEmpty = 0;
            } else {
                ++nonEmpty;
            }
        }
    }
    {
        const int rows = static_cast<int>(0.2 * (heightBefore - 1));
        int newTop = work.top;
        for (int i = 0; i < rows && i < static_cast<int>(before.size()); ++i)
            if (before[static_cast<std::size_t>(i)] < 0.2 * S)
                newTop = box.top + i;
        work.top = newTop;
    }
    SetBoxSize(work);
    if (work.bottom - work.top < 2 || work.right <= work.left)
        return false;
    {
        CRect wide = work;
        wide.right += static_cast<int>(0.2 * (work.right - work.left));
        RowProfile(wide);
        const int height = wide.bottom - wide.top;
        int empty = 0;
        for (int i = 0; i < height; ++i)
            empty += Work(i) == 0 ? 1 : 0;
        if (empty > 0 && empty >= std::floor(0.1 * height))
            return false;
    }
    if (IsProfileIrregular(work))
        return false;
    stemRect = CRect();
    hookRects[2] = CRect();
    MeasureEighthHook(work);
    MeasureStem(work, hookRects[2], true);
    const CRect& hook = hookRects[2];
    if (stemRect.top - hook.bottom > 0.5 * S || stemRect.Width() >= hook.Width() || hook.Height() >= stemRect.Height()
        || (hook.right + 2 < stemRect.left && !HookRunsIntoStem(work, hook)))
        return false;
    const TStaveLines lines = Lines(work);
    if (work.bottom >= LineY(lines, 0) && work.top >= LineY(lines, 4)) {
        // Below the stave a line drawn along the top is no flag.
        RowProfile(CRect(work.left, work.top, work.right, work.top + 2));
        const double width = work.right - work.left;
        if (Work(0) / width > 0.9 || Work(1) / width > 0.9)
            return false;
    }
    MeasureCommon(work);
    const double score = Score(eighth.data(), kEighthWindows);
    confidence = Percent(score);
    if (score < 0.87)
        return false;
    box = work;
    return true;
}

bool CRestAnalyser::TestSixteenth(CRect& box, int& confidence)
{
    const int S = m_S;
    CRect work = box;
    CutBottom(work);
    MeasureCommon(work);
    // The stem's short-stem search goes up to the upper hook's middle: in
    // faces whose lower hook joins the stem in a wide blob the trace ends
    // at that blob, and the stem goes on past the lower hook.
    hookRects = {};
    MeasureHook(work, 1, true);
    MeasureStem(work, hookRects[0], true);
    MeasureHook(work, 3, true);
    const CRect &upper = hookRects[0], &lower = hookRects[2];
    const int larger = std::max(upper.Width(), lower.Width());
    // The stem starts at the lower hook's bottom, or within the hook's
    // rows where it runs on past the hook.
    const bool stemMeetsLowerHook = stemRect.top - lower.bottom < 0.5 * S
                                    && (lower.bottom - stemRect.top < 0.5 * S || stemRect.top >= lower.top);
    if (std::abs(upper.Width() - lower.Width()) >= larger / 2.0 || upper.left < lower.left || !stemMeetsLowerHook)
        return false;
    // A trace ending inside the lower hook's rows has met the hook where
    // its ball joins the stem (a thickened scan closes the white between
    // them lower down): the stem runs on through the hook, at least to its
    // top, and is measured against the hook so.
    if (lower.top < stemRect.top && stemRect.top < lower.bottom) {
        stemRect.top = lower.top;
        StoreStem(static_cast<double>(work.bottom - stemRect.top - 1) / S, sixteenth[11]);
    }
    if (stemRect.Width() >= lower.Width() || stemRect.Height() < lower.Height())
        return false;
    const double score = Score(sixteenth.data(), kSixteenthWindows);
    confidence = Percent(score);
    if (score < 0.85)
        return false;
    box = work;
    return true;
}

bool CRestAnalyser::TestThirtySecond(CRect& box, int& confidence)
{
    CRect work = box;
    CutBottom(work);
    MeasureCommon(work);
    hookRects = {};
    MeasureHook(work, 1, false);
    MeasureHook(work, 2, false);
    MeasureHook(work, 3, false);
    MeasureStem(work, hookRects[2], false);
    if (std::abs(stemRect.top - hookRects[2].bottom) > 0.3 * m_S)
        return false;
    const double score = Score(thirtySecond.data(), kThirtySecondWindows);
    confidence = Percent(score);
    if (score < 0.88)
        return false;
    box = work;
    return true;
}

// ---- Quarter rest -------------------------------------------------------------------------

double CRestAnalyser::MeasureStraightRun(const CRect& box)
{
    const int S = m_S;
    const double m = std::max(1.0, 0.05 * S);
    const int centre = (box.top + box.bottom) / 2;
    TRun previous;
    bool havePrevious = false;
    TRun first;
    int length = 0, longest = 0;
    bool counting = false;
    for (int y = box.top; y < box.bottom; ++y) {
        TRun run;
        bool found = false;
        if (havePrevious) {
            run = RowRun((previous.from + previous.to) / 2, y);
            found = run.black;
        }
        if (!found) {
            run = RowRun(box.left, y);
            found = run.black;
        }
        if (!found && run.to < box.right) {
            run = RowRun(run.to, y);
            found = run.black;
        }
        if (!found || run.from < box.left || run.to > box.right) {
            if (!havePrevious)
                continue;
            run = previous;
        }
        if (!havePrevious) {
            first = run;
            counting = run.Length() <= 0.3 * S;
            length = counting ? 1 : 0;
        } else if (std::abs(run.from - first.from) > m && std::abs(run.to - first.to) > m) {
            if (length > longest && y - 1 >= centre)
                longest = length;
            first = run;
            counting = run.Length() <= 0.3 * S;
            length = counting ? 1 : 0;
        } else {
            counting = counting || run.Length() <= 0.3 * S;
            if (counting)
                ++length;
        }
        previous = run;
        havePrevious = true;
    }
    return static_cast<double>(std::max(longest, length)) / S;
}

void CRestAnalyser::MeasureQuarterHooks(const CRect& box)
{
    const int S = m_S;
    if (box.bottom - box.top <= static_cast<int>(1.5 * S))
        return;
    const int middleColumn = (box.left + box.right) / 2;
    const CRect lower(box.left, box.top + static_cast<int>(1.5 * S), box.right, box.bottom);
    const int lowerHeight = lower.bottom - lower.top;
    RowProfile(lower);
    int peakIndex = -1, peak = -1;
    for (int i = lowerHeight - 1; i >= 0; --i)
        if (Work(i) > peak && RowRun(middleColumn, lower.top + i).Length() < 1.3 * S) {
            peak = Work(i);
            peakIndex = i;
        }
    if (peakIndex < 0)
        return;
    quarter[kQLowerOffset] = static_cast<double>(lowerHeight - peakIndex) / (2 * S);
    quarter[kQLowerPeak] = static_cast<double>(peak) / S;

    const int peakRow = lower.top + peakIndex;
    const CRect middle(box.left, std::max(peakRow - S, static_cast<int>(box.top)), box.right, peakRow);
    RowProfile(middle);
    int minimum = -1, minimumIndex = 0;
    for (int i = 0; i < middle.bottom - middle.top; ++i)
        if (minimum < 0 || Work(i) < minimum) {
            minimum = Work(i);
            minimumIndex = i;
        }
    quarter[kQMiddleOffset] = static_cast<double>(minimumIndex) / (2 * S);
    quarter[kQMiddleMinimum] = static_cast<double>(std::max(minimum, 0)) / S;

    const CRect upper(box.left, static_cast<int>(0.3 * S + box.top), box.right, middle.top);
    const int upperHeight = upper.bottom - upper.top;
    if (upperHeight <= 0)
        return;
    RowProfile(upper);
    peak = -1;
    peakIndex = -1;
    for (int i = upperHeight - 1; i >= 0; --i) {
        TRun run = RowRun(box.left, upper.top + i);
        if (!run.black && run.to <= box.right)
            run = RowRun(run.to, upper.top + i);
        if (Work(i) > peak && run.black && run.Length() < 1.3 * S) {
            peak = Work(i);
            peakIndex = i;
        }
    }
    if (peakIndex < 0)
        return;
    quarter[kQUpperOffset] = static_cast<double>(upperHeight - peakIndex) / (2 * S);
    quarter[kQUpperPeak] = static_cast<double>(peak) / S;
}

bool CRestAnalyser::InkInEveryRow(const CRect& box)
{
    const int height = box.bottom - box.top;
    RowProfile(box);
    double empty = 0;
    for (int i = 0; i < height; ++i)
        if (Work(i) == 0)
            empty += 1.0 / height;
    return empty <= 0.05;
}

bool CRestAnalyser::TestQuarter(CRect& box, int& confidence)
{
    const int S = m_S;
    const CRect given = box;
    CRect work = box;
    const auto blackAcross = [&](int y) {
        const TRun run = RowRun(work.left, y);
        return run.black && run.from <= work.left && run.to >= work.right;
    };
    while (work.top <= work.bottom && (blackAcross(work.top) || blackAcross(work.top + 1) || blackAcross(work.top + 2)))
        ++work.top;
    if (work.bottom - work.top < 2 || IsProfileIrregular(work))
        return false;
    {
        const int height = work.bottom - work.top, width = work.right - work.left;
        if (!InkInEveryRow(work))
            return false;
        int last = height - 1;
        while (last > 0 && Work(last) >= 0.5 * width)
            --last;
        work.bottom = work.top + last + 1;
    }
    {
        // Widen the box to the stroke where it runs out of the box as a
        // narrow run.
        const int height = work.bottom - work.top;
        const CRect inner = work;
        const auto clip = [&](TRun run) {
            run.from = std::max(run.from, static_cast<int>(inner.left));
            run.to = std::min(run.to, static_cast<int>(inner.right));
            return run;
        };
        int y = inner.bottom - 1;
        TRun below = RowRun(inner.left, y);
        if (!below.black)
            below = RowRun(inner.right - 1, y);
        bool twoBelowNarrow = true;
        for (int step = 1; step < height; ++step) {
            --y;
            const TRun clipped = clip(below);
            const TRun current = RowRun((clipped.from + clipped.to) / 2, y);
            const bool belowNarrow = below.black && below.Length() < 2 * S;
            if (belowNarrow && (step <= 2 || twoBelowNarrow) && current.black && current.Length() < 2 * S) {
                work.left = std::min(static_cast<int>(work.left), below.from);
                work.right = std::max(static_cast<int>(work.right), below.to);
            }
            twoBelowNarrow = belowNarrow;
            below = current;
        }
    }
    const TStaveLines lines = Lines(work);
    CRect accepted;
    bool found = false;
    for (int pass = 0; pass < 2 && !found; ++pass) {
        const CRect tried = pass == 0 ? work : given;
        for (const int k : {kQLowerOffset, kQLowerPeak, kQUpperOffset, kQUpperPeak, kQMiddleOffset, kQMiddleMinimum})
            quarter[static_cast<std::size_t>(k)] = 0;
        MeasureCommon(tried);
        const double straight = MeasureStraightRun(tried);
        quarter[kQStraightRun] = straight;
        if (straight > 1)
            return false;
        MeasureQuarterHooks(tried);
        const int width = tried.right - tried.left;
        ColumnProfile(tried);
        int m = 0, D = 0, E = -1;
        for (int i = 0; i < width; ++i) {
            if (Work(i) > m) {
                m = Work(i);
                E = i;
            }
            if (Work(i) == m)
                D = i;
        }
        int B = 0;
        for (int i = std::max(E + 1, 1); i < width; ++i)
            if (Work(i) - Work(i - 1) > 1 && Work(i) < m)
                B = std::max<int>(B, Work(i));
        quarter[kQPeakPosition] = static_cast<double>(D) / S;
        quarter[kQPeakCount] = m / (2.0 * S);
        quarter[kQPeakDrop] = m > 0 ? static_cast<double>(m - B) / m : 0;
        quarter[kQPeakRun] = D - std::max(E, 0);
        const std::array<double, 12> values{quarter[kQHeight],       quarter[kQWidth],        quarter[kQSolidRows],
                                            quarter[kQFullColumns],  quarter[kQPeakPosition], quarter[kQPeakCount],
                                            quarter[kQLowerOffset],  quarter[kQLowerPeak],    quarter[kQMiddleOffset],
                                            quarter[kQMiddleMinimum], quarter[kQUpperOffset], quarter[kQUpperPeak]};
        const double score = (Score(values.data(), kQuarterWindows) * 12 + 1 - std::abs(straight - 0.2)) / 13;
        confidence = Percent(score);
        if (score > 0.835) {
            accepted = tried;
            found = true;
        } else if (score < 0.7) {
            return false;
        }
    }
    if (!found)
        return false;
    if (accepted.top >= LineY(lines, 4) || LineY(lines, 0) >= accepted.bottom) {
        const int shrink = static_cast<int>(0.1 * S);
        const CRect inner(accepted.left, accepted.top + shrink, accepted.right, accepted.bottom - shrink);
        RowProfile(inner);
        for (int i = 0; i < inner.bottom - inner.top; ++i)
            if (Work(i) == 0)
                return false;
    }
    box = accepted;
    SetBoxSize(box);
    return true;
}

} // namespace jx
