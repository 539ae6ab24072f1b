// Cleaning the line candidates: merging two readings of one line, voting the
// line spacing, and dropping candidates that stand alone.
#include "Staves/LongRuns.h"

#include "Locator/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// A run's row at x, on the straight line between its two ends.
int RowAt(const TLongRun& run, int x)
{
    if (run.rightX <= run.leftX)
        return run.centreRow;
    x = std::clamp<int>(x, run.leftX, run.rightX);
    return run.leftRow + (run.rightRow - run.leftRow) * (x - run.leftX) / (run.rightX - run.leftX);
}

struct RunGaps {
    int left, right, centre;
};

// How far lower lies under upper at the two ends of the stretch both cover
// and at their cores. On a turned page one line can be read twice, from
// windows a quarter of the page apart: its two readings end at other columns
// and their end rows stand as far apart as the line climbs in between, yet
// at any one column they are the same row.
RunGaps GapsBetween(const TLongRun& upper, const TLongRun& lower, int sixth)
{
    // Runs taken in one window, or that share less than a window's width
    // of columns (4 sixths), are compared at their own ends, as the dashes
    // of a broken scan need: their ends are where the ink is.
    const int from = std::max(upper.leftX, lower.leftX), to = std::min(upper.rightX, lower.rightX);
    const bool sameCore = upper.coreLeft < lower.coreRight && lower.coreLeft < upper.coreRight;
    if (sameCore || to - from < 4 * sixth)
        return {lower.leftRow - upper.leftRow, lower.rightRow - upper.rightRow, lower.centreRow - upper.centreRow};
    const int middle = (from + to) / 2;
    return {RowAt(lower, from) - RowAt(upper, from), RowAt(lower, to) - RowAt(upper, to),
            RowAt(lower, middle) - RowAt(upper, middle)};
}

} // namespace

int CPageRecognizer::EstimateRunDistance(const TLongRunList& list) const
{
    const int t = m_tolerance, r = m_resolution, width = m_header.width;
    struct Bin {
        int distance, votes;
    };
    std::vector<Bin> bins;
    for (int i = 2; i < list.count && bins.size() < 20; ++i) {
        const TLongRun& upper = list.runs[i - 1];
        const TLongRun& lower = list.runs[i];
        if (upper.Length() <= width / 4 || lower.Length() <= width / 4)
            continue;
        const RunGaps gaps = GapsBetween(upper, lower, m_sixth);
        const int d = (gaps.left + gaps.right) >> 1;
        if (d <= t || d >= r / 8)
            continue;
        auto bin = std::find_if(bins.begin(), bins.end(),
                                [&](const Bin& b) { return std::abs(b.distance - d) < ((t + 1) >> 1); });
        if (bin != bins.end()) {
            ++bin->votes;
            bin->distance = (bin->distance + 1 + d) >> 1;
        } else {
            bins.push_back({d, 1});
        }
    }
    if (bins.empty())
        return 0;
    std::stable_sort(bins.begin(), bins.end(), [](const Bin& a, const Bin& b) { return a.distance < b.distance; });
    const Bin* best = &bins[0];
    for (const Bin& bin : bins) {
        if (bin.votes > best->votes)
            best = &bin;
    }
    const int v = best->distance;
    return v - ((v + 2) >> 2);
}

int CPageRecognizer::MergeCloseRuns(TLongRunList& list) const
{
    const int t = m_tolerance, r = m_resolution;
    const int estimate = EstimateRunDistance(list);
    int threshold;
    if (estimate == 0) {
        int c;
        if (r > 512)
            c = (r >> 6) & ~7;
        else if (r >= 306)
            c = (r >> 6) & ~3;
        else if (r >= 206)
            c = 0;
        else
            c = -2;
        threshold = (r >> 5) + (r >> 7) - c;
        list.mergeDistance = static_cast<std::int16_t>(threshold);
    } else {
        list.mergeDistance = static_cast<std::int16_t>(estimate);
        threshold = estimate - t;
    }
    const int near = std::max(5, threshold - threshold / 4);
    const auto score = [&](const TLongRun& kept, const TLongRun& next) {
        const RunGaps gaps = GapsBetween(kept, next, m_sixth);
        int total = 0;
        for (const int d : {gaps.left, gaps.right, gaps.centre})
            total += d >= threshold ? 2 : d >= near ? 1 : 0;
        return total;
    };
    if (list.count <= 1)
        return list.count;
    int kept = 1;
    for (int i = 2; i < list.count; ++i) {
        TLongRun& last = list.runs[kept];
        const TLongRun& next = list.runs[i];
        if (score(last, next) < 5) {
            if (next.Length() > last.Length())
                last = next;
            continue;
        }
        list.runs[++kept] = next;
    }
    list.count = static_cast<std::int16_t>(kept + 1);
    return list.count;
}

void CPageRecognizer::VoteLineSpacing(TLongRunList& list) const
{
    const int t = m_tolerance, r = m_resolution, sixth = m_sixth;
    const int tolerance = std::max(t, 3);
    struct Entry {
        int distance, votes;
    };
    std::vector<Entry> table;
    for (int k = 1; k + 1 < list.count; ++k) {
        const TLongRun& upper = list.runs[k];
        const TLongRun& lower = list.runs[k + 1];
        const RunGaps gaps = GapsBetween(upper, lower, m_sixth);
        const int d1 = gaps.left, d2 = gaps.right, d3 = gaps.centre;
        const int mean = (d1 + d2 + d3 + 1) / 3;
        auto entry = std::find_if(table.begin(), table.end(), [&](const Entry& e) {
            return std::abs(e.distance - d1) <= tolerance && std::abs(e.distance - d2) <= tolerance
                   && std::abs(e.distance - d3) <= tolerance;
        });
        if (entry != table.end()) {
            // Rounded: a mean truncated at every vote only ever falls, and
            // over the forty gaps of a page one shorter gap after another
            // (beams, dashes read a row off) walked it from 21 to 16.
            entry->distance = (entry->distance * entry->votes + mean + (entry->votes + 1) / 2) / (entry->votes + 1);
            ++entry->votes;
            continue;
        }
        if (table.size() == 10) {
            auto fewest = table.begin();
            for (auto it = table.begin(); it != table.end(); ++it) {
                if (it->votes < fewest->votes)
                    fewest = it;
            }
            table.erase(fewest);
        }
        table.push_back({mean, 1});
    }
    // Winner and runner-up: most votes, ties to the later entry.
    int winner = -1, runnerUp = -1;
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        if (winner < 0 || table[i].votes >= table[winner].votes)
            winner = i;
    }
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
        if (i != winner && (runnerUp < 0 || table[i].votes >= table[runnerUp].votes))
            runnerUp = i;
    }
    const auto qualifies = [&](int i) {
        return i >= 0 && table[i].votes >= 5 && table[i].distance > t && table[i].distance < sixth;
    };
    const int s = qualifies(winner) ? table[winner].distance : 0;
    list.spacing = static_cast<std::int16_t>(s);
    if (qualifies(runnerUp))
        list.secondSpacing = static_cast<std::int16_t>(s == 0 ? 0 : std::min(s, table[runnerUp].distance));

    // Drop candidates that lie farther than the limit from both neighbours.
    const int limit = std::max(s + r / 16, r / 8 + r / 16);
    std::vector<TLongRun> kept;
    int next = 1;
    while (next + 1 < list.count && list.runs[next + 1].centreRow - list.runs[next].centreRow > limit)
        ++next;
    if (next >= list.count) {
        list.count = 0;
        return;
    }
    kept.push_back(list.runs[next]);
    for (int i = next + 1; i < list.count; ++i) {
        const TLongRun& candidate = list.runs[i];
        const TLongRun& last = kept.back();
        const bool farFromAbove = kept.size() < 2 || last.centreRow - kept[kept.size() - 2].centreRow > limit;
        if (farFromAbove && candidate.centreRow - last.centreRow > limit)
            kept.back() = candidate;
        else
            kept.push_back(candidate);
    }
    if (kept.size() >= 2 && kept.back().centreRow - kept[kept.size() - 2].centreRow > limit)
        kept.pop_back();
    // A candidate left alone has no neighbour to be a stave line with.
    if (kept.size() < 2) {
        list.count = 0;
        return;
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
        list.runs[i + 1] = kept[i];
    list.count = static_cast<std::int16_t>(kept.size() + 1);
}

int CPageRecognizer::FindLineCandidates(TLongRunList& list) const
{
    if (!m_image.RowData() || FindLongRuns(list) <= 0)
        return 0;
    ExtendLongRuns(list, 3);
    DropShortRuns(list, list.meanLength >> 3);
    MergeCloseRuns(list);
    ExtendLongRuns(list, 3);
    ExtendLongRuns(list, 3);
    const int width = m_header.width;
    const int divisor = list.meanLength < width / 2 ? 5 : list.meanLength < 2 * width / 3 ? 3 : 2;
    // A stave line two inches long is no fragment, however long the others.
    DropShortRuns(list, std::min(list.meanLength / divisor, 2 * m_resolution));
    VoteLineSpacing(list);
    return 1;
}

} // namespace jx
