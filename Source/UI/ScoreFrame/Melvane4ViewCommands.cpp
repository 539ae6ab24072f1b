// The score view's commands of saving, undo and redo, page moves and the
// display switches, with their registration.
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CPaletteManager.h"
#include "CCmdUI.h"
#include "CScoreLayout.h"
#include "Commands/JXQtActionManager.h"
#include "Options/ProgramOptions.h"

namespace jx {

namespace {

// The constructor runs during static initialisation and only hands over the address of
// RegisterCommands; no command is registered at that point.
struct Melvane4ViewCommandsRegistration {
    Melvane4ViewCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::Melvane4View,
                                                   &CMelvane4View::RegisterCommands);
    }
};
const Melvane4ViewCommandsRegistration g_melvane4ViewCommandsRegistration;

enum Melvane4ViewCommand : UINT {
    cmdSave = 57603,
    cmdSaveAs = 57604,
    cmdUndo = 57643,
    cmdRedo = 57644,
    cmdNextPage = 32808,
    cmdPrevPage = 32807,
    cmdGoTo = 32876,
    cmdShowActiveStaff = 32918,
    cmdShowMargins = 64310,
    cmdRhythmErrors = 32960,
    cmdMeasureNumbers = 63591,
    cmdFirstPartNames = 63580,
    cmdLastPartNames = 63585,
    cmdLyricsShown = 63543,
    cmdLyricsHidden = 63544,
    cmdFirstColourMode = 115,
    cmdLastColourMode = 117,
    cmdFirstVoice = 64754,
    cmdLastVoice = 64758,
    cmdVoiceVisibility = 33189,
    cmdPlayAsWritten = 32770,
};

// Program options the display switches flip, and the colour mode.
constexpr UINT kViewOptionShowActiveStaff = 65;
constexpr UINT kViewOptionShowMargins = 66;
constexpr UINT kViewOptionColourMode = 160;
// Document options.
constexpr UINT kViewDocRhythmErrors = 8252;
constexpr UINT kViewDocMeasureNumbers = 8243;
// Holds the last non-zero numbering style while measure numbers are switched off; OnMeasureNumbers
// writes and reads it.
constexpr UINT kViewDocKeptMeasureNumbers = 8299;
constexpr UINT kViewDocPartNames = 8240;
constexpr UINT kViewDocLyrics = 8247;
constexpr UINT kViewDocPlayAsWritten = 8321;
// Values of "Show part names" for commands 63580 to 63585.
constexpr int kViewPartNameValues[6] = {0, 1, 2, 4, 5, 3};

// Any id other than cmdShowActiveStaff maps to the margins option, so only the two switch commands
// may be passed in.
UINT ViewSwitchOption(UINT id) { return id == cmdShowActiveStaff ? kViewOptionShowActiveStaff : kViewOptionShowMargins; }

} // namespace

void CMelvane4View::OnFileSave()
{
    if (CMelvane4Doc* document = GetDocument())
        document->OnFileSave();
}

void CMelvane4View::OnFileSaveAs()
{
    if (CMelvane4Doc* document = GetDocument())
        document->OnFileSaveAs();
}

// Shared tail of undo and redo. The document is used without a test, so callers must have checked
// it, as both do before they reach its history. It runs only after a step that succeeded; a failed
// one leaves layout and screen alone.
void CMelvane4View::AfterHistoryStep()
{
    // The pages are laid out again before anything draws: the old pages may
    // still point at staves the step took away.
    if (CScoreLayout* layout = GetDocument()->GetLayout()) {
        // The second pass places what the first one's line breaks moved.
        layout->RelayoutAll();
        layout->RelayoutAll();
    }
    // This view is redrawn first, from the fresh layout, and the others are told afterwards.
    RedrawNow();
    UpdateAllViews();
}

void CMelvane4View::OnEditUndo()
{
    CMelvane4Doc* document = GetDocument();
    if (document != nullptr && document->GetHistory().Undo())
        AfterHistoryStep();
}

void CMelvane4View::OnEditRedo()
{
    CMelvane4Doc* document = GetDocument();
    if (document != nullptr && document->GetHistory().Redo())
        AfterHistoryStep();
}

void CMelvane4View::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CMelvane4Doc* document = GetDocument();
    pCmdUI->Enable(document != nullptr && document->GetHistory().CanUndo());
}

void CMelvane4View::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CMelvane4Doc* document = GetDocument();
    pCmdUI->Enable(document != nullptr && document->GetHistory().CanRedo());
}

// Used for Save and Save As, which stay enabled even without a document; their handlers then do
// nothing.
void CMelvane4View::OnUpdateEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// The last page is not tested here: OnUpdateNextPage disables the command there, and GoNextPage is
// called whatever the current page is.
void CMelvane4View::OnNextPage()
{
    if (m_pContext == nullptr)
        return;
    m_pContext->GoNextPage();
    UpdateAllViews();
}

void CMelvane4View::OnPrevPage()
{
    if (m_pContext == nullptr)
        return;
    m_pContext->GoPrevPage();
    UpdateAllViews();
}

// Relies on EnsureContext rather than a plain null test like the page moves; m_pContext may be
// used only after it has returned true.
void CMelvane4View::OnGoTo()
{
    if (!EnsureContext())
        return;
    m_pContext->GoTo();
    UpdateAllViews();
}

void CMelvane4View::OnUpdateGoTo(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pContext != nullptr && m_pContext->CanGoTo()); }

void CMelvane4View::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pContext != nullptr && !m_pContext->IsLastPage());
}

// Page indexes count from 0, so index 0 is the first page and has nothing before it.
void CMelvane4View::OnUpdatePrevPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pContext != nullptr && m_pContext->GetPageIndex() != 0);
}

// One handler serves both switches, and the command id picks the option. Any non-zero value counts
// as on and becomes 0; 0, also the default for an option not yet stored, becomes 1. The option
// belongs to the program, not to the document, so no modified flag is set.
void CMelvane4View::OnProgramSwitch(UINT id)
{
    const UINT option = ViewSwitchOption(id);
    SetProgramOption(option, GetProgramOption(option, 0) != 0 ? 0 : 1);
    UpdateAllViews();
}

void CMelvane4View::OnUpdateProgramSwitch(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(GetProgramOption(ViewSwitchOption(pCmdUI->m_nID), 0) != 0);
}

// Flips a document option between 0 and 1, with any non-zero value taken as on. Unlike
// OnPlayAsWritten it does not mark the document as modified.
void CMelvane4View::OnRhythmErrors()
{
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr)
        return;
    document->SetDocumentOption(kViewDocRhythmErrors, document->GetDocumentOption(kViewDocRhythmErrors) != 0 ? 0 : 1);
    UpdateAllViews();
}

void CMelvane4View::OnUpdateRhythmErrors(CCmdUI* pCmdUI)
{
    const CMelvane4Doc* document = GetDocument();
    pCmdUI->SetCheck(document != nullptr && document->GetDocumentOption(kViewDocRhythmErrors) != 0);
}

// Only the value 1 counts as on here and in the update handler, so any other value is switched to
// 1, not to 0.
void CMelvane4View::OnPlayAsWritten()
{
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr)
        return;
    document->SetDocumentOption(kViewDocPlayAsWritten, document->GetDocumentOption(kViewDocPlayAsWritten) == 1 ? 0 : 1);
    // The file keeps the choice, so closing must ask.
    document->SetModifiedFlag(TRUE);
    // The new option must be stored before this call, and the cursor is synchronised only after
    // it, so that it follows the new timing rather than the old.
    document->RetimeForPlayback();
    if (m_pContext != nullptr)
        m_pContext->SyncCursor();
    UpdateAllViews();
}

void CMelvane4View::OnUpdatePlayAsWritten(CCmdUI* pCmdUI)
{
    const CMelvane4Doc* document = GetDocument();
    pCmdUI->SetCheck(document != nullptr && document->GetDocumentOption(kViewDocPlayAsWritten) == 1);
}

void CMelvane4View::OnMeasureNumbers()
{
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr)
        return;
    // Switching off keeps the numbering style, so that switching on again
    // brings it back.
    const int shown = document->GetDocumentOption(kViewDocMeasureNumbers);
    // The value is a style and not just a flag. With style 2 shown, the first call keeps 2 and
    // stores 0; the next call finds 0 and restores 2. The style must be saved before the shown
    // option is cleared.
    if (shown != 0) {
        document->SetDocumentOption(kViewDocKeptMeasureNumbers, shown);
        document->SetDocumentOption(kViewDocMeasureNumbers, 0);
    } else {
        document->SetDocumentOption(kViewDocMeasureNumbers, document->GetDocumentOption(kViewDocKeptMeasureNumbers));
    }
    UpdateAllViews();
}

// Any non-zero style shows as checked, so the check mark does not tell the styles apart.
void CMelvane4View::OnUpdateMeasureNumbers(CCmdUI* pCmdUI)
{
    const CMelvane4Doc* document = GetDocument();
    pCmdUI->SetCheck(document != nullptr && document->GetDocumentOption(kViewDocMeasureNumbers) != 0);
}

// Ids outside the range are refused because the id becomes an index into a table of six values.
// The table is needed because the values do not follow the command order: 63583 is index 3 and
// stores 4, while 63585 is index 5 and stores 3.
void CMelvane4View::OnPartNames(UINT id)
{
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr || id < cmdFirstPartNames || id > cmdLastPartNames)
        return;
    document->SetDocumentOption(kViewDocPartNames, kViewPartNameValues[id - cmdFirstPartNames]);
    document->SetModifiedFlag(TRUE);
    UpdateAllViews();
}

void CMelvane4View::OnUpdatePartNames(CCmdUI* pCmdUI)
{
    const CMelvane4Doc* document = GetDocument();
    const UINT id = pCmdUI->m_nID;
    // The range is tested before the table is read, and the && order keeps a foreign id from
    // indexing outside it. A stored value that is not in the table leaves all six choices
    // unmarked.
    pCmdUI->SetRadio(document != nullptr && id >= cmdFirstPartNames && id <= cmdLastPartNames &&
                     document->GetDocumentOption(kViewDocPartNames) == kViewPartNameValues[id - cmdFirstPartNames]);
}

void CMelvane4View::OnLyrics(UINT id)
{
    CMelvane4Doc* document = GetDocument();
    if (document == nullptr)
        return;
    // The option says that lyrics are hidden, so its sense is inverted: 63544 stores 1 and 63543
    // stores 0. Any other id would also store 0.
    document->SetDocumentOption(kViewDocLyrics, id == cmdLyricsHidden ? 1 : 0);
    // Laid out again before the views update, so that they draw with the new setting; a document
    // without a layout skips this step.
    if (CScoreLayout* layout = document->GetLayout())
        layout->RelayoutAll();
    UpdateAllViews();
}

void CMelvane4View::OnUpdateLyrics(CCmdUI* pCmdUI)
{
    const CMelvane4Doc* document = GetDocument();
    const int value = pCmdUI->m_nID == cmdLyricsHidden ? 1 : 0;
    pCmdUI->SetRadio(document != nullptr && document->GetDocumentOption(kViewDocLyrics) == value);
}

// The id must lie in 115 to 117. The offset is combined by OR without masking, so an offset above
// 3 would reach the higher bits that this method has to preserve.
void CMelvane4View::OnColourMode(UINT id)
{
    const int mode = GetProgramOption(kViewOptionColourMode, 0);
    // Only the two low bits hold the mode; the rest of the option passes through. With a stored 6,
    // command 115 gives (6 & ~3) | 0 = 4, and command 117 gives 4 | 2 = 6.
    SetProgramOption(kViewOptionColourMode, (mode & ~3) | static_cast<int>(id - cmdFirstColourMode));
    ShowVoiceOnButtons();
    UpdateAllViews();
}

void CMelvane4View::OnUpdateColourMode(CCmdUI* pCmdUI)
{
    // The reverse of OnColourMode: low bits of 1 give 116. Low bits of 3 give 118, which is no
    // colour command, so no choice is marked.
    pCmdUI->SetRadio(static_cast<UINT>(GetProgramOption(kViewOptionColourMode, 0) & 3) + cmdFirstColourMode ==
                     pCmdUI->m_nID);
}

// Voices are passed on counting from 1: 64754 gives 1 and 64758 gives 5. The buttons are refreshed
// even without a context, so that they show the actual state after the click.
void CMelvane4View::OnVoice(UINT id)
{
    if (m_pContext != nullptr)
        m_pContext->SetVoice(static_cast<int>(id - (cmdFirstVoice - 1)));
    ShowVoiceOnButtons();
}

// Toggles through OnColourMode so that the higher bits, the buttons and the views are handled
// there. Mode 0 goes to 1; both 1 and 2 go back to 0, so mode 2 is not remembered.
void CMelvane4View::OnVoiceVisibility()
{
    OnColourMode((GetProgramOption(kViewOptionColourMode, 0) & 3) != 0 ? cmdFirstColourMode : cmdFirstColourMode + 1);
}

// Runs when the action manager calls the function stored by the registration object above. It
// registers this file's commands and then calls one method for each further group, so a new group
// of view commands has to be called from here too. Handlers that take an id serve several commands
// and tell them apart by it.
void CMelvane4View::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4View, TargetView>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, cmdSave, &CMelvane4View::OnFileSave, &CMelvane4View::OnUpdateEnabled);
    Registrar::RegisterCommand(registry, cmdSaveAs, &CMelvane4View::OnFileSaveAs, &CMelvane4View::OnUpdateEnabled);
    Registrar::RegisterCommand(registry, cmdUndo, &CMelvane4View::OnEditUndo, &CMelvane4View::OnUpdateEditUndo);
    Registrar::RegisterCommand(registry, cmdRedo, &CMelvane4View::OnEditRedo, &CMelvane4View::OnUpdateEditRedo);
    Registrar::RegisterCommand(registry, cmdNextPage, &CMelvane4View::OnNextPage, &CMelvane4View::OnUpdateNextPage);
    Registrar::RegisterCommand(registry, cmdPrevPage, &CMelvane4View::OnPrevPage, &CMelvane4View::OnUpdatePrevPage);
    Registrar::RegisterCommand(registry, cmdGoTo, &CMelvane4View::OnGoTo, &CMelvane4View::OnUpdateGoTo);
    for (UINT id : {cmdShowActiveStaff, cmdShowMargins})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnProgramSwitch,
                                   &CMelvane4View::OnUpdateProgramSwitch);
    Registrar::RegisterCommand(registry, cmdRhythmErrors, &CMelvane4View::OnRhythmErrors,
                               &CMelvane4View::OnUpdateRhythmErrors);
    Registrar::RegisterCommand(registry, cmdPlayAsWritten, &CMelvane4View::OnPlayAsWritten,
                               &CMelvane4View::OnUpdatePlayAsWritten);
    Registrar::RegisterCommand(registry, cmdMeasureNumbers, &CMelvane4View::OnMeasureNumbers,
                               &CMelvane4View::OnUpdateMeasureNumbers);
    // The loop covers every id between the two ends, so the part name commands must stay
    // consecutive, in step with the value table.
    for (UINT id = cmdFirstPartNames; id <= cmdLastPartNames; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnPartNames,
                                   &CMelvane4View::OnUpdatePartNames);
    for (UINT id : {cmdLyricsShown, cmdLyricsHidden})
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnLyrics,
                                   &CMelvane4View::OnUpdateLyrics);
    for (UINT id = cmdFirstColourMode; id <= cmdLastColourMode; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnColourMode,
                                   &CMelvane4View::OnUpdateColourMode);
    // Voices have no update handler; OnVoice refreshes their buttons through ShowVoiceOnButtons
    // instead.
    for (UINT id = cmdFirstVoice; id <= cmdLastVoice; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnVoice);
    Registrar::RegisterCommand(registry, cmdVoiceVisibility, &CMelvane4View::OnVoiceVisibility);
    Registrar::RegisterCommand(registry, 32821, &CMelvane4View::OnScoreProperties);
    RegisterOutputCommands();
    RegisterToolCommands();
    RegisterPreviewCommands();
    RegisterEditCommands();
    RegisterStructureCommands();
    RegisterScoreDialogCommands();
    RegisterStaffDialogCommands();
    RegisterToolboxCommands();
    RegisterScanWindowCommands();
    // The four view mode commands share one handler pair, and the id selects the mode.
    for (UINT id = 902; id <= 905; ++id)
        Registrar::RegisterCommand(registry, static_cast<int>(id), &CMelvane4View::OnViewMode,
                                   &CMelvane4View::OnUpdateViewMode);
    Registrar::RegisterCommand(registry, 32839, &CMelvane4View::OnVoiceColorMenu,
                               &CMelvane4View::OnUpdateVoiceColorMenu);
    Registrar::RegisterCommand(registry, 64703, &CMelvane4View::OnShowLastUsedSymbols,
                               &CMelvane4View::OnUpdateShowLastUsedSymbols);
}

} // namespace jx
