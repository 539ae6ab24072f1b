// The finishing steps on the barline lists: thin or thick by the widths
// common in the system, empty entries dropped, and repeat dots looked for
// beside barlines that stand close together.
#include "Barlines/BarlineLists.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

struct WidthCluster {
    int mean = 0;
    int count = 0;
};

// Merges into cluster `into` every other cluster whose mean lies within m,
// until none does; returns the index `into` ends at.
int WidthMergeInto(std::vector<WidthCluster>& clusters, int into, int m)
{
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < static_cast<int>(clusters.size()); ++i) {
            if (i == into
                || std::abs(clusters[static_cast<std::size_t>(i)].mean - clusters[static_cast<std::size_t>(into)].mean)
                    > m)
                continue;
            clusters[static_cast<std::size_t>(into)].count += clusters[static_cast<std::size_t>(i)].count;
            clusters.erase(clusters.begin() + i);
            if (i < into)
                --into;
            merged = true;
            break;
        }
    }
    return into;
}

} // namespace

void CPageRecognizer::ClassifyBarlineWidths(int first, int end)
{
    const int t = m_tolerance;
    const int staveCount = end - first;
    if (staveCount <= 0)
        return;
    const int g = t <= 2 ? 1 : 2;
    std::vector<WidthCluster> clusters;
    clusters.reserve(10);
    int longest = 0;
    for (int j = first; j < end; ++j) {
        const TBarlineEntry* slot = m_barLines.Slot(j);
        const int count = std::min<int>(m_barLines.Count(j), TBarlineLists::kSlotEntries);
        longest = std::max(longest, count);
        // The stroke at the stave's start votes no width: at low resolutions
        // a clef's or bracket's bar beside the start line widens it, and one
        // such width could outvote the only thick barline of a stave.
        const int startX = m_barStaves->staves[static_cast<std::size_t>(j)].leftX + t;
        for (int i = 1; i < count; ++i) {
            if (slot[i].kind == 0 || slot[i].left <= startX)
                continue;
            const int width = slot[i].right - slot[i].left;
            auto found = std::find_if(clusters.begin(), clusters.end(),
                                      [&](const WidthCluster& c) { return std::abs(c.mean - width) < g; });
            if (found != clusters.end()) {
                found->mean = (found->mean * found->count + width + (found->count + 1) / 2) / (found->count + 1);
                ++found->count;
                continue;
            }
            if (clusters.size() == 10) {
                // The rarest width makes room (the first of equally rare ones).
                clusters.erase(std::min_element(clusters.begin(), clusters.end(),
                                                [](const WidthCluster& a, const WidthCluster& b) { return a.count < b.count; }));
            }
            clusters.push_back({width, 1});
        }
    }

    const int m = t - (t + 2) / 4 > 2 ? 3 : 2;
    const auto largestExcept = [&](int except) {
        int best = -1;
        for (int i = 0; i < static_cast<int>(clusters.size()); ++i) {
            if (i != except && (best < 0 || clusters[static_cast<std::size_t>(i)].count > clusters[static_cast<std::size_t>(best)].count))
                best = i;
        }
        return best;
    };
    // A stroke is wide when it lies nearer the wider of the two common
    // widths: the threshold is their sum, compared with twice the width, so
    // a width just past the midpoint is not rounded back to thin.
    bool split = false;
    int threshold = 0;
    int top = largestExcept(-1);
    if (top >= 0) {
        top = WidthMergeInto(clusters, top, m);
        int second = largestExcept(top);
        if (second >= 0) {
            const int topMean = clusters[static_cast<std::size_t>(top)].mean;
            second = WidthMergeInto(clusters, second, m);
            top = static_cast<int>(std::find_if(clusters.begin(), clusters.end(),
                                                [&](const WidthCluster& c) { return c.mean == topMean; })
                                   - clusters.begin());
            const int w1 = topMean, w2 = clusters[static_cast<std::size_t>(second)].mean;
            if (clusters[static_cast<std::size_t>(second)].count > 0) {
                int limit = 3 * std::min(w1, w2) / 4;
                if (limit < 4)
                    limit = 3;
                if (std::abs(w1 - w2) >= limit) {
                    split = true;
                    threshold = w1 + w2;
                }
            }
        }
    }

    for (int i = 1; i < longest; ++i) {
        int wide = 0, empty = 0;
        for (int j = first; j < end; ++j) {
            const TBarlineEntry& entry = m_barLines.Slot(j)[i];
            if (i >= m_barLines.Count(j) || entry.kind == 0)
                ++empty;
            else if (2 * (entry.right - entry.left) > threshold)
                ++wide;
        }
        if (empty >= staveCount)
            continue;
        for (int j = first; j < end; ++j) {
            if (i >= m_barLines.Count(j))
                continue;
            TBarlineEntry& entry = m_barLines.Slot(j)[i];
            if (split)
                entry.kind = wide >= staveCount / 2 + 1 ? kBarlineThick : kBarlineThin;
            else
                entry.kind = static_cast<std::int16_t>((entry.kind & ~0x3F) | kBarlineThin);
        }
    }
}

void CPageRecognizer::PairBarlines()
{
    const TStaveList& staves = *m_barStaves;
    const int t = m_tolerance;
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    for (int j = 0; j < count; ++j) {
        TBarlineEntry* slot = m_barLines.Slot(j);
        const int used = std::clamp<int>(m_barLines.Count(j), 1, TBarlineLists::kSlotEntries);
        int kept = 1;
        for (int i = 1; i < used; ++i) {
            if (slot[i].kind != 0)
                slot[kept++] = slot[i];
        }
        m_barLines.SetCount(j, kept);
        for (int i = 2; i < kept;) {
            TBarlineEntry& R = slot[i - 1];
            TBarlineEntry& P = slot[i];
            if (P.left - R.left >= 8 * t) {
                ++i;
                continue;
            }
            const int a = R.kind & 6, b = P.kind & 6;
            const int gap = P.left - R.right;
            if (a == kBarlineThick && b == kBarlineThin) {
                CheckRepeatDots(j, P, +1, 6, gap);
            } else if (a == kBarlineThin && b == kBarlineThick) {
                CheckRepeatDots(j, R, -1, 6, gap);
            } else if (a == kBarlineThick && b == kBarlineThick) {
                CheckRepeatDots(j, P, +1, 4, gap);
                CheckRepeatDots(j, R, -1, 4, gap);
            } else if (a == kBarlineThin && b == kBarlineThin && 2 * (P.left - R.left) < 9 * t) {
                CheckRepeatDots(j, P, +1, 2, gap);
                CheckRepeatDots(j, R, -1, 2, gap);
            }
            // A thick stroke followed by a thin one is looked at again as
            // the start of the next pair (the right half of a repeat sign).
            const bool thickThenThin = (P.kind & 6) == kBarlineThick && i + 1 < kept && (slot[i + 1].kind & 6) == kBarlineThin;
            i += thickThenThin ? 1 : 2;
        }
    }
}

bool CPageRecognizer::CheckRepeatDots(int stave, TBarlineEntry& entry, int side, int mode, int otherGap)
{
    const TStaveInfo& record = m_barStaves->staves[static_cast<std::size_t>(stave)];
    const int t = m_tolerance, ink = record.lineInk;
    const int c = t < 4 ? 1 : t / 2;
    const int e = side > 0 ? entry.right + c : entry.left - c;
    const TStaveLines lines = BarLinesAt(stave, e);
    if (lines.lineCount < 5)
        return false;
    const auto y = [&](int i) { return lines.y[static_cast<std::size_t>(i)]; };
    const auto outward = [&](int from, int distance, int& x0, int& x1) {
        x0 = side > 0 ? from : from - distance;
        x1 = side > 0 ? from + distance : from;
    };
    std::int16_t* profile = m_barProfile.data();

    // 1. The clear columns next to the barline.
    const int stripLeft = side > 0 ? e + 1 : e - 5 * t, stripRight = side > 0 ? e + 5 * t : e - 1;
    const TBarProfile strip = BarColumnProfile(stripLeft, y(0), stripRight, y(4), profile);
    int clear = 0;
    for (int k = 0; k < strip.Width(); ++k) {
        const int column = side > 0 ? k : strip.Width() - 1 - k;
        if (profile[column] > strip.average)
            break;
        ++clear;
    }
    // 2, 3. Nothing tall beside the barline, nothing over the middle.
    const int l = std::max(2 * t, t + clear);
    int x0 = 0, x1 = 0;
    outward(e, l, x0, x1);
    const TBarProfile beside = BarColumnProfile(x0, y(0), x1, y(4), nullptr);
    if (beside.maximum > beside.Height() - beside.Height() / 4)
        return false;
    // Left of a repeat end a note may stand close: a stem there is not what
    // this looks for, only ink wider than a stem.
    const int middleLeft = side > 0 ? e : e - 6 * t, middleRight = side > 0 ? e + l : e - 3 * t;
    const TBarProfile middle = BarColumnProfile(middleLeft, y(1), middleRight, y(3), profile);
    const int tallest = middle.Height() - t + (t + 2) / 4;
    if (middle.maximum > tallest) {
        int tall = 0;
        for (int k = 0; k < middle.Width(); ++k)
            tall += profile[k] > tallest ? 1 : 0;
        if (side > 0 || tall > t)
            return false;
    }

    // 4. Dots in the two middle spaces, none in the outer two.
    outward(e, otherGap > 3 * t ? 5 * t : 4 * t, x0, x1);
    const int w = std::max(t, std::min((3 * t) / 2, ink / 2));
    std::array<std::pair<int, int>, 4> spaces{};
    for (int j = 0; j < 4; ++j) {
        int a = y(j) + t + t / 2, b = y(j + 1) - t - t / 2;
        if (b - a < t) {
            a = y(j) + t;
            b = y(j + 1) - t;
        }
        if (b - a < t) {
            a -= (t + 2) / 4;
            b += (t + 2) / 4;
        }
        spaces[static_cast<std::size_t>(j)] = {a, b};
        const TBarProfile rows = BarRowProfile(x0, a, x1, b, nullptr);
        const TBarProfile columns = BarColumnProfile(x0, a, x1, b, nullptr);
        if (j == 1 || j == 2) {
            const bool dot = rows.maximum >= w || columns.maximum >= w || (rows.maximum >= t && 2 * rows.minimum <= t)
                             || (columns.maximum >= t && 2 * columns.minimum <= t);
            if (!dot)
                return false;
        } else if (rows.maximum >= w && columns.maximum >= w) {
            return false;
        }
    }

    // A dot is short across: the thick ink nearest the barline in each
    // middle space ends within three quarters of a spacing (a beam there
    // runs on further; a thin slur through a dot is passed over).
    const int s = record.spacing;
    for (int j = 1; j <= 2; ++j) {
        const auto [a, b] = spaces[static_cast<std::size_t>(j)];
        int from = 0, to = 0;
        outward(side > 0 ? e + 1 : e, 2 * s, from, to);
        const TBarProfile across = BarColumnProfile(from, a, to, b, profile);
        int run = 0;
        for (int k = 0; k < across.Width(); ++k) {
            const int column = side > 0 ? k : across.Width() - 1 - k;
            if (3 * profile[column] >= s)
                ++run;
            else if (run > 0)
                break;
        }
        if (4 * run > 3 * s)
            return false;
    }

    // 5. Right of a thin barline the dots must end: a space filled up to
    // their right edge is a note or a letter, not a dot.
    if (side > 0 && (mode & 2)) {
        // The ink of the two spaces only: the middle line between them,
        // broken into dashes on a thin scan, would rise and fall on its own.
        const TBarProfile band = BarColumnProfile(e + 2 * t, spaces[1].first, x1 + 2 * t, spaces[1].second, profile);
        std::vector<std::int16_t> lower(static_cast<std::size_t>(std::max(0, band.Width())) + 1);
        BarColumnProfile(e + 2 * t, spaces[2].first, x1 + 2 * t, spaces[2].second, lower.data());
        for (int k = 0; k < band.Width(); ++k)
            profile[k] = static_cast<std::int16_t>(profile[k] + lower[static_cast<std::size_t>(k)]);
        int edge = -1, falls = 0;
        bool risen = false;
        for (int k = 1; k < band.Width(); ++k) {
            if (!risen && profile[k] > profile[k - 1])
                risen = true;
            else if (risen && profile[k] < profile[k - 1] && (k < 2 || profile[k - 1] >= profile[k - 2]) && ++falls == 2) {
                edge = band.left + k;
                break;
            }
        }
        if (edge > e) {
            const int margin = t > 6 ? (t + 1) / 2 : 3;
            for (int j = 1; j <= 2; ++j) {
                const auto [a, b] = spaces[static_cast<std::size_t>(j)];
                const TBarProfile columns = BarColumnProfile(e, a, edge, b, nullptr);
                const TBarProfile rows = BarRowProfile(e, a, edge, b, nullptr);
                if (columns.maximum > columns.Height() - margin && rows.minimum > 0)
                    return false;
            }
        }
    }
    entry.kind = static_cast<std::int16_t>(entry.kind | kBarlineRepeatDots);
    return true;
}

} // namespace jx
