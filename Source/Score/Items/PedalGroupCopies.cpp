/*
 * Finds the staves grouped with a given one and keeps one copy of a pedal item in each of the
 * others. An update sorts the existing copies into kept and dropped, moves the kept ones to the
 * owner's position and then fills the staves still uncovered. The copies belong to their measures,
 * while the owner's list holds plain pointers, so list and measures must change together. Two
 * further helpers renew an item's controller events and move an item to a time.
 */
#include "Items/PedalGroupCopies.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/ITempoChange.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

// Walks outward from the staff, first back and then forward, so the middle one of three grouped
// staves A, B, C yields B, A, C.
std::vector<CStaff*> PedalGroupStaves(CStaff& staff)
{
    std::vector<CStaff*> staves{&staff};
    if (!(staff.GetBracketing() & kPedalGroupMember))
        return staves;
    if (!(staff.GetBracketing() & kPedalGroupFirst))
        for (CStaff* s = staff.GetPreviousStaff(); s && (s->GetBracketing() & kPedalGroupMember);
             s = s->GetPreviousStaff()) {
            staves.push_back(s);
            // The flagged staff is still taken before the walk stops, which keeps a directly
            // adjoining group out.
            if (s->GetBracketing() & kPedalGroupFirst)
                break;
        }
    if (!(staff.GetBracketing() & kPedalGroupLast))
        for (CStaff* s = staff.GetNextStaff(); s && (s->GetBracketing() & kPedalGroupMember); s = s->GetNextStaff()) {
            staves.push_back(s);
            if (s->GetBracketing() & kPedalGroupLast)
                break;
        }
    return staves;
}

void DeletePedalCopies(std::vector<CMeasureChunk*>& copies)
{
    std::vector<CMeasureChunk*> gone;
    // Emptying the caller's list before anything is removed means it never holds a pointer to a
    // deleted copy.
    gone.swap(copies);
    for (CMeasureChunk* copy : gone) {
        if (CMeasure* measure = copy->GetMeasure())
            measure->RemoveChunk(*copy, true, nullptr);
        else
            delete copy;
    }
}

void UpdatePedalCopies(CMeasureChunk& owner, std::vector<CMeasureChunk*>& copies,
                       const std::function<std::unique_ptr<CMeasureChunk>(ScoreId)>& makeCopy)
{
    CMeasure* measure = owner.GetMeasure();
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if (!staff) {
        DeletePedalCopies(copies);
        return;
    }
    const std::vector<CStaff*> group = PedalGroupStaves(*staff);
    const int systemIndex = measure->GetSystemIndex();
    std::vector<CMeasureChunk*> kept;
    std::vector<CMeasureChunk*> gone;
    for (CMeasureChunk* copy : copies) {
        CStaff* copyStaff = copy->GetStaff();
        const bool inGroup = copyStaff && copyStaff != staff &&
                             std::find(group.begin(), group.end(), copyStaff) != group.end();
        // Copies on the owner's own staff count as gone too, since the owner itself already serves
        // that staff.
        if (inGroup && copy->GetMeasure()->GetSystemIndex() == systemIndex)
            kept.push_back(copy);
        else
            gone.push_back(copy);
    }
    // The list is cut down to the survivors before the others are deleted.
    copies = kept;
    DeletePedalCopies(gone);
    for (CMeasureChunk* copy : copies)
        copy->SetPositionRaw(owner.GetPosition());
    CSystemManager* manager = staff->GetSystemManager();
    // Without a manager there are no ids for new copies; the existing ones have already been
    // trimmed and moved by now.
    if (!manager || systemIndex < 0)
        return;
    for (CStaff* other : group) {
        if (other == staff)
            continue;
        // This test keeps a staff from getting a second copy when the update runs again.
        const bool covered = std::any_of(copies.begin(), copies.end(),
                                         [other](const CMeasureChunk* copy) { return copy->GetStaff() == other; });
        CMeasure* target = other->GetMeasure(static_cast<std::size_t>(systemIndex));
        if (covered || !target)
            continue;
        std::unique_ptr<CMeasureChunk> copy = makeCopy(manager->NextId());
        copy->SetPositionRaw(owner.GetPosition());
        // The measure takes over the copy, and the list keeps only its address.
        copies.push_back(&target->InsertChunk(std::move(copy)));
    }
}

void SyncPedalEvents(CMeasureChunk& item, IControlChange& changes)
{
    const CMeasure* measure = item.GetMeasure();
    const CScore* score = measure ? measure->GetScore() : nullptr;
    if (CScoreDocumentCore* document = score ? score->GetDocument() : nullptr)
        document->GetMidiLink().SyncControlChanges(item, changes);
}

void MovePedalItemToTime(CMeasureChunk& item, CEditTransaction& transaction, CSystem* scoreSystem, int time)
{
    CMeasure* measure = item.GetMeasure();
    if (!measure)
        return;
    if (scoreSystem && scoreSystem != measure->GetSystem() && !MoveItemToSystem(item, &transaction, scoreSystem))
        return;
    // The measure is read again because the move to another system may have changed it, and the
    // time must be converted in the measure the item now lies in.
    const CMeasure& current = *item.GetMeasure();
    std::int32_t position = current.TimeToEventPosition(time);
    if (position == item.GetPosition())
        return;
    std::int32_t proposed = position;
    // When the adjustment refuses the wanted position, the one it proposed is used instead.
    if (!item.AdjustPosition(position, &proposed, 0))
        position = proposed;
    item.SetPosition(&transaction, position);
}

} // namespace jx
