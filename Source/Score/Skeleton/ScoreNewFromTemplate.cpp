// New scores: from a template score among the resources, or, for the
// custom choice, from the staves the user set up.
#include "Skeleton/CScore.h"

#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CNewScoreParams.h"
#include "Tables/CNewScoreStaffData.h"
#include "Tables/CPageFormat.h"
#include "Tables/CSystemTemplateTable.h"

#include <algorithm>

namespace jx {

namespace {

constexpr UINT kIdsNewScoreInsertPart = 44120;

} // namespace

bool CScore::NewFromTemplate(CScore& score, CScoreDocumentCore& document, std::unique_ptr<CNewScoreParams> params,
                             const CNewScoreStaffData& staffData, std::unique_ptr<CPageFormatList> pageFormats,
                             const CSystemTemplateTable& table)
{
    if (!params || !pageFormats)
        return false;
    score.SetDocument(&document);
    const int variant = pageFormats->GetOrientation();
    int choice = params->templateChoice;
    const int custom = table.GetCount() - 1;
    bool customPath = false;
    if (choice >= custom) {
        // One or two staves are what the solo and piano templates hold.
        if (staffData.staffCount == 1)
            choice = table.Find("IDR_ST_SYSTEM_SOLO_PART");
        else if (staffData.staffCount == 2)
            choice = table.Find("IDR_ST_SYSTEM_PIANO");
        else
            customPath = choice >= 0 && custom >= 0;
        if (customPath)
            choice = custom;
    }
    if (choice < 0 || choice >= table.GetCount())
        return false;

    if (!customPath) {
        EnsureSystemTemplateResources();
        const CString path = CString(kSystemTemplateFolder) + CString(table.GetEntry(choice).fileName.c_str());
        CLnfReader reader(path, &document);
        if (!reader.LoadFile() || !score.LoadFile(document, reader, nullptr))
            return false;
    }

    score.GetVoiceTable().LoadDefaults();
    for (std::size_t k = 0; k < score.GetPartCount(); ++k) {
        CSystemManager* manager = score.GetPart(k)->GetSystemManager();
        for (std::size_t s = 0; manager && s < manager->GetStaffCount(); ++s)
            manager->GetStaff(static_cast<int>(s))->UpdateTrackName(nullptr);
    }

    if (customPath) {
        CNewScoreStaffData chosen;
        chosen.FromTemplate(table, choice, variant);
        // The user's staves where the custom page set them; the chosen
        // entry's layout for the rest.
        const int staves = std::min<int>(staffData.staffCount, kNewScoreMaxStaves);
        chosen.staffCount = static_cast<std::uint16_t>(staves);
        for (int s = 0; s < staves; ++s)
            chosen.staves[static_cast<std::size_t>(s)] = staffData.staves[static_cast<std::size_t>(s)];
        params->ResetStaffValues();
        for (int s = 0; s < std::min(staves, kNewScoreParamStaves); ++s) {
            const NewScoreStaffEntry& entry = chosen.staves[static_cast<std::size_t>(s)];
            params->staffPairs[static_cast<std::size_t>(s)] = {
                static_cast<std::uint16_t>(entry.size | (entry.voiceIndex << 8)), entry.spacing};
            params->staffValues[static_cast<std::size_t>(s)] = entry.value2;
        }
        CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
        if (!score.CreatePart(0, transaction, chosen, *pageFormats))
            return false;
    }

    score.SetTitle(params->title);
    score.SetComposer(params->composer);
    score.ApplyDefaultTempo(params->tempoBeatUnit, params->tempoDots, params->tempoRate);
    score.RenumberParts();
    score.AdvanceLayoutCounter();

    if (!customPath) {
        for (std::size_t k = 0; k < score.GetPartCount(); ++k)
            score.GetPart(k)->PageFormats() = *pageFormats;
        score.AdvanceLayoutCounter();
    }
    return true;
}

CPart* CScore::CreatePart(std::size_t position, CEditTransaction& transaction, const CNewScoreStaffData& staffData,
                          const CPageFormatList& pageFormats)
{
    transaction.Begin(kIdsNewScoreInsertPart);
    CPart* part = InsertPart(transaction, position);
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager) {
        transaction.End();
        return nullptr;
    }
    const std::size_t staves = std::clamp<std::size_t>(staffData.staffCount, 1, kNewScoreMaxStaves);
    while (manager->GetStaffCount() < staves)
        manager->CreateStaff(transaction, ossiaNone, manager->GetStaffCount());
    // Lines of a page times measures per line.
    const std::size_t columns = std::max<std::size_t>(1, std::size_t{staffData.systemsPerPage} * staffData.headerValue);
    while (manager->GetSystemCount() < columns)
        manager->CreateSystem(transaction, manager->GetSystemCount(), true);
    CTimeSignatureChunk::Insert(transaction, *manager->GetSystem(0), transaction.NextId())
        ->SetValues(4, 4, false);
    for (std::size_t s = 0; s < staves; ++s) {
        const NewScoreStaffEntry& entry = staffData.staves[s];
        CStaff& staff = *manager->GetStaff(static_cast<int>(s));
        staff.SetVoiceTableIndex(entry.voiceIndex);
        staff.SetBracketing(transaction, entry.flags);
        for (std::size_t k = 0; k < manager->GetSystemCount(); ++k)
            if (CMeasure* measure = manager->GetSystem(k)->GetMeasure(s))
                measure->SetShown(true);
        // The staff row's first further value is its clef.
        if (entry.value1 >= clefTreble && entry.value1 <= clefSoprano && entry.value1 != clefTablature)
            if (CMeasure* first = manager->GetSystem(0)->GetMeasure(s))
                first->SetStartClefKind(transaction, entry.value1);
        staff.UpdateTrackName(&transaction);
    }
    part->PageFormats() = pageFormats;
    transaction.End();
    AdvanceLayoutCounter();
    return part;
}

} // namespace jx
