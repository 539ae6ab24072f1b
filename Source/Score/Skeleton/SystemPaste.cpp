#include "Skeleton/CSystem.h"

#include "Items/CClefChunk.h"
#include "Items/CMeasureChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

int SystemPasteVoiceSlot(int index)
{
    return index < 0 || index >= PasteOptions::kVoiceSlots ? 0 : index;
}

// The (count+1)-th measure of the column, in slot order, whose staff has
// that voice-table index; null when there is none.
CMeasure* SystemPasteMeasureOfVoice(const CSystem& column, int voice, int count)
{
    for (std::size_t slot = 0; slot < column.GetSlotCount(); ++slot) {
        CStaff* staff = column.GetStaffOfSlot(slot);
        if (!staff || staff->GetVoiceTableIndex() != voice)
            continue;
        if (count-- == 0)
            return column.GetMeasure(slot);
    }
    return nullptr;
}

// A time signature for the pasted column: the copied one when it starts
// there; otherwise, where none is in force yet, the first one further on
// moves to the column.
void SystemPasteTimeSignature(const CSystem& source, CSystem& target, CEditTransaction& transaction,
                              CPasteAssociationsMap& associations)
{
    if (source.TimeSignatureStartsHere()) {
        source.GetTimeSignature()->PasteInto(target, transaction, associations);
        return;
    }
    for (const CSystem* before = &target; before; before = before->GetPreviousSystem())
        if (before->GetTimeSignature())
            return;
    for (CSystem* after = target.GetNextSystem(); after; after = after->GetNextSystem()) {
        CTimeSignatureChunk* found = after->GetTimeSignature();
        if (!found)
            continue;
        found->PasteInto(target, transaction, associations);
        if (after->TimeSignatureStartsHere())
            after->GetTimeSignature()->Delete(transaction, nullptr);
        return;
    }
}

} // namespace

CSystem* CSystem::Paste(CSystemManager& target, std::size_t& index, CEditTransaction& transaction,
                        CPasteAssociationsMap& associations, PasteOptions& options)
{
    options.voiceCounters.fill(0);
    CSystem* column = options.insertBars ? nullptr : target.GetSystem(index);
    if (!column) {
        const bool barlineBefore = options.insertBars ? options.beforeBarline : true;
        column = target.CreateSystem(transaction, index, barlineBefore);
        if (!column)
            return nullptr;
        column->Resize(&transaction, m_nWidth);
    }
    ++index;

    for (std::size_t slot = 0; slot < m_measures.size(); ++slot) {
        CMeasure* source = m_measures[slot].get();
        CStaff* sourceStaff = GetStaffOfSlot(slot);
        if (!source || !sourceStaff)
            continue;
        if (!options.wholeCopy && !options.includeHidden && !source->IsShown())
            continue;
        const int voice = SystemPasteVoiceSlot(options.voiceMap[SystemPasteVoiceSlot(sourceStaff->GetVoiceTableIndex())]);
        int& counter = options.voiceCounters[static_cast<std::size_t>(voice)];
        CMeasure* measure = SystemPasteMeasureOfVoice(*column, voice, counter);
        if (!measure) {
            // The target lacks a staff for this voice: one more at the bottom,
            // which the counter finds again in the following columns.
            CStaff* staff = target.CreateStaff(transaction, ossiaNone, target.GetStaffCount());
            if (!staff)
                continue;
            staff->SetTemplate(transaction, voice);
            staff->SetNames(transaction, sourceStaff->GetOwnName(), sourceStaff->GetOwnShortName());
            staff->SetBracketing(transaction, sourceStaff->GetBracketing());
            measure = column->GetMeasure(static_cast<std::size_t>(target.GetStaffIndex(staff)));
            if (!measure)
                continue;
        }
        ++counter;
        ++options.voiceUsed[static_cast<std::size_t>(voice)];
        if (options.replaceExisting)
            measure->DeleteChunks(transaction, 0, 0, kMeasureRightEdge, false, false);
        source->Paste(measure, transaction, associations, &options, 0);
    }

    if (PasteOptions::PastesMeasureAttributes(&options)) {
        SystemPasteTimeSignature(*this, *column, transaction, associations);
        column->SetLineSpacing(transaction, GetParam(systemParamLineSpacing));
        column->SetLabelPosition(transaction, GetParam(systemParamLabelPosition));
        const CSystem* model = options.wholeCopy ? this : column->GetNextSystem();
        if (!model)
            model = column->GetPreviousSystem();
        if (model) {
            column->SetLeftIndent(transaction, model->GetParam(systemParamLeftIndent));
            column->SetRightIndent(transaction, model->GetParam(systemParamRightIndent));
        }
    }
    if (!options.wholeCopy) {
        CBarlineChunk* from = options.beforeBarline ? m_pStartBarline : m_pEndBarline;
        CBarlineChunk* to = options.beforeBarline ? column->GetStartBarline() : column->GetEndBarline();
        if (from && to)
            from->CopyTo(*to, transaction);
    }
    if (column->GetMultiRestCount() != m_nMultiRestCount)
        column->SetMultiRestWithin(transaction, m_nMultiRestCount);
    return column;
}

void CSystemManager::Paste(CSystemManager& target, std::size_t index, CEditTransaction& transaction,
                           CPasteAssociationsMap& associations, PasteOptions& options)
{
    CSystem* first = nullptr;
    CSystem* last = nullptr;
    for (const auto& system : m_systems) {
        if (!system)
            continue;
        CSystem* pasted = system->Paste(target, index, transaction, associations, options);
        if (!pasted)
            continue;
        if (!first)
            first = pasted;
        last = pasted;
    }
    if (options.insertBars && first && last)
        target.RestoreClefsAfterInsert(transaction, *first, *last);
    // The staff-wide data (spans, instruments) once every measure has
    // landed, so that both ends of a span find theirs; the measures and the
    // staff's own settings are already in.
    const int firstIndex = first ? target.GetSystemIndex(first) : -1;
    for (const auto& staff : m_staves) {
        auto* targetStaff = staff ? dynamic_cast<CStaff*>(associations.Find(staff->GetObjectId())) : nullptr;
        if (targetStaff && firstIndex >= 0)
            staff->Paste(targetStaff, transaction, associations, &options, nullptr, firstIndex, 0, true);
    }
    if (CPart* part = target.GetPart())
        part->NormalizeBracketing(transaction);
    // Every pasted column timed once more now that all of it is in, spans
    // included: a measure timed while its neighbours were still arriving
    // judged the column by a part of it.
    if (first && last)
        for (CSystem* column = first; column; column = column->GetNextSystem()) {
            column->RecalcTimes();
            if (column == last)
                break;
        }
}

void CSystemManager::RestoreClefsAfterInsert(CEditTransaction& transaction, CSystem& first, CSystem& last)
{
    for (std::size_t i = 0; i < m_staves.size(); ++i) {
        CMeasure* start = first.GetMeasure(i);
        CMeasure* before = start ? start->GetPrevSystemMeasure() : nullptr;
        CClefChunk* beforeClef = before ? before->GetEndClef() : nullptr;
        if (!beforeClef)
            continue;
        // A clef of the pasted range's own that repeats the one in force goes.
        CClefChunk* startClef = start->GetStartClef();
        if (startClef && startClef != beforeClef && startClef->GetMeasure() == start &&
            startClef->GetKind() == beforeClef->GetKind())
            startClef->Delete(transaction, nullptr);
        CMeasure* end = last.GetMeasure(i);
        CMeasure* after = end ? end->GetNextSystemMeasure() : nullptr;
        CClefChunk* afterClef = after ? after->GetStartClef() : nullptr;
        if (!afterClef || afterClef != end->GetEndClef() || afterClef->GetKind() == beforeClef->GetKind())
            continue;
        // The range's clef would run on into the music after it: that music
        // gets back the clef it had.
        if (CClefChunk* clef = CClefChunk::Insert(transaction, *after, 0, transaction.NextId()))
            clef->SetKind(transaction, beforeClef->GetKind());
    }
}

void CPart::Paste(CPart& target, std::size_t systemIndex, CEditTransaction& transaction,
                  CPasteAssociationsMap& associations, PasteOptions& options)
{
    if (m_pManager && target.GetSystemManager())
        m_pManager->Paste(*target.GetSystemManager(), systemIndex, transaction, associations, options);
}

} // namespace jx
