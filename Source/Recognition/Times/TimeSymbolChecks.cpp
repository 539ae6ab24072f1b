// Checks of the time-signature symbols on a stave the system vote gives
// them to, and the quick test the key location makes on each accidental it
// finds: whether the columns hold a time signature instead.
#include "Keys/KeyGeometry.h"
#include "Keys/KeyTypes.h"
#include "Locator/PageRecognizer.h"
#include "Times/TimeSignatureCodes.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// The first run of columns equal to value: [from, from + length); from -1
// when there is none.
void FirstRunOf(const std::vector<std::int16_t>& profile, int value, int& from, int& length)
{
    const auto at = std::find(profile.begin(), profile.end(), value);
    from = at == profile.end() ? -1 : static_cast<int>(at - profile.begin());
    length = 0;
    for (auto it = at; it != profile.end() && *it == value; ++it)
        ++length;
}

} // namespace

// Runs ink tests on the columns of R and gives 0 at the first that fails. b is about a quarter of
// a stave space and keeps windows clear of the lines, q about half a space: a stave 64 high has
// spaces of 16, b = 4 and q = 8.
int CPageRecognizer::CheckCommonTime(const TShortRect& R, const TStaveLines& L) const
{
    const int tol = m_tolerance;
    const auto y = [&](int i) { return L.y[static_cast<std::size_t>(i)]; };
    const int H = y(4) - y(0), b = (H + 8) >> 4, q = (H + 4) >> 3;
    std::vector<std::int16_t> buffer;
    const auto rows = [&](int left, int top, int right, int bottom) { return TimeRows(left, top, right, bottom, buffer); };
    const auto columns = [&](int left, int top, int right, int bottom) {
        return TimeColumns(left, top, right, bottom, buffer);
    };
    // The first and the fourth space stay empty, the middle ones carry ink.
    if (rows(R.left, y(0) + b, R.right, y(1) - b).average != 0) {
        // The second look sits a quarter tolerance higher, so ink only at the window's lower edge
        // does not fail the stave.
        const int up = (tol + 2) >> 2;
        if (rows(R.left, y(0) + b - up, R.right, y(1) - b - up).average != 0)
            return 0;
    }
    const TKeyProfile c1 = columns(R.left, y(0) + q, R.right, y(1));
    const TKeyProfile c4 = columns(R.left, y(3), R.right, y(4) - q);
    // A column more than 4 above the average here is taken for an upright stroke leaving the
    // middle spaces, which common time lacks.
    if (c1.maximum > c1.average + 4 || c4.maximum > c4.average + 4)
        return 0;
    if (rows(R.left, y(3) + b, R.right, y(4) - b).average != 0)
        return 0;
    if (rows(R.left, y(1) + b, R.right, y(3) - b).average < b)
        return 0;
    const int middle = (R.left + R.right) / 2;
    // The right half must be uneven by column, as the end of the bowl makes it; a flat profile
    // fails.
    const TKeyProfile opening = columns(middle, y(2) + b, R.right, y(3));
    if (opening.maximum < opening.average + 2)
        return 0;
    if (rows(R.left, y(1), middle, y(2)).minimum == 0)
        return 0;
    return rows(R.left, y(2), middle, y(3)).minimum == 0 ? 0 : 1;
}

// Finds the stroke as the first run of tallest columns, then asks for a bowl to its left and for
// the stroke to turn up at about the same columns in the upper and the lower half measured alone.
// i and n must be taken from the whole-box profile before partLinesUp reuses that buffer.
int CPageRecognizer::CheckCutTime(const TShortRect& R, const TStaveLines& L) const
{
    const int tol = m_tolerance;
    const auto y = [&](int i) { return L.y[static_cast<std::size_t>(i)]; };
    const int H = y(4) - y(0), q = (H + 4) >> 3;
    std::vector<std::int16_t> profile;
    const TKeyProfile whole = TimeColumns(R.left, R.top, R.right, R.bottom, profile);
    // The stroke stands out of the bowl, which fills the middle two spaces:
    // most fonts run it over three spaces, some stop it a quarter space past
    // the bowl. Inside the outer lines, whose ink adds to every column, that
    // shorter stroke is still three fifths of the stave.
    const int m = whole.maximum;
    if (m < y(3) - y(0)) {
        const int line = (H + 8) >> 4;
        // A separate buffer, since the whole-box profile is still needed to place the stroke. For
        // H = 64, a stroke under 48 must reach (192 + 2) / 5 = 38 here.
        std::vector<std::int16_t> inner;
        if (TimeColumns(R.left, y(0) + line, R.right, y(4) - line, inner).maximum < (3 * H + 2) / 5)
            return 0;
    }
    int i = 0, n = 0;
    FirstRunOf(profile, m, i, n);
    if (std::none_of(profile.begin(), profile.begin() + i, [&](std::int16_t v) { return v >= (H + 4) >> 2; }))
        return 0;
    // For H = 64 a half's peak must lie between 4 and 36. Its window is 8 + 32 = 40 high, so a
    // line running on past the stave fills it and fails.
    const int low = (H + 8) >> 4, high = low + ((H + 1) >> 1);
    const int a = (tol + 1) >> 1;
    const auto partLinesUp = [&](int top, int bottom) {
        const TKeyProfile p = TimeColumns(R.left, top, R.right, bottom, profile);
        const int g = p.maximum;
        if (g < low || g > high)
            return false;
        int j = 0, l = 0;
        FirstRunOf(profile, g, j, l);
        // With i = 10, n = 3 and a = 2, a peak starting at 12 passes and one at 14 does not. A
        // peak starting left of the stroke is judged by where it ends.
        if (j >= i)
            return j - i <= std::max(n, a);
        return i - (j + l) <= std::max(l, a) && j + l <= i + std::max(n, a);
    };
    return partLinesUp(y(0) - q, y(2)) && partLinesUp(y(2), y(4) + q) ? 1 : 0;
}

// Tests in turn for common time, digits and cut time, starting from a strip at the left of rect at
// most three quarters of a space wide, and returns a code or 0. Line positions come from the
// stave's first column entry, wherever rect lies.
int CPageRecognizer::ReadTimeSignatureAt(const TShortRect& rect, std::int16_t* scratch, const TStaveInfo& stave) const
{
    const int tol = m_tolerance;
    const TStaveLines& L = stave.columns[0];
    const auto y = [&](int i) { return L.y[static_cast<std::size_t>(i)]; };
    const int H = y(4) - y(0);
    if (H <= 0)
        return 0;
    const int left = rect.left;
    const int right = std::min<int>(rect.right, left + (H >> 2) - ((H + 8) >> 4));
    if (right <= left)
        return 0;
    std::vector<std::int16_t> buffer;
    struct TBand {
        TKeyProfile rows, columns;
        int filled = 0, height = 0;
    };
    // Three bands, each about two spaces high, stacked one above the other. The middle one covers
    // the two inner spaces; the others centre on the outer lines, half inside the stave and half
    // outside.
    const int halfBand = (H + 2) >> 2, shift = (H + 1) >> 1;
    const auto band = [&](int centre) {
        TBand b;
        b.height = 2 * halfBand;
        b.rows = TimeRows(left, centre - halfBand, right, centre + halfBand, buffer);
        // Rows with ink are counted before TimeColumns refills the buffer; rows off the page stay
        // 0 and count as empty.
        b.filled = b.height - static_cast<int>(std::count(buffer.begin(), buffer.end(), 0));
        b.columns = TimeColumns(left, centre - halfBand, right, centre + halfBand, buffer);
        return b;
    };
    const TBand M = band(y(2)), U = band(y(2) - shift), D = band(y(2) + shift);
    const int emptyM = M.height - M.filled;

    // 1. Common time: ink in the middle, little above and below.
    const auto little = [&](const TBand& b) {
        return b.filled < std::min(b.columns.minimum + b.columns.average, (H >> 2) - (H >> 4));
    };
    if (emptyM <= tol && little(U) && little(D)) {
        TimeColumns(left, y(2) - halfBand, right, y(2) + halfBand, buffer);
        const int n = static_cast<int>(buffer.size());
        // With 32 filled rows the level starts at 16 + 2 = 18. Inside the first part it climbs to
        // three quarters of the tallest column, so a column of 28 lifts it to 21.
        int level = (M.filled >> 1) + (M.filled >> 4);
        int k = 0;
        while (k < n && buffer[static_cast<std::size_t>(k)] <= level)
            ++k;
        const int a = k;
        while (k < n && buffer[static_cast<std::size_t>(k)] > level) {
            level = std::max(level, buffer[static_cast<std::size_t>(k)] - (buffer[static_cast<std::size_t>(k)] >> 2));
            ++k;
        }
        const int b = k;
        while (k < n && buffer[static_cast<std::size_t>(k)] <= level)
            ++k;
        const int c = k;
        while (k < n && buffer[static_cast<std::size_t>(k)] > level)
            ++k;
        const int e = k;
        // Only a narrow first part that ends inside the strip, followed by a thin second part or
        // none, is refused as common time and goes on to the later tests.
        const int thin = tol + (tol >> 1);
        if (a >= n || b - a > std::max(std::min(2 * tol, (U.columns.minimum + D.columns.minimum) >> 1), thin)
            || c - b < 1 || e - c > thin || (e == c && c < n))
            return kTimeCommon;
    }

    // 2. Digits: ink in all three bands.
    const auto half = [&](const TBand& b) {
        // Digits fill the half of an outer band that lies within the stave: for a height of 32 and
        // a tolerance of 4, between 14 and 20 rows.
        return b.filled >= (b.height - tol + 1) >> 1 && b.filled <= tol + ((b.height + 1) >> 1);
    };
    if (emptyM < tol && half(U) && half(D)) {
        int numerator = 0, denominator = 0;
        const TShortRect region{rect.left, static_cast<std::int16_t>(y(0) + 1), rect.right,
                                static_cast<std::int16_t>(y(4) - 1)};
        // Once the bands look like digits the digit reader decides; its failure gives 0 without
        // trying cut time.
        return ReadTimeSignatureDigits(region, numerator, denominator, scratch, stave)
                   ? TimeCode(numerator, denominator)
                   : 0;
    }

    // 3. Cut time: a narrow full stroke beside a wider part.
    const int grow = (H + 4) >> 3;
    TShortRect box{static_cast<std::int16_t>(left - grow), static_cast<std::int16_t>(y(2) - grow - halfBand),
                   static_cast<std::int16_t>(right + grow), static_cast<std::int16_t>(y(2) + grow + halfBand)};
    ClipShortRectToPage(box, box);
    // Taken after clipping, so a box cut by the page edge is compared with the rows it has left.
    const int height = box.bottom - box.top;
    const TKeyProfile p = TimeColumns(box.left, box.top, box.right, box.bottom, buffer);
    const int n = static_cast<int>(buffer.size());
    const auto part = [&](int from, int level, int& start, int& end, int& peak) {
        start = from;
        while (start < n && buffer[static_cast<std::size_t>(start)] < level)
            ++start;
        end = start;
        peak = 0;
        while (end < n && buffer[static_cast<std::size_t>(end)] >= level)
            peak = std::max<int>(peak, buffer[static_cast<std::size_t>(end++)]);
    };
    int s1 = 0, e1 = 0, p1 = 0, s2 = 0, e2 = 0, p2 = 0;
    part(0, H >> 1, s1, e1, p1);
    part(e1 + tol, H >> 1, s2, e2, p2);
    const int near = (H + 8) >> 4;
    if (e1 > s1 && e1 - s1 < 2 * tol && p.maximum >= height - ((H + 16) >> 5)) {
        // Two narrow parts of like height, both nearly filling the box, look like a pair of
        // strokes rather than stroke and bowl, and are left to the probe below.
        if (e2 <= s2 || e2 - s2 >= 2 * tol || std::abs(p1 - p2) >= near || height - p1 >= near || height - p2 >= near)
            return kTimeCut;
    }

    // The centre probe: a wide part (the half circle) and, a gap after it,
    // a thin one (the stroke's continuation) around the middle line.
    int centre = (box.left + box.right) / 2;
    if (e2 - s1 <= (H >> 2) + (H >> 4)) {
        const auto top = std::find(buffer.begin(), buffer.end(), static_cast<std::int16_t>(p.maximum));
        auto end = top;
        while (end != buffer.end() && *end == p.maximum)
            ++end;
        centre = box.left + static_cast<int>((top - buffer.begin()) + (end - buffer.begin())) / 2;
    }
    const int across = ((H + 16) >> 5) + ((H + 2) >> 2), down = ((H + 8) >> 4) + ((H + 4) >> 3);
    TShortRect probe{static_cast<std::int16_t>(centre - across), static_cast<std::int16_t>(y(2) - down),
                     static_cast<std::int16_t>(centre + across), static_cast<std::int16_t>(y(2) + down)};
    ClipShortRectToPage(probe, probe);
    const int probeHeight = probe.bottom - probe.top;
    const TKeyProfile c = TimeColumns(probe.left, probe.top, probe.right, probe.bottom, buffer);
    const int m = static_cast<int>(buffer.size());
    // With 24 rows, a maximum of 20 and an average of 8 the candidates are 12, 10 and 14, so T is
    // 14.
    const int T = std::max({probeHeight - (probeHeight >> 1), c.maximum - (c.maximum >> 1),
                            (c.maximum + c.average) >> 1});
    const auto at = [&](int k) { return k < m ? static_cast<int>(buffer[static_cast<std::size_t>(k)]) : 0; };
    // A dark run from column k on: the threshold rises where the profile
    // four columns on stays high.
    const auto dark = [&](int k, int& start, int& end) {
        while (k < m && at(k) <= T)
            ++k;
        start = end = k;
        int level = T;
        while (end < m && at(end) > level) {
            // From T = 14, a column of 20 with 16 four columns on raises the level to 18; with
            // nothing there it becomes 20, and the run ends unless the next column is taller.
            level = std::max(level, at(end) - (at(end + 4) >> 3));
            ++end;
        }
    };
    int a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    dark(0, a1, b1);
    dark(b1 + tol, a2, b2);
    const int w1 = b1 - a1, w2 = b2 - a2, thin = tol + ((tol + 1) >> 1);
    // With a tolerance of 4, thin is 6: widths of 11 and 3 pass, while 8 and 5 differ by too
    // little.
    return w1 > 0 && w2 > 0 && std::abs(w1 - w2) >= tol && w1 > thin && w2 <= thin && a2 - b1 >= tol ? kTimeCut : 0;
}

} // namespace jx
