/*
 * Copies a measure's contents and attributes into a target measure, possibly shifted in time. The
 * shift is first reduced to a place within one measure by walking along the target's staff, then
 * the chunks paste themselves at that offset. Key, clef and spacing follow only if the options ask
 * for measure attributes, and they come after the chunks, so that a clef just pasted is found and
 * no second one is added. Voices are normalized last, and the associations map records which
 * target measures the source now corresponds to.
 */
#include "Skeleton/CMeasure.h"

#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

CClefChunk* MeasurePasteFirstClef(const CMeasure& measure)
{
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* clef = dynamic_cast<CClefChunk*>(measure.GetChunk(i)))
            return clef;
    return nullptr;
}

} // namespace

void CMeasure::TakeFollowingKeySignature(CEditTransaction& transaction, CPasteAssociationsMap& associations)
{
    // The search backwards starts with this measure itself, so a key already in force here or
    // before it ends the work.
    for (const CMeasure* before = this; before; before = before->GetPrevSystemMeasure())
        if (before->GetKeySignature())
            return;
    for (const CMeasure* after = GetNextSystemMeasure(); after; after = after->GetNextSystemMeasure())
        if (CKeySignatureChunk* key = after->GetKeySignature()) {
            key->PasteInto(*this, transaction, associations);
            return;
        }
}

void CMeasure::TakeLeadingClef(CEditTransaction& transaction)
{
    // Only the first measure of a staff can lack a clef to inherit. A clef at any position in the
    // measure is enough to leave it alone.
    if (GetPrevSystemMeasure() || MeasurePasteFirstClef(*this))
        return;
    for (CMeasure* after = GetNextSystemMeasure(); after; after = after->GetNextSystemMeasure()) {
        CClefChunk* found = MeasurePasteFirstClef(*after);
        if (!found)
            continue;
        // The id comes from the transaction's own document: a clipboard
        // part's counter belongs to another document and could repeat an id
        // of this score.
        CClefChunk* clef = CClefChunk::Insert(transaction, *this, 0, transaction.NextId());
        if (!clef)
            return;
        // The clef is moved, not copied: its kind is read before the found one is deleted. If the
        // insertion fails, the found clef stays where it was.
        clef->SetKind(transaction, found->GetKind());
        found->Delete(transaction, nullptr);
        return;
    }
}

void CMeasure::Paste(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                     const PasteOptions* options, std::int32_t offset)
{
    // An offset of exactly kMeasureRightEdge becomes 0 in the next measure, and kMeasureRightEdge
    // + 100 becomes 100 there. Running past the staff's last measure leaves nothing to paste into.
    while (target && offset >= kMeasureRightEdge) {
        offset -= kMeasureRightEdge;
        target = target->GetNextSystemMeasure();
    }
    if (!target)
        return;
    if (m_pStaff && target->GetStaff())
        associations.Add(m_pStaff->GetObjectId(), target->GetStaff());
    target->SetVisible(transaction, m_bShown);
    // A shifted paste covers the target only in part, so it leaves the target's repeat setting as
    // it is.
    if (offset == 0)
        target->SetRepeatLast(transaction, m_bRepeatLast);
    for (const auto& chunk : m_chunks)
        chunk->PasteInto(*target, transaction, associations, options, offset);
    if (PasteOptions::PastesMeasureAttributes(options)) {
        // A key signature of its own for the target: the copied one when this
        // measure owns one, else the first one further along when none is in
        // force there.
        if (OwnsKeySignature())
            GetKeySignature()->PasteInto(*target, transaction, associations);
        else
            target->TakeFollowingKeySignature(transaction, associations);
        target->TakeLeadingClef(transaction);
        target->SetGeometry(&transaction, m_nSpaceAbove, m_nSpaceBelow, m_nLineSpacing);
        target->SetParam(&transaction, measureParamLyricsPosition, m_nLyricsPosition);
    }
    target->NormalizeVoices(transaction, false, false);
    associations.AddMeasure(m_nId, 0, target);
    // A shifted source spills over into the next measure, whose start matches the source position
    // kMeasureRightEdge - offset. That measure is recorded too.
    if (offset > 0)
        if (CMeasure* next = target->GetNextSystemMeasure())
            associations.AddMeasure(m_nId, kMeasureRightEdge - offset, next);
}

} // namespace jx
