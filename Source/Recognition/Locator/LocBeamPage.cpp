/*
 * Keeps a beam together with the stems attached to it, each named by stave number, stem number and
 * the end that meets the beam: side 0 for the top, 1 for the bottom. Entries fill a fixed array
 * from the front, and those past the count have no meaning. The stems decide, by majority or by
 * the area they cover with the beam, which stave the beam belongs to. Whether a further stem may
 * join is judged from the beam's line, the ink between the two and the sides already present.
 */
#include "Locator/LocBeamPage.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"

#include <algorithm>
#include <utility>

namespace jx {

int EmptyRowsTowards(const CRleImage& image, const CRect& rect, int from, int to, bool upwards, int steps)
{
    const int w = std::max(1, rect.Width());
    // Rows off the page are not looked at and so do not count as empty.
    const int first = std::max(0, from), last = std::min(to, image.GetHeight());
    // Whether row y holds ink in the columns [x, x + n).
    const auto inked = [&](int x, int n, int y) {
        // A row is blank when the white run starting at its first column covers all n columns.
        int at = std::max(0, x), end = 0;
        const int white = image.GetRowRun(at, end, y);
        return white == 0 || end < x + n;
    };
    int empty = 0, left = rect.left;
    for (int k = 0; k < last - first; ++k) {
        const int y = upwards ? last - 1 - k : first + k;
        if (inked(left, w, y))
            continue;
        // A stem whose stroke steps a column aside (a printed page's
        // unevenness) still runs on, by up to steps columns in all.
        if (left > rect.left - steps && inked(left - 1, 1, y))
            --left;
        else if (left < rect.left + steps && inked(left + w, 1, y))
            ++left;
        else
            ++empty;
    }
    return empty;
}

CLocBeamPage::CLocBeamPage(CLocPage* page) : beam(page) { Reset(); }

void CLocBeamPage::Reset()
{
    stemCount = 0;
    stems.fill(TBeamStemEntry());
}

int CLocBeamPage::AddStem(int stave, int stem, int side)
{
    if (stemCount >= kMaxStems)
        return -1;
    stems[static_cast<std::size_t>(stemCount)] = {stave, stem, side};
    return stemCount++;
}

void CLocBeamPage::AddStemsOf(const CLocBeamPage& other)
{
    for (int i = 0; i < other.stemCount && stemCount < kMaxStems; ++i) {
        const TBeamStemEntry& e = other.stems[static_cast<std::size_t>(i)];
        // The side is ignored here, so a stem already listed is not added again for its other end.
        if (HasStem(e.stave, e.stem) == 0)
            AddStem(e.stave, e.stem, e.side);
    }
}

int CLocBeamPage::HasStem(int stave, int stem) const
{
    for (int i = 0; i < stemCount; ++i)
        if (stems[static_cast<std::size_t>(i)].stave == stave && stems[static_cast<std::size_t>(i)].stem == stem)
            return 1;
    return 0;
}

int CLocBeamPage::FindStem(int stave, int stem, int side) const
{
    for (int i = 0; i < stemCount; ++i) {
        const TBeamStemEntry& e = stems[static_cast<std::size_t>(i)];
        // Unlike HasStem, this needs the side to match as well.
        if (e.stave == stave && e.stem == stem && e.side == side)
            return i;
    }
    return -1;
}

void CLocBeamPage::CheckIndex(int i) const
{
    if (i < 0 || i >= stemCount)
        throw CLocExc_BadNumStem(i);
}

const TBeamStemEntry& CLocBeamPage::EntryAt(int i) const
{
    CheckIndex(i);
    return stems[static_cast<std::size_t>(i)];
}

void CLocBeamPage::GetStem(int i, int& stave, int& stem, int& side) const
{
    const TBeamStemEntry& e = EntryAt(i);
    stave = e.stave;
    stem = e.stem;
    side = e.side;
}

void CLocBeamPage::SetStem(int i, int stave, int stem, int side)
{
    CheckIndex(i);
    stems[static_cast<std::size_t>(i)] = {stave, stem, side};
}

void CLocBeamPage::RemoveStem(int i)
{
    CheckIndex(i);
    // Later entries move down one place and keep their order, so indexes above i held elsewhere
    // are out of date, and a loop that removes entry i must look at i again.
    std::move(stems.begin() + i + 1, stems.begin() + stemCount, stems.begin() + i);
    --stemCount;
    stems[static_cast<std::size_t>(stemCount)].stave = -1;
    stems[static_cast<std::size_t>(stemCount)].stem = -1;
}

CLocStem* CLocBeamPage::StemPtr(int i) const
{
    const TBeamStemEntry& e = EntryAt(i);
    CLocStave* stave = beam.page != nullptr ? beam.page->StaveAt(e.stave) : nullptr;
    // A beam without a page ends up here too.
    if (stave == nullptr)
        throw CLocExc_BadNumStave(e.stave);
    return stave->GetStem(e.stem);
}

void CLocBeamPage::SortStems()
{
    const auto before = [](const TBeamStemEntry& a, const TBeamStemEntry& b) {
        // Staves ascend while stem numbers descend within a stave: (0,3), (1,2), (0,5) becomes
        // (0,5), (0,3), (1,2). Indexes taken before the sort no longer hold.
        return a.stave < b.stave || (a.stave == b.stave && a.stem > b.stem);
    };
    for (int i = 0; i + 1 < stemCount; ++i) {
        int first = i;
        for (int j = i + 1; j < stemCount; ++j)
            if (before(stems[static_cast<std::size_t>(j)], stems[static_cast<std::size_t>(first)]))
                first = j;
        std::swap(stems[static_cast<std::size_t>(i)], stems[static_cast<std::size_t>(first)]);
    }
}

void CLocBeamPage::GetMajority(int& stave, int& side) const
{
    if (stemCount <= 0)
        throw CLocExc_NoStemsInBeam();
    const auto occurrences = [&](int s) {
        return static_cast<int>(std::count_if(stems.begin(), stems.begin() + stemCount,
                                              [s](const TBeamStemEntry& e) { return e.stave == s; }));
    };
    int candidate = stems[0].stave, best = occurrences(candidate), bottoms = 0;
    for (int i = 0; i < stemCount; ++i) {
        const TBeamStemEntry& e = stems[static_cast<std::size_t>(i)];
        bottoms += e.side == 1 ? 1 : 0;
        // Strictly more is needed, so on a tie the stave listed first wins.
        if (e.stave != candidate && occurrences(e.stave) > best) {
            candidate = e.stave;
            best = occurrences(candidate);
        }
    }
    stave = candidate;
    // A tie goes to the bottom: two bottoms among four stems give side 1.
    side = 2 * bottoms >= stemCount ? 1 : 0;
}

int CLocBeamPage::ChooseStave() const
{
    CLocPage* page = beam.page;
    const int n = page != nullptr ? page->GetStaveCount() : 0;
    if (n == 1)
        return 0;
    if (n <= 0)
        return -1;
    CRect r(std::min(beam.start.x, beam.end.x), std::min(beam.start.y, beam.end.y),
            std::max(beam.start.x, beam.end.x) + 1, std::max(beam.start.y, beam.end.y) + 1);
    // The box covers the beam and its stems, so stems reaching far into one stave pull the beam
    // towards it.
    for (int i = 0; i < stemCount; ++i) {
        const CRect stemRect = StemPtr(i)->rect;
        r.UnionRect(&r, &stemRect);
    }
    const int xc = (r.left + r.right) / 2;
    // Held as long long because the products below, multiplied by 1000, could overflow an int.
    const long long area = static_cast<long long>(r.Width()) * r.Height();
    for (int l = 0; l < n; ++l) {
        const int c = page->GetStaveGapY(l, xc);
        // Boundaries are tried from the first stave on, so the first one at or below the box's
        // bottom gives the stave.
        if (c >= r.bottom)
            return l;
        if (r.top <= c && area > 0) {
            // The boundary cuts the beam: the stave holding clearly more of
            // it takes it.
            const long long f = static_cast<long long>(r.Width()) * (c - 1 - r.top) * 1000 / area;
            if (f >= 650)
                return l;
            return f <= 350 ? l + 1 : -1;
        }
    }
    return -1;
}

// Locates the beam against the stem's top, its bottom, its middle or the space beyond it, which
// sets side, and then checks that side against the stems already attached. The side may be written
// even when the answer is 0.
int CLocBeamPage::AcceptsStem(const CRect& rect, int gap, int& side, const CStaveParams& params,
                              bool followSteps) const
{
    const int H = params.staveHeight;
    const int x0 = beam.start.x, x1 = beam.end.x, th = beam.thickness;
    const int g = beam.YAt((rect.left + rect.right + 1) / 2);
    if (rect.left > x1 + gap || rect.right < x0 - gap)
        return 0;
    // A twentieth of the stave height, but at least 4 columns: height 80 gives 4, height 120 gives
    // 6.
    const int f = std::max(4, (H + 10) / 20);
    const bool after = rect.left > x1 + f;
    const bool bridged = after || rect.right < x0 - f;
    if (bridged) {
        // A stem a few columns off the beam's end joins it only through
        // solid ink.
        const int endRow = after ? beam.end.y : beam.start.y;
        CRect between(after ? x1 + 1 : rect.right, std::min(g, endRow), after ? rect.left : x0,
                      std::max(g, endRow) + th);
        between.NormalizeRect();
        params.ClampRectToPage(between);
        // A box at most two pixels wide or high passes as solid, so a stem level with the beam's
        // end is not refused for lack of rows.
        if (beam.IsSolidRect(between) == 0)
            return 0;
    }
    const int o = (th + 1) / 2;
    // A stem shorter than the stave may stand twice as far from the beam: thickness 9 gives o = 5
    // and t = 10.
    const int t = rect.Height() < H ? 2 * o : o;
    bool crossed = false;
    // With g = 100, thickness 9 and a long stem, a top between rows 95 and 114 meets the beam.
    if (g - o <= rect.top && rect.top <= g + th + t) {
        side = 0;
    } else if (g - t <= rect.bottom && rect.bottom <= g + th + o) {
        side = 1;
    } else if (rect.top < g && rect.top < g + th && g < rect.bottom && g + th < rect.bottom) {
        // The longer part decides where the stem's body lies. With g = 100, thickness 8 and a stem
        // from 60 to 120, 44 rows lie above the beam's middle and 16 below, so the bottom end is
        // the one at the beam.
        side = g + th / 2 - rect.top >= rect.bottom - th / 2 - g ? 1 : 0;
        crossed = true;
    } else {
        if (g < rect.top - H || g > rect.bottom + H)
            return 0;
        side = g < rect.top ? 0 : 1;
        // The rows between beam and stem must hold ink over the stem's
        // columns, but for a few.
        const int from = side == 0 ? g + th : static_cast<int>(rect.bottom);
        const int to = side == 0 ? static_cast<int>(rect.top) : g;
        if (beam.page == nullptr)
            return 0;
        const int steps = followSteps ? std::max(1, rect.Width()) : 0;
        // The walk begins at the stem's end in both cases, so the window follows the stroke from
        // its known columns towards the beam.
        const int empty = EmptyRowsTowards(beam.page->GetImage(), rect, from, to, side == 0, steps);
        // Up to a third of the rows may be blank, or t if that is more: 10 of 30 rows.
        if (empty > std::max(t, (to - from + 2) / 3))
            return 0;
    }
    const int lo = std::min(g, g + th), hi = std::max(g, g + th);
    // A stem that runs on through the rows of a beam joining stems already,
    // a few columns past its end where solid ink joins them, crosses the
    // beam there: the traced line stopped short of it at a mark lying over
    // the beam.
    const int S = params.staveInfo != nullptr ? params.staveInfo->spacing : 0;
    // The beam must also be at least two and a half spaces long, 25 columns at a spacing of 10,
    // before a stem past its end may cross it.
    const bool joinsStems = stemCount >= 2 && x1 - x0 + 1 >= (5 * S + 1) / 2;
    if (lo < rect.bottom && rect.top < hi
        && ((x0 < rect.right && rect.left <= x1) || (bridged && crossed && joinsStems)))
        return 1;
    const int tops = static_cast<int>(std::count_if(stems.begin(), stems.begin() + stemCount,
                                                    [](const TBeamStemEntry& e) { return e.side == 0; }));
    // A beam with stems at both sides takes a further one from either.
    if (tops > 0 && tops < stemCount)
        return 1;
    // Otherwise the new stem must meet the beam with the same end as the stems already there.
    return side == (tops == 0 ? 1 : 0) ? 1 : 0;
}

} // namespace jx
