// Lines the barlines of every stave of a system up into common columns: a
// stroke found on too few staves is dropped, one missing on a few staves is
// added there, and every column gets the kind most of its staves agree on.
#include "Barlines/BarlineLists.h"
#include "Job/RecogPageInfo.h"
#include "Locator/PageRecognizer.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace jx {

namespace {

// Makes entry w of every participating stave in a system mean the same barline.
// AlignSystemBarlines splits the page into systems, and AlignSystem walks the column index from
// left to right, confirming, removing or adding entries until the lists agree. It then cuts them
// to one length and settles the kinds by vote. Staves set aside by StavesWithoutBarlines take no
// part and keep their lists. Inserting and removing shift later entries, so list lengths are taken
// anew after such a change.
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
    // Copying from the back is needed because the ranges overlap and the entries move right. The
    // index w may equal the count, which appends.
    std::copy_backward(slot + w, slot + count, slot + count + 1);
    slot[w] = entry;
    lists.SetCount(stave, count + 1);
}

} // namespace

// Tells whether some column near the given range is inked over nearly the full height of the
// stave.
bool CPageRecognizer::HasStrokeAcrossStave(const TStaveInfo& stave, int left, int right) const
{
    const int t = m_tolerance, s = stave.spacing;
    TStaveLines lines;
    lines.x = left;
    GetStaveLinesAt(lines, stave);
    // With fewer than two lines there is no height to fill, so such a stave can never confirm a
    // column.
    if (lines.lineCount < 2)
        return false;
    const int y1 = lines.y[0], yn = lines.y[static_cast<std::size_t>(lines.lineCount - 1)];
    const TBarProfile p = BarColumnProfile(left - t, y1, right + t, yn + 1, nullptr);
    // The search reaches one tolerance to either side, and the fullest column decides. Outer lines
    // at 100 and 180 with spacing 20 require 76 of the 81 rows.
    return !p.IsEmpty() && p.maximum >= yn - y1 + 1 - s / 4;
}

// A column a barline passed every test for on some staves of the system
// but not on the others: a dynamic mark, a ledger line or a neighbouring
// stem there spoiled the tests on those. It stands when each of those
// staves shows a stroke filling its lines at that x; the staves that lack
// the column get an entry like the found one.
bool CPageRecognizer::ConfirmBarlineColumn(const TStaveList& staves, TBarlineLists& barLines, const bool* aside,
                                           int first, int end, int w, int x, int tolerance)
{
    const TBarlineEntry* found = nullptr;
    for (int j = first; j < end && !found; ++j) {
        if (aside[j])
            continue;
        const TBarlineEntry& entry = barLines.Slot(j)[w];
        // Only an entry with kind bit 2 or 4 can vouch for the column; without one the column is
        // not confirmed.
        if (w < barLines.Count(j) && std::abs(entry.left - x) <= tolerance && (entry.kind & 6) != 0)
            found = &entry;
    }
    if (!found)
        return false;
    const int width = std::max(1, found->right - found->left);
    // All staves are checked before the first insertion, so a refusal leaves every list as it was.
    for (int j = first; j < end; ++j) {
        if (aside[j])
            continue;
        const bool has = w < barLines.Count(j) && std::abs(barLines.Slot(j)[w].left - x) <= tolerance;
        if (!has && !HasStrokeAcrossStave(staves.staves[static_cast<std::size_t>(j)], x, x + width))
            return false;
    }
    const TBarlineEntry model = *found;
    for (int j = first; j < end; ++j) {
        if (aside[j] || (w < barLines.Count(j) && std::abs(barLines.Slot(j)[w].left - x) <= tolerance))
            continue;
        const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(j)];
        TStaveLines lines;
        lines.x = x;
        GetStaveLinesAt(lines, stave);
        // The kind and width come from the found entry, while top and bottom come from this
        // stave's own lines, since the staves stand at different heights.
        TBarlineEntry added = model;
        added.left = static_cast<std::int16_t>(x);
        added.right = static_cast<std::int16_t>(x + width);
        added.top = static_cast<std::int16_t>(std::max(0, lines.y[0] - m_tolerance));
        added.bottom = static_cast<std::int16_t>(lines.y[static_cast<std::size_t>(std::max(1, lines.lineCount) - 1)]
                                                 + m_tolerance);
        // A list shorter than w takes the entry at its end, so no gap of unset entries can arise.
        AlignInsertEntry(barLines, j, std::min(w, barLines.Count(j)), added);
    }
    return true;
}

// Marks staves that have nothing past their start while another stave of the system has at least
// two barlines there. Counts of 3, 0 and 2 set the middle stave aside; counts of 1 and 0 set none
// aside, as one barline is too little evidence.
void CPageRecognizer::StavesWithoutBarlines(const TStaveList& staves, const TBarlineLists& barLines, int first, int end,
                                            bool* aside)
{
    const auto pastStart = [&](int j) {
        const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(j)];
        int count = 0;
        // Start lines fall short of the two-spacing limit and are not counted, so a stave with
        // only a start line can still be set aside.
        for (int w = 1; w < std::clamp<int>(barLines.Count(j), 0, TBarlineLists::kSlotEntries); ++w)
            count += barLines.Slot(j)[w].left >= stave.leftX + 2 * stave.spacing;
        return count;
    };
    int most = 0;
    for (int j = first; j < end; ++j)
        most = std::max(most, pastStart(j));
    for (int j = first; j < end; ++j)
        aside[j] = most >= 2 && pastStart(j) == 0;
}

int CPageRecognizer::AlignSystemBarlines(TStaveList& staves, TBarlineLists& barLines)
{
    const int pageStaves = std::clamp(staves.count, 0, TStaveList::kMaxStaves);
    CPageResult* page = m_pOwner != nullptr ? m_pOwner->pageResult : nullptr;
    if (page != nullptr && page->GetRecogSystemCount() > 0) {
        // The page result's recognized systems, each a run of page staves.
        page->ClearCursor(0);
        while (page->MoveRecogSystem(0, CPageResult::kNext)) {
            const TRecogSystem* system = page->GetRecogSystem(0);
            if (system == nullptr || system->staves.empty())
                continue;
            const int l = system->staves.front().pageStave;
            const int b = system->staves.back().pageStave + 1;
            // Systems whose stave range does not fit the page's stave list are skipped, which
            // keeps AlignSystem within its arrays.
            if (l >= 0 && l < b && b <= pageStaves)
                AlignSystem(staves, barLines, l, b);
        }
        page->ClearCursor(0);
        return 1;
    }
    // Without recognized systems, a system is extended for as long as a stave carries the flag
    // that joins it to the next one.
    for (int l = 0; l < pageStaves;) {
        int b = l + 1;
        while (b < pageStaves && (staves.staves[static_cast<std::size_t>(b - 1)].joinFlags & 4))
            ++b;
        AlignSystem(staves, barLines, l, b);
        l = b;
    }
    return 1;
}

void CPageRecognizer::AlignSystem(TStaveList& staves, TBarlineLists& barLines, int l, int b)
{
    const int t = m_tolerance;
    std::array<bool, TStaveList::kMaxStaves> aside{};
    StavesWithoutBarlines(staves, barLines, l, b, aside.data());
    const auto member = [&](int j) { return !aside[static_cast<std::size_t>(j)]; };
    // At least one stave always remains, because setting any aside requires another with two
    // barlines. The division by n below relies on this.
    const int n = b - l - static_cast<int>(std::count(aside.begin(), aside.end(), true));
    // Larger systems get more leeway for skew. With a tolerance of 4, four staves give 20 and
    // twelve staves give 36.
    const int E = std::max(5 * t, t * (n / 4 + n / 2));
    const auto countOf = [&](int j) { return std::clamp<int>(barLines.Count(j), 0, TBarlineLists::kSlotEntries); };
    const auto largest = [&] {
        int u = 0;
        for (int j = l; j < b; ++j)
            u = member(j) ? std::max(u, countOf(j)) : u;
        return u;
    };
    int u = largest();
    for (int w = 1; w < u;) {
        // B becomes the leftmost x at this index, D the smallest distance to the entry before, and
        // G the sum of the gaps to it. At the first index D keeps its huge start value, so the
        // spacing test cannot fail there.
        int B = 0x7FFF, D = 0x7FFF, G = 0, having = 0;
        for (int j = l; j < b; ++j) {
            if (!member(j) || w >= countOf(j))
                continue;
            const TBarlineEntry* slot = barLines.Slot(j);
            ++having;
            B = std::min<int>(B, slot[w].left);
            if (w > 1) {
                D = std::min(D, std::abs(B - slot[w - 1].left));
                G += slot[w].left - slot[w - 1].right;
            }
        }
        // Roughly half the average gap: four gaps of 40 give 20, and doubling that below brings
        // back 40.
        const int e = ((G + n + 1) / 2) / n;
        const auto near = [&](int j) { return member(j) && std::abs(barLines.Slot(j)[w].left - B) <= E; };
        int within = 0;
        for (int j = l; j < b; ++j)
            within += near(j);
        // A column fails when it comes within E of the one before although the average gap is
        // wider than E, a sign that a stray stroke has slipped into some lists.
        const bool spaced = !(D < E && 2 * e > E);
        // A column seen on only part of the staves is first checked against the image, before the
        // vote below can remove it.
        if (spaced && within >= 1 && within < n
            && ConfirmBarlineColumn(staves, barLines, aside.data(), l, b, w, B, E)) {
            u = largest();
            ++w;
            continue;
        }
        // Slightly more than half the staves must agree: 2 of 4, 3 of 5 or 5 of 8. With more than
        // one stave, at least two are required.
        if (within < (n + n / 4) / 2 || (n > 1 && within < 2) || !spaced) {
            // Not a column of the system: gone from the staves that have it.
            for (int j = l; j < b; ++j) {
                if (w < countOf(j) && near(j))
                    AlignRemoveEntry(barLines, j, w);
            }
            // The index stays where it is, because the following entries have moved down into
            // position w and need the same tests.
            u = largest();
            continue;
        }
        if (having < n || B <= 0) {
            bool stale = false;
            for (int j = l; j < b; ++j)
                stale = stale || (member(j) && barLines.Slot(j)[w].left < B - E);
            if (B != 0 && stale) {
                for (int j = l; j < b; ++j) {
                    if (!member(j) || near(j))
                        continue;
                    TBarlineEntry added = barLines.Slot(j)[w];
                    added.left = static_cast<std::int16_t>(B);
                    added.right = static_cast<std::int16_t>(B + t);
                    AlignInsertEntry(barLines, j, std::min(w, countOf(j)), added);
                }
            } else if (B <= 0) {
                for (int j = l; j < b; ++j) {
                    if (member(j) && w < countOf(j))
                        AlignRemoveEntry(barLines, j, w);
                }
            }
            u = largest();
        }
        ++w;
    }
    int smallest = 0x7FFF;
    for (int j = l; j < b; ++j)
        smallest = member(j) ? std::min(smallest, countOf(j)) : smallest;
    // Entries beyond the shortest list have no partner on some stave and are cut off. Lengths 6, 6
    // and 5 all become 5.
    for (int j = l; j < b; ++j) {
        if (member(j))
            barLines.SetCount(j, smallest);
    }
    for (int w = 1; w < smallest; ++w) {
        std::array<int, 256> histogram{};
        for (int j = l; j < b; ++j) {
            // Bits 4 and 8 are left out of the vote, so kinds differing only in those are counted
            // together.
            if (member(j))
                ++histogram[static_cast<std::size_t>(barLines.Slot(j)[w].kind & ~12 & 0xFF)];
        }
        // On a tie the lowest value wins, as max_element returns the first maximum.
        const int common
            = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
        for (int j = l; j < b; ++j) {
            if (!member(j))
                continue;
            TBarlineEntry& entry = barLines.Slot(j)[w];
            // Each entry keeps its own bits 4 and 8 and takes the voted ones. For kinds 2, 2 and 5
            // the vote is 2, and the third entry becomes 6.
            entry.kind = static_cast<std::int16_t>((entry.kind & 0xCC) | common);
        }
    }
}

} // namespace jx
