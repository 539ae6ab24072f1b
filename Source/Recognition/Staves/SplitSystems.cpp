// Systems standing side by side: a white band through all staves of a
// system, wide enough and with music on both sides, splits it into a left
// and a right system, the right one's records following the left one's.
#include "Staves/StaveRecords.h"

#include "Locator/PageRecognizer.h"
#include "base/Logging.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// Profiles of the split search fit this many counters.
constexpr int kSplitProfileSize = 10000;

TShortRect SplitRect(int left, int top, int right, int bottom)
{
    const auto clip = [](int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
    return {clip(left), clip(top), clip(right), clip(bottom)};
}

// The white band of the candidate range: [J, K) in page x, false when none.
bool FindSplitBand(const std::int16_t* profile, const TShortRect& range, int maximum, int t, int& j, int& k)
{
    const int left = range.left, right = range.right;
    const auto at = [&](int x) { return profile[x - left]; };
    int from = left;
    for (;;) {
        j = from;
        while (j < right && at(j) > 0)
            ++j;
        k = j;
        while (k < right && at(k) == 0)
            ++k;
        if (j >= right || k >= right)
            return false;
        // A tall stroke close after the band (a system's start line) opens
        // the right piece; what little ink stands before it is band.
        int stroke = k;
        while (stroke < right && at(stroke) <= 3 * maximum / 4)
            ++stroke;
        if (stroke < right && stroke - k < 16 * t) {
            int edge = stroke;
            while (edge - 1 >= k && at(edge - 1) > maximum / 2)
                --edge;
            k = edge;
        }
        if (k - j >= 2 * t)
            return true;
        from = k;
    }
}

} // namespace

int CPageRecognizer::SplitSystems(TStaveList& staves) const
{
    const int t = m_tolerance, sixth = m_sixth;
    std::vector<std::int16_t> profile(kSplitProfileSize);
    for (int a = 0; a < std::clamp(staves.count, 0, TStaveList::kMaxStaves); ++a) {
        if (staves.staves[a].joinFlags & 8)
            continue;
        int b = a;
        while (b < staves.count - 1 && (staves.staves[b].joinFlags & 4))
            ++b;
        const TStaveInfo& first = staves.staves[a];
        const TStaveInfo& last = staves.staves[b];
        const int left = std::max(first.leftX, last.leftX), right = std::min(first.rightX, last.rightX);
        int top = 32767, bottom = -32768;
        for (int c = 0; c < first.columnCount; ++c)
            top = std::min(top, first.columns[c].y[0]);
        for (int c = 0; c < last.columnCount; ++c)
            bottom = std::max(bottom, last.columns[c].y[std::max(0, last.columns[c].lineCount - 1)]);
        top -= t;
        bottom += t;
        if (bottom - top > kSplitProfileSize || right - left <= 0)
            continue;

        // Windows 4D wide whose widest row leaves white: a candidate range
        // between two of them leaving together at least 8t.
        int start = -1, end = -1, startWhite = 0;
        for (int x = left; x == left || x + 4 * sixth < right; x += 4 * sixth) {
            TShortRect window = SplitRect(x, top, std::min(x + 4 * sixth, right), bottom);
            m_image.ClampShortRect(window);
            if (window.right <= window.left || window.bottom <= window.top)
                break;
            int minimum = 0, maximum = 0, average = 0;
            m_image.GetRowProfile(window, minimum, maximum, average, profile.data(), m_image.RowData());
            const int white = (window.right - window.left) - maximum;
            if (start >= 0) {
                if (white + startWhite >= 8 * t) {
                    end = white >= t ? window.right : window.left;
                    break;
                }
                start = -1;
            }
            if (white >= t) {
                start = window.left;
                startWhite = white;
            }
        }
        if (start < 0 || end <= start || end - start > kSplitProfileSize)
            continue;

        TShortRect range = SplitRect(start, top, end, bottom);
        m_image.ClampShortRect(range);
        int minimum = 0, maximum = 0, average = 0;
        if (range.right <= range.left || range.bottom <= range.top)
            continue;
        m_image.GetColumnProfile(range, minimum, maximum, average, profile.data(), m_image.ColumnData());
        int j = 0, k = 0;
        if (!FindSplitBand(profile.data(), range, maximum, t, j, k))
            continue;
        if (j - left < 4 * sixth || right - k < 4 * sixth || k - j < 2 * sixth)
            continue;
        const int size = b - a + 1;
        if (staves.count + size > TStaveList::kMaxStaves) {
            LOG(WARNING) << "A system of " << size << " staves side by side with another is kept whole: "
                         << "its pieces would not fit the " << TStaveList::kMaxStaves << " stave records.";
            continue;
        }
        // The copies follow the group; the later staves move down.
        std::copy_backward(staves.staves.begin() + b + 1, staves.staves.begin() + staves.count,
                           staves.staves.begin() + staves.count + size);
        std::copy(staves.staves.begin() + a, staves.staves.begin() + b + 1, staves.staves.begin() + b + 1);
        staves.count += size;
        for (int n = a; n <= b; ++n) {
            TStaveInfo& piece = staves.staves[n];
            piece.rightX = j;
            int c = 0;
            while (c < piece.columnCount - 1 && piece.columns[c].x < j)
                ++c;
            piece.columns[c].x = j;
            for (int rest = c + 1; rest < piece.columnCount; ++rest)
                piece.columns[rest] = TStaveLines{};
            piece.columnCount = c + 1;
            piece.splitFlags |= 1 | (n == a ? 2 : 0) | (n == b ? 4 : 0);

            TStaveInfo& copy = staves.staves[n + size];
            copy.leftX = k;
            int dropped = 0;
            while (dropped < copy.columnCount - 1 && copy.columns[dropped].x < k)
                ++dropped;
            std::copy(copy.columns.begin() + dropped, copy.columns.begin() + copy.columnCount, copy.columns.begin());
            copy.columnCount -= dropped;
            for (int rest = copy.columnCount; rest < TStaveInfo::kMaxColumns; ++rest)
                copy.columns[rest] = TStaveLines{};
            // The first remaining column, repeated at the new start.
            if (copy.columns[0].x > k) {
                if (copy.columnCount < TStaveInfo::kMaxColumns) {
                    std::copy_backward(copy.columns.begin(), copy.columns.begin() + copy.columnCount,
                                       copy.columns.begin() + copy.columnCount + 1);
                    ++copy.columnCount;
                }
                copy.columns[0].x = k;
            }
            copy.splitFlags |= 0x10 | (n == a ? 0x20 : 0) | (n == b ? 0x40 : 0);
        }
        a = b + size;
    }
    return 1;
}

} // namespace jx
