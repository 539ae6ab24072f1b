// The timing of a measure column: the time signature in force, the written
// length of its measures and their duration-mismatch flags, and the edits of
// the time signatures of a part's columns.
#include "Skeleton/CSystem.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystemManager.h"

#include <utility>

namespace jx {

// Each column points at the time signature in force, which starts at one column and may run over
// later ones. The edits therefore ask whether it starts here before touching its values, since a
// change would otherwise reach the whole run. The remaining functions walk the column's measures,
// skipping empty entries, or pass its playback flag on. SetTimeSignature empties the pointer
// before the old signature forgets the column; a null argument clears it without telling the old
// one.
void CSystem::SetTimeSignature(CTimeSignatureChunk* timeSignature)
{
    // The column leaves its former run untimed: the run it joins times it.
    if (m_pTimeSignature && timeSignature && m_pTimeSignature != timeSignature)
        std::exchange(m_pTimeSignature, nullptr)->ForgetSystem(*this);
    m_pTimeSignature = timeSignature;
}

bool CSystem::TimeSignatureStartsHere() const
{
    return m_pTimeSignature && m_pTimeSignature->StartsAt(*this);
}

bool CSystem::UsesMeterForPlayback() const
{
    // Without a manager or document the column's own flag decides; with one, an option value of 1
    // overrides it.
    const CScoreDocumentCore* document = m_pManager ? m_pManager->GetDocument() : nullptr;
    if (document && document->GetNumberedOption(kOptionPlayAsWritten) == 1)
        return false;
    return m_bMeterPlayback;
}

void CSystem::UpdateMidiMeterFlag()
{
    // The link gets the effective value, not the raw flag, so a change of the option calls for
    // this as much as a change of the flag.
    CScoreDocumentCore* document = m_pManager ? m_pManager->GetDocument() : nullptr;
    if (document && GetMidiPartner())
        document->GetMidiLink().SetSystemMeterFlag(*this, UsesMeterForPlayback());
}

void CSystem::UpdateWrittenLength()
{
    // A column without measures ends up with length 0.
    std::uint32_t longest = 0;
    for (const auto& measure : m_measures)
        if (measure)
            longest = std::max(longest, static_cast<std::uint32_t>(measure->GetContentLength()));
    m_nWrittenLength = static_cast<std::int32_t>(longest);
}

void CSystem::RecalcTimes()
{
    for (const auto& measure : m_measures)
        if (measure)
            measure->RecalcTimes(false);
}

void CSystem::SetMismatchOnAll()
{
    for (const auto& measure : m_measures)
        if (measure)
            measure->SetDurationMismatch(true);
}

bool CSystem::AnyMismatchAbove(std::size_t count) const
{
    // A count beyond the number of measures is capped, and 0 gives false.
    for (std::size_t s = 0; s < count && s < m_measures.size(); ++s)
        if (m_measures[s] && m_measures[s]->HasDurationMismatch())
            return true;
    return false;
}

CTimeSignatureChunk* CSystem::SetTimeSignatureValues(CEditTransaction& transaction, std::int32_t numerator,
                                                     std::int32_t denominator)
{
    // Equal values leave without an edit, even when the signature started in an earlier column.
    if (m_pTimeSignature && m_pTimeSignature->GetNumerator() == numerator &&
        m_pTimeSignature->GetDenominator() == denominator)
        return m_pTimeSignature;
    // A signature inherited from an earlier column is left alone; this column gets one of its own
    // first.
    if (!TimeSignatureStartsHere())
        CTimeSignatureChunk::Insert(transaction, *this, transaction.NextId());
    // The member is read again because the insertion is expected to have replaced it.
    if (m_pTimeSignature)
        m_pTimeSignature->ChangeValues(transaction, numerator, denominator, true);
    return m_pTimeSignature;
}

void CSystem::ReapplyTimeSignature(CEditTransaction& transaction)
{
    // Acting only at the starting column means a pass over many columns reapplies each signature
    // once.
    if (TimeSignatureStartsHere())
        m_pTimeSignature->ChangeValues(transaction, m_pTimeSignature->GetNumerator(),
                                       m_pTimeSignature->GetDenominator(), true);
}

void CSystemManager::ResetTimeSignatures(CEditTransaction& transaction)
{
    // Starting at 1 keeps the signature that begins at the first column.
    for (std::size_t k = 1; k < m_systems.size(); ++k) {
        CSystem& system = *m_systems[k];
        if (CTimeSignatureChunk* timeSignature = system.GetTimeSignature()) {
            // Its values and visibility recorded, so that undo gives it back.
            if (timeSignature->StartsAt(system))
                timeSignature->Delete(transaction, nullptr);
        } else {
            // The new signature goes to the first column, not to the untimed one that was found.
            CTimeSignatureChunk* common = CTimeSignatureChunk::Insert(transaction, *m_systems.front(),
                                                                      transaction.NextId());
            // GetBeamGroupLength reads a denominator of 0 as equal to the numerator, so 4 and 0
            // count there as 4/4.
            if (common)
                common->ChangeValues(transaction, 4, 0, true);
        }
    }
}

} // namespace jx
