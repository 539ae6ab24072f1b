// The key signature in force in a measure and the edits that set it.
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

namespace jx {

bool CMeasure::OwnsKeySignature() const
{
    return m_pKeySignature && m_pKeySignature->GetFirstMeasure() == this;
}

CKeySignatureChunk* CMeasure::SetKeySignature(CEditTransaction& transaction, int count, int kind, bool keepFollowing)
{
    if (m_pKeySignature && m_pKeySignature->GetCount() == count && m_pKeySignature->GetAccidentalKind() == kind)
        return m_pKeySignature;
    CMeasure* next = keepFollowing ? GetNextSystemMeasure() : nullptr;
    const CKeySignatureChunk* nextKey = next ? next->GetKeySignature() : nullptr;
    const int keptCount = nextKey ? nextKey->GetCount() : 0;
    const int keptKind = nextKey ? nextKey->GetAccidentalKind() : 0;
    if (!OwnsKeySignature())
        CKeySignatureChunk::Insert(transaction, transaction.NextId(), *this);
    if (!m_pKeySignature)
        return nullptr;
    m_pKeySignature->ChangeKey(transaction, count, kind, true);
    if (nextKey) {
        const CKeySignatureChunk* now = next->GetKeySignature();
        if (!now || now->GetCount() != keptCount || now->GetAccidentalKind() != keptKind)
            next->SetKeySignature(transaction, keptCount, keptKind, false);
    }
    return m_pKeySignature;
}

void CMeasure::MoveKeyAndClefTo(CEditTransaction& transaction, CMeasure& target)
{
    if (OwnsKeySignature() && !target.OwnsKeySignature()) {
        const int count = m_pKeySignature->GetCount();
        const int kind = m_pKeySignature->GetAccidentalKind();
        const bool courtesy = m_pKeySignature->GetShowCourtesy();
        m_pKeySignature->Delete(transaction, nullptr);
        if (CKeySignatureChunk* moved = CKeySignatureChunk::Insert(transaction, transaction.NextId(), target))
            moved->ChangeKey(transaction, count, kind, courtesy);
    }
    // The measures' own clefs, not their links: a staff whose chains are
    // held while clefs are handed on links none of them yet.
    CClefChunk* clef = FindOwnStartClef();
    if (!clef || target.FindOwnStartClef())
        return;
    const int kind = clef->GetKind();
    const bool hidden = clef->IsHidden();
    clef->Delete(transaction, nullptr);
    if (CClefChunk* moved = CClefChunk::Insert(transaction, target, 0, transaction.NextId())) {
        moved->SetHidden(transaction, hidden);
        moved->SetKind(transaction, kind);
    }
}

void CMeasure::ExchangeKeySignatureWith(CMeasure& other)
{
    // The key stays with the place in the staff, as the MIDI measure does:
    // a key carried along would start a run in a staff whose other
    // measures are not in it, and the exchange would not be its own undo.
    CKeySignatureChunk* mine = m_pKeySignature;
    CKeySignatureChunk* theirs = other.m_pKeySignature;
    if (mine == theirs) {
        if (mine)
            mine->ReplaceMeasure(*this, *this);   // the run's order by system
        return;
    }
    SetKeySignatureLink(theirs);
    other.SetKeySignatureLink(mine);
    if (mine)
        mine->ReplaceMeasure(*this, other);
    if (theirs)
        theirs->ReplaceMeasure(other, *this);
}

std::int32_t CMeasure::GetKeySignatureWidth(std::int32_t staffSpace, bool lineStart) const
{
    if (!m_pKeySignature)
        return 0;
    if (lineStart)
        return m_pKeySignature->GetWidth(staffSpace, false);
    return OwnsKeySignature() ? m_pKeySignature->GetWidth(staffSpace, true) : 0;
}

void CMeasure::LeaveClefAndKeyChains()
{
    SetStartClefLink(nullptr);
    SetEndClefLink(nullptr);
    if (m_pKeySignature)
        m_pKeySignature->ForgetMeasure(*this);
}

} // namespace jx
