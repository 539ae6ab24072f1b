// The score view's commands on the selection and the clipboard, on the
// stems and measures of the current part, the controller resets, and the
// dialogs the view opens, with their registration.
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CCmdUI.h"
#include "CPaletteManager.h"
#include "Commands/JXQtActionManager.h"
#include "Operations/CScoreClipboard.h"

namespace jx {

namespace {

enum Melvane4ViewEditCommand : UINT {
    cmdEditErase = 57632,
    cmdEditCopy = 57634,
    cmdEditCut = 57635,
    cmdEditPaste = 57637,
    cmdEditPasteReplace = 57639,
    cmdEditSelectAll = 57642,
    cmdBeamNotes = 32776,
    cmdRemoveSystem = 32833,
    cmdFlipStems = 32837,
    cmdDefaultVoices = 32892,
    cmdDeleteArticulations = 32900,
    cmdJoinStems = 32901,
    cmdSplitStems = 32936,
    cmdSwapStems = 63502,
    cmdApplyAutoSpacing = 63545,
    cmdApplyAutoBeaming = 63546,
    cmdHalfBeams = 63547,
    cmdResetVelocity = 32991,
    cmdResetTempo = 32992,
    cmdRemoveOssia = 33215,
    cmdRemoveStaff = 32921,
    cmdFirstNormalizeVelocity = 33140,
    cmdLastNormalizeVelocity = 33143,
    cmdFirstNormalizeTempo = 33144,
    cmdLastNormalizeTempo = 33147,
    cmdTranspose = 32851,
    cmdTextStyles = 33212,
    cmdDocumentPreferences = 35024,
    cmdAutomaticDrumTrack = 33174,
};

// Commands that go to OnEditCommand without an update handler. The two remove commands for staff
// and ossia use the same handler but are registered apart, because they need one.
constexpr UINT kViewEditCommands[] = {
    cmdEditErase,  cmdEditCopy,   cmdEditCut,          cmdBeamNotes, cmdRemoveSystem,  cmdFlipStems,
    cmdDefaultVoices, cmdDeleteArticulations, cmdJoinStems, cmdSplitStems, cmdSwapStems, cmdApplyAutoSpacing,
    cmdApplyAutoBeaming, cmdHalfBeams, cmdResetVelocity, cmdResetTempo};
constexpr UINT kViewDialogCommands[] = {cmdTranspose, cmdTextStyles, cmdDocumentPreferences, cmdAutomaticDrumTrack};

} // namespace

// Runs one editing command on the context. The switch calls the matching operation and notes
// whether the score must be laid out again here; the repaint and the update of the other views are
// shared at the end. A new command needs both a case here and a registration.
void CMelvane4View::OnEditCommand(UINT id)
{
    if (m_pContext == nullptr)
        return;
    CScoreContext& context = *m_pContext;
    bool relayout = false;
    // While a text or a fret is typed the erase command deletes there.
    if (id == cmdEditErase && context.TakesTypedKeys()) {
        // Returns early so that the key reaches only the text or fret being typed and the selected
        // notes are not erased.
        context.OnKeyDown(VK_DELETE);
        Invalidate(FALSE);
        return;
    }
    switch (id) {
    case cmdEditErase: context.EraseSelection(); relayout = true; break;
    case cmdEditCut: context.Cut(); break;
    case cmdEditCopy: context.Copy(); break;
    case cmdBeamNotes: context.BeamSelectedNotes(); break;
    case cmdFlipStems:
        // With no stem to flip the command turns the stems of the notes to come.
        if (!context.FlipSelectedStems()) {
            CPaletteManager& palette = CPaletteManager::Instance();
            constexpr std::uint32_t stemBits = modeStemsFlipped | modeStemSide;
            // Both bits are inverted together and no other mode bit is passed: with only
            // modeStemSide set, the new value is modeStemsFlipped alone.
            palette.SetModeFlags(stemBits, ~palette.GetMode() & stemBits);
        }
        break;
    case cmdHalfBeams: context.ToggleHalfBeamDirection(); relayout = true; break;
    case cmdDefaultVoices: context.SetDefaultVoices(); break;
    case cmdDeleteArticulations: context.DeleteSelectedArticulations(); relayout = true; break;
    case cmdApplyAutoBeaming: context.ApplyAutoBeaming(); break;
    case cmdApplyAutoSpacing: context.ApplyAutoSpacing(); break;
    case cmdSplitStems: context.SplitSelectedStems(); relayout = true; break;
    case cmdJoinStems: context.JoinSelectedStems(); relayout = true; break;
    case cmdSwapStems: context.SwapStems(); relayout = true; break;
    case cmdResetVelocity: context.ResetVelocityControllers(); break;
    case cmdResetTempo: context.ResetTempoControllers(); break;
    case cmdRemoveSystem: context.RemoveSystems(); break;
    // The command carries no position, so the ossia is looked up at the last mouse press.
    case cmdRemoveOssia: context.DeleteOssiaAt(MakePointRecord(m_lastPress)); break;
    case cmdRemoveStaff: context.RemoveStaff(); break;
    // An unknown id leaves before the layout and repaint below.
    default: return;
    }
    // Layout comes before the repaint, so that the new positions are what gets drawn.
    if (relayout)
        RelayoutScore();
    Invalidate(FALSE);
    UpdateAllViews();
}

void CMelvane4View::OnUpdateRemoveCommand(CCmdUI* pCmdUI)
{
    const bool staff = pCmdUI->m_nID == cmdRemoveStaff;
    pCmdUI->Enable(m_pContext != nullptr && (staff ? m_pContext->CanRemoveStaff() : m_pContext->CanRemoveOssia()));
}

// An open text editor takes either paste command at once. Otherwise nothing is pasted here: the
// method switches the editor into a paste mode, and the bit chosen from the id tells plain paste
// from replacing.
void CMelvane4View::OnPasteCommand(UINT id)
{
    if (m_pContext != nullptr && m_pContext->GetTextEditor() != nullptr) {
        m_pContext->PasteIntoTextEditor();
        Invalidate(FALSE);
        return;
    }
    if (CScoreClipboard* clipboard = CScoreClipboard::GetApplication())
        clipboard->SetShowDialog(true);
    const std::uint32_t bit = id == cmdEditPasteReplace ? modePasteReplace : modePaste;
    // A mode that is already on is not set again, so repeating the command leaves the tool state
    // as it is.
    if ((CPaletteManager::Instance().GetMode() & bit) == 0) {
        SetEditorMode(bit);
        SyncToolState(false);
    }
    UpdateAllViews();
}

void CMelvane4View::OnSelectAll()
{
    if (m_pContext == nullptr)
        return;
    m_pContext->SelectAllSystems();
    Invalidate(FALSE);
    UpdateAllViews();
}

// Turns the id into a fraction in steps of 0.2. For velocity, 33140 gives (662800 - 662780) / 100
// = 0.2 and 33143 gives 0.8; tempo has its own offset, so 33144 to 33147 give the same four
// values. The offsets depend on the ids, so renumbering the commands means changing them too.
void CMelvane4View::OnNormalizeCommand(UINT id)
{
    if (m_pContext == nullptr)
        return;
    if (id >= cmdFirstNormalizeVelocity && id <= cmdLastNormalizeVelocity)
        m_pContext->NormalizeVelocity((static_cast<double>(id) * 20 - 662780) / 100);
    else if (id >= cmdFirstNormalizeTempo && id <= cmdLastNormalizeTempo)
        m_pContext->NormalizeTempo((static_cast<double>(id) * 20 - 662860) / 100);
    UpdateAllViews();
}

// Tests the same condition as the update handler, since a command may be run without its state
// being refreshed first. The layout is renewed after the dialog whatever its outcome, as no result
// is looked at.
void CMelvane4View::OnViewDialogCommand(UINT id)
{
    if (m_pContext == nullptr || !m_dialogs.CanRunViewDialog(id))
        return;
    m_dialogs.RunViewDialog(id, *m_pContext);
    RelayoutScore();
    UpdateAllViews();
}

void CMelvane4View::OnUpdateViewDialogCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pContext != nullptr && m_dialogs.CanRunViewDialog(pCmdUI->m_nID));
}

void CMelvane4View::RefreshViews()
{
    CMelvane4View* other = GetOtherPane();
    for (CMelvane4View* pane : {this, other}) {
        pane->UpdateRulers();
        pane->Invalidate(FALSE);
        // When GetOtherPane returns this view itself, one pass is enough, and the break avoids
        // refreshing it twice.
        if (other == this)
            break;
    }
}

void CMelvane4View::RegisterEditCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    for (UINT id : kViewEditCommands)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnEditCommand);
    for (UINT id : {cmdRemoveStaff, cmdRemoveOssia})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnEditCommand,
                                   &CMelvane4View::OnUpdateRemoveCommand);
    for (UINT id : {cmdEditPaste, cmdEditPasteReplace})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnPasteCommand);
    Registrar::RegisterCommand(registry, static_cast<int>(cmdEditSelectAll), &CMelvane4View::OnSelectAll);
    // One loop covers velocity and tempo because the two id ranges adjoin, 33140 to 33147;
    // OnNormalizeCommand separates them again.
    for (UINT id = cmdFirstNormalizeVelocity; id <= cmdLastNormalizeTempo; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnNormalizeCommand);
    for (UINT id : kViewDialogCommands)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnViewDialogCommand,
                                   &CMelvane4View::OnUpdateViewDialogCommand);
}

} // namespace jx
