// Recognized keys outside a measure start: a key change belongs to the
// measure it opens, so it follows the barline (or the line's start) with at
// most a clef and the cancelling naturals before it.
#include "Barlines/BarlineLists.h"
#include "Locator/LocPage.h"
#include "Managers/LocMgrKeySign.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace jx {

namespace {

// How far after the barline, in line spacings, the first sign of a measure
// start may begin: a clef or key change stands about one spacing after it,
// a key read short (its first signs lost to broken strokes) further on.
constexpr int kFirstSignSpacings = 8;
// How far after the sign before it, in line spacings, the next sign of a
// measure start may begin: a key after its clef, a key after its naturals.
constexpr int kNextSignSpacings = 2;

} // namespace

int CLocMgrKeySign::MeasureStartBefore(const TBarlineLists& barLines, int stave, int x) const
{
    const TStaveInfo* info = GetPage()->GetStaveInfo(stave);
    int start = info != nullptr ? info->leftX : 0;
    if (!barLines.IsReady() || stave < 0 || stave >= TBarlineLists::kSlots)
        return start;
    const TBarlineEntry* slot = barLines.Slot(stave);
    const int count = std::clamp(barLines.Count(stave), 0, TBarlineLists::kSlotEntries);
    for (int k = 1; k < count; ++k)
        if (slot[k].right <= x)
            start = std::max<int>(start, slot[k].right);
    return start;
}

bool CLocMgrKeySign::BarlineAfter(const TBarlineLists& barLines, int stave, int x)
{
    if (!barLines.IsReady() || stave < 0 || stave >= TBarlineLists::kSlots)
        return false;
    const TBarlineEntry* slot = barLines.Slot(stave);
    const int count = std::clamp(barLines.Count(stave), 0, TBarlineLists::kSlotEntries);
    for (int k = 1; k < count; ++k)
        if (slot[k].left >= x)
            return true;
    return false;
}

bool CLocMgrKeySign::OpensMeasure(const TBarlineLists& barLines, int index) const
{
    const TKeySignData& entry = Entry(index);
    const TStaveInfo* info = GetPage()->GetStaveInfo(entry.stave);
    if (info == nullptr || info->spacing <= 0)
        return true;
    // After the line's last barline stand the next line's signatures,
    // which the line's end tests read, however short the key was read.
    if (!BarlineAfter(barLines, entry.stave, entry.rect.right))
        return true;
    const int from = MeasureStartBefore(barLines, entry.stave, entry.rect.left);
    // The clefs and the other keys of the stave between the barline and
    // this key, left to right.
    std::vector<std::pair<int, int>> signs;
    const CLocMgr& clefs = GetPage()->clefs;
    for (int i = 0; i < clefs.GetCount(); ++i) {
        const TLocMgrData& clef = *clefs.GetAt(i);
        if (clef.stave == entry.stave && clef.rect.left >= from && clef.rect.left < entry.rect.left)
            signs.emplace_back(clef.rect.left, clef.rect.right);
    }
    for (int i = 0; i < GetCount(); ++i) {
        const TKeySignData& other = Entry(i);
        if (i != index && other.stave == entry.stave && other.rect.left >= from && other.rect.left < entry.rect.left)
            signs.emplace_back(other.rect.left, other.rect.right);
    }
    std::sort(signs.begin(), signs.end());
    int reach = from + kFirstSignSpacings * info->spacing;
    for (const auto& [left, right] : signs) {
        if (left > reach)
            break;
        reach = std::max(reach, right + kNextSignSpacings * info->spacing);
    }
    return entry.rect.left <= reach;
}

void CLocMgrKeySign::DropAwayFromMeasureStarts(const TBarlineLists& barLines)
{
    // Every entry is judged before any goes: a key's naturals may be an
    // entry of their own that the key's place decides.
    std::vector<bool> away(static_cast<std::size_t>(GetCount()), false);
    for (int e = 0; e < GetCount(); ++e)
        away[static_cast<std::size_t>(e)] = Entry(e).fromRecognizer == 1 && !OpensMeasure(barLines, e);
    for (int e = GetCount() - 1; e >= 0; --e)
        if (away[static_cast<std::size_t>(e)])
            RemoveAt(e);
}

} // namespace jx
