// Ossia staves of a recognized page: each marked entry of the stave list
// becomes an ossia staff above its regular staff with a range over the
// measures it spans.
#include "PageResult/PageResult.h"

#include "Items/COssiaChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

void CPageResult::AddOssias(const TStaveList& staves)
{
    int j = 0;
    for (int system = MoveRecogSystem(3, 0); system; system = MoveRecogSystem(3, kNext))
        for (int stave = MoveStave(3, 0); stave && j < staves.count; stave = MoveStave(3, kNext), ++j) {
            if (staves.staves[static_cast<std::size_t>(j)].ossiaMark)
                AddOssia(staves.staves[static_cast<std::size_t>(j)], j, 3);
            if (TRecogStave* record = GetRecogStave(3))
                record->pageStave = j;
        }
    m_cursors = {};
    DistributeStaffSpace();
}

void CPageResult::AddOssia(const TStaveInfo& entry, int pageStave, int n)
{
    (void)pageStave;
    TRecogSystem* system = GetRecogSystem(n);
    const int initial = m_cursors[Slot(n)].stave;
    if (system == nullptr || initial < 0 || m_pPart == nullptr)
        return;
    const TStaveLines& first = entry.columns[0];
    const TStaveLines& last = entry.columns[static_cast<std::size_t>(std::max(0, entry.columnCount - 1))];

    // 1. The measures at the entry's ends, on the cursor's stave.
    std::int32_t firstOffset = 0, lastOffset = 0;
    CMeasure* firstMeasure = FindMeasure(n, ToScore(first.x), firstOffset);
    CMeasure* lastMeasure = FindMeasure(n, ToScore(last.x), lastOffset);
    if (firstMeasure == nullptr || lastMeasure == nullptr || firstMeasure->GetStaff() == nullptr)
        return;

    // 2. The record goes above the regular stave, past earlier ossias.
    std::size_t at = static_cast<std::size_t>(initial);
    while (at < system->staves.size() && system->staves[at].ossia)
        ++at;
    TRecogStave stave;
    stave.left = static_cast<std::int16_t>(first.x);
    stave.right = static_cast<std::int16_t>(last.x);
    stave.top = static_cast<std::int16_t>(first.y[0]);
    stave.bottom = static_cast<std::int16_t>(first.y[static_cast<std::size_t>(std::max(0, first.lineCount - 1))]);
    stave.pageStave = system->staves[static_cast<std::size_t>(initial)].pageStave;
    stave.ossia = true;
    stave.lineCount = first.lineCount;
    stave.lineSpacing = entry.spacing;
    const TRecogStave& inserted = system->InsertRecogStave(at, stave);

    // 3. and 4. The ossia staff, used in every column of the system.
    CSystemManager& manager = *m_pPart->GetSystemManager();
    const int staffIndex = firstMeasure->GetStaff()->GetIndex();
    const int firstColumn = firstMeasure->GetSystem() ? firstMeasure->GetSystem()->GetIndex() : 0;
    const int lastColumn = lastMeasure->GetSystem() ? lastMeasure->GetSystem()->GetIndex() : 0;
    AddStaffWithMeasures(static_cast<std::size_t>(staffIndex), 1, false);
    CStaff* ossia = manager.GetStaff(staffIndex);
    const std::int32_t spacing = ToScore(inserted.bottom - inserted.top) / 4;
    const std::size_t start = static_cast<std::size_t>(m_cursors[Slot(n)].system);
    for (CSystem* column = m_systemStarts[start]; column != nullptr; column = column->GetNextSystem()) {
        if (CMeasure* measure = ossia->GetMeasure(static_cast<std::size_t>(column->GetIndex()))) {
            measure->SetShown(true);
            measure->SetParamDirect(measureParamLineSpacing, spacing);
        }
        if (EndsRecogSystem(column))
            break;
    }

    // 5. The range from the entry's left to its right end.
    CMeasure* from = ossia->GetMeasure(static_cast<std::size_t>(firstColumn));
    CMeasure* to = ossia->GetMeasure(static_cast<std::size_t>(lastColumn));
    if (from != nullptr && to != nullptr)
        CreateOssia(*m_pTransaction, *from, XToPosition(*from, firstOffset), *to, XToPosition(*to, lastOffset));
    // 6. The cursor stays where it was.
    m_cursors[Slot(n)].stave = initial;
}

} // namespace jx
