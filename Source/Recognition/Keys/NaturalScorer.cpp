// The natural sign rated by points like the sharp: the left stroke the
// taller above the centre, the right one below it, both at the box's edges,
// joined by two crossbars.
#include "Keys/KeyGeometry.h"
#include "Keys/StrokeHalves.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>

namespace jx {

namespace {

// Points of one stroke's run of columns [from, to) around its peak: narrow
// runs score, and one reaching the box's edge (edge true) scores 2 more.
int NaturalRunPoints(int from, int to, int hw, bool edge)
{
    int points = 0;
    if (from < to && to - from <= hw / 4 + 4)
        points += 1;
    if (from < to && to - from <= hw / 8 + 4)
        points += 1;
    return points + (edge ? 2 : 0);
}

// Left from the peak, the first column that fails the level (fallback when
// none); right likewise.
template <typename Pass>
int NaturalRunStart(const std::int16_t* buffer, int peak, int end, int fallback, Pass pass)
{
    for (int k = peak - 1; k >= end; --k)
        if (!pass(buffer[k]))
            return k;
    return fallback;
}
template <typename Pass>
int NaturalRunEnd(const std::int16_t* buffer, int peak, int end, int fallback, Pass pass)
{
    for (int k = peak + 1; k < end; ++k)
        if (!pass(buffer[k]))
            return k;
    return fallback;
}

} // namespace

int CPageRecognizer::ScoreNatural(const TShortRect& a, TShortRect& out, int yc, int hw, int c, int H,
                                  std::int16_t* buffer) const
{
    const int l = a.left, t = a.top, r = a.right, b = a.bottom;
    if (hw <= 0 || r - l < 2 * hw || H <= 0)
        return 0;
    const auto contrast = [](const TKeyProfile& q) { return q.minimum < q.average - 1 && q.average + 1 < q.maximum; };
    // The thirds must not be flat. A natural boxed to its ink has no white
    // column there: a crossbar crosses every column of each third, so only
    // its taller stroke stands out. A crossbar drawn nearly as thick as the
    // third darkens three quarters of every column and passes too.
    const int third = (out.bottom - out.top) / 3;
    const auto varies = [&](const TKeyProfile& q) {
        return q.minimum < q.average - 1 || q.average + 1 < q.maximum || 4 * q.minimum >= 3 * third;
    };
    if (!varies(KeyColumns(out.left, out.top, out.right, out.top + third, buffer))
        || !varies(KeyColumns(out.left, out.bottom - third, out.right, out.bottom, buffer)))
        return 0;
    int points = 0;

    // Above the centre the left stroke is the taller.
    TKeyProfile p = KeyColumns(l, t, r, yc, buffer);
    if (!contrast(p))
        return 0;
    const TStrokeHalves up = FindStrokeHalves(buffer, hw, true);
    if (buffer[up.rightPeak] < buffer[up.leftPeak])
        points += 5;
    if (up.leftPeak <= hw - hw / 4)
        points += 2;
    if (up.rightPeak >= hw + hw / 4)
        points += 2;
    const int I = (p.average + p.maximum) / 2;
    const auto aboveI = [&](int v) { return v > I; };
    const auto atLeastI = [&](int v) { return v >= I; };
    const int j = NaturalRunStart(buffer, up.leftPeak, 0, 0, aboveI);
    const int k = NaturalRunEnd(buffer, up.leftPeak, hw, hw, aboveI);
    points += NaturalRunPoints(j, k, hw, j == 0);
    const int lr = NaturalRunStart(buffer, up.rightPeak, hw, hw, atLeastI);
    const int mr = NaturalRunEnd(buffer, up.rightPeak, 2 * hw, 2 * hw, atLeastI);
    points += NaturalRunPoints(lr, mr, hw, mr >= 2 * hw - 1);

    // Below the centre the right stroke is the taller.
    p = KeyColumns(l, yc, r, b, buffer);
    if (!contrast(p))
        return 0;
    const TStrokeHalves low = FindStrokeHalves(buffer, hw, true);
    if (buffer[low.leftPeak] < buffer[low.rightPeak])
        points += 5;
    if (low.leftPeak <= hw - hw / 4)
        points += 2;
    if (low.rightPeak >= hw + hw / 4)
        points += 2;
    const int G = p.average;
    const auto atLeastG = [&](int v) { return v >= G; };
    const int J = NaturalRunStart(buffer, low.leftPeak, 0, 0, atLeastG);
    const int K = NaturalRunEnd(buffer, low.leftPeak, hw, hw, atLeastG);
    // This run counts without its order test: a stroke cut by the
    // crossbar's row may start right of where it ends.
    points += (K - J <= hw / 4 + 4 ? 1 : 0) + (K - J <= hw / 8 + 4 ? 1 : 0) + (J == 0 ? 2 : 0);
    const int M = NaturalRunStart(buffer, low.rightPeak, hw, hw, atLeastG);
    const int N = NaturalRunEnd(buffer, low.rightPeak, 2 * hw, 2 * hw, atLeastG);
    points += NaturalRunPoints(M, N, hw, N >= 2 * hw - 1);

    points += CrossbarPoints(a, yc, c, H, std::max(up.leftPeak, low.leftPeak), std::min(up.rightPeak, low.rightPeak),
                             buffer);
    if (points <= 28)
        return 0;
    out = a;
    return (points - 28) * 1000 / 24;
}

} // namespace jx
