// A pick click (Ctrl held): the palette takes up the tool the object under
// the pointer was made with, so that the next clicks make more of it.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPaletteManager.h"
#include "Commands/JXQtActionManager.h"
#include "Items/CChunkBox.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CTupletChunkData.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

namespace jx {

namespace {

constexpr std::uint32_t kModePicking = 0x4000;
// When set, picking a tool leaves the toolbox on its page.
constexpr UINT kOptionPickKeepsRibbonPage = 8377;
constexpr int kToolRepeatLast = 16473;

// The tool's command as the palette bar would give it: its action when one
// is registered, else the palette itself.
void PickToolCommand(int tool)
{
    if (JXQtAction* action = JXQtActionManager::Instance()->FindAction(tool))
        action->Dispatch();
    else
        CPaletteManager::Instance().ToggleTool(tool);
}

} // namespace

void CScoreContext::PickTool(const TBandPoint& record)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    palette.SetModeFlags(kModePicking, kModePicking);
    if (m_pHitBox && m_pHitBox->GetOwner()) {
        CChunk* owner = m_pHitBox->GetOwner();
        palette.ClearToolSelection(true);
        const int tool = owner->GetToolId(m_pHitBox);
        if (tool == toolCustomTimeSignature) {
            if (auto* time = dynamic_cast<CTimeSignatureChunk*>(owner)) {
                palette.m_nCustomNumerator = static_cast<std::uint16_t>(time->GetNumerator());
                palette.m_nCustomDenominator = static_cast<std::uint16_t>(time->GetDenominator());
            }
        } else if (tool == toolCustomRhythmicGroup) {
            auto* piece = dynamic_cast<CLongChunk*>(owner);
            if (auto* tuplet = piece ? dynamic_cast<CTupletChunkData*>(piece->GetSpanData()) : nullptr) {
                palette.m_nCustomGroupDivisions = static_cast<std::uint16_t>(tuplet->GetActual());
                palette.m_nCustomGroupValue = static_cast<std::uint16_t>(tuplet->GetNormal());
            }
        }
        if (tool != 0)
            PickToolCommand(tool);
        // Aspect, grace, dots and notehead go with it.
        for (int modifier : {owner->GetExtraToolId1(m_pHitBox), owner->GetExtraToolId2(m_pHitBox),
                             owner->GetExtraToolId3(m_pHitBox), owner->GetExtraToolId4(m_pHitBox)})
            if (modifier != 0)
                PickToolCommand(modifier);
    } else {
        std::int32_t position = 0;
        CMeasure* measure = MeasureAt(record.pageX, position, false);
        CSystem* system = measure ? measure->GetSystem() : nullptr;
        if (measure && measure->IsRepeatLast()) {
            palette.ClearToolSelection(true);
            PickToolCommand(kToolRepeatLast);
        } else if (system && system->GetMultiRestCount() > 0) {
            palette.ClearToolSelection(true);
            palette.m_nMultiRestCount = static_cast<std::uint16_t>(system->GetMultiRestCount());
            PickToolCommand(toolMultiRest);
        }
    }
    palette.SetModeFlags(kModePicking, 0);
    if (GetProgramOption(kOptionPickKeepsRibbonPage, 0) == 0 && m_pView)
        m_pView->ShowNoteEditorPage();
}

} // namespace jx
