// The percussion map from the editing controller: the dialog edits a copy of
// the map of the current part's first drum staff, and every drum staff of
// the part takes the result in one undoable step.
#include "CScoreContext.h"

#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CPercussionMap.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsStaffProperties = 44151;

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
    const int lines = std::clamp(measure != nullptr ? measure->GetVisibleLineCount() : kPercussionMapRows, 1,
                           kPercussionMapRows);
    if (!m_pDialogs->RunPercussionMap(map, lines))
        return;
    CEditTransaction& transaction = *m_pTransaction;
    CSystemManager* manager = m_pPart->GetSystemManager();
    transaction.Begin(kIdsStaffProperties);
    RunBusyWorker([&](CProgressInterface*) {
        for (std::size_t s = 0; s < manager->GetStaffCount(); ++s) {
            CStaff* staff = manager->GetStaff(static_cast<int>(s));
            if (staff != nullptr && staff->IsPercussion())
                staff->ChangeDrumSet(transaction, map);
        }
        return true;
    });
    transaction.End();
    RelayoutAndSync();
}

} // namespace jx
