// What the score view asks of the main window's toolbox: the undo and redo
// drop-downs, the voice buttons, and the Symbol Selection dialog's pages.
// The main window installs the hooks while it lives.
#include "CCmdUI.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CPaletteManager.h"
#include "CPaletteSelectorDlg.h"
#include "Commands/JXQtActionManager.h"
#include "Operations/COperationHistory.h"
#include "Options/ProgramOptions.h"

namespace jx {

namespace {

// Links the score view to toolbox controls it does not own. Three function-local statics hold
// callbacks shared by all score views; a setter swaps one and returns the previous, and the view
// calls it only if it is set, so the commands do nothing when no callback is installed. The symbol
// selection handlers instead work directly on the selector dialog and refresh the command states
// after showing or hiding it.
enum Melvane4ViewToolboxCommand : UINT {
    cmdToolboxUndoList = 34110,
    cmdToolboxRedoList = 34111,
    cmdToolboxSymbolSelection = 64349,
    cmdToolboxFirstSelectorPage = 64759,
    cmdToolboxLastSelectorPage = 64772,
};
constexpr UINT kToolboxColourModeOption = 160;

// Built on first use, which avoids depending on the initialisation order of other static objects.
// It returns a reference, so the setter and the callers work on the same object.
CMelvane4View::UndoListShower& ToolboxUndoListShower()
{
    static CMelvane4View::UndoListShower shower;
    return shower;
}

CMelvane4View::VoiceButtonsHook& ToolboxVoiceButtons()
{
    static CMelvane4View::VoiceButtonsHook hook;
    return hook;
}

CMelvane4View::HiddenSymbolsButtonsHook& ToolboxHiddenSymbolsButtons()
{
    static CMelvane4View::HiddenSymbolsButtonsHook hook;
    return hook;
}

// The ribbon page of the score's editing tools.
constexpr std::uint32_t kToolboxNoteEditorPage = 2;

} // namespace

// Gives back the callback it replaces, so that a caller can restore it later; an empty one
// switches the feature off.
CMelvane4View::UndoListShower CMelvane4View::SetUndoListShower(UndoListShower shower)
{
    UndoListShower previous = std::move(ToolboxUndoListShower());
    ToolboxUndoListShower() = std::move(shower);
    return previous;
}

CMelvane4View::VoiceButtonsHook CMelvane4View::SetVoiceButtonsHook(VoiceButtonsHook hook)
{
    VoiceButtonsHook previous = std::move(ToolboxVoiceButtons());
    ToolboxVoiceButtons() = std::move(hook);
    return previous;
}

CMelvane4View::HiddenSymbolsButtonsHook CMelvane4View::SetHiddenSymbolsButtonsHook(HiddenSymbolsButtonsHook hook)
{
    HiddenSymbolsButtonsHook previous = std::move(ToolboxHiddenSymbolsButtons());
    ToolboxHiddenSymbolsButtons() = std::move(hook);
    return previous;
}

void CMelvane4View::ShowHiddenSymbolsModeOnButtons()
{
    // The declaration in the condition tests whether the hook holds a callback, not whether the
    // reference exists.
    if (const HiddenSymbolsButtonsHook& hook = ToolboxHiddenSymbolsButtons())
        hook((CPaletteManager::Instance().GetMode() & modeHiddenSymbols) != 0);
}

void CMelvane4View::RequestNoteEditorPage()
{
    if (const CMelvane4Doc::RibbonPageRequest& request = CMelvane4Doc::GetRibbonPageRequest())
        request(kToolboxNoteEditorPage);
}

void CMelvane4View::OnUndoList()
{
    // Undo and redo share one callback, and the command id passed to it tells which list to show.
    if (const UndoListShower& show = ToolboxUndoListShower())
        show(kIdEditUndo, this);
}

void CMelvane4View::OnRedoList()
{
    if (const UndoListShower& show = ToolboxUndoListShower())
        show(kIdEditRedo, this);
}

void CMelvane4View::ShowVoiceOnButtons() const
{
    const VoiceButtonsHook& hook = ToolboxVoiceButtons();
    if (!hook || m_pContext == nullptr)
        return;
    // Only the two lowest bits of the colour option count: 1, 2 and 3 give true, while 0 and 4
    // give false.
    hook(m_pContext->GetVoice(), (GetProgramOption(kToolboxColourModeOption, 0) & 3) != 0);
}

void CMelvane4View::OnSymbolSelection()
{
    CPaletteSelectorDlg* selector = GetPaletteSelector();
    if (selector == nullptr)
        return;
    selector->ShowWindow(selector->IsWindowVisible() ? SW_HIDE : SW_SHOW);
    RefreshCommandStates();
}

void CMelvane4View::OnUpdateSymbolSelection(CCmdUI* pCmdUI)
{
    const CPaletteSelectorDlg* selector = GetPaletteSelector();
    // Enabled outside print preview even when there is no selector; the command then does nothing
    // and stays unchecked.
    pCmdUI->Enable(!IsPrintPreview());
    pCmdUI->SetCheck(selector != nullptr && selector->IsWindowVisible());
}

void CMelvane4View::OnSymbolSelectionPage(UINT id)
{
    CPaletteSelectorDlg* selector = GetPaletteSelector();
    if (selector == nullptr || id < cmdToolboxFirstSelectorPage || id > cmdToolboxLastSelectorPage)
        return;
    // Page numbers start at 0: 64759 gives page 0 and 64772 gives page 13.
    const int page = static_cast<int>(id - cmdToolboxFirstSelectorPage);
    const bool visible = selector->IsWindowVisible() != FALSE;
    // Both states must be read before SetCurrentPage, since afterwards the current page would
    // match and a visible dialog would be hidden on a page change. As it stands, a hidden dialog
    // opens at the page, a visible one switches to it, and choosing the page already shown hides
    // the dialog.
    const bool samePage = selector->GetCurrentPage() == page;
    selector->SetCurrentPage(page);
    if (!visible)
        selector->ShowWindow(SW_SHOW);
    else if (samePage)
        selector->ShowWindow(SW_HIDE);
    RefreshCommandStates();
}

void CMelvane4View::RegisterToolboxCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, cmdToolboxUndoList, &CMelvane4View::OnUndoList,
                               &CMelvane4View::OnUpdateEditUndo);
    Registrar::RegisterCommand(registry, cmdToolboxRedoList, &CMelvane4View::OnRedoList,
                               &CMelvane4View::OnUpdateEditRedo);
    Registrar::RegisterCommand(registry, cmdToolboxSymbolSelection, &CMelvane4View::OnSymbolSelection,
                               &CMelvane4View::OnUpdateSymbolSelection);
    // Consecutive ids, both ends included, so 14 page commands share the handler.
    for (UINT id = cmdToolboxFirstSelectorPage; id <= cmdToolboxLastSelectorPage; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnSymbolSelectionPage);
}

} // namespace jx
