// The flat of a key signature: found at its staff position in a window of
// column profiles, and rated by points for its stem, its belly and the
// shape of its rows.
#include "Keys/KeyGeometry.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>

namespace jx {

int CPageRecognizer::FindFlat(TShortRect& W, int code, std::int16_t* buffer, const TStaveInfo& stave)
{
    const TStaveLines lines = StaveLinesAt(stave, (W.left + W.right) / 2);
    const int L0 = lines.y[0], L4 = KeyLastLine(lines);
    const int H = L4 - L0;
    if (H <= 0)
        return 0;
    W.left = static_cast<std::int16_t>(W.left - m_tolerance);
    const int yc = KeyPositionY(lines, code);

    // A barline or stem as tall as the stave ends the window before it.
    TKeyProfile p = KeyColumns(W.left, L0, W.right, L4, buffer);
    // One in the columns the tolerance added at the left is the barline
    // the key follows (at 150 dpi a key change's first flat stands two
    // columns from it): the window starts past it instead.
    if (p.maximum > H - 3) {
        const int tall = FindFirstPeak(buffer, p.count, p.maximum, 4);
        int past = tall;
        while (past < p.count && buffer[past] > H - 3)
            ++past;
        if (tall < 2 * m_tolerance && past < p.count && buffer[tall] > H - 3) {
            W.left = static_cast<std::int16_t>(W.left + past);
            p = KeyColumns(W.left, L0, W.right, L4, buffer);
        }
    }
    int b = -1;
    if (p.maximum > H - 3) {
        b = FindFirstPeak(buffer, p.count, p.maximum, 4) + W.left - 2;
        if (b > 0)
            W.right = static_cast<std::int16_t>(b);
    }
    // The flat's first column: where its strongest hump starts.
    p = KeyColumns(W.left, yc - (H >> 2), W.right, yc + (H >> 2), buffer);
    int k = FindFirstPeak(buffer, p.count, p.maximum, H >> 3);
    while (k >= 0 && buffer[k] >= p.average)
        --k;
    W.left = static_cast<std::int16_t>(W.left + k + 1);
    W.right = static_cast<std::int16_t>(W.left + (H >> 1) + (H >> 3));
    if (b > 0)
        W.right = static_cast<std::int16_t>(std::min<int>(W.right, b));

    // Its right edge: where the belly's columns fall away.
    p = KeyColumns(W.left, yc - (H >> 3), W.right, yc + (H >> 3), buffer);
    if (!(p.minimum + 1 < p.average && p.average < p.maximum - 1))
        return 0;
    const int w = W.right - W.left;
    if ((H >> 3) >= w)
        return 0;
    int j = H >> 3;
    while (j < w && buffer[j] > (p.minimum + 2 * p.average) / 3)
        ++j;
    if (j == (H >> 3))
        return 0;
    W.right = static_cast<std::int16_t>(W.left + j);
    if (j < (H >> 4) || j > (H >> 3) + (H >> 2))
        return 0;

    p = KeyColumns(W.left, yc - (H >> 2), W.right, yc + (H >> 2), buffer);
    if (p.maximum <= (H >> 2))
        return 0;
    // No stem below the belly, and no stroke above the flat's stem.
    const int mid = (W.left + W.right) / 2;
    const auto tall = [&](int top, int bottom) {
        const int h = bottom - top;
        const TKeyProfile q = KeyColumns(W.left, top, mid, bottom, buffer);
        return q.maximum >= (h >> 2) + (h >> 1);
    };
    if (L4 - (yc + (H >> 2)) >= (H >> 2) && tall(yc + (H >> 2), L4))
        return 0;
    if ((yc - (H >> 1)) - L0 >= (H >> 2) && tall(L0, yc - (H >> 1)))
        return 0;
    const TShortRect candidate{W.left, static_cast<std::int16_t>(yc - (H >> 2)), W.right,
                               static_cast<std::int16_t>(yc + (H >> 2))};
    return ScoreFlat(candidate, W, yc, H, buffer);
}

int CPageRecognizer::ScoreFlat(const TShortRect& a, TShortRect& out, int yc, int H, std::int16_t* buffer) const
{
    const int l = a.left, t = a.top, r = a.right, b = a.bottom;
    const int w = r - l;
    if (w <= 0 || H <= 0)
        return 0;
    int points = 0;
    for (const auto& [top, bottom] : {std::pair{t, yc}, std::pair{yc, b}}) {
        const TKeyProfile p = KeyColumns(l, top, r, bottom, buffer);
        if (p.average == p.minimum || p.average == p.maximum)
            return 0;
    }

    // The stem above the belly.
    const int e = (r - w / 4) - l;
    TKeyProfile p = KeyColumns(l, t - (H >> 2), r - w / 4, t + (H >> 3), buffer);
    bool stemSeen = false;
    int sw = 0;
    if (p.count > 0) {
        const int i = FindFirstPeak(buffer, p.count, p.maximum, 3);
        const int v = buffer[i];
        const int reach = e - (H >> 4) - (H >> 3);
        int B = 0;
        if (i < reach || (reach <= 4 && i < 5) || i < e / 4) {
            B = 2;
            if (v > p.average + 1 && v > ((H >> 2) + (H >> 3)) / 3) {
                stemSeen = true;
                const int level = (p.maximum + p.average) / 2;
                for (int k = i; k >= 1 && buffer[k] >= level; --k)
                    ++sw;
                for (int k = i + 1; k < std::min(e, p.count) && buffer[k] > level; ++k)
                    ++sw;
                B = v < (H >> 4) ? 2 : 4;
                if (e / 8 <= sw && sw <= e / 2)
                    B = v < (H >> 4) ? 4 : 6;
            }
        }
        points += B;
    }

    // The belly: its hump near the left, its width and its falling right side.
    p = KeyColumns(l, t, r, b, buffer);
    const int F = FindFirstPeak(buffer, w, p.maximum, 1);
    int I = 0;
    for (int k = F; k >= 1 && buffer[k] > p.average; --k)
        ++I;
    for (int k = F + 1; k < w && buffer[k] > p.average; ++k)
        ++I;
    if (F <= w / 4)
        points += 3;
    if (w / 8 <= I && I <= w / 4 + w / 8)
        points += 2;
    if (stemSeen && sw < 2 * I && 2 * sw >= I)
        points += 2;
    {
        const int from = w / 8 + w / 2;
        const int to = std::min(w, from + w / 2 - w / 8);
        bool falling = true;
        for (int k = from + 1; k < to; ++k)
            falling = falling && buffer[k] <= buffer[k - 1];
        if (falling)
            points += 2;
    }

    p = KeyColumns((l + r) / 2, t, r, b, buffer);
    if ((((p.average + p.maximum) / 2) & ~1) >= ((b - t) & ~1))
        points += 1;

    // Rows: thin rows in both halves, a light band above.
    const auto thinRows = [&](int top, int bottom, int& n, int& average) {
        const TKeyProfile q = KeyRows(l, top, r, bottom, buffer);
        n = q.count;
        average = q.average;
        return static_cast<int>(std::count_if(buffer, buffer + n, [&](std::int16_t v) { return v < w / 2; }));
    };
    int nU = 0, aU = 0, nL = 0, aL = 0, nA = 0, aA = 0;
    const int thinU = thinRows(t, yc, nU, aU);
    if (nU / 4 <= thinU && thinU <= nU - nU / 4)
        points += 1;
    const int thinL = thinRows(yc, b, nL, aL);
    if (nL / 4 <= thinL && thinL <= nL - nL / 4)
        points += 1;
    const int thinA = thinRows(t - (H >> 2), t, nA, aA);
    if (2 * thinA >= nA)
        points += 1;
    if (aA < (aU + aL) / 2)
        points += 2;

    // The stem runs through the position down into the belly's right side.
    int m = 0, n = 0;
    BridgedColumnRunsThrough(l, r, yc, buffer, m, n, 3, H >> 3);
    if (m > (H >> 1) + (H >> 2)) {
        points += 1;
    } else if (m >= (H >> 2)) {
        ColumnRunsThrough(l, r, yc, buffer, m, n);
        const bool rightTall
            = std::any_of(buffer + w / 2, buffer + w, [&](std::int16_t v) { return v >= m / 2 + m / 4; });
        if (rightTall)
            points += 2;
        else if (std::any_of(buffer + w / 2 + w / 4, buffer + w, [&](std::int16_t v) { return v > 2 * n + 1; }))
            points += 6;
        else
            points += 3;
    }
    if (points <= 18)
        return 0;
    out = a;
    return (points - 18) * 1000 / 9;
}

} // namespace jx
