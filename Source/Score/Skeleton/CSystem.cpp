/*
 * Keeps one measure column tied to the objects around it: it owns its measures, while staves,
 * barlines and the time signature are reached through plain pointers that must be updated on both
 * sides. A measure therefore sits in a slot here and in an entry of its staff's list, and the
 * attach and remove methods change the two together, whereas TakeMeasure and PutMeasure handle the
 * slot alone. A barline is shared with the neighbouring column and deleted by whichever column
 * lets go of it last. Neighbours are found through the barlines first and through the manager's
 * list otherwise.
 */
#include "Skeleton/CSystem.h"

#include "Items/CTimeSignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace jx {

// The slots start out null, so code that walks them has to test each one.
CSystem::CSystem(ScoreId id, std::size_t staffCount, CSystemManager* manager, int index)
    : CScoreObject(kTag, id), m_nIndex(index), m_pManager(manager)
{
    m_measures.resize(staffCount);
}

CSystem::~CSystem()
{
    // The time signature deletes itself when this was its last system.
    if (CTimeSignatureChunk* timeSignature = std::exchange(m_pTimeSignature, nullptr))
        timeSignature->ForgetSystem(*this);
    // No list is passed, so a barline deleted here leaves no record of its identities.
    ClearBarline(true, nullptr);
    ClearBarline(false, nullptr);
    // Measures go first to last; each takes itself out of its staff.
    for (auto& measure : m_measures)
        measure.reset();
}

void CSystem::InitWithMeasures(CSystemManager* manager, int index, std::int32_t width)
{
    m_pManager = manager;
    m_nIndex = index;
    SetWidth(width);
    m_measures.clear();
    // Without a manager the column ends up with no slots at all.
    if (!manager)
        return;
    for (std::size_t s = 0; s < manager->GetStaffCount(); ++s) {
        auto measure = std::make_unique<CMeasure>(manager->NextId());
        measure->SetSystemAndShown(this, true);
        CStaff* staff = manager->GetStaff(static_cast<int>(s));
        measure->SetStaff(staff);
        // The staff gets a plain pointer; ownership goes to the slot on the next line.
        staff->InsertMeasure(static_cast<std::size_t>(index), measure.get());
        m_measures.push_back(std::move(measure));
    }
}

void CSystem::InitWithFirstMeasure(CSystemManager* manager, ScoreId measureId, std::int32_t width)
{
    m_pManager = manager;
    m_nIndex = 0;
    SetWidth(width);
    // A null manager is accepted: the measure is still made and owned, but belongs to no staff.
    CStaff* staff = manager ? manager->GetStaff(0) : nullptr;
    auto measure = std::make_unique<CMeasure>(measureId);
    measure->SetSystemAndShown(this, true);
    measure->SetStaff(staff);
    if (staff)
        staff->InsertMeasure(0, measure.get());
    m_measures.clear();
    m_measures.push_back(std::move(measure));
}

CPart* CSystem::GetPart() const
{
    return m_pManager ? m_pManager->GetPart() : nullptr;
}

// Searches the manager's list on each call instead of using the stored m_nIndex, which may differ
// from the actual position.
int CSystem::GetIndex() const
{
    return m_pManager ? m_pManager->GetSystemIndex(this) : kNotFound;
}

bool CSystem::IsFirst() const
{
    return m_pManager && m_pManager->GetFirstSystem() == this;
}

CSystem* CSystem::GetNextSystem() const
{
    // An end barline decides the answer even when its right side is null; the manager's list is
    // asked only when there is no barline.
    if (m_pEndBarline)
        return m_pEndBarline->GetRight();
    if (!m_pManager)
        return nullptr;
    const int index = GetIndex();
    return index == kNotFound ? nullptr : m_pManager->GetSystem(static_cast<std::size_t>(index) + 1);
}

CSystem* CSystem::GetPreviousSystem() const
{
    if (m_pStartBarline)
        return m_pStartBarline->GetLeft();
    if (!m_pManager)
        return nullptr;
    const int index = GetIndex();
    // Index 0 is caught before the subtraction, which would wrap around in the unsigned type.
    return index == kNotFound || index == 0 ? nullptr : m_pManager->GetSystem(static_cast<std::size_t>(index) - 1);
}

std::int32_t CSystem::GetNumber() const
{
    return m_pStartBarline ? m_pStartBarline->GetMeasureNumber() : 0;
}

void CSystem::SetWidth(std::int32_t width)
{
    // Zero and negative widths become 1. The display width is reset as well, so a scaling applied
    // earlier is lost.
    m_nWidth = std::max<std::int32_t>(1, width);
    m_nDisplayWidth = m_nWidth;
}

std::int32_t CSystem::GetParam(int number) const
{
    // The range test also guards the array: only numbers 0 to 4 have an element in m_params.
    if (number >= systemParamLineSpacing && number <= systemParamTopOffset)
        return m_params[number];
    if (number == systemParamMeterPlayback)
        return m_bMeterPlayback ? 1 : 0;
    return 0;
}

void CSystem::SetParam(int number, std::int32_t value)
{
    if (number >= systemParamLineSpacing && number <= systemParamTopOffset)
        m_params[number] = value;
    else if (number == systemParamMeterPlayback) {
        m_bMeterPlayback = value != 0;
        // The linked MIDI system keeps its own flag, so it has to be told after the member has
        // changed.
        UpdateMidiMeterFlag();
    }
}

std::int32_t CSystem::GetChainWidth() const
{
    // Walked, not recursed: a long run of joined columns stays cheap, and a
    // damaged chain that comes back to a column ends there.
    std::int64_t total = 0;
    const CSystem* system = this;
    std::vector<const CSystem*> seen;
    while (system && std::find(seen.begin(), seen.end(), system) == seen.end()) {
        seen.push_back(system);
        // The sum is made in 64 bits and capped before it is narrowed, so a very long chain gives
        // INT32_MAX instead of overflowing. Three columns of 10668 joined by two barlines of break
        // mode 2 give 32004.
        total = std::min<std::int64_t>(INT32_MAX, total + system->m_nWidth);
        const CBarlineChunk* end = system->m_pEndBarline;
        system = end && end->GetBreakMode() == 2 ? end->GetRight() : nullptr;
    }
    return static_cast<std::int32_t>(total);
}

bool CSystem::StartsNewPage() const
{
    return m_pStartBarline && m_pStartBarline->GetBreakMode() == 1;
}

bool CSystem::KeepsWithPrevious() const
{
    return m_pStartBarline && m_pStartBarline->GetBreakMode() == 2;
}

void CSystem::SetBarline(bool start, CBarlineChunk* barline, CScoreRemovedList* removed)
{
    CBarlineChunk*& slot = start ? m_pStartBarline : m_pEndBarline;
    // Setting the same barline again must not clear it first: it could lose its last column and be
    // deleted just before being stored.
    if (slot != barline)
        ClearBarline(start, removed);
    slot = barline;
    if (!barline)
        return;
    if (start)
        barline->m_pRight = this;
    else
        barline->m_pLeft = this;
}

void CSystem::ClearBarline(bool start, CScoreRemovedList* removed)
{
    CBarlineChunk*& slot = start ? m_pStartBarline : m_pEndBarline;
    CBarlineChunk* const barline = slot;
    // The slot is emptied first, so the column no longer points to the barline when it is deleted
    // below.
    slot = nullptr;
    if (!barline)
        return;
    barline->ForgetColumn(*this, start);
    // A barline still held by the neighbouring column survives; only its link to this column is
    // gone.
    if (!barline->IsDetached())
        return;
    // The identities have to be read before the delete.
    if (removed)
        barline->AppendIdentities(*removed);
    delete barline;
}

void CSystem::ForgetBarline(bool start)
{
    (start ? m_pStartBarline : m_pEndBarline) = nullptr;
}

// Null means either an index past the slots or an empty slot; callers can't tell which.
CMeasure* CSystem::GetMeasure(std::size_t staffIndex) const
{
    return staffIndex < m_measures.size() ? m_measures[staffIndex].get() : nullptr;
}

CStaff* CSystem::GetStaffOfSlot(std::size_t index) const
{
    const CMeasure* measure = GetMeasure(index);
    return measure ? measure->GetStaff() : nullptr;
}

// Compares addresses, not ids, and reports a miss as -1, unlike GetIndex, which uses kNotFound.
int CSystem::GetSlotOf(const CMeasure& measure) const
{
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        if (m_measures[i].get() == &measure)
            return static_cast<int>(i);
    return -1;
}

CMeasure* CSystem::FindMeasureById(ScoreId id) const
{
    for (const auto& measure : m_measures)
        if (measure && measure->GetObjectId() == id)
            return measure.get();
    return nullptr;
}

CMeasure* CSystem::FindFirstVisibleMeasure() const
{
    for (const auto& measure : m_measures)
        if (measure && measure->IsShown())
            return measure.get();
    return nullptr;
}

CMeasure* CSystem::FindLastVisibleMeasure() const
{
    for (auto it = m_measures.rbegin(); it != m_measures.rend(); ++it)
        if (*it && (*it)->IsShown())
            return it->get();
    return nullptr;
}

bool CSystem::NoMeasureVisible() const
{
    return FindFirstVisibleMeasure() == nullptr;
}

CMeasure* CSystem::GetRegularMeasure(int n) const
{
    for (const auto& measure : m_measures) {
        if (!measure || !measure->GetStaff() || !measure->GetStaff()->IsRegular())
            continue;
        // Only measures of regular staves count down n. With regular, ossia and regular staves, n
        // = 1 passes slot 0, skips slot 1 and returns slot 2. A negative n finds nothing.
        if (n-- == 0)
            return measure.get();
    }
    return nullptr;
}

CMeasure* CSystem::AttachMeasure(std::unique_ptr<CMeasure> measure, CStaff& staff)
{
    const int staffIndex = staff.GetIndex();
    const int systemIndex = GetIndex();
    // On each early return the unique_ptr deletes the measure passed in, so the caller must not
    // keep a pointer to it.
    if (!measure || staffIndex == CStaff::kNotFound || systemIndex == kNotFound)
        return nullptr;
    const auto slot = static_cast<std::size_t>(staffIndex);
    const auto entry = static_cast<std::size_t>(systemIndex);
    if (GetMeasure(slot) || staff.GetMeasure(entry))
        return nullptr;
    // The plain pointer is kept because the measure is moved into its slot before the staff and
    // the caller receive it.
    CMeasure* const attached = measure.get();
    attached->SetStaff(&staff);
    attached->SetShown(false);
    PutMeasure(slot, std::move(measure));
    staff.PutMeasure(entry, attached);
    return attached;
}

void CSystem::RemoveMeasure(CMeasure& measure, CScoreRemovedList* removed)
{
    const int slot = GetSlotOf(measure);
    if (slot < 0)
        return;
    if (CStaff* staff = measure.GetStaff())
        staff->ForgetMeasure(measure);
    // The identities are gathered while the measure still exists; the reset below destroys it and
    // leaves the caller's reference dangling.
    if (removed)
        measure.AppendWithChunks(*removed);
    m_measures[static_cast<std::size_t>(slot)].reset();
}

// Only the slot is emptied: the staff's entry and the measure's own links still stand, so the
// caller must settle them.
std::unique_ptr<CMeasure> CSystem::TakeMeasure(std::size_t index)
{
    if (index >= m_measures.size())
        return nullptr;
    return std::move(m_measures[index]);
}

void CSystem::PutMeasure(std::size_t index, std::unique_ptr<CMeasure> measure)
{
    // Slots in between stay empty: with two slots, index 4 makes five, and 2 and 3 are null.
    if (index >= m_measures.size())
        m_measures.resize(index + 1);
    if (measure)
        measure->SetSystem(this);
    // A null measure empties the slot. The staff's list is not touched here; AttachMeasure does
    // that itself.
    m_measures[index] = std::move(measure);
}

void CSystem::RemapMeasuresToStaves()
{
    if (!m_pManager)
        return;
    // A second list lets measures trade places without overwriting each other: if staves 0 and 1
    // were swapped, slot 0 moves to 1 and slot 1 to 0.
    std::vector<std::unique_ptr<CMeasure>> remapped(m_pManager->GetStaffCount());
    for (auto& measure : m_measures) {
        if (!measure)
            continue;
        const CStaff* staff = measure->GetStaff();
        const int index = staff ? m_pManager->GetStaffIndex(staff) : CStaff::kNotFound;
        // When two measures name the same staff, the one in the lower slot wins and the other is
        // deleted with the old list.
        if (index != CStaff::kNotFound && !remapped[static_cast<std::size_t>(index)])
            remapped[static_cast<std::size_t>(index)] = std::move(measure);
    }
    // Whatever found no slot of its own belongs to no staff of the part.
    m_measures = std::move(remapped);
}

std::size_t CSystem::CreateMissingMeasures()
{
    if (!m_pManager)
        return m_measures.size();
    const std::size_t staves = m_pManager->GetStaffCount();
    // Filled slots are left alone. The new measures come from AttachMeasure and are therefore
    // hidden, unlike those of InitWithMeasures.
    for (std::size_t s = 0; s < staves; ++s)
        if (!GetMeasure(s))
            AttachMeasure(std::make_unique<CMeasure>(m_pManager->NextId()), *m_pManager->GetStaff(static_cast<int>(s)));
    return staves;
}

void CSystem::SetCopyMark(bool marked)
{
    CScoreObject::SetCopyMark(marked);
    for (auto& measure : m_measures)
        if (measure)
            measure->SetCopyMark(marked);
    if (m_pTimeSignature)
        m_pTimeSignature->SetCopyMark(marked);
}

bool CSystem::MarkCopyFromSelection()
{
    bool marked = false;
    // The loop doesn't stop at the first hit, because the call also sets the marks inside each
    // measure.
    for (auto& measure : m_measures)
        if (measure && measure->MarkCopyFromSelection())
            marked = true;
    if (m_pTimeSignature && m_pTimeSignature->MarkCopyFromSelection())
        marked = true;
    // The base class version is called on purpose: the column's own SetCopyMark would pass the
    // mark on to every measure, selected or not.
    CScoreObject::SetCopyMark(marked);
    return marked;
}

void CSystem::Collect(std::vector<CScoreObject*>& objects)
{
    for (auto& measure : m_measures) {
        if (!measure)
            continue;
        measure->Collect(objects);
        objects.push_back(measure.get());
    }
    // A time signature can cover several columns; adding it only where it starts keeps it from
    // being collected repeatedly.
    if (TimeSignatureStartsHere())
        objects.push_back(m_pTimeSignature);
    objects.push_back(this);
}

// Lists only what the column owns; the barlines and the time signature, which other columns may
// still use, are left out.
void CSystem::AppendWithMeasures(CScoreRemovedList& removed) const
{
    for (const auto& measure : m_measures)
        if (measure)
            measure->AppendWithChunks(removed);
    removed.push_back(this);
}

} // namespace jx
