/*
 * Sets up and looks up the staves and systems of one part, and numbers its measures. Setup either
 * sizes both lists and fills their entries from loaded objects, or builds a first staff and then a
 * first system that depends on it. Entries can stay null until they are filled, so the passes over
 * the lists test each one. Lookup by id goes through a map that is rebuilt on demand, and changes
 * to the system list either extend that map or mark it stale. Numbering runs along the shared
 * barlines, and the measure-number search relies on its result.
 */
#include "Skeleton/CSystemManager.h"

#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include "base/Logging.h"

#include <algorithm>
#include <climits>

namespace jx {

CSystemManager::CSystemManager(ScoreId* idCounter) : m_pIdCounter(idCounter ? idCounter : &m_nOwnCounter) {}

CSystemManager::~CSystemManager()
{
    for (auto& staff : m_staves)
        staff.reset();
    // The systems are still alive up to here; only the staves have been deleted.
    m_staves.clear();
    // From the last system: each one leaves the lists of its time and key
    // signatures, which hold the systems and measures in order, at their end.
    for (auto system = m_systems.rbegin(); system != m_systems.rend(); ++system)
        system->reset();
    m_systems.clear();
    ForgetSystemIds();
}

ScoreId CSystemManager::NextId()
{
    // The counter holds the last id handed out, so 7 gives 8. At the top the check fails rather
    // than letting the count wrap round to ids already in use.
    CHECK(*m_pIdCounter != UINT32_MAX) << "object ids exhausted";
    return ++*m_pIdCounter;
}

CScoreDocumentCore* CSystemManager::GetDocument() const
{
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    return score ? score->GetDocument() : nullptr;
}

void CSystemManager::Init(CPart* part, std::size_t staffCount, std::size_t systemCount)
{
    // Resizing keeps entries already present; added ones are null until SetStaffAt or SetSystemAt
    // fills them.
    m_pPart = part;
    m_staves.resize(staffCount);
    m_systems.resize(systemCount);
    ForgetSystemIds();
}

void CSystemManager::SetStaffAt(std::size_t index, std::unique_ptr<CStaff> staff)
{
    if (index >= m_staves.size())
        m_staves.resize(index + 1);
    m_staves[index] = std::move(staff);
}

void CSystemManager::SetSystemAt(std::size_t index, std::unique_ptr<CSystem> system)
{
    if (index >= m_systems.size())
        m_systems.resize(index + 1);
    // Storing the index now lets GetSystemIndex find a loaded system without a scan, even before
    // the first Renumber.
    if (system)
        system->SetIndex(static_cast<int>(index));
    m_systems[index] = std::move(system);
    // The assignment may have deleted the system held here before, and the map would still point
    // to it.
    ForgetSystemIds();
}

void CSystemManager::InitEmpty(CPart* part)
{
    m_pPart = part;
    // The staff comes first because InsertNewSystem makes one measure for each staff present.
    InsertStaff(kNoScoreId, 0, 0);
    InsertNewSystem(0, 100, barlineSingle);
    Renumber();
}

void CSystemManager::InitWithIds(CPart* part, ScoreId staffId, ScoreId systemId, ScoreId measureId,
                                 ScoreId startBarlineId, ScoreId endBarlineId)
{
    m_pPart = part;
    InsertStaff(staffId, 0, 0);
    AddFirstSystem(systemId, measureId, startBarlineId, endBarlineId);
}

CSystem* CSystemManager::AddFirstSystem(ScoreId systemId, ScoreId measureId, ScoreId startBarlineId,
                                        ScoreId endBarlineId)
{
    // InitWithIds meets this by inserting its staff just before the call; on a manager that
    // already had a staff, no system would be added.
    if (m_staves.size() != 1 || !m_systems.empty())
        return nullptr;
    m_systems.push_back(std::make_unique<CSystem>(systemId, 0, this, -1));
    CSystem& system = *m_systems.back();
    // The map keeps a plain pointer, which stays good when the vector grows because only the
    // owning pointers move.
    IndexSystemId(system);
    system.InitWithFirstMeasure(this, measureId, kNewPartSystemWidth);
    system.SetBarline(true, new CBarlineChunk(startBarlineId, m_pPart, barlineSingle), nullptr);
    system.SetBarline(false, new CBarlineChunk(endBarlineId, m_pPart, barlineSingle), nullptr);
    // Runs after both barlines are set, since they are what carries the numbers.
    Renumber();
    return &system;
}

CStaff* CSystemManager::GetStaff(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_staves.size() ? m_staves[static_cast<std::size_t>(index)].get()
                                                                            : nullptr;
}

CSystem* CSystemManager::GetSystem(std::size_t index) const
{
    return index < m_systems.size() ? m_systems[index].get() : nullptr;
}

CSystem* CSystemManager::GetFirstSystem() const
{
    return m_systems.empty() ? nullptr : m_systems.front().get();
}

CSystem* CSystemManager::GetLastSystem() const
{
    return m_systems.empty() ? nullptr : m_systems.back().get();
}

// Failure is the largest int, not -1, so a caller must compare with kNotFound. A null staff is
// also not found, even when the list has null entries.
int CSystemManager::GetStaffIndex(const CStaff* staff) const
{
    for (std::size_t i = 0; i < m_staves.size(); ++i)
        if (staff && m_staves[i].get() == staff)
            return static_cast<int>(i);
    return kNotFound;
}

int CSystemManager::GetSystemIndex(const CSystem* system) const
{
    // The index the last numbering gave it, unless the list moved since.
    if (const int stored = system ? system->GetStoredIndex() : -1;
        stored >= 0 && static_cast<std::size_t>(stored) < m_systems.size() && m_systems[static_cast<std::size_t>(stored)].get() == system)
        return stored;
    for (std::size_t i = 0; i < m_systems.size(); ++i)
        if (system && m_systems[i].get() == system)
            return static_cast<int>(i);
    return kNotFound;
}

int CSystemManager::GetRegularStaffCount() const
{
    return static_cast<int>(std::count_if(m_staves.begin(), m_staves.end(),
                                          [](const auto& staff) { return staff && staff->IsRegular(); }));
}

CStaff* CSystemManager::GetRegularStaff(int n) const
{
    for (const auto& staff : m_staves) {
        if (!staff || !staff->IsRegular())
            continue;
        // With regular, ossia, regular in the list, n = 1 passes the first, skips the ossia and
        // returns the third. A negative n matches nothing and gives null.
        if (n-- == 0)
            return staff.get();
    }
    return nullptr;
}

int CSystemManager::GetRegularStaffIndex(const CStaff* staff) const
{
    if (!staff || !staff->IsRegular())
        return kNotFound;
    // Counts the regular staves above the one sought, so the result is the n that GetRegularStaff
    // takes for the same staff.
    int regular = 0;
    for (const auto& s : m_staves) {
        if (s.get() == staff)
            return regular;
        if (s && s->IsRegular())
            ++regular;
    }
    return kNotFound;
}

CStaff* CSystemManager::FindStaffById(ScoreId id) const
{
    for (const auto& staff : m_staves)
        if (staff && staff->GetObjectId() == id)
            return staff.get();
    return nullptr;
}

CSystem* CSystemManager::FindSystemById(ScoreId id) const
{
    // Either a changed list or a moved id epoch makes the map stale; the epoch covers ids that
    // changed without the manager being told.
    if (!m_bSystemIdsValid || m_nSystemIdsEpoch != CScoreObject::GetIdEpoch()) {
        m_systemsById.clear();
        for (const auto& system : m_systems)
            if (system)
                m_systemsById.emplace(system->GetObjectId(), system.get());
        m_bSystemIdsValid = true;
        m_nSystemIdsEpoch = CScoreObject::GetIdEpoch();
    }
    const auto found = m_systemsById.find(id);
    return found == m_systemsById.end() ? nullptr : found->second;
}

void CSystemManager::IndexSystemId(CSystem& system)
{
    // A stale map is left alone, because the next lookup rebuilds it from the whole list, this
    // system included.
    if (m_bSystemIdsValid)
        m_systemsById.emplace(system.GetObjectId(), &system);
}

CMeasure* CSystemManager::GetFirstMeasure() const
{
    if (m_staves.empty() || m_systems.empty() || !m_systems.front())
        return nullptr;
    return m_systems.front()->GetMeasure(0);
}

std::int32_t CSystemManager::GetFirstMeasureNumber() const
{
    const CSystem* first = GetFirstSystem();
    return first ? first->GetNumber() : 0;
}

std::int32_t CSystemManager::GetLastSystemNumber() const
{
    const CSystem* last = GetLastSystem();
    return last ? last->GetNumber() : 0;
}

// Needs start numbers that rise along the list, as Renumber leaves them. With starts 1, 2 and 6,
// number 4 passes 2, stops at 6 and returns the second system; a number below the first start
// gives null.
CSystem* CSystemManager::FindSystemByMeasureNumber(std::int32_t number) const
{
    for (std::size_t k = 0; k < m_systems.size(); ++k) {
        if (!m_systems[k])
            return nullptr;
        const std::int32_t start = m_systems[k]->GetNumber();
        if (start == number)
            return m_systems[k].get();
        if (start > number)
            return k == 0 ? nullptr : m_systems[k - 1].get();
    }
    // Here the number lies beyond the last start, so only a multi-measure rest can hold it. A last
    // system at 10 with a count of 4 covers up to 13; 14 gives null.
    CSystem* last = GetLastSystem();
    if (!last || last->GetMultiRestCount() == 0)
        return nullptr;
    // Widened: a start number near the top of the range must not wrap.
    const std::int64_t end = std::int64_t{last->GetNumber()} + last->GetMultiRestCount();
    return number < end ? last : nullptr;
}

// Only the first start barline and the end barlines are written, as each end barline also starts
// the next system. From 1, rest counts 0, 4, 0 give ends of 2, 6 and 7.
void CSystemManager::Renumber(std::size_t from)
{
    if (m_systems.empty())
        return;
    std::int64_t number = 0;
    // A start past the end, a null system or a missing start barline leaves this null, and the
    // whole part is then numbered from the front.
    const CBarlineChunk* start = from < m_systems.size() && m_systems[from] ? m_systems[from]->GetStartBarline() : nullptr;
    if (from > 0 && start) {
        number = start->GetMeasureNumber();
    } else {
        from = 0;
        const CScoreDocumentCore* document = GetDocument();
        // Counted wide and held at the top: rest counts come from files.
        number = document ? document->GetNumberedOption(optionFirstMeasureNumber) : 0;
        if (CBarlineChunk* first = m_systems.front() ? m_systems.front()->GetStartBarline() : nullptr)
            first->SetMeasureNumber(static_cast<std::int32_t>(number));
    }
    for (std::size_t k = from; k < m_systems.size(); ++k) {
        CSystem* system = m_systems[k].get();
        if (!system)
            continue;
        // An ordinary system has a rest count of 0 but still takes up one measure, hence the lower
        // bound of 1.
        number = std::min<std::int64_t>(INT32_MAX, number + std::max<std::int32_t>(1, system->GetMultiRestCount()));
        if (CBarlineChunk* end = system->GetEndBarline())
            end->SetMeasureNumber(static_cast<std::int32_t>(number));
        // Systems before the starting point are not visited, so their stored indices must already
        // be right.
        system->SetIndex(static_cast<int>(k));
    }
}

void CSystemManager::SetMarked(bool marked)
{
    for (auto& system : m_systems)
        if (system)
            system->SetCopyMark(marked);
    for (auto& staff : m_staves)
        if (staff)
            staff->SetCopyMark(marked);
}

bool CSystemManager::MarkFromSelection()
{
    bool any = false;
    // The result is not tested before the call, so marking goes on after the first hit.
    for (auto& system : m_systems)
        if (system && system->MarkCopyFromSelection())
            any = true;
    for (auto& staff : m_staves)
        if (staff && staff->MarkCopyFromSelection())
            any = true;
    return any;
}

void CSystemManager::Collect(std::vector<CScoreObject*>& objects)
{
    for (auto& system : m_systems) {
        if (!system)
            continue;
        system->Collect(objects);
        // Taking only end barlines here lists a shared barline once: three systems give three
        // ends, and the first start barline, which ends no system, is added last.
        if (CBarlineChunk* end = system->GetEndBarline())
            end->Collect(objects);
    }
    for (auto& staff : m_staves)
        if (staff)
            staff->Collect(objects);
    if (CSystem* first = GetFirstSystem())
        if (CBarlineChunk* start = first->GetStartBarline())
            start->Collect(objects);
}

} // namespace jx
