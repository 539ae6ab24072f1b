/*
 * Carries out the steps that two-member spans have in common: marking them for a copy, following
 * their members to another staff, and pasting. Creating a span, linking its members and changing
 * its staff are operations handed to the transaction, and each needs the path score found from a
 * staff; where there is none, these steps are left out. Pasting reaches the copied members by
 * looking up the ids of the originals in the association map.
 */
#include "Items/SpanMemberPair.h"

#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

IScorePathModel* PairSpanPathScore(const CEditTransaction& transaction, const CStaff* staff)
{
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

} // namespace

bool IsPairCopyMarked(const CScoreObject* start, const CScoreObject* end)
{
    return start && end && start->IsCopyMarked() && end->IsCopyMarked();
}

bool MarkPairCopyFromSelection(CLongChunkData& span, CScoreObject* start, CScoreObject* end)
{
    // Cleared first, so that a mark left from an earlier copy does not outlive a change of
    // selection.
    span.CScoreObject::SetCopyMark(false);
    if (start && end && start->IsSelected() && end->IsSelected()) {
        start->SetCopyMark(true);
        end->SetCopyMark(true);
        span.CScoreObject::SetCopyMark(true);
    }
    return span.CScoreObject::IsCopyMarked();
}

void KeepPairOnMembersStaff(CLongChunkData& span, CEditTransaction& transaction, const CMeasure* first,
                            const CMeasure* second)
{
    if (!first || !second)
        return;
    if (first->GetStaff() != second->GetStaff()) {
        span.Remove(transaction);
        return;
    }
    CStaff* staff = first->GetStaff();
    if (staff && staff != span.GetOwner())
        if (IScorePathModel* score = PairSpanPathScore(transaction, span.GetOwner()))
            transaction.ExecuteOrApply(std::make_unique<COpLongChunkChangeStaff>(*score, span, *staff));
}

CLongChunkData* PastePairSpan(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                              std::uint32_t tag, std::initializer_list<CScoreObject*> members)
{
    IScorePathModel* score = PairSpanPathScore(transaction, &target);
    if (!score)
        return nullptr;
    // The id is drawn before the span exists, so that the created span can be found on the target
    // by it.
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, target, tag, id, 0));
    CLongChunkData* copy = target.FindLongChunkData(id);
    if (!copy)
        return nullptr;
    // Members without a pasted copy are skipped, so the span may come back with fewer ends linked
    // than members given.
    for (CScoreObject* member : members)
        if (member)
            if (auto* pasted = dynamic_cast<CChunk*>(associations.Find(member->GetObjectId())))
                transaction.ExecuteOrApply(std::make_unique<COpLongChunkAssociate>(*score, *copy, *pasted));
    return copy;
}

} // namespace jx
