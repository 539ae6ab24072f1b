// The score view's palette tools, editor modes and their toggles, and the
// graphical controllers (velocity and tempo drawn over the score), with
// their registration.
#include "CCheckedMessageBox.h"
#include "CCmdUI.h"
#include "CMelvane4Doc.h"
#include "CMeasureStrip.h"
#include "CMelvane4View.h"
#include "CPaletteManager.h"
#include "CPaletteSelectorDlg.h"
#include "CScoreLayout.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Options/ProgramOptions.h"

namespace jx {

namespace {

// Drives the shared CPaletteManager, which holds the chosen tool and the mode bits, from keys,
// buttons and menus. Handlers change the palette first and end with SyncToolState, so that what
// depends on the tool sees the final state; update handlers read the same palette to mark and
// enable the commands. Because the palette is a single instance, a change made in one view counts
// for all of them. The controller commands work on the view's own m_pContext instead, and touch
// the palette only for hidden symbols.
enum Melvane4ViewToolCommand : UINT {
    cmdProgramChange = 22464,
    cmdInsertMode = 32834,
    cmdInsertKey = 32845,
    cmdDeleteMode = 32836,
    cmdDeleteKey = 32878,
    cmdSelectMode = 32855,
    cmdNudgeMode = 32957,
    cmdZoomTool = 375,
    cmdPropertiesMode = 33186,
    cmdCancel = 2,
    cmdHandTool = 33207,
    cmdHiddenSymbols = 33159,
    cmdAutoBeaming = 63506,
    cmdAutoSpacing = 63505,
    cmdDotKey = 32848,
    cmdMultipleTieKey = 32849,
    cmdBeamCycle = 32850,
    cmdClusterToggle = 32879,
    cmdFirstControllerView = 32980,
    cmdLastControllerView = 32983,
    cmdVelocityGraph = 32988,
    cmdTempoGraph = 32989,
};

// Commands whose trigger also shows the toolbox's Note Editor page.
constexpr int kNoteEditorPageCommands[] = {32850, 32776, 32845, 32848, 63547, 32900, 32936, 16456,
                                           63502, 32855, 32837, 32853, 32849, 32878, 32901, 32879};

// The tool 22464 chooses.
constexpr int kViewProgramChangeTool = 16576;
constexpr int kViewLyricTool = 16530;
constexpr int kViewClusterTool = 16409;
// "Show notification for hidden symbols".
constexpr UINT kViewHiddenNotice = 1061;
constexpr UINT kViewHiddenHintsText = 132;
constexpr UINT kViewDontShowAgainText = 30;

// The mode each set-mode command sets.
std::uint32_t ViewToolModeBit(UINT id)
{
    // The insert button and the insert key set the same mode. An id without a mode gives 0, which
    // tests as not set in the update handlers.
    switch (id) {
    case cmdInsertMode:
    case cmdInsertKey: return modeInsert;
    case cmdDeleteMode: return modeDelete;
    case cmdSelectMode: return modeSelect;
    case cmdNudgeMode: return modeNudge;
    case cmdZoomTool: return modeZoom;
    case cmdPropertiesMode: return modeProperties;
    case cmdHandTool: return modeHand;
    case cmdHiddenSymbols: return modeHiddenSymbols;
    case cmdAutoBeaming: return modeAutoBeaming;
    case cmdAutoSpacing: return modeAutoSpacing;
    default: return 0;
    }
}

// For tool commands the command id is also the tool number. The one exception is 22464, which
// becomes 16576; both the handler and its update handler must go through here, or the button would
// be marked for the wrong tool.
int ViewToolOfCommand(UINT id) { return id == cmdProgramChange ? kViewProgramChangeTool : static_cast<int>(id); }

} // namespace

// modeGroup is the mask of bits to replace and bits holds the new value, so the modes of the group
// exclude one another. Flags outside the group have to be set with SetModeFlags directly.
void CMelvane4View::SetEditorMode(std::uint32_t bits)
{
    CPaletteManager::Instance().SetModeFlags(modeGroup, bits);
}

void CMelvane4View::OnToolCommand(UINT id)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    // Choosing a tool also leaves a mode such as deleting, since the insert mode is set straight
    // after it.
    palette.ToggleTool(ViewToolOfCommand(id));
    SetEditorMode(modeInsert);
    // A band that was being drawn for the old tool goes.
    if (m_pContext != nullptr && m_pContext->GetRubberBand() != nullptr) {
        m_pContext->DropRubberBand();
        Invalidate(FALSE);
    }
    // Comes after the toggle, so that the recent list receives the new selection and not the one
    // before it.
    palette.PushCurrentToRecent();
    palette.UpdateRecentBar(false);
    // The symbol selection dialog follows the tool to its page, and the
    // toolbox to the editing tools (the tool picker decides that itself).
    if (CPaletteSelectorDlg* selector = GetPaletteSelector())
        selector->ShowPageOfTool(static_cast<int>(id));
    // While modeRestoring is set, the tool is being put back and not picked by the user, so the
    // toolbox keeps its page.
    if ((palette.GetMode() & modeRestoring) == 0)
        ShowNoteEditorPage();
    SyncToolState(false);
}

void CMelvane4View::OnUpdateToolCommand(CCmdUI* pCmdUI)
{
    const CPaletteManager& palette = CPaletteManager::Instance();
    const int tool = ViewToolOfCommand(pCmdUI->m_nID);
    pCmdUI->SetCheck(palette.IsToolActive(tool) ? 1 : 0);
    bool enabled = palette.IsToolEnabled(tool) && !IsPrintPreview();
    if (tool == kViewLyricTool) {
        const CMelvane4Doc* document = GetDocument();
        // The lyric tool has a further condition: it is greyed when the document's lyric option is
        // 1. Without a document that condition does not apply.
        enabled = enabled && (document == nullptr || document->GetDocumentOption(CMeasureStrip::kOptionLyricAppearance) != 1);
    }
    pCmdUI->Enable(enabled);
}

void CMelvane4View::OnSetModeCommand(UINT id)
{
    SetEditorMode(ViewToolModeBit(id));
    SyncToolState(false);
}

void CMelvane4View::OnUpdateModeRadio(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio((CPaletteManager::Instance().GetMode() & ViewToolModeBit(pCmdUI->m_nID)) != 0);
}

void CMelvane4View::OnUpdateModeRadioEnabled(CCmdUI* pCmdUI)
{
    // Used for the select and zoom modes, which stay available whatever the view is showing.
    pCmdUI->Enable(TRUE);
    OnUpdateModeRadio(pCmdUI);
}

void CMelvane4View::OnUpdateModeCheck(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck((CPaletteManager::Instance().GetMode() & ViewToolModeBit(pCmdUI->m_nID)) != 0 ? 1 : 0);
}

void CMelvane4View::OnToggleModeCommand(UINT id)
{
    CPaletteManager& palette = CPaletteManager::Instance();
    const std::uint32_t bit = ViewToolModeBit(id);
    // Works as a switch: the first press stores the present mode and enters the new one, the
    // second goes back. From inserting, pressing nudge twice ends in inserting again.
    if ((palette.GetMode() & bit) != 0) {
        // Off again: back to the mode before it, or to inserting.
        palette.RestoreModeFromRecent();
        // The stored mode can be the very one being left. Without this test the command would then
        // appear to do nothing.
        if ((palette.GetMode() & bit) != 0)
            SetEditorMode(modeInsert);
    } else {
        // Must come before SetEditorMode, or the mode to return to would be overwritten by the new
        // one.
        palette.StoreModeInRecent();
        SetEditorMode(bit);
    }
    SyncToolState(false);
}

void CMelvane4View::OnDeleteKey()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    // Repeated presses walk through three cases. The first enters the delete mode and keeps the
    // tool; the next, with a tool chosen, saves the tools and clears the selection; another, with
    // no tool left, brings the saved tools back.
    if ((palette.GetMode() & modeDelete) == 0) {
        SetEditorMode(modeDelete);
    } else if (palette.GetCurrentTool() != 0) {
        // Delete by group: the tools wait in the recent list.
        palette.PushCurrentToRecent();
        palette.ClearToolSelection(true);
    } else {
        palette.RestoreFromRecent();
    }
    SyncToolState(false);
}

void CMelvane4View::OnCancelCommand()
{
    // Cancel does not return to the previous mode: it always ends in the properties mode with no
    // tool chosen.
    SetEditorMode(modeProperties);
    CPaletteManager::Instance().ClearToolSelection(true);
    SyncToolState(false);
}

void CMelvane4View::OnFlipModeCommand(UINT id)
{
    const std::uint32_t bit = ViewToolModeBit(id);
    CPaletteManager& palette = CPaletteManager::Instance();
    // The mask limits the change to this one bit, so the full mode value with the bit flipped can
    // be passed without disturbing the others.
    palette.SetModeFlags(bit, palette.GetMode() ^ bit);
    SyncToolState(false);
}

void CMelvane4View::OnHiddenSymbols()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    palette.SetModeFlags(modeHiddenSymbols, palette.GetMode() ^ modeHiddenSymbols);
    // Read after the flip, so the notice appears only when the mode has just been turned on. The
    // option counts as 1 when it was never stored, so the notice is shown until the user ticks the
    // box.
    if ((palette.GetMode() & modeHiddenSymbols) != 0 && GetProgramOption(kViewHiddenNotice, 1) != 0) {
        CCheckedMessageBox box;
        box.ShowIds(CCheckedMessageBox::kApplicationTitle, kViewHiddenHintsText, kViewDontShowAgainText,
                    MB_OK | MB_ICONINFORMATION, 0);
        if (box.m_nCheck != 0)
            SetProgramOption(kViewHiddenNotice, 0);
    }
    // Needed in both directions, since the layout depends on whether hidden symbols are shown.
    RelayoutScore();
    SyncToolState(false);
    UpdateAllViews();
}

// Rebuilds the document's layout, then brings the cursor in line with it. The order matters: a
// cursor synced first would refer to positions that the relayout replaces. A missing document,
// layout or controller is skipped, and the view is repainted in any case.
void CMelvane4View::RelayoutScore()
{
    if (CMelvane4Doc* document = GetDocument())
        if (CScoreLayout* layout = document->GetLayout())
            layout->RelayoutAll();
    if (m_pContext != nullptr)
        m_pContext->SyncCursor();
    Invalidate(FALSE);
}

void CMelvane4View::OnToolToggleKey(UINT id)
{
    // Only two keys are bound to this handler, so anything other than the dot key means the
    // multiple tie.
    const int tool = id == cmdDotKey ? toolDot : toolMultipleTie;
    CPaletteManager& palette = CPaletteManager::Instance();
    const std::uint32_t mode = palette.GetMode();
    // A different tool is replaced by this one and the insert mode is set. With the tool already
    // chosen, the key changes only the mode: insert becomes delete, delete becomes insert, and any
    // other mode, such as select, becomes insert.
    if (palette.GetCurrentTool() != tool) {
        palette.ClearToolSelection(false);
        palette.ToggleTool(tool);
        SetEditorMode(modeInsert);
    } else if ((mode & (modeInsert | modeDelete)) != 0) {
        // The same key again switches between placing and deleting it.
        palette.SetModeFlags(modeInsert | modeDelete, (mode & (modeInsert | modeDelete)) ^ (modeInsert | modeDelete));
    } else {
        SetEditorMode(modeInsert);
    }
    SyncToolState(false);
}

void CMelvane4View::OnBeamCycle()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    // Beams join notes of 1/8 and shorter only.
    if (!palette.AnySelected(toolNoteEighth, toolNote128th))
        return;
    // Each press moves on by one: right, middle, left, then right again. With no beam tool active
    // the round starts at right.
    if (palette.IsToolActive(toolRightBeam))
        palette.ToggleTool(toolMiddleBeam);
    else if (palette.IsToolActive(toolMiddleBeam))
        palette.ToggleTool(toolLeftBeam);
    else
        palette.ToggleTool(toolRightBeam);
    SyncToolState(false);
}

void CMelvane4View::OnClusterToggle()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    // With the cluster on, the last note or rest is chosen again, so the user is not left without
    // a note value; otherwise the cluster is turned on.
    if (palette.AnySelected(toolNoteBreve, kViewClusterTool) && palette.IsToolActive(kViewClusterTool))
        palette.ReselectLastNoteOrRest();
    else
        palette.ToggleTool(kViewClusterTool);
    SyncToolState(false);
}

// ---- Graphical controllers ---------------------------------------------------------------------

void CMelvane4View::OnControllerView(UINT id)
{
    if (m_pContext == nullptr)
        return;
    // The distance from the first id is the controller mode, so 32980 gives 0 and 32983 gives 3.
    // The ids must stay in the order of the modes.
    const int mode = static_cast<int>(id - cmdFirstControllerView);
    // Choosing the mode already in force ends here and spares the redraw of all views.
    if (mode == m_pContext->GetControllerMode())
        return;
    m_pContext->SetControllerMode(mode);
    UpdateAllViews();
    SyncToolState(false);
}

void CMelvane4View::OnUpdateControllerView(CCmdUI* pCmdUI)
{
    pCmdUI->SetRadio(m_pContext != nullptr &&
                     static_cast<UINT>(m_pContext->GetControllerMode()) + cmdFirstControllerView == pCmdUI->m_nID);
}

void CMelvane4View::OnControllerGraph(UINT id)
{
    if (!IsEditingPane()) {
        if (CMelvane4View* other = GetOtherPane(); other != this)
            other->OnControllerGraph(id);
        return;
    }
    if (m_pContext == nullptr)
        return;
    const bool tempo = id == cmdTempoGraph;
    // Only the tempo graph ends a temporary nudge; the velocity graph leaves it running.
    if (tempo)
        EndTemporaryNudge();
    CScoreContext& context = *m_pContext;
    // The first press selects this kind of controller and makes it visible if controllers were
    // hidden; a mode that already shows them is kept. Further presses switch between lines and
    // hidden. From any other visible mode, a further press goes to lines first, so hiding takes
    // one press more.
    if (tempo ? !context.IsEditingTempo() : !context.IsEditingVelocity()) {
        if (tempo)
            context.SelectTempoControllers();
        else
            context.SelectVelocityControllers();
        if (context.GetControllerMode() == CScoreContext::controllersInvisible)
            context.SetControllerMode(CScoreContext::controllersLines);
    } else {
        context.SetControllerMode(context.IsControllerLineView() ? CScoreContext::controllersInvisible
                                                                 : CScoreContext::controllersLines);
    }
    // Taken after the mode change above, so the two edit flags follow the new state: both are
    // false once the controllers are hidden.
    const bool shown = !context.AreControllersInvisible();
    context.m_bVelocityEdit = context.IsEditingVelocity() && shown;
    context.m_bTempoEdit = context.IsEditingTempo() && shown;
    // Velocities are drawn over every note, hidden ones included.
    CPaletteManager& palette = CPaletteManager::Instance();
    // Flips the flag only when it disagrees with velocity editing, and lays out again only then.
    // Starting velocity turns hidden symbols on; hiding the graph or changing to tempo turns them
    // off, even if the user had turned them on before.
    if (context.m_bVelocityEdit != ((palette.GetMode() & modeHiddenSymbols) != 0)) {
        palette.SetModeFlags(modeHiddenSymbols, palette.GetMode() ^ modeHiddenSymbols);
        RelayoutScore();
    }
    UpdateAllViews();
    SyncToolState(false);
}

void CMelvane4View::OnUpdateControllerGraph(CCmdUI* pCmdUI)
{
    // The mark follows the pane being edited, so both panes show the same state for the graph
    // buttons.
    const CMelvane4View* editing = IsEditingPane() ? this : GetOtherPane();
    const CScoreContext* context = editing != nullptr ? editing->m_pContext.get() : nullptr;
    const bool selected = context != nullptr && (pCmdUI->m_nID == cmdTempoGraph ? context->IsEditingTempo()
                                                                                 : context->IsEditingVelocity());
    // selected is already false without a controller, which keeps the second test from using a
    // null pointer.
    pCmdUI->SetRadio(selected && !context->AreControllersInvisible());
}

void CMelvane4View::RegisterToolCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // The whole tool range is bound by number, as a tool's id is its command. 22464 is added
    // separately because its id differs from its tool.
    for (int id = kFirstTool; id <= kLastTool; ++id)
        Registrar::RegisterCommand(registry, id, &CMelvane4View::OnToolCommand, &CMelvane4View::OnUpdateToolCommand);
    Registrar::RegisterCommand(registry, cmdProgramChange, &CMelvane4View::OnToolCommand,
                               &CMelvane4View::OnUpdateToolCommand);
    for (UINT id : {cmdInsertMode, cmdDeleteMode, cmdPropertiesMode, cmdHandTool})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnSetModeCommand,
                                   &CMelvane4View::OnUpdateModeRadio);
    // The key shares the button's handler but has no update handler, so it is never marked; the
    // state shows on the button.
    Registrar::RegisterCommand(registry, cmdInsertKey, &CMelvane4View::OnSetModeCommand);
    Registrar::RegisterCommand(registry, cmdDeleteKey, &CMelvane4View::OnDeleteKey);
    Registrar::RegisterCommand(registry, cmdSelectMode, &CMelvane4View::OnToggleModeCommand,
                               &CMelvane4View::OnUpdateModeRadioEnabled);
    Registrar::RegisterCommand(registry, cmdNudgeMode, &CMelvane4View::OnToggleModeCommand,
                               &CMelvane4View::OnUpdateModeRadio);
    Registrar::RegisterCommand(registry, cmdZoomTool, &CMelvane4View::OnToggleModeCommand,
                               &CMelvane4View::OnUpdateModeRadioEnabled);
    Registrar::RegisterCommand(registry, cmdCancel, &CMelvane4View::OnCancelCommand);
    Registrar::RegisterCommand(registry, cmdHiddenSymbols, &CMelvane4View::OnHiddenSymbols,
                               &CMelvane4View::OnUpdateModeRadio);
    // These two are independent switches, so they show a check mark and not the radio mark used
    // for the modes.
    for (UINT id : {cmdAutoBeaming, cmdAutoSpacing})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnFlipModeCommand,
                                   &CMelvane4View::OnUpdateModeCheck);
    for (UINT id : {cmdDotKey, cmdMultipleTieKey})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnToolToggleKey);
    Registrar::RegisterCommand(registry, cmdBeamCycle, &CMelvane4View::OnBeamCycle);
    Registrar::RegisterCommand(registry, cmdClusterToggle, &CMelvane4View::OnClusterToggle);
    for (UINT id = cmdFirstControllerView; id <= cmdLastControllerView; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnControllerView,
                                   &CMelvane4View::OnUpdateControllerView);
    for (UINT id : {cmdVelocityGraph, cmdTempoGraph})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnControllerGraph,
                                   &CMelvane4View::OnUpdateControllerGraph);
    // The editing keys and buttons bring the toolbox's editing page forward.
    for (int id : kNoteEditorPageCommands)
        if (JXQtAction* action = registry->FindAction(id))
            QObject::connect(action, &QAction::triggered, action, [] { RequestNoteEditorPage(); });
}

} // namespace jx
