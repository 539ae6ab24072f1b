// A MIDI part's chain of measure columns: lookups, insertion and removal,
// and the columns made on demand for a tick or a range.
#include "CMidiPart.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiThread.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

constexpr UINT kStepInsertBarline = 44012;
constexpr UINT kStepAddMidiSystem = 44174;

} // namespace

CMidiSystem* CMidiPart::GetSystem(int index) const
{
    if (index < 0 || index >= m_nSystemCount)
        return nullptr;
    return m_systemsInOrder[static_cast<std::size_t>(index)];
}

// The index answers first and the chain is walked only on a miss. For id 0, which InsertSystem
// does not index, the walk gives the first column that carries it.
CMidiSystem* CMidiPart::FindSystemById(MidiId id) const
{
    if (const auto found = m_systemsById.find(id); found != m_systemsById.end())
        return found->second;
    // Not indexed: columns made without an owner share id 0.
    for (CMidiSystem* system = m_pFirstSystem; system; system = system->GetNext())
        if (system->GetId() == id)
            return system;
    return nullptr;
}

int CMidiPart::GetSystemIndex(const CMidiSystem* system) const
{
    return system && system->GetPart() == this ? system->GetIndex() : -1;
}

// Finds the last column whose start plus offset is not after the tick. With starts 0, 1920 and
// 3840 and no offset, tick 2000 gives the column at 1920 and tick 9000 the last one; a tick before
// the first column gives null.
CMidiSystem* CMidiPart::FindSystem(std::int64_t tick, int offset) const
{
    // Starts only grow along the chain, so the walk may begin anywhere: at
    // the column found last (edits go through a piece in order) or else at
    // the nearer end.
    CMidiSystem* system = m_pFoundSystem;
    if (!system)
        system = m_pLastSystem && m_pFirstSystem
                         && tick - m_pFirstSystem->GetStart() > m_pLastSystem->GetStart() - tick
                     ? m_pLastSystem
                     : m_pFirstSystem;
    if (!system)
        return nullptr;
    if (system->GetStart() + offset <= tick) {
        while (system->GetNext() && system->GetNext()->GetStart() + offset <= tick)
            system = system->GetNext();
    } else {
        while (system && system->GetStart() + offset > tick)
            system = system->GetPrev();
    }
    // A null result is not remembered, so the next search still begins at the column found before.
    if (system)
        m_pFoundSystem = system;
    return system;
}

// Unlike FindSystem, a search with a hint does not return null: a tick before the first column
// stays on that column. It leaves m_pFoundSystem alone.
CMidiSystem* CMidiPart::FindSystemFrom(CMidiSystem* hint, std::int64_t tick, int offset) const
{
    if (!hint)
        return FindSystem(tick, offset);
    CMidiSystem* system = hint;
    while (system->GetNext() && tick >= system->GetNext()->GetStart() + offset)
        system = system->GetNext();
    // Walk back only if the forward walk did not move.
    if (system == hint)
        while (system->GetPrev() && tick < system->GetPrev()->GetEndTime() + offset)
            system = system->GetPrev();
    return system;
}

// A column can count for several measures, so the result may exceed the column's index. With
// columns of 1, 4 and 1 measures the third gives 5, and GetLastSystemMeasureNumber then gives 6.
int CMidiPart::GetSystemFirstMeasure(const CMidiSystem* system) const
{
    if (!system || system->GetPart() != this)
        return -1;
    int measures = 0;
    for (const CMidiSystem* s = m_pFirstSystem; s && s != system; s = s->GetNext())
        measures += s->GetMeasureCount();
    return measures;
}

int CMidiPart::GetLastSystemMeasureNumber() const
{
    return m_pLastSystem ? GetSystemFirstMeasure(m_pLastSystem) + 1 : 0;
}

// Numbering goes on from the predecessor's index, so the links must be in place and the columns
// before this one numbered correctly. Null changes nothing.
void CMidiPart::RenumberSystems(CMidiSystem* from)
{
    int index = from && from->GetPrev() ? from->GetPrev()->GetIndex() + 1 : 0;
    for (CMidiSystem* system = from; system; system = system->GetNext())
        system->SetIndex(index++);
}

void CMidiPart::RecalcAllStarts()
{
    if (m_pFirstSystem)
        m_pFirstSystem->RecalcStarts();
}

// An index outside the chain, negative ones included, appends. The ordered vector, the links, the
// count and the indices all describe the same order, so they must change together.
CMidiSystem* CMidiPart::InsertSystem(MidiId id, int index, bool createMeasures)
{
    AssertMidiThread();
    StopPlayback();
    auto* system = new CMidiSystem(id, this);
    // Appending needs no walk of the chain.
    CMidiSystem* const before = index >= 0 && index < m_nSystemCount ? GetSystem(index) : nullptr;
    CMidiSystem* const after = before ? before->GetPrev() : m_pLastSystem;
    // The position comes from the old index and the old count, so this has to run before the count
    // is raised and the columns are renumbered.
    m_systemsInOrder.insert(m_systemsInOrder.begin() + (before ? before->GetIndex() : m_nSystemCount), system);
    system->SetLinks(after, before);
    if (after)
        after->SetLinks(after->GetPrev(), system);
    else
        m_pFirstSystem = system;
    if (before)
        before->SetLinks(system, before->GetNext());
    else
        m_pLastSystem = system;
    ++m_nSystemCount;
    // Should an id occur twice, emplace keeps the column indexed first; RemoveSystem allows for
    // that.
    if (id != 0)
        m_systemsById.emplace(id, system);
    RenumberSystems(system);
    // The column goes on in the meter of the one before it, its four values
    // as that one has them: a column of its own default would hand that on
    // to the columns after it, and undoing the insertion would leave them so.
    if (after)
        system->SetMeter(after->GetTimeSignature());
    system->RecalcStarts();

    // Staff tracks of a score part receive their measures from the score.
    const bool scorePart = GetScorePart() != nullptr;
    const int at = system->GetIndex();
    // A track gets a measure here if the caller asks for measures, or if the part has a score part
    // but the track has no partner in it.
    for (CMidiTrack* track : m_tracks) {
        if (!createMeasures && !(scorePart && !track->GetScorePartner()))
            continue;
        auto* measure = new CMidiMeasure(m_pOwner ? m_pOwner->NewObjectId() : 0);
        if (!track->InsertMeasure(at, measure, system))
            track->AppendMeasure(measure, system);
    }
    return system;
}

CMidiSystem* CMidiPart::AppendSystem(bool createMeasures)
{
    return InsertSystem(m_pOwner ? m_pOwner->NewObjectId() : 0, m_nSystemCount, createMeasures);
}

// Takes the column out of the chain, the vector and the id index but does not delete it. Unless
// removeAll is set, only measures without a score partner are removed, and those only in a part
// that has a score part.
void CMidiPart::RemoveSystem(CMidiSystem* system, bool removeAll)
{
    AssertMidiThread();
    if (!system || system->GetPart() != this)
        return;
    StopPlayback();
    CMidiSystem* const prev = system->GetPrev();
    CMidiSystem* const next = system->GetNext();
    if (prev)
        prev->SetLinks(prev->GetPrev(), next);
    else
        m_pFirstSystem = next;
    if (next)
        next->SetLinks(prev, next->GetNext());
    else
        m_pLastSystem = prev;
    system->SetLinks(nullptr, nullptr);
    // The erase relies on the column's index, so it must come before the renumbering and before
    // the index becomes -1.
    m_systemsInOrder.erase(m_systemsInOrder.begin() + system->GetIndex());
    // FindSystem starts at this pointer, and a detached column has no links to walk.
    if (m_pFoundSystem == system)
        m_pFoundSystem = nullptr;
    // The entry may belong to another column with the same id, which has to stay findable.
    if (const auto indexed = m_systemsById.find(system->GetId());
        indexed != m_systemsById.end() && indexed->second == system)
        m_systemsById.erase(indexed);
    --m_nSystemCount;
    RenumberSystems(next);
    if (next)
        next->RecalcStarts();
    system->SetIndex(-1);

    const bool scorePart = GetScorePart() != nullptr;
    for (CMidiTrack* track : m_tracks) {
        CMidiMeasure* const measure = system->GetTrackMeasure(*track);
        if (measure && (removeAll || (scorePart && !measure->GetScorePartner()))) {
            track->RemoveMeasure(measure, true);
            system->SetMeasure(track->GetIndex(), nullptr);
        }
    }
}

// Appends columns, without a transaction, until the part's end lies beyond the tick. With the end
// at 3840 and columns of 1920, tick 5000 needs one more and tick 5760 needs two, as the end itself
// is outside. A tick before every column gives the first.
CMidiSystem* CMidiPart::EnsureSystemAt(std::int64_t tick, int offset)
{
    while (!m_pLastSystem || tick >= GetEndTime() + offset) {
        const std::int64_t before = GetEndTime();
        const bool first = !m_pLastSystem;
        AppendSystem(true);
        // A column of no length would never reach the tick.
        if (!first && GetEndTime() <= before)
            break;
    }
    CMidiSystem* system = FindSystem(tick, offset);
    return system ? system : m_pFirstSystem;
}

// Same loop as EnsureSystemAt, but the columns are made through the transaction. In a part with a
// score part the score creates the system and its MIDI partner is the column added.
CMidiSystem* CMidiPart::GetOrAddSystemAt(CEditTransaction& transaction, std::int64_t tick, int offset)
{
    while (!m_pLastSystem || tick >= GetEndTime() + offset) {
        const std::int64_t before = GetEndTime();
        const bool first = !m_pLastSystem;
        CMidiSystem* added = nullptr;
        if (CPart* scorePart = GetScorePart()) {
            CSystemManager* manager = scorePart->GetSystemManager();
            if (manager) {
                transaction.Begin(kStepInsertBarline);
                CSystem* system = manager->CreateSystem(transaction, manager->GetSystemCount(), false);
                transaction.End();
                added = system ? dynamic_cast<CMidiSystem*>(system->GetMidiPartner()) : nullptr;
            }
        } else {
            added = InsertSystemWithUndo(transaction, m_nSystemCount);
        }
        // Also ends the loop when no column could be made, so the result may lie before the tick,
        // or be null in an empty part.
        if (!added || (!first && GetEndTime() <= before))
            break;
    }
    CMidiSystem* system = FindSystem(tick, offset);
    return system ? system : m_pFirstSystem;
}

// With a score part the insertion goes through the score's system manager and a negative index
// becomes 0. Otherwise the new column takes the meter of the one before it, inside the same step.
CMidiSystem* CMidiPart::InsertSystemWithUndo(CEditTransaction& transaction, int index)
{
    if (CPart* scorePart = GetScorePart()) {
        CSystemManager* manager = scorePart->GetSystemManager();
        if (!manager)
            return nullptr;
        CSystem* system = manager->CreateSystem(transaction, static_cast<std::size_t>(std::max(index, 0)), false);
        return system ? dynamic_cast<CMidiSystem*>(system->GetMidiPartner()) : nullptr;
    }
    transaction.Begin(kStepAddMidiSystem);
    const MidiId id = m_pOwner ? m_pOwner->NewObjectId() : 0;
    CMidiSystem* system = GetMidiEditOperations().InsertSystem(transaction, *this, id, index);
    if (system && system->GetPrev())
        system->SetTimeSignature(transaction, system->GetPrev()->GetTimeSignature());
    transaction.End();
    return system;
}

// Returns the first column of the range, or null if none could be had. For a range of one measure
// at tick 3840, a column at 0 with 8 measures of 1920 becomes a rest of 2, a single measure and a
// rest of 5.
CMidiSystem* CMidiPart::SplitSystemsForRange(CEditTransaction& transaction, std::int64_t tick, std::int64_t length)
{
    const std::int64_t end = tick + length;
    CMidiSystem* current = GetOrAddSystemAt(transaction, tick, 0);
    CMidiSystem* first = nullptr;
    while (current) {
        const std::int64_t measureLength = current->GetMeasureLength();
        bool ended = false;
        if (measureLength <= 0) {
            current->ClearMultiRest(transaction);
        } else {
            // Both counts are taken before the column is changed, because shortening its rest
            // would move its end. The divisions round down, so a part of a measure is not counted:
            // tick 4000 still gives 2 measures of 1920 before it.
            const std::int64_t columnEnd = current->GetStart() + current->GetLength();
            const std::int64_t before = tick > current->GetStart() ? (tick - current->GetStart()) / measureLength : 0;
            const std::int64_t after = end < columnEnd ? (columnEnd - end) / measureLength : 0;
            if (before > 0) {
                current->SetMultiRest(transaction, static_cast<int>(before));
                current = InsertSystemWithUndo(transaction, current->GetIndex() + 1);
                if (!current)
                    break;
            }
            current->ClearMultiRest(transaction);
            if (after > 0) {
                if (!first)
                    first = current;
                if (CMidiSystem* rest = InsertSystemWithUndo(transaction, current->GetIndex() + 1))
                    rest->SetMultiRest(transaction, static_cast<int>(after));
                ended = true;
            }
        }
        if (!first)
            first = current;
        if (ended || (end <= current->GetEndTime() && !current->HasMultiRest()))
            break;
        // A range that runs past the last column gets new columns at the end of the chain.
        CMidiSystem* next = current->GetNext();
        if (!next)
            next = InsertSystemWithUndo(transaction, m_nSystemCount);
        current = next;
    }
    return first;
}

} // namespace jx
