// Passes of one column over its measures: selection and highlight, the
// selected measures, auto-beaming, the key signatures of the column, and
// the clefs an empty column hands on before it goes.
#include "Skeleton/CSystem.h"

#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CJumpChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

namespace jx {

// Null slots are passed over here, as in the other passes over the measures. The time signature
// belongs to the column and not to a measure, so it is cleared separately.
void CSystem::DeselectAll()
{
    for (const auto& measure : m_measures)
        if (measure)
            measure->DeselectAll();
    if (m_pTimeSignature)
        m_pTimeSignature->Deselect();
}

void CSystem::UnhighlightAll()
{
    for (const auto& measure : m_measures)
        if (measure)
            measure->UnhighlightAll();
    // A start barline is the end barline of the column before, which
    // clears it; only the first column clears its own.
    CBarlineChunk* barlines[] = {GetIndex() == 0 ? m_pStartBarline : nullptr, m_pEndBarline};
    for (CBarlineChunk* barline : barlines) {
        // The entry is null where the start barline is left to the column before.
        if (!barline)
            continue;
        barline->Unhighlight();
        for (std::size_t j = 0; j < barline->GetJumpCount(); ++j)
            barline->GetJump(j)->Unhighlight();
    }
    if (m_pTimeSignature)
        m_pTimeSignature->Unhighlight();
}

bool CSystem::HasSelectedMeasure() const
{
    for (const auto& measure : m_measures)
        if (measure && measure->IsMeasureSelected())
            return true;
    return false;
}

bool CSystem::HasRepeatLastMeasure() const
{
    for (const auto& measure : m_measures)
        if (measure && measure->IsRepeatLast())
            return true;
    return false;
}

// The null test sits in the inner loop's condition, so a null measure ends that loop before its
// first chunk is read. An event adds one at most.
int CSystem::CountSelectedEvents() const
{
    int count = 0;
    for (const auto& measure : m_measures)
        for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i)
            if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure->GetChunk(i));
                event && event->IsSelectedOrChild())
                ++count;
    return count;
}

// The result tells whether at least one selected measure on a regular staff was handed to
// AutoBeam, not whether its beams changed.
bool CSystem::AutoBeamSelected(CEditTransaction& transaction)
{
    bool any = false;
    for (const auto& measure : m_measures)
        if (measure && measure->IsMeasureSelected() && measure->GetStaff() && measure->GetStaff()->IsRegular()) {
            measure->AutoBeam(transaction);
            any = true;
        }
    return any;
}

// The model is the first shown measure, or the first existing one if none is shown. With slots
// hidden, shown, shown it is the second.
void CSystem::AlignKeySignatures(CEditTransaction& transaction)
{
    CMeasure* model = nullptr;
    for (const auto& measure : m_measures)
        if (measure && (!model || (!model->IsShown() && measure->IsShown())))
            model = measure.get();
    if (!model)
        return;
    // The values are read first: the model's key signature may change below.
    const CKeySignatureChunk* key = model->OwnsKeySignature() ? model->GetKeySignature() : nullptr;
    // Without a key of its own the model leaves these at zero, and they go unused: the loop then
    // only deletes the keys other measures own.
    const int count = key ? key->GetCount() : 0;
    const int kind = key ? key->GetAccidentalKind() : 0;
    const bool courtesy = key && key->GetShowCourtesy();
    for (const auto& measure : m_measures) {
        if (!measure || measure.get() == model)
            continue;
        if (measure->OwnsKeySignature()) {
            if (key)
                measure->GetKeySignature()->ChangeKey(transaction, count, kind, courtesy);
            else
                measure->GetKeySignature()->Delete(transaction, nullptr);
        } else if (key) {
            if (CKeySignatureChunk* added = CKeySignatureChunk::Insert(transaction, transaction.NextId(), *measure))
                added->ChangeKey(transaction, count, kind, courtesy);
        }
    }
}

// Nothing is handed on if a time signature starts here or if even one measure has content. The
// caller's counter is raised before each use, so it ends on the last id given out.
void CSystem::PreserveClefChanges(ScoreId& idCounter)
{
    if (TimeSignatureStartsHere())
        return;
    for (const auto& measure : m_measures)
        if (measure && !measure->IsEmpty())
            return;
    for (const auto& measure : m_measures) {
        CClefChunk* end = measure ? measure->GetEndClef() : nullptr;
        CMeasure* next = measure ? measure->GetNextSystemMeasure() : nullptr;
        if (!end || !next)
            continue;
        // If the previous measure ends under the very same clef object, the clef was only carried
        // through this column. It still reaches the next measure from there, so no copy is needed.
        const CMeasure* previous = measure->GetPrevSystemMeasure();
        if (previous && previous->GetEndClef() == end)
            continue;
        next->InsertStartClefLike(*end, ++idCounter);
    }
}

} // namespace jx
