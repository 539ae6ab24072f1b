// The arpeggio and trill dialogs of Properties mode: the value of the item
// under the pointer, or of every such item of the score, as one named step.
#include "CScoreContext.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CTrillChunk.h"
#include "Operations/CEditTransaction.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

constexpr UINT kIdsArpeggioProperties = 44163;
constexpr int kTrillLevelMask = 0x3F;

} // namespace

void CScoreContext::OpenArpeggioProperties()
{
    auto* arpeggio = m_pHitBox ? dynamic_cast<CArpeggioChunk*>(m_pHitBox->GetOwner()) : nullptr;
    if (!arpeggio || !m_pTransaction || !m_pScore)
        return;
    TArpeggioDialog values;
    values.playLength = arpeggio->GetPlayback();
    if (m_pDialogs->RunArpeggioDialog(values) == dialogResultCancel)
        return;
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsArpeggioProperties);
    if (values.applyToAll)
        m_pScore->SetArpeggios(transaction, values.playLength);
    else
        arpeggio->SetPlayback(transaction, values.playLength);
    if (values.applyToFuture)
        SetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, values.playLength);
    transaction.End();
    RelayoutAndSync();
}

void CScoreContext::OpenTrillProperties()
{
    auto* piece = m_pHitBox ? dynamic_cast<CTrillChunk*>(m_pHitBox->GetOwner()) : nullptr;
    auto* trill = piece ? dynamic_cast<CTrillChunkData*>(piece->GetData()) : nullptr;
    if (!trill || !m_pTransaction || !m_pScore)
        return;
    TTrillDialog values;
    values.level = trill->GetValue();
    if (m_pDialogs->RunTrillDialog(values) != dialogResultOk)
        return;
    const int level = values.level & kTrillLevelMask;
    CEditTransaction& transaction = *m_pTransaction;
    // Both make the step "Trill properties"; each changed trill a part of it.
    if (values.applyToAll)
        m_pScore->SetTrillProperties(transaction, level);
    else
        ChangeTrillValue(*trill, transaction, level);
    RelayoutAndSync();
}

} // namespace jx
