// Editing a jump sign: its drag, visibility, copy and deletion, each as
// undo steps on the part's path.
#include "Items/CJumpChunk.h"

#include "Items/CBarlineChunk.h"
#include "Items/CChunkHandle.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpBarlineJump.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

namespace jx {

CJumpChunk& CJumpChunk::AttachToBarline(std::unique_ptr<CJumpChunk> jump, CBarlineChunk& barline)
{
    return barline.AddJump(std::move(jump));
}

std::unique_ptr<CJumpChunk> CJumpChunk::DetachFromBarline(bool dispose)
{
    std::unique_ptr<CJumpChunk> taken = m_pBarline ? m_pBarline->RemoveJump(*this) : nullptr;
    // For an attached sign the pointer taken owns this very object, so the reset destroys it and
    // no member may be touched afterwards.
    if (dispose)
        taken.reset();
    return taken;
}

namespace {

constexpr UINT kIdsInsertJumpSymbol = 44083;
constexpr UINT kIdsDeleteJumpSymbol = 44084;
constexpr UINT kIdsChangeJumpVisibility = 44115;

// Reaches the score through the barline's part. A null barline or one without a part hands null to
// PathScore, and the callers do nothing when null comes back.
IScorePathModel* JumpEditScore(const CEditTransaction& transaction, const CBarlineChunk* barline)
{
    const CPart* part = barline ? barline->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

} // namespace

void CJumpChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction)
{
    // The pitch is y as dragged, while x counts as a movement from the handle: offset 30, handle
    // at 100 and a drag to 112 give 42.
    if (IScorePathModel* score = JumpEditScore(transaction, m_pBarline))
        transaction.ExecuteOrApply(std::make_unique<COpJumpSymbolPos>(*score, *this, y, m_nOffsetX + x - handle.x));
}

void CJumpChunk::SetHidden(CEditTransaction& transaction, bool hidden)
{
    IScorePathModel* score = JumpEditScore(transaction, m_pBarline);
    if (!score)
        return;
    // CopyTo and Delete call this inside a step of their own, so this pair then nests in theirs.
    transaction.Begin(kIdsChangeJumpVisibility);
    transaction.ExecuteOrApply(std::make_unique<COpHideJumpSymbol>(*score, *this, hidden));
    transaction.End();
}

void CJumpChunk::CopyTo(CBarlineChunk& target, CEditTransaction& transaction)
{
    IScorePathModel* score = JumpEditScore(transaction, &target);
    if (!score)
        return;
    transaction.Begin(kIdsInsertJumpSymbol);
    // The id is drawn first because the inserted sign can only be found again by it; pitch and
    // offset are not passed on to the copy.
    const ScoreId id = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpJumpSymbolIns>(*score, target, id, m_nKind));
    if (CJumpChunk* copy = target.FindJumpById(id))
        copy->SetHidden(transaction, IsHidden());
    transaction.End();
}

bool CJumpChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    IScorePathModel* score = JumpEditScore(transaction, m_pBarline);
    if (!score)
        return false;
    transaction.Begin(kIdsDeleteJumpSymbol);
    // Writes back the values the sign already has. This and the visibility change must precede the
    // deletion, since undo runs backwards and needs the sign to exist again before restoring them.
    transaction.ExecuteOrApply(std::make_unique<COpJumpSymbolPos>(*score, *this, m_nPitch, m_nOffsetX));
    SetHidden(transaction, false);
    const bool done = transaction.ExecuteOrApply(std::make_unique<COpJumpSymbolDel>(*score, *this));
    transaction.End();
    return done;
}

} // namespace jx
