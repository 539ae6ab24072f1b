/*
 * Turns a list of candidate heights beside one stem into measured note boxes. Run takes the
 * candidates in the order AddCandidate stored them, has FindHeadAt measure a box for each and
 * stores note and fill at the same index of two parallel arrays. ResolveOverlaps then rewrites
 * both arrays, so the getters hold final results only after Run. Measuring rests on column
 * profiles, black pixels per column, summed over sliding runs. SideIsSolid and FindHeadAt write
 * their profiles into the same work buffer, so a profile lasts only until the next count.
 */
#include "Locator/StemNoteFinder.h"

#include "Locator/LocPage.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// Sums of every run of c consecutive profile values in [first, last].
std::vector<int> RunSums(const std::int16_t* profile, int first, int last, int c)
{
    // Entry i belongs to the run that starts at column first + i, which callers rely on to turn a
    // position in the result back into a column. The result is empty when c is not positive or the
    // range is shorter than c.
    std::vector<int> sums;
    if (c <= 0 || last - first + 1 < c)
        return sums;
    int sum = 0;
    for (int i = first; i < first + c; ++i)
        sum += profile[i];
    sums.push_back(sum);
    for (int i = first + c; i <= last; ++i) {
        // Slides the run by one column: the new value enters and the one c columns back leaves.
        sum += profile[i] - profile[i - c];
        sums.push_back(sum);
    }
    return sums;
}

// Permille of a's own area, so the order of arguments matters: a 10x10 box wholly inside a 20x10
// one gives 1000, the reverse 500.
int Overlap(const TXYWHRect& a, const TXYWHRect& b)
{
    const int area = a.width * a.height;
    return area > 0 ? OverlapArea(a, b) * 1000 / area : 0;
}

bool Collide(const TXYWHRect& a, const TXYWHRect& b)
{
    return Overlap(a, b) >= CStemNoteFinder::kOverlapLimit || Overlap(b, a) >= CStemNoteFinder::kOverlapLimit;
}

} // namespace

TXYWHRect BestColumnWindow(const TXYWHRect& window, const std::int16_t* profile, int width)
{
    // An empty box comes back when the window is narrower than the width asked for.
    const std::vector<int> sums = RunSums(profile, 0, window.width - 1, width);
    if (sums.empty())
        return {};
    const auto best = std::max_element(sums.begin(), sums.end());
    return {window.x + static_cast<int>(best - sums.begin()), window.y, width, window.height};
}

int FindHeadSplit(const TXYWHRect& stem, const TXYWHRect& window, const std::int16_t* profile, int first, int last)
{
    const int n = last - first + 1;
    // A seventh of the columns, rounded: 20 columns give 47 / 14 = 3. Under four columns c is 0,
    // RunSums returns nothing and there is no split.
    const int c = (2 * n + 7) / 14;
    const std::vector<int> sums = RunSums(profile, first, last, c);
    if (sums.empty() || window.height <= 0)
        return -1;
    const auto smallest = std::min_element(sums.begin(), sums.end());
    // The middle column of the emptiest run. With first 0, c 3 and the smallest sum at index 9, r
    // is 10, and the two parts searched below are columns 0 to 9 and 11 onwards.
    const int r = first + static_cast<int>(smallest - sums.begin()) + c / 2;
    const auto density = [&](int sum) { return sum * 1000 / (c * window.height); };
    const std::vector<int> left = RunSums(profile, first, r - 1, c);
    const std::vector<int> right = RunSums(profile, r + 1, last, c);
    // A valley closer than c columns to either end leaves no full run there, so it is an edge and
    // not a gap between two heads.
    if (left.empty() || right.empty())
        return -1;
    const int leftBest = density(*std::max_element(left.begin(), left.end()));
    const int rightBest = density(*std::max_element(right.begin(), right.end()));
    // Both parts need a run at least half black.
    if (leftBest < 500 || rightBest < 500)
        return -1;
    const bool windowLeftOfStem = 2 * window.x + window.width < 2 * stem.x + stem.width;
    const int far = windowLeftOfStem ? leftBest : rightBest;
    return far - density(*smallest) >= 250 ? r : -1;
}

// Both pointers are kept without ownership and used unchecked, so they must be valid for as long
// as the finder searches.
CStemNoteFinder::CStemNoteFinder(const TXYWHRect& stem, CLocPage* locator, CStaveParams* params)
    : m_stem(stem), m_pParams(params), m_pLocator(locator)
{
    m_notes.fill(CLocNote(locator));
}

bool CStemNoteFinder::AddCandidate(int key, int y)
{
    if (m_nCandidateCount >= kMaxCandidates)
        return false;
    m_candidates[static_cast<std::size_t>(m_nCandidateCount++)] = {key, y};
    return true;
}

bool CStemNoteFinder::SideIsSolid(const TXYWHRect& window, bool right) const
{
    const int h = window.height;
    // The strip is a third of the window's height wide and the runs a seventh of it: a height of
    // 20 gives 7 and 3 columns, cut to the window.
    const int d = (2 * h + 3) / 6;
    const int from = right ? m_stem.x + m_stem.width : std::max(window.x, m_stem.x - d);
    const int to = right ? std::min(window.x + window.width, m_stem.x + m_stem.width + d) : m_stem.x;
    const int c = (2 * h + 7) / 14;
    // Too few columns to judge count as solid, so FindHeadAt does not narrow the window on that
    // side.
    if (to - from < std::max(c, 1) || h <= 0)
        return true;
    std::int16_t* profile = m_pParams->GetTrBuf(4);
    m_pLocator->GetImage().CountColumnsBlack(from, window.y, to - from, h, profile);
    // One run less than about a third black breaks the side. With 3 columns of 20 rows, 20 black
    // pixels give 333 and fail, 21 give 350 and pass.
    for (int sum : RunSums(profile, 0, to - from - 1, c))
        if (sum * 1000 / (c * h) < 334)
            return false;
    return true;
}

TXYWHRect CStemNoteFinder::FindHeadAt(const TCandidate& candidate, int& ink) const
{
    ink = 0;
    const int s = m_pParams->staveInfo->spacing;
    // One spacing and one column on each side of the stem: a stem at 100, 3 wide, with spacing 20
    // gives columns 79 to 123.
    TXYWHRect window{m_stem.x - s - 1, candidate.y - s / 2, m_stem.width + 2 * s + 2, s};
    if (!m_pLocator->IsRectInPage(window.x, window.y, window.width, window.height))
        return {};
    // Both sides are judged before the window changes and before the profile below is counted,
    // because SideIsSolid overwrites that buffer.
    const bool leftSolid = SideIsSolid(window, false), rightSolid = SideIsSolid(window, true);
    int right = window.x + window.width;
    // A side that is not solid keeps just one stem width beyond the stem. With neither solid, at
    // most three stem widths remain, usually less than a spacing, and the candidate ends at the
    // width test.
    if (!leftSolid)
        window.x = std::max(window.x, m_stem.x - m_stem.width);
    if (!rightSolid)
        right = std::min(right, m_stem.x + 2 * m_stem.width);
    window.width = right - window.x;
    if (window.width < s)
        return {};
    std::int16_t* profile = m_pParams->GetTrBuf(4);
    const CRleImage& image = m_pLocator->GetImage();
    image.CountColumnsBlack(window.x, window.y, window.width, window.height, profile);
    TXYWHRect best = BestColumnWindow(window, profile, s);
    const int first = best.x - window.x;
    const int split = FindHeadSplit(m_stem, best, profile, first, first + best.width - 1);
    if (split >= 0) {
        const int x = window.x + split;
        TXYWHRect cut = window;
        // Drops what lies beyond the valley as seen from the stem, so the head nearer the stem is
        // kept. A valley within the stem's own columns cuts nothing.
        if (x < m_stem.x) {
            cut.x = x;
            cut.width = window.x + window.width - x;
        } else if (x >= m_stem.x + m_stem.width) {
            cut.width = x - window.x;
        }
        // A remainder narrower than a head leaves the first choice standing. Otherwise the profile
        // is counted anew, since BestColumnWindow expects it to start at the window's first
        // column.
        if (cut.width >= s && (cut.x != window.x || cut.width != window.width)) {
            image.CountColumnsBlack(cut.x, cut.y, cut.width, cut.height, profile);
            best = BestColumnWindow(cut, profile, s);
        }
    }
    // The middle half of the box each way must be 70 percent black: for a 20x20 box that is 10x10
    // pixels, at least 70 of them black. A ring of ink around a white middle is refused.
    const int qx = (best.width + 2) / 4, qy = (best.height + 2) / 4;
    const int area = 4 * qx * qy;
    if (area <= 0)
        return {};
    const int middle = image.CountColumnsBlack(best.x + qx, best.y + qy, 2 * qx, 2 * qy, nullptr);
    if (middle * 1000 / area < 700)
        return {};
    ink = image.CountColumnsBlack(best.x, best.y, best.width, best.height, nullptr);
    return best;
}

void CStemNoteFinder::Run()
{
    m_nNoteCount = 0;
    for (int i = 0; i < m_nCandidateCount; ++i) {
        const TCandidate& candidate = m_candidates[static_cast<std::size_t>(i)];
        bool repeated = false;
        // The first candidate with a key decides, even if no head was found at its height; later
        // ones with that key are not tried.
        for (int j = 0; j < i && !repeated; ++j)
            repeated = m_candidates[static_cast<std::size_t>(j)].key == candidate.key;
        if (repeated)
            continue;
        int ink = 0;
        const TXYWHRect box = FindHeadAt(candidate, ink);
        if (box.width <= 0 || box.height <= 0)
            continue;
        CLocNote& note = m_notes[static_cast<std::size_t>(m_nNoteCount)];
        note = CLocNote(m_pLocator);
        note.Init(candidate.key, CRect(box.x, box.y, box.x + box.width, box.y + box.height), 1);
        note.solid = 1;
        // The head hangs left of the stem when the stem's centre is at or
        // right of the head's.
        note.side = 2 * m_stem.x + m_stem.width >= 2 * box.x + box.width ? 1 : 0;
        // For example 312 black pixels in a 20x20 box give 780, and a score of 0.78.
        m_fills[static_cast<std::size_t>(m_nNoteCount)] = ink * 1000 / (box.width * box.height);
        note.score = m_fills[static_cast<std::size_t>(m_nNoteCount)] / 1000.0;
        ++m_nNoteCount;
    }
    ResolveOverlaps();
}

// Gathers heads linked by overlap into groups, keeps the best set from each, then packs the
// survivors to the front of both arrays.
void CStemNoteFinder::ResolveOverlaps()
{
    const int n = m_nNoteCount;
    const auto box = [&](int i) { return AsXYWH(m_notes[static_cast<std::size_t>(i)].rect); };
    const auto fill = [&](int i) { return m_fills[static_cast<std::size_t>(i)]; };
    std::vector<int> group(static_cast<std::size_t>(n), -1);
    std::vector<int> keptOrder;
    for (int start = 0; start < n; ++start) {
        if (group[static_cast<std::size_t>(start)] >= 0)
            continue;
        std::vector<int> members{start};
        group[static_cast<std::size_t>(start)] = start;
        // Starts over after each head that joins, because one passed by earlier may overlap the
        // newcomer: if 0 overlaps 2 and 2 overlaps 1, head 1 joins on the second pass.
        for (bool grown = true; grown;) {
            grown = false;
            for (int k = start + 1; k < n && !grown; ++k) {
                if (group[static_cast<std::size_t>(k)] >= 0)
                    continue;
                for (int m : members)
                    if (Overlap(box(k), box(m)) >= kOverlapLimit) {
                        members.push_back(k);
                        group[static_cast<std::size_t>(k)] = start;
                        grown = true;
                        break;
                    }
            }
        }
        std::sort(members.begin(), members.end());
        if (members.size() == 1) {
            keptOrder.push_back(start);
            continue;
        }
        // The best subset of heads that do not collide, from the largest
        // size that has one.
        const int size = static_cast<int>(members.size());
        std::vector<int> best;
        const auto spanOf = [&](const std::vector<int>& set, int& high, int& low, int& sum) {
            high = -1;
            low = 1 << 30;
            sum = 0;
            for (int i : set) {
                high = std::max(high, fill(i));
                low = std::min(low, fill(i));
                sum += fill(i);
            }
        };
        // A highest fill more than 100 permille above the other's wins outright; closer sets of
        // one size go by average. Fills 850 and 820 beat 900 and 700, 1670 against 1600. On a tie
        // the earlier set stays.
        const auto better = [&](const std::vector<int>& b) {
            if (best.empty())
                return true;
            int highA, lowA, sumA, highB, lowB, sumB;
            spanOf(best, highA, lowA, sumA);
            spanOf(b, highB, lowB, sumB);
            if (highB > highA + 100)
                return true;
            if (highB < highA - 100)
                return false;
            if (best.size() > b.size() && highA - lowA < 100)
                return false;
            if (b.size() > best.size() && highB - lowB < 100)
                return true;
            // Equal averages are compared without division.
            return static_cast<long long>(sumA) * static_cast<long long>(b.size())
                   < static_cast<long long>(sumB) * static_cast<long long>(best.size());
        };
        // The whole group is never tried, as its members are linked by overlap. A single head has
        // no pair to collide, so size 1 always yields a set and no group vanishes. The cap of 4
        // bounds the work: 100 members already make 3921225 sets of four.
        for (int k = std::max(1, std::min(4, size - 1)); k >= 1 && best.empty(); --k) {
            std::vector<int> pick(static_cast<std::size_t>(k));
            for (int i = 0; i < k; ++i)
                pick[static_cast<std::size_t>(i)] = i;
            while (true) {
                std::vector<int> set;
                for (int p : pick)
                    set.push_back(members[static_cast<std::size_t>(p)]);
                bool valid = true;
                for (std::size_t a = 0; a < set.size() && valid; ++a)
                    for (std::size_t b = a + 1; b < set.size() && valid; ++b)
                        valid = !Collide(box(set[a]), box(set[b]));
                if (valid && better(set))
                    best = set;
                // Steps to the next ascending choice: the rightmost index that can still move goes
                // up by one and those after it follow directly. For 2 of 4, 0 3 is followed by 1
                // 2.
                int i = k - 1;
                while (i >= 0 && pick[static_cast<std::size_t>(i)] == size - k + i)
                    --i;
                if (i < 0)
                    break;
                ++pick[static_cast<std::size_t>(i)];
                for (int j = i + 1; j < k; ++j)
                    pick[static_cast<std::size_t>(j)] = pick[static_cast<std::size_t>(j - 1)] + 1;
            }
        }
        keptOrder.insert(keptOrder.end(), best.begin(), best.end());
    }
    // Copies through fresh arrays because keptOrder runs group by group and need not ascend: with
    // an order of 0, 2, 1, moving in place would overwrite head 1 before it is read.
    std::array<CLocNote, kMaxCandidates> notes{};
    std::array<int, kMaxCandidates> fills{};
    for (std::size_t i = 0; i < keptOrder.size(); ++i) {
        notes[i] = m_notes[static_cast<std::size_t>(keptOrder[i])];
        fills[i] = m_fills[static_cast<std::size_t>(keptOrder[i])];
    }
    m_notes = notes;
    m_fills = fills;
    m_nNoteCount = static_cast<int>(keptOrder.size());
}

} // namespace jx
