// Pasting a staff of a clipboard part into a staff of the document: its
// measures system by system (columns made where the target has none), its
// spanners, its voices' instruments and, unless only the structure is
// wanted, its bracketing, voice-table entry and names.
#include "Items/CBarlineChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpStaffVoiceSettings.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Threads/CMacProgressThread.h"

namespace jx {

namespace {

// The target column takes the source column's width and its line spacing,
// label position and indents, in that order.
void StaffPasteColumnLayout(CEditTransaction& transaction, CSystem& target, const CSystem& source)
{
    target.Resize(&transaction, source.GetWidth());
    for (int number : {systemParamLineSpacing, systemParamLabelPosition, systemParamLeftIndent,
                       systemParamRightIndent})
        target.SetFavSysParam(transaction, number, source.GetParam(number));
}

// A new column at the index (the first one of a part without columns).
CSystem* StaffPasteNewColumn(CEditTransaction& transaction, CSystemManager& manager, std::size_t index,
                             const CSystem& source)
{
    CSystem* column = manager.GetSystemCount() == 0
        ? manager.InsertNewSystem(index, source.GetWidth(), barlineSingle)
        : manager.CreateSystem(transaction, index, true);
    if (column)
        StaffPasteColumnLayout(transaction, *column, source);
    return column;
}

} // namespace

void CStaff::Paste(CStaff* target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, CProgressInterface* progress, int systemIndex, std::int32_t offset,
                   bool structureOnly)
{
    CSystemManager* manager = target ? target->GetSystemManager() : nullptr;
    if (!manager || !m_pManager)
        return;
    const CSystem* firstSource = m_pManager->GetFirstSystem();
    if (systemIndex < 0 || static_cast<std::size_t>(systemIndex) >= target->GetMeasureCount()
        || !target->GetMeasure(static_cast<std::size_t>(systemIndex))) {
        const std::size_t at = systemIndex < 0 ? manager->GetSystemCount() : static_cast<std::size_t>(systemIndex);
        CSystem* column = firstSource ? StaffPasteNewColumn(transaction, *manager, at, *firstSource) : nullptr;
        if (!column)
            return;
        systemIndex = manager->GetSystemIndex(column);
    }
    const std::size_t s = static_cast<std::size_t>(systemIndex);

    if (!structureOnly && firstSource) {
        if (CSystem* column = manager->GetSystem(s); column && firstSource->GetStartBarline()
                                                       && column->GetStartBarline())
            firstSource->GetStartBarline()->CopyTo(*column->GetStartBarline(), transaction);
        if (progress)
            progress->BeginRange(static_cast<int>(std::max<std::size_t>(GetMeasureCount(), 1)));
        const bool resizeExisting = options && options->wholeCopy && options->resizeExistingSystems;
        for (std::size_t k = 0; k < GetMeasureCount(); ++k) {
            const CSystem* source = m_pManager->GetSystem(k);
            CMeasure* measure = GetMeasure(k);
            if (!source || !measure)
                continue;
            const std::size_t t = s + k;
            CSystem* column = manager->GetSystem(t);
            if (column && column->GetWidth() != 0) {
                if (resizeExisting)
                    StaffPasteColumnLayout(transaction, *column, *source);
            } else {
                column = StaffPasteNewColumn(transaction, *manager, t, *source);
            }
            if (!column)
                break;
            measure->Paste(target->GetMeasure(t), transaction, associations, options, offset);
            if (source->TimeSignatureStartsHere())
                source->GetTimeSignature()->PasteInto(*column, transaction, associations);
            column->SetFavSysParam(transaction, systemParamLineSpacing, source->GetParam(systemParamLineSpacing));
            if (source->GetEndBarline() && column->GetEndBarline())
                source->GetEndBarline()->CopyTo(*column->GetEndBarline(), transaction);
            if (progress)
                progress->Step(1);
        }
        if (progress)
            progress->EndRange();
    }

    // A copy of the list: a pasted span may register itself here too.
    const std::list<CLongChunkData*> spans = m_spanData;
    for (CLongChunkData* span : spans)
        span->Paste(*target, transaction, associations, options, offset);

    CPart* targetPart = target->GetPart();
    CScore* targetScore = targetPart ? targetPart->GetScore() : nullptr;
    for (int voice = 0; voice < kVoiceCount; ++voice) {
        if (targetScore)
            transaction.ExecuteOrApply(
                std::make_unique<COpStaffVoiceSettings>(*targetScore, *target, voice, m_instruments[voice]));
        else
            target->VoiceInstrument(voice) = m_instruments[voice];
    }

    if (!structureOnly) {
        target->SetBracketing(transaction, m_nBracketing);
        // The voice-table entry brings the track name up to date.
        target->SetTemplate(transaction, m_nVoiceTableIndex);
        target->SetNames(transaction, GetName(), GetShortName());
    }
    associations.Add(GetObjectId(), target);
}

} // namespace jx
