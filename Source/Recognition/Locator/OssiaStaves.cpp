// Ossia staves: small five-line staves in the measures above a stave, found
// when the recognition options ask for them and inserted into the stave
// list, where the page result and every later pass take them up.
#include "Barlines/BarlineLists.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RleImage.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"
#include "base/Logging.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace jx {

bool CLocPage::FindOssiaStave(int spacing, TShortRect& G, int insertAt, int& rightEdge, TStaveList& staves,
                              bool insert) const
{
    const int s = spacing;
    G.bottom = static_cast<std::int16_t>(G.bottom - s);
    if (G.top >= G.bottom || G.left >= G.right)
        return false;
    const int height = G.bottom - G.top;
    std::vector<std::int16_t> rows(static_cast<std::size_t>(height), 0);
    int minimum = 0;
    int maximum = 0;
    int average = 0;
    m_pImage->GetRowProfile(G, minimum, maximum, average, rows.data(), m_pImage->RowData());
    const int b = static_cast<int>((G.right - G.left) * 0.7);
    if (b < 5 * s || maximum < b)
        return false;

    // The line rows: long rows more than a quarter spacing apart (the
    // further rows of a thick line are skipped).
    std::array<int, 5> r{};
    int taken = 0;
    for (int y = 0; y < height && taken < 5; ++y)
        if (rows[static_cast<std::size_t>(y)] >= b && (taken == 0 || y - r[static_cast<std::size_t>(taken - 1)] > s / 4))
            r[static_cast<std::size_t>(taken++)] = y;
    if (taken < 5)
        return false;
    // Equally spaced: each gap within a fifth of the one before.
    for (std::size_t k = 1; k < 4; ++k) {
        const int before = r[k] - r[k - 1];
        const int gap = r[k + 1] - r[k];
        if (std::abs(gap - before) > 0.2 * before)
            return false;
    }

    const int top = G.top;
    G.top = static_cast<std::int16_t>(top + r[0]);
    G.bottom = static_cast<std::int16_t>(top + r[4]);
    m_pImage->GrowBoxSideways(G);
    if (G.right - G.left < 5 * s)
        return false;
    rightEdge = G.right;

    if (staves.count >= TStaveList::kMaxStaves) {
        LOG(INFO) << "Ossia stave at " << G.left << ", " << G.top << " left out: the stave list is full";
        return false;
    }
    // Inserted before stave o, the records from o on move down; a position
    // past the end appends.
    const int o = insert ? std::clamp(insertAt, 0, staves.count) : staves.count;
    for (int k = staves.count; k > o; --k)
        staves.staves[static_cast<std::size_t>(k)] = staves.staves[static_cast<std::size_t>(k - 1)];
    ++staves.count;

    TStaveInfo& made = staves.staves[static_cast<std::size_t>(o)];
    made.leftX = G.left;
    made.rightX = G.right;
    made.columnCount = 2;
    for (std::size_t c = 0; c < 2; ++c) {
        TStaveLines& column = made.columns[c];
        column = TStaveLines{};
        column.x = c == 0 ? G.left : G.right;
        column.lineCount = 5;
        for (std::size_t k = 0; k < 5; ++k)
            column.y[k] = G.top + (r[k] - r[0]);
    }
    made.lineInk = 2;
    made.spacing = r[4] - r[3];
    made.ossiaMark = 1;
    if (!insert) {
        made.joinFlags |= 8;
    } else {
        made.joinFlags |= 4;
        if (o + 1 < staves.count) {
            TStaveInfo& below = staves.staves[static_cast<std::size_t>(o + 1)];
            if ((below.joinFlags & 8) != 0)
                made.joinFlags |= 8;
            else
                below.joinFlags |= 8;
        }
    }
    return true;
}

namespace {

// The stave before i in the list that is no ossia stave; -1 for none.
int RegularStaveBefore(const TStaveList& staves, int i)
{
    int k = i - 1;
    while (k >= 0 && staves.staves[static_cast<std::size_t>(k)].ossiaMark != 0)
        --k;
    return k;
}

// A slot of no barlines at stave o, the later slots moved down by one, so
// that slot and stave indexes keep matching.
void InsertEmptySlot(TBarlineLists& barLines, int o)
{
    for (int k = TBarlineLists::kSlots - 1; k > o; --k)
        std::copy_n(barLines.Slot(k - 1), TBarlineLists::kSlotEntries, barLines.Slot(k));
    std::fill_n(barLines.Slot(o), TBarlineLists::kSlotEntries, TBarlineEntry{});
}

} // namespace

int CPageRecognizer::FindOssias(TStaveList& staves, TBarlineLists& barLines)
{
    CPageResult* page = m_pOwner != nullptr ? m_pOwner->pageResult : nullptr;
    if (page == nullptr || !barLines.IsReady())
        return 0;
    const int t = m_tolerance;
    page->ClearCursor(0);
    int i = 0;
    while (page->MoveRecogSystem(0, CPageResult::kNext))
        while (page->MoveStave(0, CPageResult::kNext)) {
            if (i >= staves.count || i >= TBarlineLists::kSlots)
                break;
            const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(i)];
            const int s = stave.spacing;
            const TStaveLines first = StaveLinesAt(stave, stave.leftX);
            const int topLine = first.y[0];

            // The measures: from the stave's start or a barline to the next
            // barline, the last one to the stave's end; a stave without
            // barlines is one measure.
            std::vector<std::pair<int, int>> measures;
            const TBarlineEntry* slot = barLines.Slot(i);
            const int count = std::min<int>(barLines.Count(i), TBarlineLists::kSlotEntries);
            if (count <= 1) {
                measures.emplace_back(stave.leftX, stave.rightX - 2 * t);
            } else {
                const int firstMeasure = std::abs(slot[1].left - stave.leftX) <= s ? 2 : 1;
                for (int k = firstMeasure; k <= count; ++k) {
                    const int left = k == 1 ? stave.leftX : slot[k - 1].right;
                    const int right = k == count ? stave.rightX : slot[k].left;
                    measures.emplace_back(left, right);
                }
            }

            // Above the stave, up to the regular stave before it.
            const int previous = RegularStaveBefore(staves, i);
            const int top = previous >= 0 ? StaveLinesAt(staves.staves[static_cast<std::size_t>(previous)],
                                                         stave.leftX).y[4] + s
                                          : std::max(0, topLine - 12 * s);
            int covered = 0;   // where the last ossia stave found ends
            for (const auto& [from, to] : measures) {
                const int left = std::max(from, covered);
                if (to - left <= 0 || topLine <= top)
                    continue;
                TShortRect G{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                             static_cast<std::int16_t>(to), static_cast<std::int16_t>(topLine)};
                int rightEdge = 0;
                if (!Locator().FindOssiaStave(s, G, i, rightEdge, staves, true))
                    continue;
                InsertEmptySlot(barLines, i);
                covered = rightEdge;
                // The stave itself is now the next record.
                ++i;
            }
            ++i;
        }
    page->ClearCursor(0);
    page->AddOssias(staves);
    return 0;
}

} // namespace jx
