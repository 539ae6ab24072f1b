// The naturals after a barline that cancel the key in force: the first one
// taken from the stave's strokes (or, where packed naturals ran together,
// measured as the others), the later ones measured at the previous key's
// positions or an octave from them; how many accidentals they cancel.
#include "Keys/KeyGeometry.h"
#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The staff position code whose row lies nearest to y; 0 when none is
// within limit rows. Codes 126 to 138: the ledger positions two half
// spaces beyond each outer line included.
int NearestNaturalCode(const TStaveLines& L, int y, int limit)
{
    const int L0 = L.y[0], L1 = L.y[1], L3 = L.y[3], L4 = L.y[4];
    struct Candidate {
        int code, row;
    };
    Candidate rows[13] = {{138, 2 * L0 - L1}, {137, L0 - (L1 - L0) / 2}};
    int n = 2;
    for (int j = 0; j < 4; ++j) {
        rows[n++] = {136 - 2 * j, L.y[static_cast<std::size_t>(j)]};
        rows[n++] = {135 - 2 * j, (L.y[static_cast<std::size_t>(j)] + L.y[static_cast<std::size_t>(j + 1)]) / 2};
    }
    rows[n++] = {128, L4};
    rows[n++] = {127, L4 + (L4 - L3) / 2};
    rows[n++] = {126, 2 * L4 - L3};
    int best = 0, distance = 0;
    for (int k = 0; k < n; ++k) {
        const int d = std::abs(rows[k].row - y);
        if (best == 0 || d < distance) {
            best = rows[k].code;
            distance = d;
        }
    }
    return distance < limit ? best : 0;
}

// The row of a position code as the natural search reckons it: from the
// line at or above it by half spaces of the spacing there.
int NaturalCodeY(const TStaveLines& L, int code)
{
    const int a = code < 136 ? std::min(136 - code, 8) / 2 : 0;
    const int e = 136 - code - 2 * a;
    const int s = a > 0 ? L.y[static_cast<std::size_t>(a)] - L.y[static_cast<std::size_t>(a - 1)] : L.y[1] - L.y[0];
    return L.y[static_cast<std::size_t>(a)] + s * e / 2;
}

// A stroke of the profile from column k on: the columns above a level
// that rises to 3/4 of the tallest column so far; [from, to) and the level.
void TakeStroke(const std::int16_t* column, int count, int& k, int& from, int& to, int& level)
{
    from = k;
    int tallest = 0;
    while (k < count) {
        tallest = std::max<int>(tallest, column[k]);
        level = 3 * tallest / 4;
        if (column[k] <= level)
            break;
        ++k;
    }
    to = k;
}

} // namespace

int CPageRecognizer::MatchCancellingNaturals(int clefCode, int previousKey, TShortRect& window,
                                             const TStaveInfo& stave, const std::vector<TShortRect>& strokes,
                                             std::int16_t* buffer)
{
    const int T = m_tolerance;
    const TShortRect entry = window;
    const auto fail = [&] {
        window.left = window.right = static_cast<std::int16_t>((window.left + entry.left) / 2);
        return 0;
    };
    const TStaveLines L = StaveLinesAt(stave, window.right);
    const int L0 = L.y[0], L4 = KeyLastLine(L);
    const int H = L4 - L0;
    const TKeyPositions* positions = KeyAccidentalPositions(clefCode);
    if (H <= 0 || positions == nullptr)
        return fail();
    const bool flats = (previousKey & kKeyWordSharps) == 0;
    const auto& list = flats ? positions->flats : positions->sharps;
    const int n = std::min(previousKey & 0xFF, 7);
    // A natural may stand an octave from the list's place where the key
    // location looks for the accidental too: in the C clefs' keys, and the
    // seventh flat's, where engravers put it.
    const bool cClef = clefCode >= 3 && clefCode <= 5;
    const auto octave = [&](int k) {
        return OctaveRetryCode(list[static_cast<std::size_t>(k)], cClef || (flats && k == 6));
    };

    // The first natural from the stave's strokes: its index in the previous
    // key's list, or -1 with the window where the search left it. One found
    // only an octave from a C clef's place is unsure.
    bool unsure = false;
    const auto firstFromStrokes = [&] {
        const auto first = std::find_if(strokes.begin(), strokes.end(),
                                        [&](const TShortRect& s) { return s.left > window.right; });
        if (strokes.end() - first < 2)
            return -1;
        const TShortRect S1 = *first, S2 = *(first + 1);
        if (2 * (L4 - L.y[1]) < S1.left - window.right)
            return -1;
        window = S1;
        const auto within = [&](int y) { return S2.top <= y && y < S2.bottom; };
        const int thin = 2 * (T + (T + 1) / 2);
        const int between = std::abs(S1.bottom - S2.top);
        if (!(within(S1.top) || within(S1.bottom)) || std::abs(S1.right - S1.left) >= H / 2
            || std::abs(S2.left - S1.right) >= H / 4 || S1.right - S1.left > thin || S2.right - S2.left > thin
            || between <= H / 4 || between >= H / 2 + H / 16 || std::abs(S2.top - S1.top) < T
            || std::abs(S2.bottom - S1.bottom) < T)
            return -1;
        const int ym = (S2.top + S1.bottom) / 2;
        if (L0 - ym > H + (H + 4) / 8)
            return -1;
        const int code = NearestNaturalCode(L, ym, H / 8);
        int at = 0;
        while (at < n && code != list[static_cast<std::size_t>(at)] && code != octave(at))
            ++at;
        if (code == 0 || at == n)
            return -1;
        unsure = code != list[static_cast<std::size_t>(at)] && !(flats && at == 6);
        window = {S1.left, S1.top, S2.right, S2.bottom};
        return at;
    };

    // A natural measured right of the window where the previous key's
    // accidental of this code stood; found, it becomes the window. Past the
    // edge, ink the search starts in is passed over first: the previous
    // natural's right stroke can end in softer columns than the ones taken
    // for it, and those columns would pass for the next left stroke.
    const int dy = H / 2 - (H + 8) / 16;
    const auto measureAt = [&](int code, bool pastEdge) {
        const int y = NaturalCodeY(L, code);
        TShortRect search{static_cast<std::int16_t>(window.right + 1), static_cast<std::int16_t>(y),
                          static_cast<std::int16_t>(window.right + 1 + H / 2), static_cast<std::int16_t>(y)};
        InflateRectInPage(search, 0, dy);
        const TKeyProfile p = KeyColumns(search.left, search.top, search.right, search.bottom, buffer);
        int c = 0;
        if (pastEdge) {
            while (c < p.count && buffer[c] > H / 4)
                ++c;
            if (c == 0 || c > T)
                return false;
        }
        while (c < p.count && buffer[c] <= H / 4)
            ++c;
        int lf = 0, lt = 0, level = 0;
        TakeStroke(buffer, p.count, c, lf, lt, level);
        const int an = std::max(level - (level + 4) / 8, H / 4);
        c += T / 2;
        while (c < p.count && buffer[c] <= an)
            ++c;
        int rf = 0, rt = 0, rightLevel = 0;
        TakeStroke(buffer, p.count, c, rf, rt, rightLevel);
        if (lf >= lt || rf >= rt)
            return false;
        const int x0 = search.left;
        const auto reach = [&](int from, int to, int top, int bottom) {
            return KeyColumns(x0 + from, top, x0 + to, bottom, buffer).maximum;
        };
        TShortRect left{static_cast<std::int16_t>(x0 + lf), 0, static_cast<std::int16_t>(x0 + lt), 0};
        left.top = static_cast<std::int16_t>(y - reach(lf, lt, y - dy, y));
        left.bottom = static_cast<std::int16_t>(left.top + reach(lf, lt, left.top, y + dy));
        TShortRect right{static_cast<std::int16_t>(x0 + rf), 0, static_cast<std::int16_t>(x0 + rt), 0};
        right.bottom = static_cast<std::int16_t>(y + reach(rf, rt, y, y + dy));
        right.top = static_cast<std::int16_t>(right.bottom - reach(rf, rt, y - dy, right.bottom));
        const bool accepted
            = left.top < left.bottom && right.top < right.bottom && left.left - window.right < H / 2
              && right.left - left.right < H / 4 && lt - lf < an && rt - rf < an && left.bottom - right.top > H / 4
              && (right.top - left.top) + (right.bottom - left.bottom) > 2 * T
              && left.bottom - right.top < H / 2 + stave.lineInk / 2 && right.top - left.top >= T
              && right.bottom - left.bottom >= T;
        if (accepted)
            window = {left.left, std::min(left.top, right.top), right.right, std::max(left.bottom, right.bottom)};
        return accepted;
    };

    int i = firstFromStrokes();
    int found = 1;
    // Naturals packed closely touch their neighbours, and the strokes then
    // run together: the first is measured where one of the previous key's
    // accidentals stood, the first of its list that shows one (a change to
    // fewer of the same kind may cancel only those the new key drops, so
    // the list's first places can stand bare). Such a first natural, or an
    // unsure one, needs a second to confirm the row, so that a note's
    // natural after the barline is no cancellation.
    const bool measuredFirst = i < 0;
    const TShortRect failed = window;
    if (measuredFirst) {
        for (int k = 0; k + 1 < n && i < 0; ++k) {
            window = entry;
            if (measureAt(list[static_cast<std::size_t>(k)], false))
                i = k;
        }
        if (i < 0) {
            window = failed;
            return fail();
        }
    }
    const int firstLeft = window.left;

    // The later naturals, each measured where the previous key's next
    // accidental stood; one not found leaves the window where it was.
    for (int k = i + 1; k < n; ++k)
        if (measureAt(list[static_cast<std::size_t>(k)], false) || measureAt(list[static_cast<std::size_t>(k)], true)
            || (octave(k) != 0 && measureAt(octave(k), false)))
            ++found;
    window.left = static_cast<std::int16_t>(firstLeft);
    if ((measuredFirst || unsure) && found < 2) {
        window = failed;
        return fail();
    }
    return n - i < 2 * found ? n - i : 0;
}

} // namespace jx
