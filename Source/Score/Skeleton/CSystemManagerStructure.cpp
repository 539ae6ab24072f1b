// Creating and removing the systems and staves of a part, directly: loading,
// importing, recognition and the undo steps themselves come here.
#include "Skeleton/CSystemManager.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CMidiChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

namespace jx {

// An index past the end means append: with 4 systems, index 9 gives 4, and index 2 stays 2. The
// insertions below can therefore be called with any large index.
std::size_t CSystemManager::InsertionPoint(std::size_t index) const
{
    return index < m_systems.size() ? index : m_systems.size();
}

namespace {
// A column put in after others comes under the time signature in force there.
void JoinPreviousTimeSignature(CSystem& system)
{
    // Both insertions call this last, once the new system stands in the list, has its barlines and
    // has been renumbered. A system with nothing before it, or whose predecessor has no time
    // signature, is left without one here.
    CSystem* previous = system.GetPreviousSystem();
    if (CTimeSignatureChunk* meter = previous ? previous->GetTimeSignature() : nullptr)
        meter->AddSystem(system, true);
}
// The track-name items belong to the staves, not to the measures: after two
// measures changed staves each takes the other's.
CMeasureChunk* SwapMeasuresTrackName(const CMeasure& measure)
{
    // The first track name in the measure wins; the cast comes first because only meta events have
    // a type to compare.
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* meta = dynamic_cast<CMetaEvChunk*>(measure.GetChunk(i)); meta && meta->GetType() == kMidiMetaTrackName)
            return meta;
    return nullptr;
}

// Both names are taken out before either is put in, so neither measure holds two at any moment. If
// only one measure has a name, it crosses over and the other measure ends up without one.
void SwapMeasuresKeepTrackNames(CMeasure& first, CMeasure& second)
{
    CMeasureChunk* firstName = SwapMeasuresTrackName(first);
    CMeasureChunk* secondName = SwapMeasuresTrackName(second);
    std::unique_ptr<CMeasureChunk> fromFirst = firstName ? first.RemoveChunk(*firstName, false, nullptr) : nullptr;
    std::unique_ptr<CMeasureChunk> fromSecond = secondName ? second.RemoveChunk(*secondName, false, nullptr) : nullptr;
    if (fromFirst)
        second.InsertChunk(std::move(fromFirst));
    if (fromSecond)
        first.InsertChunk(std::move(fromSecond));
}

} // namespace

// Puts in a column that takes over one neighbouring barline and brings one new barline of its own.
// The result is null, with nothing changed, when there is no system yet or a neighbour lacks the
// barline to be shared.
CSystem* CSystemManager::InsertSystem(ScoreId systemId, ScoreId barlineId, std::size_t index, bool barlineBefore)
{
    // Without a system there is no barline to share: a new part's first
    // system comes from InsertNewSystem or AddFirstSystem.
    if (m_systems.empty())
        return nullptr;
    const std::size_t p = InsertionPoint(index);
    // The neighbours hand on their barlines: a part still being loaded,
    // whose columns lack them, is left alone.
    const CSystem* const before = p > 0 ? m_systems[p - 1].get() : nullptr;
    const CSystem* const after = p < m_systems.size() ? m_systems[p].get() : nullptr;
    // All refusals come before the list or the staves are touched, so a null result needs no
    // undoing.
    if ((p > 0 && (!before || !before->GetEndBarline())) || (after && !after->GetStartBarline())
        || (p < m_systems.size() && !after))
        return nullptr;
    auto owned = std::make_unique<CSystem>(systemId, m_staves.size(), this, -1);
    CSystem* const system = owned.get();
    m_systems.insert(m_systems.begin() + static_cast<std::ptrdiff_t>(p), std::move(owned));
    IndexSystemId(*system);
    // Each staff opens an empty place at the same position, which keeps staff positions and system
    // positions in step.
    for (auto& staff : m_staves)
        staff->InsertMeasure(p, nullptr);

    auto* const barline = new CBarlineChunk(barlineId, m_pPart, barlineSingle);
    // Looked up again because the insertion has shifted the places: what stood at p is now at p +
    // 1.
    CSystem* const prev = p > 0 ? m_systems[p - 1].get() : nullptr;
    CSystem* const next = p + 1 < m_systems.size() ? m_systems[p + 1].get() : nullptr;
    // Take A and B with X put between them. With barlineBefore the old barline becomes X's end and
    // stays B's start, while the new one becomes X's start and A's end. Otherwise the old one
    // becomes X's start and the new one X's end and B's start. At place 0 there is no earlier
    // system to take a barline from, so the first way is the only one.
    if (p == 0 || barlineBefore) {
        // The barline that stood at the insertion point ends the new system;
        // the new one starts it.
        CBarlineChunk* const old = next ? next->GetStartBarline() : prev->GetEndBarline();
        old->AttachColumn(*system, false);
        barline->AttachColumn(*system, true);
        if (prev)
            barline->AttachColumn(*prev, false);
    } else {
        prev->GetEndBarline()->AttachColumn(*system, true);
        barline->AttachColumn(*system, false);
        if (next)
            barline->AttachColumn(*next, true);
    }
    // The systems before the one before keep their barlines and numbers.
    Renumber(p > 0 ? p - 1 : 0);
    JoinPreviousTimeSignature(*system);
    return system;
}

// Unlike InsertSystem this also works on an empty list and beside columns without barlines, since
// it makes whatever barline is missing. The system starts with no manager and no slots;
// InitWithMeasures gives it the manager, its place and its width.
CSystem* CSystemManager::InsertNewSystem(std::size_t index, std::int32_t width, std::int32_t barlineKind)
{
    const std::size_t p = InsertionPoint(index);
    auto owned = std::make_unique<CSystem>(NextId(), 0, nullptr, -1);
    CSystem* const system = owned.get();
    m_systems.insert(m_systems.begin() + static_cast<std::ptrdiff_t>(p), std::move(owned));
    IndexSystemId(*system);
    system->InitWithMeasures(this, static_cast<int>(p), width);

    CSystem* const prev = p > 0 ? m_systems[p - 1].get() : nullptr;
    CSystem* const next = p + 1 < m_systems.size() ? m_systems[p + 1].get() : nullptr;
    // The previous column's end barline is shared if there is one, so barlineKind shapes the start
    // only when a new barline has to be made. The end barline is always new.
    if (prev && prev->GetEndBarline())
        prev->GetEndBarline()->AttachColumn(*system, true);
    else
        (new CBarlineChunk(NextId(), m_pPart, barlineKind))->AttachColumn(*system, true);
    auto* const end = new CBarlineChunk(NextId(), m_pPart, barlineKind);
    end->AttachColumn(*system, false);
    // The following column now starts at the new end barline, because its former start barline has
    // become the start of the inserted system.
    if (next)
        end->AttachColumn(*next, true);
    Renumber(p > 0 ? p - 1 : 0);
    JoinPreviousTimeSignature(*system);
    return system;
}

// Takes the system out and hands it to the caller, who then owns it; null means that it is not in
// this manager. Of its two barlines one goes and the other closes the gap. With X between A and B,
// dropping the start makes X's end barline the end of A; dropping the end makes X's start barline
// the start of B.
std::unique_ptr<CSystem> CSystemManager::RemoveSystem(CSystem& system, bool dropStartBarline,
                                                      CScoreRemovedList* removed)
{
    const int k = GetSystemIndex(&system);
    if (k == kNotFound)
        return nullptr;
    // Both neighbours are fetched while the system still has its place in the list.
    CSystem* const prev = system.GetPreviousSystem();
    CSystem* const next = system.GetNextSystem();
    if (dropStartBarline) {
        if (CBarlineChunk* start = system.GetStartBarline()) {
            if (prev)
                start->DetachColumn(*prev, removed);
            start->DetachColumn(system, removed);
        }
        if (prev && system.GetEndBarline())
            system.GetEndBarline()->AttachColumn(*prev, false);
        // The surviving barline now belongs to the neighbours, so the system that leaves has to
        // let go of it.
        system.ClearBarline(false, removed);
    } else {
        if (CBarlineChunk* end = system.GetEndBarline()) {
            if (next)
                end->DetachColumn(*next, removed);
            end->DetachColumn(system, removed);
        }
        if (next && system.GetStartBarline())
            system.GetStartBarline()->AttachColumn(*next, true);
        system.ClearBarline(true, removed);
    }

    const auto at = static_cast<std::size_t>(k);
    // Only the pointer is moved out here; the emptied entry stays until the erase, so position k
    // still means the same column for the staves.
    std::unique_ptr<CSystem> taken = std::move(m_systems[at]);
    // The measures leave their staves on both sides: a staff deleted while
    // the caller still holds the system must not be reached from them.
    for (auto& staff : m_staves)
        if (CMeasure* measure = staff->TakeMeasure(at, false); measure && measure->GetStaff() == staff.get())
            measure->SetStaff(nullptr);
    m_systems.erase(m_systems.begin() + k);
    // While the id index is not valid there is no entry worth removing from it.
    if (m_bSystemIdsValid)
        m_systemsById.erase(taken->GetObjectId());
    // Numbering restarts one place before the gap: after system 3 is removed, from 2; after system
    // 0, from 0.
    Renumber(k > 0 ? static_cast<std::size_t>(k) - 1 : 0);
    taken->SetIndex(-1);
    if (CScoreDocumentCore* document = GetDocument())
        document->GetMidiLink().RemovePartner(*taken);
    return taken;
}

// The removed list is filled while the system is still alive. The system is destroyed on return,
// so the caller's reference must not be used afterwards.
void CSystemManager::DeleteSystem(CSystem& system, bool dropStartBarline, CScoreRemovedList* removed)
{
    std::unique_ptr<CSystem> taken = RemoveSystem(system, dropStartBarline, removed);
    if (taken && removed)
        taken->AppendWithMeasures(*removed);
}

// Exchanges two measures, within one staff or across staves and columns. False means an unknown
// staff or system or an empty slot, and is returned before anything has moved.
bool CSystemManager::SwapMeasures(CStaff& staff, int systemIndex, CStaff& otherStaff, int otherSystemIndex)
{
    const int staffIndex = GetStaffIndex(&staff);
    const int otherStaffIndex = GetStaffIndex(&otherStaff);
    CSystem* system = systemIndex >= 0 ? GetSystem(static_cast<std::size_t>(systemIndex)) : nullptr;
    CSystem* other = otherSystemIndex >= 0 ? GetSystem(static_cast<std::size_t>(otherSystemIndex)) : nullptr;
    if (staffIndex == kNotFound || otherStaffIndex == kNotFound || !system || !other)
        return false;
    const auto slot = static_cast<std::size_t>(staffIndex);
    const auto otherSlot = static_cast<std::size_t>(otherStaffIndex);
    if (!system->GetMeasure(slot) || !other->GetMeasure(otherSlot))
        return false;
    // Without this exit the second TakeMeasure would reach for a place that the first had just
    // emptied.
    if (system == other && slot == otherSlot)
        return true;
    std::unique_ptr<CMeasure> first = system->TakeMeasure(slot);
    std::unique_ptr<CMeasure> second = other->TakeMeasure(otherSlot);
    first->SetStaff(&otherStaff);
    second->SetStaff(&staff);
    // The systems own the measures and the staves only point to them, so the staves get their
    // pointers before ownership is moved on.
    staff.PutMeasure(static_cast<std::size_t>(systemIndex), second.get());
    otherStaff.PutMeasure(static_cast<std::size_t>(otherSystemIndex), first.get());
    // The references are taken now because the moves below leave both unique pointers empty, while
    // the measures themselves stay where they are in memory.
    CMeasure& movedDown = *first;
    CMeasure& movedUp = *second;
    system->PutMeasure(slot, std::move(second));
    other->PutMeasure(otherSlot, std::move(first));
    SwapMeasuresKeepTrackNames(movedDown, movedUp);
    // The MIDI tracks follow only between regular staves: an ossia staff
    // plays nothing.
    movedDown.ExchangeKeySignatureWith(movedUp);
    if (staff.IsRegular() && otherStaff.IsRegular()) {
        if (CScoreDocumentCore* document = GetDocument())
            document->GetMidiLink().ExchangeMeasures(movedDown, movedUp);
        // Clefs travel inside their measures: the clef in force changes
        // along both staves from the exchanged places on.
        staff.PropagateClefs();
        // Within a single staff one pass already covers both places.
        if (&otherStaff != &staff)
            otherStaff.PropagateClefs();
    }
    return true;
}

// Without an id the staff gets a fresh one, and an index past the end appends. Init is given the
// number of systems, so the staff knows how many columns it spans.
CStaff* CSystemManager::InsertStaff(ScoreId id, std::int32_t ossiaKind, std::size_t index)
{
    if (id == kNoScoreId)
        id = NextId();
    const std::size_t p = index < m_staves.size() ? index : m_staves.size();
    auto owned = std::make_unique<CStaff>(id);
    CStaff* const staff = owned.get();
    m_staves.insert(m_staves.begin() + static_cast<std::ptrdiff_t>(p), std::move(owned));
    staff->Init(this, static_cast<int>(p), m_systems.size());
    staff->SetOssiaKind(ossiaKind);
    // Staves behind the new one have moved by one place, so their indexes are corrected before the
    // systems arrange their measures by staff. RemoveStaff keeps the same order.
    ReindexStaves();
    RemapAllSystems();
    return staff;
}

// The MIDI link is cut while the staff still exists; the erase then destroys it, and the caller's
// reference with it. A staff of another manager is left alone.
void CSystemManager::RemoveStaff(CStaff& staff)
{
    const int index = GetStaffIndex(&staff);
    if (index == kNotFound)
        return;
    if (CScoreDocumentCore* document = GetDocument())
        document->GetMidiLink().RemovePartner(staff);
    m_staves.erase(m_staves.begin() + index);
    ReindexStaves();
    RemapAllSystems();
}

// An empty entry is skipped but still counts as a place: when staff 1 of three goes, the former
// staff 2 becomes 1.
void CSystemManager::ReindexStaves()
{
    for (std::size_t i = 0; i < m_staves.size(); ++i)
        if (m_staves[i])
            m_staves[i]->SetIndex(static_cast<int>(i));
}

void CSystemManager::RemapAllSystems()
{
    for (auto& system : m_systems)
        if (system)
            system->RemapMeasuresToStaves();
}

} // namespace jx
