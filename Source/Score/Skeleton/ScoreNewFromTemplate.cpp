// New scores: from a template score among the resources, or, for the
// custom choice, from the staves the user set up.
#include "Skeleton/CScore.h"

#include "Core/CLnfReader.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBarlineChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CNewPartLayout.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/IScorePageLayout.h"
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
                             const CSystemTemplateTable& table, IScorePartPages& pages)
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
        // A layout the user set (the dialog's custom page) gives the lines
        // of a page and the measures of a line too.
        if (staffData.systemsPerPage > 0) {
            chosen.systemsPerPage = staffData.systemsPerPage;
            chosen.headerValue = staffData.headerValue;
        }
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
        if (!score.CreatePart(0, transaction, *params, chosen, *pageFormats, pages))
            return false;
    }

    score.SetTitle(params->title);
    score.SetComposer(params->composer);
    score.ApplyDefaultTempo(params->tempoBeatUnit, params->tempoDots, params->tempoRate);
    score.RenumberParts();
    score.UpdateLayout(pages);

    if (!customPath) {
        // The template's systems keep their share of the line on the paper
        // chosen for the new score.
        CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
        score.ApplyPageFormats(transaction, *pageFormats, true, nullptr);
        score.UpdateLayout(pages);
        // The header and the measures of a line as the dialog showed them:
        // the template file has a layout of its own.
        for (std::size_t k = 0; k < score.GetPartCount(); ++k) {
            CPart& part = *score.GetPart(k);
            part.ChangeParam(transaction, partParamTitleShown, params->titleShown != 0 ? 1 : 0);
            part.ChangeParam(transaction, partParamComposerShown, params->composerShown != 0 ? 1 : 0);
            CSystemManager* manager = part.GetSystemManager();
            const int systems = manager ? static_cast<int>(manager->GetSystemCount()) : 0;
            if (staffData.headerValue == 0 || systems == 0)
                continue;
            part.SetLineSystemWidths(transaction, pages.PagesOf(part), 0, systems - 1, staffData.headerValue);
            // A page holds the dialog's number of lines.
            const int perPage = staffData.systemsPerPage * staffData.headerValue;
            for (int k = perPage; perPage > 0 && k < systems; k += perPage)
                if (CBarlineChunk* barline = manager->GetSystem(static_cast<std::size_t>(k))->GetStartBarline())
                    barline->SetParam(transaction, barlineParamBreakMode, 1);
        }
        score.UpdateLayout(pages);
    }
    return true;
}

CPart* CScore::CreatePart(std::size_t position, CEditTransaction& transaction, const CNewScoreParams& params,
                          const CNewScoreStaffData& staffData, const CPageFormatList& pageFormats,
                          IScorePartPages& pages)
{
    // Without a history the part is made directly; with one, inserting it
    // and building it up is one step, so that undo takes the part out whole.
    const bool records = transaction.GetHistory() != nullptr;
    if (records)
        transaction.Begin(kIdsNewScoreInsertPart);
    CPart* part = InsertPart(transaction, position);
    if (part)
        part->ApplyNewPartLayout(transaction, CNewPartLayout::FromNewScore(params, staffData), pageFormats,
                                 pages.PagesOf(*part));
    if (records)
        transaction.End();
    UpdateLayout(pages);
    return part;
}

} // namespace jx
