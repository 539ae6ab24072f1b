// The clefs and key signatures of a whole staff: resetting them to one at
// the start, removing repeated ones, and bringing them to a hidden first
// measure.
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/StaffEditStep.h"

#include <vector>

namespace jx {

namespace {

// The measure's own clef at its start, or null.
CClefChunk* StaffSignaturesOwnStartClef(CMeasure& measure)
{
    CClefChunk* clef = measure.GetStartClef();
    return clef && clef->GetMeasure() == &measure && clef->GetPosition() == 0 ? clef : nullptr;
}

// A clef of the kind at the start of the measure.
void StaffSignaturesInsertClef(CEditTransaction& transaction, CMeasure& measure, int kind)
{
    if (CClefChunk* clef = CClefChunk::Insert(transaction, measure, 0, transaction.NextId()))
        if (clef->GetKind() != kind)
            clef->SetKind(transaction, kind);
}

// A key signature of the values at the start of the measure.
void StaffSignaturesInsertKey(CEditTransaction& transaction, CMeasure& measure, int count, int kind)
{
    if (CKeySignatureChunk* key = CKeySignatureChunk::Insert(transaction, transaction.NextId(), measure))
        key->ChangeKey(transaction, count, kind, key->GetShowCourtesy());
}

} // namespace

void CStaff::DeleteAllClefs(CEditTransaction& transaction, bool withSpans)
{
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->DeleteChunksByTag(transaction, CClefChunk::kTag, withSpans);
}

void CStaff::DeleteAllKeySignatures(CEditTransaction& transaction)
{
    // Deleting one key signature may hand its measures to another: each
    // measure is looked at until it has none in force.
    for (CMeasure* measure : m_measures)
        for (std::size_t guard = 0; measure && measure->GetKeySignature() && guard <= m_measures.size(); ++guard)
            measure->GetKeySignature()->Delete(transaction, nullptr);
}

void CStaff::ResetClefs(CEditTransaction& transaction, bool subOption)
{
    CMeasure* first = GetMeasure(0);
    if (!first)
        return;
    const CMeasure* shown = GetFirstShownMeasure();
    const int kind = shown && shown->GetStartClef() ? shown->GetStartClef()->GetKind() : clefTreble;
    DeleteAllClefs(transaction, subOption);
    StaffSignaturesInsertClef(transaction, *first, kind);
}

void CStaff::ResetKeySignatures(CEditTransaction& transaction)
{
    CMeasure* first = GetMeasure(0);
    if (!first)
        return;
    const CMeasure* shown = GetFirstShownMeasure();
    const CKeySignatureChunk* key = shown ? shown->GetKeySignature() : nullptr;
    const int count = key ? key->GetCount() : 0;
    const int kind = key ? key->GetAccidentalKind() : keySharps;
    DeleteAllKeySignatures(transaction);
    StaffSignaturesInsertKey(transaction, *first, count, kind);
}

void CStaff::RemoveRepeatedKeySignatures(CEditTransaction& transaction, bool respell)
{
    const CKeySignatureChunk* remembered = nullptr;
    int count = 0;
    int kind = 0;
    // A deleted key's measures are left without one until the chain below
    // hands them the key before: the walk passes over them as it would over
    // measures of the remembered key.
    {
        const struct Hold {
            bool& held;
            explicit Hold(bool& flag) : held(flag) { held = true; }
            ~Hold() { held = false; }
        } hold(m_bKeysHeld);
        for (CMeasure* measure : m_measures) {
            CKeySignatureChunk* key = measure ? measure->GetKeySignature() : nullptr;
            if (!key || key == remembered)
                continue;
            if (remembered && key->GetCount() == count && key->GetAccidentalKind() == kind) {
                key->Delete(transaction, nullptr);
                continue;
            }
            remembered = key;
            count = key->GetCount();
            kind = key->GetAccidentalKind();
        }
    }
    PropagateKeySignatures(respell);
}

void CStaff::RemoveRedundantClefs(CEditTransaction& transaction)
{
    DisableClefChaining();
    // A clef goes only where one of its kind is in force already, so every
    // note keeps the clef kind it is read under: the links are rebuilt, and
    // only the measures that lost a clef spell their notes again.
    std::vector<CMeasure*> lost;
    for (CMeasure* measure : m_measures)
        if (measure && measure->RemoveRedundantClefs(transaction))
            lost.push_back(measure);
    if (EnableClefChaining(false))
        for (CMeasure* measure : lost)
            measure->UpdatePitches();
}

void CStaff::MoveSignaturesToStart(CEditTransaction& transaction)
{
    CMeasure* first = GetMeasure(0);
    if (!first || first->IsShown())
        return;
    StaffEditStep step(transaction, 0);
    if (!StaffSignaturesOwnStartClef(*first))
        for (std::size_t k = 1; k < m_measures.size(); ++k) {
            CMeasure* measure = m_measures[k];
            if (!measure)
                continue;
            if (CClefChunk* clef = StaffSignaturesOwnStartClef(*measure)) {
                const int kind = clef->GetKind();
                clef->Delete(transaction, nullptr);
                StaffSignaturesInsertClef(transaction, *first, kind);
                break;
            }
            if (measure->IsShown())
                break;
        }
    if (!first->GetKeySignature())
        for (std::size_t k = 1; k < m_measures.size(); ++k) {
            CMeasure* measure = m_measures[k];
            if (!measure)
                continue;
            if (CKeySignatureChunk* key = measure->GetKeySignature()) {
                const int count = key->GetCount();
                const int kind = key->GetAccidentalKind();
                key->Delete(transaction, nullptr);
                StaffSignaturesInsertKey(transaction, *first, count, kind);
                break;
            }
            if (measure->IsShown())
                break;
        }
    UpdateClefChain();
    PropagateKeySignatures();
}

} // namespace jx
