// The sharp of a key signature: its two vertical strokes found around the
// staff position in column profiles, and rated by points for the strokes'
// heights and widths, the crossbars between them and the runs through the
// position.
#include "Keys/KeyGeometry.h"
#include "Keys/StrokeHalves.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

int CPageRecognizer::FindSharp(TShortRect& W, int code, std::int16_t* buffer, const TStaveInfo& stave, bool inRow)
{
    const TStaveLines lines = StaveLinesAt(stave, (W.left + W.right) / 2);
    const int L0 = lines.y[0], L4 = KeyLastLine(lines);
    const int H = L4 - L0;
    if (H <= 0)
        return 0;
    const int yc = KeyPositionY(lines, code);
    const int c = 2 * H / 5;
    int d = -1;

    // The window ends where the stave lines stop or at a stroke as tall as
    // the stave.
    TKeyProfile p = KeyColumns(W.left, L0, W.right, L4, buffer);
    if (p.count > 0 && p.minimum == 0) {
        const int k = static_cast<int>(std::find(buffer, buffer + p.count, std::int16_t{0}) - buffer);
        d = W.left - 2 + k;
        if (d > 0)
            W.right = static_cast<std::int16_t>(d);
    } else if (p.maximum > H - 3) {
        const int k = FindFirstPeak(buffer, p.count, p.maximum, 4);
        if (k > 2) {
            d = k + W.left - 2;
            if (d > 0)
                W.right = static_cast<std::int16_t>(d);
        }
    }

    // The band of the sharp: its first stroke.
    p = KeyColumns(W.left, yc - c, W.right, yc + c, buffer);
    if (!(p.minimum < p.average - 2 && p.average + 2 < p.maximum))
        return 0;
    const int E = W.left + FindFirstPeak(buffer, p.count, p.maximum, 7);
    const int limit = d > 0 ? d : E + c;

    // Upper and lower half around the first stroke (column c is x = E):
    // how far each reaches left of it and how far its ink goes right.
    const auto half = [&](int top, int bottom, bool atLeast, int& leftSteps, int& rightCount) {
        const TKeyProfile q = KeyColumns(E - c, top, limit, bottom, buffer);
        if (!(q.minimum < q.average - 1 || q.average + 1 < q.maximum) || q.count <= c)
            return false;
        const int G = RangeMinimum(buffer, 0, c);
        leftSteps = 0;
        while (leftSteps < c && buffer[c - leftSteps] > (q.average + G) / 2)
            ++leftSteps;
        const int G2 = RangeMinimum(buffer, c, std::min(2 * c, q.count));
        const int level = std::max(1, (code & 1) != 0 ? (q.average + 3 * G2) / 4 : (q.average + G2) / 2);
        rightCount = 0;
        while (c + rightCount < q.count
               && (atLeast ? buffer[c + rightCount] >= level : buffer[c + rightCount] > level))
            ++rightCount;
        return true;
    };
    int lu = 0, ku = 0, ll = 0, kl = 0;
    if (!half(yc - (H >> 2), yc, false, lu, ku))
        return 0;
    if (!half(yc, yc + (H >> 2), true, ll, kl))
        return 0;
    const int left = std::max(E - lu, E - ll);
    int right = std::min(E + kl, E + ku);
    int delta = std::abs(kl - ku);
    if (delta < 3)
        right += delta;
    else
        delta = 0;
    const int width = right - left;
    if (width < c / 16 + c / 8 + c / 4 || width > 2 * c || (left + right) / 2 < W.left)
        return 0;

    // Nothing tall below or above the sharp. Columns left of the window
    // belong to the accidental before it: where a key's sharps stand close
    // together (small print, low resolutions) its stroke reaches in.
    const int from = std::max<int>(left, W.left);
    const auto tall = [&](int top, int bottom) {
        const int h = bottom - top;
        if (from >= right)
            return false;
        const TKeyProfile q = KeyColumns(from, top, right, bottom, buffer);
        return q.maximum >= (h >> 2) + (h >> 1);
    };
    if (L4 - (yc + c) >= (H >> 3) && tall(yc + c, L4))
        return 0;
    if ((yc - c) - L0 >= (H >> 3) && tall(L0, yc - c))
        return 0;

    // Two strokes: at least two falling runs across the box.
    p = KeyColumns(left, yc - c, right, yc + c, buffer);
    int falling = 0;
    bool inRun = false;
    for (int k = 1; k < width - delta; ++k) {
        if (buffer[k] < buffer[k - 1]) {
            if (!inRun)
                ++falling;
            inRun = true;
        } else if (buffer[k] > buffer[k - 1]) {
            inRun = false;
        }
    }
    if (falling < 2 || 2 * c > 4 * width)
        return 0;
    const TShortRect candidate{static_cast<std::int16_t>(left), static_cast<std::int16_t>(yc - c),
                               static_cast<std::int16_t>(right), static_cast<std::int16_t>(yc + c)};
    return ScoreSharp(candidate, W, yc, width / 2, c, H, buffer, inRow);
}

int CPageRecognizer::ScoreSharp(const TShortRect& a, TShortRect& out, int yc, int hw, int c, int H,
                                std::int16_t* buffer, bool thinStrokes) const
{
    const int l = a.left, t = a.top, r = a.right, b = a.bottom;
    const int w = r - l;
    const int Bh = b - t;
    if (hw <= 0 || w < 2 * hw || H <= 0)
        return 0;
    const auto contrast = [](const TKeyProfile& q) { return q.minimum < q.average - 1 && q.average + 1 < q.maximum; };
    // The box's upper and lower thirds show the strokes. In a key's row at
    // 150 dpi on small staves they are a pixel wide, the two stave lines in
    // the third are most of the columns' ink and the columns' mean stays
    // within one of the least; a stroke through half the third's rows still
    // shows them. Before a note head that would let other ink pass.
    const auto strokesShow = [&](const TKeyProfile& q) {
        return contrast(q) || (thinStrokes && q.minimum < q.average && 2 * (q.maximum - q.minimum) >= Bh / 3);
    };
    if (!strokesShow(KeyColumns(l, t, r, t + Bh / 3, buffer)) || !strokesShow(KeyColumns(l, b - Bh / 3, r, b, buffer)))
        return 0;
    TKeyProfile p = KeyRows(l, t + Bh / 4, r, b - Bh / 4, buffer);
    if (p.count == 0 || p.minimum == 0)
        return 0;
    int points = 0;

    // Upper part: the right stroke the taller, both strokes narrow.
    p = KeyColumns(l, t, r, yc, buffer);
    if (!contrast(p))
        return 0;
    const TStrokeHalves up = FindStrokeHalves(buffer, hw, false);
    if (buffer[up.leftPeak] - 2 <= buffer[up.rightPeak] && buffer[up.rightPeak] <= 2 * buffer[up.leftPeak])
        points += 5;
    if (hw / 4 <= up.leftPeak && up.leftPeak <= hw - hw / 4 + 1)
        points += 2;
    if (hw + hw / 4 <= up.rightPeak && up.rightPeak <= 2 * hw - hw / 4)
        points += 2;
    const int I = (p.maximum + p.average) / 2;
    int v = up.leftPeak, u = up.leftPeak + 1;
    while (v > 1 && buffer[v - 1] > I)
        --v;
    while (u < hw && buffer[u] > I)
        ++u;
    if (v < u && u - v <= hw / 4 + 4)
        points += 1;
    if (v < u && u - v <= hw / 8 + 4)
        points += 1;
    if (v >= hw / 8)
        points += 2;
    int ts = up.rightPeak, o = up.rightPeak + 1;
    while (ts - 1 > hw && buffer[ts - 1] >= I)
        --ts;
    while (o < 2 * hw && buffer[o] >= I)
        ++o;

    // Lower part: the left stroke the taller.
    p = KeyColumns(l, yc, r, b, buffer);
    if (!(p.minimum < p.average - 1))
        return 0;
    if (ts < o && o - ts <= hw / 4 + 4)
        points += 1;
    if (ts < o && o - ts <= hw / 8 + 4)
        points += 1;
    if (o <= 2 * hw - hw / 8)
        points += 2;
    if (!(p.average + 1 < p.maximum))
        return 0;
    const TStrokeHalves low = FindStrokeHalves(buffer, hw, false);
    if (buffer[low.rightPeak] <= buffer[low.leftPeak] && buffer[low.leftPeak] <= 2 * buffer[low.rightPeak])
        points += 5;
    if (hw / 4 <= low.leftPeak && low.leftPeak <= hw - hw / 4)
        points += 2;
    if (hw + hw / 4 <= low.rightPeak && low.rightPeak <= 2 * hw - hw / 4)
        points += 2;
    int m = low.leftPeak, n = low.leftPeak + 1;
    while (m > 1 && buffer[m - 1] >= p.average)
        --m;
    while (n < hw && buffer[n] >= p.average)
        ++n;
    if (n - m <= hw / 8 + 4)
        points += 1;
    if (n - m <= hw / 4 + 4)
        points += 1;
    if (m >= hw / 8)
        points += 2;
    int k = low.rightPeak, j = low.rightPeak + 1;
    while (k - 1 >= hw && buffer[k - 1] >= p.average)
        --k;
    while (j < 2 * hw && buffer[j] >= p.average)
        ++j;
    if (k < j && j - k <= hw / 4 + 4)
        points += 1;
    if (k < j && j - k <= hw / 8 + 4)
        points += 1;
    if (j <= 2 * hw - hw / 8)
        points += 2;

    points += CrossbarPoints(a, yc, c, H, std::max(up.leftPeak, low.leftPeak), std::min(up.rightPeak, low.rightPeak), buffer);

    // The strokes through the position: two apart with a lighter middle.
    int Z = 0, z = 0;
    BridgedColumnRunsThrough(l, r, yc, buffer, Z, z, 4, H >> 3);
    if (Z > (H >> 1) + (H >> 2) + (H >> 3)) {
        points += 1;
    } else if (Z >= (H >> 2)) {
        const int h = FindFirstPeak(buffer, w, Z, Z / 4);
        const int e = FindLastPeak(buffer, w - 1, Z, Z / 4);
        if (h == e)
            points += 2;
        else if (h > w / 2)
            points += 3;
        else if (e < w / 2)
            points += 4;
        else if (h < e && std::any_of(buffer + h, buffer + e, [&](std::int16_t run) { return run < Z / 4 + Z / 2; }))
            points += 8;
        else
            points += 5;
    }
    if (points <= 33)
        return 0;
    out = a;
    return (points - 33) * 1000 / 27;
}

int CPageRecognizer::CrossbarPoints(const TShortRect& a, int yc, int c, int H, int leftStroke, int rightStroke,
                                    std::int16_t* buffer) const
{
    int points = 0;
    TKeyProfile p = KeyColumns(a.left + leftStroke, yc - c / 4, a.left + rightStroke, yc + c / 4, buffer);
    if (p.count > 0) {
        if (p.minimum + p.maximum / 8 < p.maximum)
            points += 2;
        const int S = p.average;
        if (2 * std::count_if(buffer, buffer + p.count, [&](std::int16_t v) { return v < S; }) >= p.count)
            points += 2;
    }
    // The crossbars' rows on a row profile of the box itself.
    p = KeyRows(a.left, a.top, a.right, a.bottom, buffer);
    const auto darkNear = [&](int row) {
        for (int k = row - 1; k <= row + 1; ++k)
            if (k >= 0 && k < p.count && buffer[k] > p.average)
                return true;
        return false;
    };
    if (darkNear(c - (H >> 3)))
        points += 2;
    if (darkNear(c + (H >> 3)))
        points += 2;
    return points;
}

} // namespace jx
