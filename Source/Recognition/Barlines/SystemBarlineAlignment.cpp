// Lines the barlines of every stave of a system up into common columns: a
// stroke found on too few staves is dropped, one missing on a few staves is
// added there, and every column gets the kind most of its staves agree on.
#include "Barlines/BarlineLists.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

namespace {

void AlignRemoveEntry(TBarlineLists& lists, int stave, int w)
{
    TBarlineEntry* slot = lists.Slot(stave);
    const int count = lists.Count(stave);
    std::copy(slot + w + 1, slot + count, slot + w);
    lists.SetCount(stave, count - 1);
}

void AlignInsertEntry(TBarlineLists& lists, int stave, int w, const TBarlineEntry& entry)
{
    TBarlineEntry* slot = lists.Slot(stave);
    const int count = lists.Count(stave);
    if (count >= TBarlineLists::kSlotEntries)
        return;   // a full slot keeps its entries and goes without this one
    std::copy_backward(slot + w, slot + count, slot + count + 1);
    slot[w] = entry;
    lists.SetCount(stave, count + 1);
}

} // namespace

int CPageRecognizer::AlignSystemBarlines(TStaveList& staves, TBarlineLists& barLines)
{
    const int t = m_tolerance;
    const int pageStaves = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    for (int l = 0; l < pageStaves;) {
        int b = l + 1;
        while (b < pageStaves && (staves.staves[static_cast<std::size_t>(b - 1)].joinFlags & 4))
            ++b;
        const int n = b - l;
        const int E = std::max(5 * t, t * (n / 4 + n / 2));
        const auto countOf = [&](int j) { return std::clamp<int>(barLines.Count(j), 0, TBarlineLists::kSlotEntries); };
        const auto largest = [&] {
            int u = 0;
            for (int j = l; j < b; ++j)
                u = std::max(u, countOf(j));
            return u;
        };
        int u = largest();
        for (int w = 1; w < u;) {
            int B = 0x7FFF, D = 0x7FFF, G = 0, having = 0;
            for (int j = l; j < b; ++j) {
                if (w >= countOf(j))
                    continue;
                const TBarlineEntry* slot = barLines.Slot(j);
                ++having;
                B = std::min<int>(B, slot[w].left);
                if (w > 1) {
                    D = std::min(D, std::abs(B - slot[w - 1].left));
                    G += slot[w].left - slot[w - 1].right;
                }
            }
            const int e = ((G + n + 1) / 2) / n;
            const auto near = [&](int j) { return std::abs(barLines.Slot(j)[w].left - B) <= E; };
            int within = 0;
            for (int j = l; j < b; ++j)
                within += near(j);
            if (within < (n + n / 4) / 2 || (n > 1 && within < 2) || (D < E && 2 * e > E)) {
                // Not a column of the system: gone from the staves that have it.
                for (int j = l; j < b; ++j) {
                    if (w < countOf(j) && near(j))
                        AlignRemoveEntry(barLines, j, w);
                }
                u = largest();
                continue;
            }
            if (having < n || B <= 0) {
                bool stale = false;
                for (int j = l; j < b; ++j)
                    stale = stale || barLines.Slot(j)[w].left < B - E;
                if (B != 0 && stale) {
                    for (int j = l; j < b; ++j) {
                        if (near(j))
                            continue;
                        TBarlineEntry added = barLines.Slot(j)[w];
                        added.left = static_cast<std::int16_t>(B);
                        added.right = static_cast<std::int16_t>(B + t);
                        AlignInsertEntry(barLines, j, std::min(w, countOf(j)), added);
                    }
                } else if (B <= 0) {
                    for (int j = l; j < b; ++j) {
                        if (w < countOf(j))
                            AlignRemoveEntry(barLines, j, w);
                    }
                }
                u = largest();
            }
            ++w;
        }
        int smallest = 0x7FFF;
        for (int j = l; j < b; ++j)
            smallest = std::min(smallest, countOf(j));
        for (int j = l; j < b; ++j)
            barLines.SetCount(j, smallest);
        for (int w = 1; w < smallest; ++w) {
            std::array<int, 256> histogram{};
            for (int j = l; j < b; ++j)
                ++histogram[static_cast<std::size_t>(barLines.Slot(j)[w].kind & ~12 & 0xFF)];
            const int common
                = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
            for (int j = l; j < b; ++j) {
                TBarlineEntry& entry = barLines.Slot(j)[w];
                entry.kind = static_cast<std::int16_t>((entry.kind & 0xCC) | common);
            }
        }
        l = b;
    }
    return 1;
}

} // namespace jx
