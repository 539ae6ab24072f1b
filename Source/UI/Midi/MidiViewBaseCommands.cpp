// The commands of the time-line MIDI views: file settings, undo and redo
// with their lists, the zoom tool and the shuttle.
#include "CMidiViewBase.h"

#include "CCmdUI.h"
#include "CMelvane4Doc.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "MidiViewCommands.h"
#include "Operations/COperationHistory.h"
#include "ScoreContext/CPaletteManager.h"
#include "ScoreContext/CScoreLayout.h"

#include <utility>

namespace jx {

namespace {

constexpr UINT kCmdGlobalSettings = 22418;
constexpr UINT kCmdToggleShuttle = 32924;
constexpr UINT kCmdUndo = 57643;
constexpr UINT kCmdUndoList = 34110;
constexpr UINT kCmdRedo = 57644;
constexpr UINT kCmdRedoList = 34111;
constexpr UINT kCmdZoomTool = 375;

// Its one static object hands over RegisterCommands while the program's statics are set up. Only
// the function's address is stored at that point; the commands are registered when it is called.
struct MidiViewBaseCommandsRegistration {
    MidiViewBaseCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::MidiViewBase,
                                                   &CMidiViewBase::RegisterCommands);
    }
};
const MidiViewBaseCommandsRegistration g_midiViewBaseCommandsRegistration;

// Built at the first call, so that a shower set during another file's static setup finds a
// finished object. ActivateProc works the same way.
CMidiViewBase::UndoListShower& Shower()
{
    static CMidiViewBase::UndoListShower shower;
    return shower;
}

CMidiViewBase::ActivateUIProc& ActivateProc()
{
    static CMidiViewBase::ActivateUIProc proc;
    return proc;
}

} // namespace

// Answers the shower that was set before, so that a caller can put it back; an empty one turns the
// lists off.
CMidiViewBase::UndoListShower CMidiViewBase::SetUndoListShower(UndoListShower shower)
{
    return std::exchange(Shower(), std::move(shower));
}

CMidiViewBase::ActivateUIProc CMidiViewBase::SetActivateUIProc(ActivateUIProc proc)
{
    return std::exchange(ActivateProc(), std::move(proc));
}

void CMidiViewBase::ActivateMidiUI()
{
    // Does nothing until a function has been set.
    if (ActivateProc())
        ActivateProc()();
}

void CMidiViewBase::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView)
{
    // Runs before the base class handles the activation, and not at all when the view is
    // deactivated.
    if (activate)
        ActivateMidiUI();
    CMidiScrView::OnActivateView(activate, activateView, deactiveView);
}

void CMidiViewBase::OnGlobalSettings()
{
    CMidiPart* part = GetPart();
    CMidiSystem* column = part ? part->GetFirstSystem() : nullptr;
    if (!column)
        return;
    // Without a measure in row -1 the settings still open, with a null track; only a missing part
    // or first column stops the command.
    CMidiMeasure* whole = GetRowObject(column, -1);
    EditPartSettings(part, whole ? whole->GetTrack() : nullptr);
}

void CMidiViewBase::AfterHistoryStep(CMelvane4Doc& document)
{
    // The layout is redone before the views are told, so that they rebuild from the new layout. A
    // document without its own score skips this step, but its views are still updated.
    if (document.HasOwnScore())
        if (CScoreLayout* layout = document.GetLayout())
            layout->RelayoutAll();
    document.UpdateAllViews(nullptr, hintRebuild, nullptr);
}

void CMidiViewBase::StepHistory(CDocument* document, bool redo)
{
    // A null document or one of another class gives null here, and nothing happens. The views are
    // rebuilt only if the history really took a step.
    auto* owner = dynamic_cast<CMelvane4Doc*>(document);
    if (owner && (redo ? owner->GetHistory().Redo() : owner->GetHistory().Undo()))
        AfterHistoryStep(*owner);
}

bool CMidiViewBase::CanStepHistory(CDocument* document, bool redo)
{
    auto* owner = dynamic_cast<CMelvane4Doc*>(document);
    // Tests the same history as StepHistory without changing it.
    return owner && (redo ? owner->GetHistory().CanRedo() : owner->GetHistory().CanUndo());
}

void CMidiViewBase::ShowHistoryList(CDocument* document, bool redo)
{
    if (Shower())
        Shower()(redo ? kCmdRedo : kCmdUndo, document);
}

bool CMidiViewBase::HasHistoryList()
{
    return Shower() != nullptr;
}

void CMidiViewBase::OnEditUndo()
{
    StepHistory(GetDocument(), false);
}

void CMidiViewBase::OnEditRedo()
{
    StepHistory(GetDocument(), true);
}

void CMidiViewBase::OnUpdateEditUndo(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanStepHistory(GetDocument(), false));
}

void CMidiViewBase::OnUpdateEditRedo(CCmdUI* cmdUI)
{
    cmdUI->Enable(CanStepHistory(GetDocument(), true));
}

void CMidiViewBase::OnUndoList()
{
    ShowHistoryList(GetDocument(), false);
}

void CMidiViewBase::OnRedoList()
{
    ShowHistoryList(GetDocument(), true);
}

void CMidiViewBase::OnUpdateUndoList(CCmdUI* cmdUI)
{
    // Depends only on a shower being set, not on there being steps to list. It serves the redo
    // list too.
    cmdUI->Enable(HasHistoryList());
}

void CMidiViewBase::OnZoomTool()
{
    CPaletteManager& palette = CPaletteManager::Instance();
    // The command works as a switch: the first call saves the palette state and sets zoom, the
    // next one brings the saved state back.
    if (palette.GetMode() & modeZoom) {
        palette.RestoreSavedState();
        // The saved state may itself hold zoom; without this fallback to modeProperties the tool
        // could not be switched off.
        if (palette.GetMode() & modeZoom)
            palette.SetModeFlags(modeGroup, modeProperties);
    } else {
        palette.SaveState();
        palette.SetModeFlags(modeGroup, modeZoom);
    }
    palette.UpdateCursor(false, false, 0);
    // Sets the cursor for the new mode at once, without waiting for the mouse to move.
    OnSetCursor(this, HTCLIENT, 0);
    // The palette is one instance for all views, so every view of the document is rebuilt; a view
    // without a document updates itself.
    if (CDocument* document = GetDocument())
        document->UpdateAllViews(nullptr, hintRebuild, nullptr);
    else
        OnUpdate(nullptr, hintRebuild, nullptr);
}

void CMidiViewBase::OnUpdateZoomTool(CCmdUI* cmdUI)
{
    cmdUI->Enable(TRUE);
    cmdUI->SetCheck((CPaletteManager::Instance().GetMode() & modeZoom) != 0 ? 1 : 0);
}

void CMidiViewBase::OnToggleShuttle()
{
    shuttleMode = !shuttleMode;
    // Leaving the shuttle takes its cursor off the view; entering draws nothing yet.
    if (!shuttleMode)
        RemovePlayCursor();
}

void CMidiViewBase::OnUpdateToggleShuttle(CCmdUI* cmdUI)
{
    cmdUI->SetCheck(shuttleMode ? 1 : 0);
}

void CMidiViewBase::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMidiViewBase, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // Registered without an update handler, so OnGlobalSettings itself checks for a part and
    // column.
    Registrar::RegisterCommand(registry, kCmdGlobalSettings, &CMidiViewBase::OnGlobalSettings);
    Registrar::RegisterCommand(registry, kCmdToggleShuttle, &CMidiViewBase::OnToggleShuttle,
                               &CMidiViewBase::OnUpdateToggleShuttle);
    Registrar::RegisterCommand(registry, kCmdUndo, &CMidiViewBase::OnEditUndo, &CMidiViewBase::OnUpdateEditUndo);
    // The lists open only once the main window offers them.
    Registrar::RegisterCommand(registry, kCmdUndoList, &CMidiViewBase::OnUndoList,
                               &CMidiViewBase::OnUpdateUndoList);
    Registrar::RegisterCommand(registry, kCmdRedo, &CMidiViewBase::OnEditRedo, &CMidiViewBase::OnUpdateEditRedo);
    Registrar::RegisterCommand(registry, kCmdRedoList, &CMidiViewBase::OnRedoList,
                               &CMidiViewBase::OnUpdateUndoList);
    Registrar::RegisterCommand(registry, kCmdZoomTool, &CMidiViewBase::OnZoomTool,
                               &CMidiViewBase::OnUpdateZoomTool);
}

} // namespace jx
