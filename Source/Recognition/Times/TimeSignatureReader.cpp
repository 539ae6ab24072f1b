// The time signature after what precedes it on a stave (clef and key at a
// stave start, a barline or a key change at a measure start): a cut-time
// stroke, the two halves of common time, or two stacked numbers read by the
// digit reader, all measured on profiles of the run-length image.
#include "Keys/KeyGeometry.h"
#include "Keys/KeyTypes.h"
#include "Locator/PageRecognizer.h"
#include "Times/TimeSignatureCodes.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// A dark run of a profile: its columns [from, to) relative to the profile.
struct TDarkRun {
    int from = -1;
    int to = -1;
    bool Found() const { return from >= 0; }
};

TDarkRun NextDarkRun(const std::vector<std::int16_t>& profile, int start, int level)
{
    const int n = static_cast<int>(profile.size());
    int i = std::max(start, 0);
    while (i < n && profile[static_cast<std::size_t>(i)] <= level)
        ++i;
    if (i >= n)
        return {};
    int k = i;
    while (k < n && profile[static_cast<std::size_t>(k)] > level)
        ++k;
    return {i, k};
}

// A note's stem: a column of [c0, c1) dark over more than a space whose
// rows, apart from stave lines and beams running past the columns, are no
// wider than tol. A note's head with a stem and its flags or tremolo
// slashes can otherwise pass for a one over a four; the strokes of digits
// are thick, and thin only where they curve or slant.
bool HoldsStem(const CRleImage& image, int c0, int c1, int top, int bottom, int tol, int H)
{
    const int reach = (5 * H) >> 4;
    for (int x = c0; x < c1; ++x)
        for (int y = top; y < bottom;) {
            int from = y, to = y;
            const bool dark = image.GetColumnRun(x, from, to) == 0;
            const int end = std::min(to, bottom);
            if (dark && end - from >= reach) {
                int thin = 0;
                for (int row = std::max(from, top); row < end && thin < reach; ++row) {
                    int a = x, b = x;
                    image.GetRowRun(a, b, row);
                    if (b - a <= tol)
                        ++thin;
                    else if (a >= c0 - tol || b <= c1 + tol)
                        thin = 0;
                }
                if (thin >= reach)
                    return true;
            }
            y = std::max(to, y + 1);
        }
    return false;
}

} // namespace

TKeyProfile CPageRecognizer::TimeColumns(int left, int top, int right, int bottom, std::vector<std::int16_t>& out) const
{
    // Columns off the page count nothing.
    out.assign(static_cast<std::size_t>(std::max(right - left, 0)), 0);
    TShortRect r{ToShort(left), ToShort(top), ToShort(right), ToShort(bottom)};
    if (out.empty() || !ClipShortRectToPage(r, r))
        return {};
    return KeyColumns(r.left, r.top, r.right, r.bottom, out.data() + (r.left - left));
}

TKeyProfile CPageRecognizer::TimeRows(int left, int top, int right, int bottom, std::vector<std::int16_t>& out) const
{
    out.assign(static_cast<std::size_t>(std::max(bottom - top, 0)), 0);
    TShortRect r{ToShort(left), ToShort(top), ToShort(right), ToShort(bottom)};
    if (out.empty() || !ClipShortRectToPage(r, r))
        return {};
    const TKeyProfile p = KeyRows(r.left, r.top, r.right, r.bottom, out.data() + (r.top - top));
    return p;
}

int CPageRecognizer::IsDigitRegion(const TShortRect& region, const TStaveInfo& stave) const
{
    const int tol = m_tolerance, H = KeyStaveHeight(stave);
    std::vector<std::int16_t> profile;
    const TKeyProfile p = TimeColumns(region.left - tol, region.top, region.right + tol, region.bottom, profile);
    const int m = p.maximum;
    if (m <= H - (H >> 3))
        return TimeCode(4, 4);
    const TDarkRun first = NextDarkRun(profile, 0, p.average);
    if (!first.Found())
        return TimeCode(4, 4);
    const TDarkRun second = NextDarkRun(profile, first.to, p.average);
    const auto peak = [&](const TDarkRun& run) {
        return *std::max_element(profile.begin() + run.from, profile.begin() + run.to);
    };
    const int level = m - (m >> 2);
    // One thin full-height stroke, or two close ones: barlines.
    if (first.to - first.from < tol && !second.Found() && peak(first) > level)
        return 0;
    if (second.Found() && second.to - second.from < tol + (tol >> 1) && peak(first) > level && peak(second) > level)
        return 0;
    return TimeCode(4, 4);
}

bool CPageRecognizer::PassesSpaceTest(int left, int right, int row, int s, int H) const
{
    const int tol = m_tolerance;
    const int half = (H + 8) >> 4;
    const int c = (tol + 4) >> 3, d = (tol >> 1) - c;
    std::vector<std::int16_t> rows;
    const auto fails = [&](int centre, bool& onlyThin) {
        const TKeyProfile p = TimeRows(left, centre - half, right, centre + half, rows);
        onlyThin = p.minimum <= d - (s & 1) && p.average <= 2 * tol;
        return p.average <= tol - c || p.maximum <= tol + d;
    };
    bool thin = false;
    if (fails(row, thin))
        return false;
    if (thin) {
        bool again = false;
        if (fails(row + ((s & 1) != 0 ? 1 : -1), again) || again)
            return false;
    }
    return true;
}

int CPageRecognizer::ReadTimeSignature(TShortRect& R, std::int16_t* scratch, const TStaveInfo& stave) const
{
    const int tol = m_tolerance, H = KeyStaveHeight(stave);
    if (H <= 0)
        return 0;
    const int r0 = R.right;
    const TStaveLines A = StaveLinesAt(stave, R.left);
    const auto y = [](const TStaveLines& L, int i) { return L.y[static_cast<std::size_t>(i)]; };
    std::vector<std::int16_t> V, W;

    // 1. Where the signature starts: the first dark column after what
    // precedes it.
    const int left = r0 + 2 * tol, right = std::min(r0 + 2 * H, m_header.width - tol);
    if (left >= right)
        return 0;
    const TKeyProfile first = TimeColumns(left, y(A, 1), right, y(A, 3), V);
    const int m = first.maximum;
    if (m == 0)
        return 0;
    int t = right;
    for (int i = 0; i < static_cast<int>(V.size()); ++i)
        if (V[static_cast<std::size_t>(i)] > m - (m >> 2)) {
            t = left + i;
            break;
        }

    // 2. Its first part, between the second and the fourth line.
    const int bl = std::max(left, t - (H >> 2)), br = std::min<int>(t + (H >> 1), m_header.width);
    const TStaveLines B = StaveLinesAt(stave, bl);
    const TKeyProfile second = TimeColumns(bl, y(B, 1), br, y(B, 3), V);
    const auto at = [&](const std::vector<std::int16_t>& P, int x) {
        const int i = x - bl;
        return i >= 0 && i < static_cast<int>(P.size()) ? P[static_cast<std::size_t>(i)] : 0;
    };
    int level = std::min(second.maximum - (second.maximum >> 2), at(V, t) + 1);
    int e = t;
    while (e < br && at(V, e) > level) {
        level = std::max(level, at(V, e) - (at(V, e) >> 2));
        ++e;
    }
    const auto rowsOf = [&](int from, int to, int centre, int halfHeight) {
        return TimeRows(from, centre - halfHeight, to, centre + halfHeight, W);
    };
    const auto hasEmptyRow = [&](const TKeyProfile& p) { return p.count > 0 && p.minimum == 0; };

    // 3. Cut time: a tall stroke through a half circle.
    const int grow = (H + 4) >> 3;
    const TKeyProfile tall = TimeColumns(bl, y(B, 1) - grow, br, y(B, 3) + grow, W);
    const int F = tall.maximum, boxHeight = y(B, 3) - y(B, 1) + 2 * grow;
    bool digitsOnly = false;
    if (F > 0 && F >= boxHeight - (H >> 3)) {
        const std::vector<std::int16_t> strokes = W;
        const int n = static_cast<int>(strokes.size());
        const int f = static_cast<int>(std::find(strokes.begin(), strokes.end(), F) - strokes.begin());
        int q0 = f, q1 = f + 1;
        while (q0 > 0 && strokes[static_cast<std::size_t>(q0 - 1)] >= F / 2)
            --q0;
        while (q1 < n && strokes[static_cast<std::size_t>(q1)] >= F / 2)
            ++q1;
        if (e < bl + q0 && q1 - q0 < 2 * tol) {
            int k = q1 + (tol >> 1);
            while (k < n && strokes[static_cast<std::size_t>(k)] < (H >> 2))
                ++k;
            int end = k;
            while (end < n && strokes[static_cast<std::size_t>(end)] >= (H >> 2))
                ++end;
            if (k < end) {
                const int probe = (H + 8) >> 4;
                const int limit = tol + ((tol + 1) >> 1);
                const TKeyProfile s1 = rowsOf(t, bl + end, (y(B, 0) + y(B, 1) + 1) >> 1, probe);
                const TKeyProfile s4 = rowsOf(t, bl + end, (y(B, 3) + y(B, 4) + 1) >> 1, probe);
                const TStaveLines& C = stave.columns[0];
                const TKeyProfile inner = TimeRows(bl + k, y(C, 1), bl + end, y(C, 3), W);
                if (s1.minimum < limit && s1.average < limit && s4.minimum < limit && s4.average < limit
                    && hasEmptyRow(inner)) {
                    R = {ToShort(t), ToShort(y(B, 0)), ToShort(bl + end), ToShort(y(B, 4))};
                    return kTimeCut;
                }
            }
        }
        digitsOnly = F >= boxHeight - (H >> 4);
    }

    // 4. Common time: a left part and a smaller right part with a gap.
    if (!digitsOnly) {
        int j = e, skipped = 0;
        int fall = level;
        while (j < br && (skipped < (tol >> 1) || at(V, j) <= fall)) {
            fall = std::min(fall, 2 * at(V, j));
            ++j;
            ++skipped;
        }
        int n = j;
        while (n < br && at(V, n) > fall)
            ++n;
        const bool shaped = e - t >= 1 && j > e && n > j && j - e <= (H + 2) >> 2 && n - t <= (H + 1) >> 1;
        if (shaped) {
            const int from = t - tol, to = n + tol;
            const int probe = (H + 8) >> 4;
            const TKeyProfile s1 = rowsOf(from, to, (y(B, 0) + y(B, 1) + 1) >> 1, probe);
            const TKeyProfile s4 = rowsOf(from, to, (y(B, 3) + y(B, 4) + 1) >> 1, probe);
            const TKeyProfile s2 = rowsOf(from, to, (y(B, 1) + y(B, 2) + 1) >> 1, probe);
            const TKeyProfile s3 = rowsOf(from, to, (y(B, 2) + y(B, 3) + 1) >> 1, probe);
            const int bandHeight = 2 * probe;
            const TKeyProfile c2 = TimeColumns(t - tol, ((y(B, 1) + y(B, 2) + 1) >> 1) - probe, t + 2 * tol,
                                               ((y(B, 1) + y(B, 2) + 1) >> 1) + probe, W);
            const TKeyProfile r3 = rowsOf(t - 2 * tol, t + 3 * tol, (y(B, 2) + y(B, 3) + 1) >> 1, probe);
            if (hasEmptyRow(s1) && s1.average < tol && hasEmptyRow(s4) && s4.average < tol && s2.minimum > tol
                && s2.average > tol && s3.minimum > tol && s3.average > tol && c2.maximum > bandHeight / 2
                && r3.maximum > bandHeight / 2) {
                const TKeyProfile end = TimeRows(n - 2 * tol, y(B, 1), n + tol, y(B, 3), W);
                const TKeyProfile e2 = rowsOf(n - 2 * tol, n + tol, (y(B, 1) + y(B, 2) + 1) >> 1, probe);
                const TKeyProfile e3 = rowsOf(n - 2 * tol, n + tol, (y(B, 2) + y(B, 3) + 1) >> 1, probe);
                if (hasEmptyRow(end) || (e3.maximum < e2.maximum && e3.average < e2.average)) {
                    R = {ToShort(t), ToShort(y(B, 0)), ToShort(n), ToShort(y(B, 4))};
                    return kTimeCommon;
                }
            }
        }
    }

    // 5. Digits: dark runs of the upper and the lower half that start
    // together.
    return ReadTimeSignatureNumbers(R, scratch, stave, left, right);
}

int CPageRecognizer::InkEndPastLine(int left, int right, int from, int step, int reach) const
{
    std::vector<std::int16_t> rows;
    const int top = step < 0 ? from - reach : from, bottom = top + reach + 1;
    if (TimeRows(left, top, right, bottom, rows).count == 0)
        return -1;
    // A digit's body past the line is wide somewhere; a stem alone (of a
    // chord's heads in the lines) is not.
    int widest = 0;
    for (int i = 0; i <= reach; ++i) {
        const int y = from + step * i;
        const int ink = rows[static_cast<std::size_t>(y - top)];
        if (ink == 0)
            return 3 * widest >= right - left ? (step < 0 ? y + 1 : y) : -1;
        widest = std::max(widest, ink);
    }
    return -1;
}

int CPageRecognizer::ReadDigitColumns(TShortRect& R, std::int16_t* scratch, const TStaveInfo& stave, int c0, int c1,
                                      int top, int bottom) const
{
    const TStaveLines A = StaveLinesAt(stave, R.left);
    const int y0 = A.y[0], y4 = A.y[4];
    const int w = c1 - c0, narrow = (w + 4) >> 3;
    const int height = y4 - y0;
    std::vector<std::int16_t> band;
    const TKeyProfile solid = TimeColumns(c0 + narrow, y0, c1 - narrow, y4, band);
    if (solid.count > 0 && solid.average >= height - (height >> 4))
        return 0;
    if (IsDigitRegion({ToShort(c0), ToShort(y0), ToShort(c1), ToShort(y4)}, stave) == 0)
        return 0;
    if (HoldsStem(m_image, c0, c1, top, bottom, m_tolerance, KeyStaveHeight(stave)))
        return 0;
    const TShortRect digits{ToShort(c0), ToShort(top), ToShort(c1), ToShort(bottom)};
    int numerator = 0, denominator = 0;
    if (!ReadTimeSignatureDigits(digits, numerator, denominator, scratch, stave))
        return 0;
    R = digits;
    return TimeCode(numerator, denominator);
}

int CPageRecognizer::ReadTimeSignatureNumbers(TShortRect& R, std::int16_t* scratch, const TStaveInfo& stave, int left,
                                              int right) const
{
    const int tol = m_tolerance, H = KeyStaveHeight(stave);
    const TStaveLines A = StaveLinesAt(stave, R.left);
    const auto y = [&](int i) { return A.y[static_cast<std::size_t>(i)]; };
    std::vector<std::int16_t> upper, lower, band;
    TimeColumns(left, y(0), right, y(2), upper);
    TimeColumns(left, y(2), right, y(4), lower);
    const int dark = H >> 2;
    TDarkRun u = NextDarkRun(upper, 0, dark), d = NextDarkRun(lower, 0, dark);
    while (u.Found() && d.Found()) {
        if (std::abs(u.from - d.from) <= dark) {
            const int z = left + (u.from + d.from) / 2;
            const int from = std::max(left, z - dark);
            const int to = std::min(right, left + (u.to + d.to) / 2 + (H >> 1));
            const TKeyProfile p = TimeColumns(from, y(0), to, y(4), band);
            const int b = std::max(p.minimum + p.minimum / 2, (p.minimum + p.average) / 2);
            const auto value = [&](int x) { return band[static_cast<std::size_t>(x - from)]; };
            int c0 = std::clamp(z, from, to - 1);
            while (c0 >= from && value(c0) > b)
                --c0;
            int c1 = std::clamp(z, from, to - 1);
            while (c1 < to && value(c1) > b)
                ++c1;
            c0 = std::max(c0, from);
            if (c1 - c0 < (H >> 2)) {
                // A narrow digit (a one) may stand before its neighbour,
                // which can be as wide as half the stave: a fixed reach of
                // a few tolerance units cut a wide two in half and read 12
                // as 3.
                int k = c1;
                while (k < std::min(to, c1 + 3 * tol) && value(k) <= b)
                    ++k;
                int end = k;
                while (end < to && value(end) > b)
                    ++end;
                c1 = end - k >= (H >> 3) && end - k <= (H >> 1) ? end : c1 + 3 * tol;
            }
            if (c1 - c0 >= (H >> 3)) {
                const int g0 = std::max(c0 - tol, 0), g1 = std::min<int>(c1 + tol, m_header.width);
                const int probe = (H + 8) >> 4;
                const int above = y(0) - ((H + 4) >> 3), below = y(4) + ((H + 4) >> 3);
                // Ink just past the outer lines: some hand-drawn fonts set
                // digits that reach there. They end within two spacings,
                // and are read over their whole height.
                int top = y(0), bottom = y(4);
                bool beyond = false;
                if (TimeRows(g0, above - probe, g1, above + probe, band).minimum != 0) {
                    top = InkEndPastLine(g0, g1, y(0) - tol, -1, H >> 1);
                    beyond = true;
                }
                if (TimeRows(g0, below - probe, g1, below + probe, band).minimum != 0) {
                    bottom = InkEndPastLine(g0, g1, y(4) + tol, 1, H >> 1);
                    beyond = true;
                }
                bool taken = top >= 0 && bottom >= 0;
                for (int s = 1; s <= 4 && taken; ++s)
                    taken = PassesSpaceTest(g0, g1, (y(s - 1) + y(s)) >> 1, s, H);
                if (taken) {
                    const int code = ReadDigitColumns(R, scratch, stave, c0, c1, top, bottom);
                    // Digits past the lines that read as nothing may be
                    // something else there: the search goes on.
                    if (code != 0 || !beyond)
                        return code;
                }
            }
        }
        // The half whose run starts first moves on.
        if (u.from <= d.from)
            u = NextDarkRun(upper, u.to + tol, dark);
        else
            d = NextDarkRun(lower, d.to + tol, dark);
    }
    return 0;
}

} // namespace jx
