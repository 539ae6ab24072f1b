// Closing the gaps in a staff's measure list: after a damaged file was read,
// and when a part gains systems the staff has no measures for yet.
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <memory>

namespace jx {

void CStaff::FillMissingMeasures()
{
    if (!m_pManager)
        return;
    const int staffIndex = GetIndex();
    if (staffIndex == kNotFound)
        return;
    std::size_t k = 0;
    while (k < m_measures.size()) {
        if (m_measures[k]) {
            ++k;
            continue;
        }
        CSystem* system = m_pManager->GetSystem(k);
        if (!system) {
            // The entries behind move up into this one and are looked at again.
            m_measures.erase(m_measures.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        if (CMeasure* measure = system->GetMeasure(static_cast<std::size_t>(staffIndex))) {
            measure->SetStaff(this);
            m_measures[k] = measure;
        } else if (!system->AttachMeasure(std::make_unique<CMeasure>(m_pManager->NextId()), *this)) {
            return;   // the system is not the manager's k-th: nothing sound to fill with
        }
        ++k;
    }
}

void CStaff::CreateMissingMeasures()
{
    if (!m_pManager)
        return;
    m_measures.resize(m_pManager->GetSystemCount(), nullptr);
    for (std::size_t k = 0; k < m_measures.size(); ++k)
        if (!m_measures[k])
            m_pManager->GetSystem(k)->AttachMeasure(std::make_unique<CMeasure>(m_pManager->NextId()), *this);
}

} // namespace jx

namespace jx {

void CStaff::FillMeasures(CEditTransaction& transaction, ScoreId& idCounter)
{
    if (m_pManager && GetIndex() != kNotFound)
        m_pManager->FillStaffMeasures(static_cast<std::size_t>(GetIndex()), transaction, idCounter);
}

CMeasure* CStaff::CreateMeasure(std::size_t systemIndex, CEditTransaction& transaction, ScoreId& idCounter)
{
    if (!m_pManager || GetIndex() == kNotFound)
        return nullptr;
    return m_pManager->CreateMeasure(systemIndex, static_cast<std::size_t>(GetIndex()), transaction, idCounter);
}

} // namespace jx
