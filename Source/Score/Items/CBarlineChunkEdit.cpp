// Editing a barline: endings and the kind that follows from them, copying
// a column's barline settings, the drag that resizes the columns and the
// removal of the barline between two measures.
#include "Items/CBarlineChunk.h"

#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CJumpChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpBarlineJump.h"
#include "Operations/COpPartScoreValue.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

namespace {

IScorePathModel* BarlineEditScore(const CEditTransaction& transaction, const CBarlineChunk& barline)
{
    const CPart* part = barline.GetPart();
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

// Handle roles: the barline closes a line, or stands inside one.
constexpr std::int32_t kBarlineRoleLineEnd = 2;
constexpr std::int32_t kBarlineRoleInside = 4;

} // namespace

void CBarlineChunk::SetEndingNumbers(CEditTransaction& transaction, std::uint32_t mask)
{
    if (IScorePathModel* score = BarlineEditScore(transaction, *this))
        transaction.ExecuteOrApply(std::make_unique<COpBarlineAltRepeatNum>(*score, *this, mask));
    NormalizeKind(transaction);
}

void CBarlineChunk::SetEndsEnding(CEditTransaction& transaction, bool ends)
{
    if (IScorePathModel* score = BarlineEditScore(transaction, *this))
        transaction.ExecuteOrApply(std::make_unique<COpBarlineAltRepeatEnd>(*score, *this, ends));
    NormalizeKind(transaction);
}

void CBarlineChunk::NormalizeKind(CEditTransaction& transaction)
{
    if (EndsEnding()) {
        if (m_nEndingNumbers != 0)
            SetParam(transaction, barlineParamKind, barlineEndRepeat);
        else if (m_nKind == barlineSingle || m_nKind == barlineDouble)
            SetParam(transaction, barlineParamKind, barlineFinal);
    } else if (m_nEndingNumbers != 0) {
        SetParam(transaction, barlineParamKind, barlineSingle);
    }
}

CBarlineChunk* CBarlineChunk::FindEndingEnd() const
{
    if (m_nEndingNumbers == 0)
        return nullptr;
    for (const CSystem* column = m_pRight; column; ) {
        CBarlineChunk* barline = column->GetEndBarline();
        if (!barline)
            return nullptr;
        if (barline->EndsEnding())
            return barline;
        if (barline->GetEndingNumbers() != 0)
            return nullptr;
        column = barline->GetRight();
    }
    return nullptr;
}

std::uint32_t CBarlineChunk::FindEndingStart(CBarlineChunk** start) const
{
    if (start)
        *start = nullptr;
    if (!EndsEnding())
        return 0;
    for (const CSystem* column = m_pLeft; column; ) {
        CBarlineChunk* barline = column->GetStartBarline();
        if (!barline)
            return 0;
        if (barline->GetEndingNumbers() != 0) {
            if (start)
                *start = barline;
            return barline->GetEndingNumbers();
        }
        if (barline->EndsEnding())
            return 0;
        column = barline->GetLeft();
    }
    return 0;
}

void CBarlineChunk::CopyTo(CBarlineChunk& target, CEditTransaction& transaction)
{
    IScorePathModel* score = BarlineEditScore(transaction, target);
    if (!score)
        return;
    target.SetParam(transaction, barlineParamKind, m_nKind);
    transaction.ExecuteOrApply(std::make_unique<COpBarlineAltRepeatEnd>(*score, target, EndsEnding()));
    target.NormalizeKind(transaction);
    transaction.ExecuteOrApply(std::make_unique<COpBarlineAltRepeatNum>(*score, target, m_nEndingNumbers));
    target.NormalizeKind(transaction);
    for (const auto& jump : m_jumps)
        jump->CopyTo(target, transaction);
}

bool CBarlineChunk::MergeColumns(CEditTransaction& transaction, bool keepPositions)
{
    CSystem* left = m_pLeft;
    CSystem* right = m_pRight;
    IScorePathModel* score = BarlineEditScore(transaction, *this);
    if (!left || !right || !score)
        return false;
    // Each deletion takes the sign out of the list.
    const std::vector<CJumpChunk*> jumps = [this] {
        std::vector<CJumpChunk*> list;
        for (const auto& jump : m_jumps)
            list.push_back(jump.get());
        return list;
    }();
    for (CJumpChunk* jump : jumps)
        jump->Delete(transaction, nullptr);
    SetEndsEnding(transaction, false);
    SetEndingNumbers(transaction, 0);
    SetParam(transaction, barlineParamRepeatCount, 2);
    left->MergeContentFrom(*right, transaction, keepPositions);
    transaction.ExecuteOrApply(std::make_unique<COpSystemResize>(*score, *left, left->GetWidth() + right->GetWidth()));
    // The right column goes with its start barline: this one.
    right->DeleteWithContents(transaction);
    return true;
}

void CBarlineChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t, CEditTransaction& transaction)
{
    CChunkBox* box = FindBox(handle.GetStrip());
    IScorePathModel* score = BarlineEditScore(transaction, *this);
    if (!box || !score)
        return;
    std::int32_t delta = x - box->anchorX;
    // The handle's layout reaches the page line: its columns first share
    // one layout, so that the drag changes widths only.
    const IScoreDrawContext* layout = handle.GetLayout();
    const bool onLine = layout && layout->AlignLineColumns(handle.GetStrip(), transaction);
    if (m_pLeft && m_pRight) {
        delta = std::min(delta, m_pRight->GetWidth() - 1);
        delta = std::max(delta, 1 - m_pLeft->GetWidth());
    }
    if (handle.role == kBarlineRoleLineEnd) {
        // The line grows or shrinks by the drag, every column in proportion.
        // A handle never placed on a line has only the left column to give
        // the change to; the next layout spreads it over the line.
        if (!(onLine && layout->ScaleLineColumns(handle.GetStrip(), delta, transaction)) && m_pLeft)
            transaction.ExecuteOrApply(
                std::make_unique<COpSystemResize>(*score, *m_pLeft, std::max(1, m_pLeft->GetWidth() + delta)));
    } else {
        if (handle.role == kBarlineRoleInside && m_pLeft)
            transaction.ExecuteOrApply(
                std::make_unique<COpSystemResize>(*score, *m_pLeft, m_pLeft->GetWidth() + delta));
        if (m_pRight)
            transaction.ExecuteOrApply(
                std::make_unique<COpSystemResize>(*score, *m_pRight, m_pRight->GetWidth() - delta));
    }
    CScore* owner = m_pPart ? m_pPart->GetScore() : nullptr;
    if (owner && owner->GetParam(0) != 0)
        transaction.ExecuteOrApply(std::make_unique<COpScoreParam>(*owner, 0, 0));
}

} // namespace jx
