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

// A key signature of its own for the target: the copied one when the
// clipboard measure owns one; otherwise, when nothing before the target is
// in force, the first one met further along the staff.
void MeasurePasteKeySignature(const CMeasure& source, CMeasure& target, CEditTransaction& transaction,
                              CPasteAssociationsMap& associations)
{
    if (source.OwnsKeySignature()) {
        source.GetKeySignature()->PasteInto(target, transaction, associations);
        return;
    }
    for (const CMeasure* before = &target; before; before = before->GetPrevSystemMeasure())
        if (before->GetKeySignature())
            return;
    for (const CMeasure* after = target.GetNextSystemMeasure(); after; after = after->GetNextSystemMeasure())
        if (CKeySignatureChunk* key = after->GetKeySignature()) {
            key->PasteInto(target, transaction, associations);
            return;
        }
}

// A staff's first measure starts with the clef first met after it, which
// then goes from where it stood.
void MeasurePasteLeadingClef(CMeasure& target, CEditTransaction& transaction)
{
    if (target.GetPrevSystemMeasure() || MeasurePasteFirstClef(target))
        return;
    for (CMeasure* after = target.GetNextSystemMeasure(); after; after = after->GetNextSystemMeasure()) {
        CClefChunk* found = MeasurePasteFirstClef(*after);
        if (!found)
            continue;
        // The id comes from the paste's own transaction: the clipboard
        // part's counter belongs to another document and could repeat an id
        // of this score.
        CClefChunk* clef = CClefChunk::Insert(transaction, target, 0, transaction.NextId());
        if (!clef)
            return;
        clef->SetKind(transaction, found->GetKind());
        found->Delete(transaction, nullptr);
        return;
    }
}

} // namespace

void CMeasure::Paste(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                     const PasteOptions* options, std::int32_t offset)
{
    while (target && offset >= kMeasureRightEdge) {
        offset -= kMeasureRightEdge;
        target = target->GetNextSystemMeasure();
    }
    if (!target)
        return;
    if (m_pStaff && target->GetStaff())
        associations.Add(m_pStaff->GetObjectId(), target->GetStaff());
    target->SetVisible(transaction, m_bShown);
    if (offset == 0)
        target->SetRepeatLast(transaction, m_bRepeatLast);
    for (const auto& chunk : m_chunks)
        chunk->PasteInto(*target, transaction, associations, options, offset);
    if (PasteOptions::PastesMeasureAttributes(options)) {
        MeasurePasteKeySignature(*this, *target, transaction, associations);
        MeasurePasteLeadingClef(*target, transaction);
        target->SetGeometry(&transaction, m_nSpaceAbove, m_nSpaceBelow, m_nLineSpacing);
        target->SetParam(&transaction, measureParamLyricsPosition, m_nLyricsPosition);
    }
    target->NormalizeVoices(transaction, false, false);
    associations.AddMeasure(m_nId, 0, target);
    if (offset > 0)
        if (CMeasure* next = target->GetNextSystemMeasure())
            associations.AddMeasure(m_nId, kMeasureRightEdge - offset, next);
}

} // namespace jx
