// The percussion map from the editing controller: the dialog edits a copy of
// the map of the current part's first drum staff, and every drum staff of
// the part takes the result in one undoable step, with the line count of
// the variant the user left the dialog on.
#include "CScoreContext.h"

#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "StaffPropertiesValues.h"
#include "Tables/CPercussionMap.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsDrumSetStaffProperties = 44151;

CStaff* FirstDrumStaff(const CPart* part)
{
    const CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return nullptr;
    for (std::size_t s = 0; s < manager->GetStaffCount(); ++s) {
        CStaff* staff = manager->GetStaff(static_cast<int>(s));
        if (staff != nullptr && staff->IsPercussion())
            return staff;
    }
    return nullptr;
}

} // namespace

bool CScoreContext::CanOpenDrumSetDialog() const
{
    return m_pDialogs->CanEditPercussionMap() && FirstDrumStaff(m_pPart) != nullptr;
}

void CScoreContext::OpenDrumSetDialog()
{
    ResyncIfStale();
    CStaff* first = FirstDrumStaff(m_pPart);
    if (first == nullptr || m_pTransaction == nullptr)
        return;
    CPercussionMap map = first->PercussionMap();
    const CMeasure* measure = first->GetMeasure(0);
    int lines = std::clamp(measure != nullptr ? measure->GetVisibleLineCount() : kPercussionMapRows, 1,
                           kPercussionMapRows);
    const int linesBefore = lines;
    if (!m_pDialogs->RunPercussionMap(map, lines))
        return;
    const int type = lines != linesBefore ? PercussionStaffTypeOfLines(lines) : -1;
    CEditTransaction& transaction = *m_pTransaction;
    CSystemManager* manager = m_pPart->GetSystemManager();
    transaction.Begin(kIdsDrumSetStaffProperties);
    RunBusyWorker([&](CProgressInterface*) {
        for (std::size_t s = 0; s < manager->GetStaffCount(); ++s) {
            CStaff* staff = manager->GetStaff(static_cast<int>(s));
            if (staff == nullptr || !staff->IsPercussion())
                continue;
            if (type >= 0) {
                const TStaffType& row = kStaffTypes[static_cast<std::size_t>(type)];
                staff->SetLinesRange(transaction, 0, staff->GetMeasureCount(), row.lines, row.topLine,
                                     row.lineLayout);
            }
            staff->ChangeDrumSet(transaction, map);
        }
        return true;
    });
    transaction.End();
    RelayoutAndSync();
}

} // namespace jx
