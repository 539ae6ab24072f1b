// The stave checks after the page's skeleton is built: the barlines of each
// recognized system lined up, the strokes left of the staves skipped, the
// system-start barline recognized, close strokes merged into double and
// repeat barlines with their codes, one barline per column handed to the
// barline manager and the end barline snapped to the stave end; then every
// stave gets its start entry. The hand-over gives the barline manager every
// stave's barlines and the gap candidates at them as marks of the page.
#include "Barlines/BarlineLists.h"
#include "Job/RecogPageInfo.h"
#include "Locator/LocPage.h"
#include "Locator/PageRecognizer.h"
#include "OldFormat/COldScoreConverter.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// Whether the stave's slot has entry k.
bool CheckHasEntry(const TBarlineLists& lists, int stave, int k)
{
    return k >= 1 && k < std::min<int>(lists.Count(stave), TBarlineLists::kSlotEntries);
}

bool CheckThick(const TBarlineEntry& entry) { return (entry.kind & kBarlineThick) != 0; }
bool CheckThin(const TBarlineEntry& entry) { return (entry.kind & kBarlineThin) != 0; }
bool CheckDots(const TBarlineEntry& entry) { return (entry.kind & kBarlineRepeatDots) != 0; }

// The code of two close strokes P and Q; any other pair keeps the code.
int CheckPairCode(const TBarlineEntry& p, const TBarlineEntry& q, int code, int t)
{
    if (CheckThick(p) && CheckThin(q))
        return CheckDots(q) ? 0x88 : 0x83;
    if (CheckThin(p) && CheckThick(q))
        return CheckDots(p) ? 0x89 : 0x84;
    if (CheckThick(p) && CheckThick(q)) {
        if (CheckDots(p))
            return CheckDots(q) ? 0x91 : 0x90;
        return CheckDots(q) ? 0x8f : 0x83;
    }
    if (CheckThin(p) && CheckThin(q) && q.left - p.right < t / 2 + 4 * t)
        return CheckDots(p) && CheckDots(q) ? 0x8b : 0x83;
    return code;
}

// A barline narrower than 2t widened around its middle (relative x).
void CheckWiden(int& left, int& right, int t)
{
    if (right - left + 1 >= 2 * t)
        return;
    const int m = (left + 1 + 2 * t - right) / 2;
    left = left - t - m;
    right = right + m;
}

void CheckInsertEntry(TBarlineLists& lists, int stave, int at, const TBarlineEntry& entry)
{
    const int count = lists.Count(stave);
    if (count < 1 || count >= TBarlineLists::kSlotEntries || at < 1 || at > count)
        return;   // a full slot keeps its entries
    TBarlineEntry* slot = lists.Slot(stave);
    std::copy_backward(slot + at, slot + count, slot + count + 1);
    slot[at] = entry;
    lists.SetCount(stave, count + 1);
}

void CheckRemoveEntry(TBarlineLists& lists, int stave, int at)
{
    const int count = std::min<int>(lists.Count(stave), TBarlineLists::kSlotEntries);
    if (at < 1 || at >= count)
        return;
    TBarlineEntry* slot = lists.Slot(stave);
    std::copy(slot + at + 1, slot + count, slot + at);
    lists.SetCount(stave, count - 1);
}

} // namespace

int CPageRecognizer::CheckStaves(TStaveList& staves, TBarlineLists& barLines)
{
    AlignSystemBarlines(staves, barLines);
    CPageResult* page = m_pOwner != nullptr ? m_pOwner->pageResult : nullptr;
    if (page == nullptr || !barLines.IsReady())
        return 1;
    const int t = m_tolerance;
    const int pageStaves = std::min(std::clamp(staves.count, 0, TStaveList::kMaxStaves), TBarlineLists::kSlots);
    page->ClearCursor(0);
    while (page->MoveRecogSystem(0, CPageResult::kNext)) {
        const TRecogSystem* system = page->GetRecogSystem(0);
        if (system == nullptr || system->staves.empty())
            continue;
        // The system's staves with their page index checked.
        std::vector<const TRecogStave*> members;
        for (const TRecogStave& stave : system->staves)
            if (stave.pageStave >= 0 && stave.pageStave < pageStaves)
                members.push_back(&stave);
        if (members.empty())
            continue;
        const int n = static_cast<int>(members.size());
        const int s0 = members.front()->pageStave;
        const int c = std::min<int>(barLines.Count(s0), TBarlineLists::kSlotEntries);
        const auto info = [&](const TRecogStave* stave) -> const TStaveInfo& {
            return staves.staves[static_cast<std::size_t>(stave->pageStave)];
        };
        const auto entry = [&](const TRecogStave* stave, int k) -> TBarlineEntry& {
            return barLines.Slot(stave->pageStave)[k];
        };

        // 1. The first entry that no stave has ending left of its start.
        int d = 1;
        for (; d < c; ++d) {
            bool left = false;
            for (const TRecogStave* stave : members)
                left = left || (CheckHasEntry(barLines, stave->pageStave, d)
                                && entry(stave, d).right < info(stave).leftX - 2 * t);
            if (!left)
                break;
        }
        for (const TRecogStave* stave : members)
            barLines.Slot(stave->pageStave)[0].right = static_cast<std::int16_t>(d);

        // 2. The system-start barline.
        if (CheckHasEntry(barLines, s0, 1) && d < c
            && entry(members.front(), 1).left - info(members.front()).leftX < 4 * t) {
            for (const TRecogStave* stave : members) {
                if (!CheckHasEntry(barLines, stave->pageStave, d))
                    continue;
                TBarlineEntry& at = entry(stave, d);
                int left = 0, right = at.right - at.left + 1;
                CheckWiden(left, right, t);
                const TBarlineEntry& first = entry(stave, 1);
                at = {static_cast<std::int16_t>(stave->left + left), first.top,
                      static_cast<std::int16_t>(stave->left + right), first.bottom, at.kind};
            }
            ++d;
        }

        // 3. Strokes close behind the start are passed by.
        for (; d < c; ++d) {
            int largest = 0, wide = 0;
            for (const TRecogStave* stave : members) {
                if (!CheckHasEntry(barLines, stave->pageStave, d))
                    continue;
                const int g = std::abs(entry(stave, d).left - entry(stave, d - 1).right);
                largest = std::max(largest, g);
                wide += g >= 3 * t;
            }
            if (largest >= 3 * t && (largest >= 5 * t || wide > (n + 2) / 4))
                break;
        }

        // 4. Merge the strokes of each column and hand the barline over.
        // Each stave reads the column from its own index: a third close
        // stroke on one stave must not shift which strokes the next one
        // starts from. The column then moves past the most strokes any
        // stave took.
        int e = d + 1, write = d, code = 0;
        bool last = false;
        while (e <= c) {
            // The last entry stands alone: the system's closing barline.
            last = e == c;
            bool merged = false, grown = false;
            for (const TRecogStave* stave : members) {
                const int j = stave->pageStave;
                int k = e;
                if (!CheckHasEntry(barLines, j, k - 1) || (!last && !CheckHasEntry(barLines, j, k)))
                    continue;
                const int box = stave->left;
                int left = 0, right = 0;
                const TBarlineEntry p = entry(stave, k - 1);
                bool formed = false;
                if (!last && k >= 3) {
                    if (CheckHasEntry(barLines, j, k + 1) && entry(stave, k).left - entry(stave, k - 1).right < 8 * t
                        && entry(stave, k + 1).left - entry(stave, k).right < 8 * t) {
                        ++k;
                        grown = true;
                    }
                    if (CheckHasEntry(barLines, j, k) && entry(stave, k - 1).left - entry(stave, k - 2).right < 8 * t
                        && entry(stave, k).left - entry(stave, k - 1).right < 8 * t) {
                        const TBarlineEntry& a = entry(stave, k - 2);
                        const TBarlineEntry& b = entry(stave, k - 1);
                        const TBarlineEntry& q = entry(stave, k);
                        left = a.left - box;
                        right = q.right - box;
                        if (CheckThin(a) && CheckThick(b) && CheckThin(q))
                            code = 0x8c;
                        formed = true;
                    }
                }
                if (!formed && !last && CheckHasEntry(barLines, j, k) && entry(stave, k).left - p.right < 8 * t) {
                    const TBarlineEntry& q = entry(stave, k);
                    left = p.left - box;
                    right = q.right - box;
                    code = CheckPairCode(p, q, code, t);
                    formed = true;
                }
                if (!formed) {
                    left = p.left - box;
                    right = p.right - box;
                    code = CheckThin(p) ? 0x81 : 0x80 | (CheckThick(p) ? 1 : 0);
                }
                merged = merged || formed;
                if (j == s0)
                    m_pLocator->barlines.Add(s0, CRect(left, 0, 0, 0), 0, OldBarlineKind(code));
                CheckWiden(left, right, t);
                entry(stave, write) = {static_cast<std::int16_t>(box + left), p.top,
                                       static_cast<std::int16_t>(box + right), p.bottom, p.kind};
            }
            ++write;
            e += (grown ? 1 : 0) + (merged ? 2 : 1);
        }

        // 5. A closing barline near the stave's end is centred on it.
        if (last) {
            for (const TRecogStave* stave : members) {
                if (!CheckHasEntry(barLines, stave->pageStave, write - 1))
                    continue;
                TBarlineEntry& end = entry(stave, write - 1);
                if (std::abs(stave->right - end.right) < (stave->bottom - stave->top) / 8) {
                    const int width = end.right - end.left;
                    end.left = static_cast<std::int16_t>(stave->right - width / 2);
                    end.right = static_cast<std::int16_t>(end.left + width);
                }
            }
        }
        for (const TRecogStave* stave : members)
            barLines.SetCount(stave->pageStave, std::max(1, std::min(write, TBarlineLists::kSlotEntries)));
    }
    page->ClearCursor(0);
    FixStartBarlines(staves, barLines);
    return 1;
}

void CPageRecognizer::FixStartBarlines(TStaveList& staves, TBarlineLists& barLines)
{
    CPageResult* page = m_pOwner != nullptr ? m_pOwner->pageResult : nullptr;
    if (page == nullptr || !barLines.IsReady())
        return;
    const int pageStaves = std::min(std::clamp(staves.count, 0, TStaveList::kMaxStaves), TBarlineLists::kSlots);
    std::vector<const TRecogStave*> order;
    page->ClearCursor(0);
    while (page->MoveRecogSystem(0, CPageResult::kNext))
        while (page->MoveStave(0, CPageResult::kNext))
            if (const TRecogStave* stave = page->GetRecogStave(0); stave != nullptr && stave->pageStave >= 0
                                                                   && stave->pageStave < pageStaves)
                order.push_back(stave);
    page->ClearCursor(0);
    for (const TRecogStave* stave : order) {
        const int j = stave->pageStave;
        const TStaveInfo& info = staves.staves[static_cast<std::size_t>(j)];
        if (!CheckHasEntry(barLines, j, 1) || barLines.Slot(j)[1].left - stave->left <= m_sixth)
            continue;
        const TBarlineEntry& old = barLines.Slot(j)[1];
        const TBarlineEntry start{static_cast<std::int16_t>(info.leftX), old.top,
                                  static_cast<std::int16_t>(info.leftX + m_tolerance), old.bottom, kBarlineThin};
        const int count = barLines.Count(j);
        CheckInsertEntry(barLines, j, 1, start);
        if (barLines.Count(j) != count)
            ++barLines.Slot(j)[0].right;
    }
    for (const TRecogStave* stave : order) {
        const int j = stave->pageStave;
        if (CheckHasEntry(barLines, j, 2) && barLines.Slot(j)[2].left - stave->left < 4 * m_tolerance) {
            CheckRemoveEntry(barLines, j, 1);
            // The first barline after the start moved up with the others.
            TBarlineEntry& header = barLines.Slot(j)[0];
            if (header.right > 1)
                --header.right;
        }
    }
}

void CPageRecognizer::HandOverBarlines(const TStaveList& staves)
{
    if (!m_barLines.IsReady() || !m_spaceBarLines.IsReady())
        return;
    const int t = m_tolerance;
    const int pageStaves = std::min(std::clamp(staves.count, 0, TStaveList::kMaxStaves), TBarlineLists::kSlots);
    for (int i = 0; i < pageStaves; ++i) {
        const TBarlineEntry* slot = m_barLines.Slot(i);
        const TBarlineEntry* gaps = m_spaceBarLines.Slot(i);
        const int count = std::min<int>(m_barLines.Count(i), TBarlineLists::kSlotEntries);
        const int gapCount = std::min<int>(m_spaceBarLines.Count(i), TBarlineLists::kSlotEntries);
        for (int j = 1; j < count; ++j) {
            const TBarlineEntry& bar = slot[j];
            m_pLocator->barlines.Add(i, CRect(bar.left, bar.top, bar.right, bar.bottom), 1, 1);
            // The gap candidates are ordered by x: each is compared at its
            // own x with the barline's.
            for (int k = 1; k < gapCount; ++k) {
                const TBarlineEntry& gap = gaps[k];
                if (gap.left > bar.left + 2 * t)
                    break;
                if (std::abs(gap.left - bar.left) <= 2 * t)
                    m_pLocator->barlines.Add(i, CRect(gap.left, gap.top, gap.right, gap.bottom), 1, 1);
            }
        }
    }
}

} // namespace jx
