// The main window's commands: tabbed view, task window, tool search, MIDI
// panic, jukebox, MIDI thru, playback setup, the mini console with its
// transport, the plug-in editor and the toolbar toggles.
#include "CMainFrame.h"

#include "CBlueTabBar.h"
#include "CCmdUI.h"
#include "CJXMiniConsole.h"
#include "CMidiDeviceDialog.h"
#include "IMidiConsoleNotifier.h"
#include "CToolSearchWidget.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/JXQtMdiArea.h"
#include "DriverCalls.h"
#include "Options/IPropertiesOwner.h"
#include "CJukebox.h"
#include "CJukeboxDialog.h"
#include "CJukeboxFloating.h"
#include "Playback/CMidiPlayback.h"
#include "Playback/MetronomeOptions.h"
#include "VstDeviceOperations.h"

namespace jx {

namespace {

constexpr int kMainFrameTabbedView = 64309;
constexpr int kMainFramePrintPreviewCommand = 34108;
constexpr int kMainFrameTaskWindow = 32899;
constexpr int kMainFramePlaybackSetup = 22433;
// The console's code for a changed device set.
constexpr int kConsoleDevicesChanged = 18;
constexpr int kMainFrameJukebox = 22445;
constexpr int kMainFrameMidiThru = 22452;
constexpr int kMainFrameToggleMiniConsole = 32935;
// This id is not registered by RegisterCommands below; it serves only to find the playback
// console's action when the mini console opens.
constexpr int kMainFramePlaybackConsole = 32872;
constexpr int kMainFrameConsoleRewind = 1171;
constexpr int kMainFrameConsoleStop = 1172;
constexpr int kMainFrameConsolePlayPause = 1173;
constexpr int kMainFrameVstEditor = 32809;
constexpr int kMainFrameMidiPanic = 22444;
constexpr int kMainFrameToolSearch = 64780;
// Toolbar toggles that have no effect and stay enabled.
constexpr int kMainFrameNoEffectCommands[] = {32799, 59392, 32838, 32929};

} // namespace

// Ties each command id to its handler and, where one is given, to the method that refreshes its
// state. The ribbon pages refer to the same ids, and a page button whose id has no action is
// disabled when the page is built, so the registration has to come before the pages.
void CMainFrame::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMainFrame, TargetMainFrame>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, kMainFrameTabbedView, &CMainFrame::OnToggleTabbedView,
                               &CMainFrame::OnUpdateTabbedView);
    Registrar::RegisterCommand(registry, kMainFrameTaskWindow, &CMainFrame::ShowTaskWindow);
    Registrar::RegisterCommand(registry, kMainFrameToolSearch, &CMainFrame::OnToolSearch);
    Registrar::RegisterCommand(registry, kMainFrameMidiPanic, &CMainFrame::OnMidiPanic);
    Registrar::RegisterCommand(registry, kMainFrameJukebox, &CMainFrame::OnJukebox);
    Registrar::RegisterCommand(registry, kMainFrameMidiThru, &CMainFrame::OnMidiThru, &CMainFrame::OnUpdateMidiThru);
    Registrar::RegisterCommand(registry, kMainFramePlaybackSetup, &CMainFrame::OnPlaybackSetup);
    Registrar::RegisterCommand(registry, kMainFrameToggleMiniConsole, &CMainFrame::OnToggleMiniConsole,
                               &CMainFrame::OnUpdateMiniConsole);
    // Play/pause, stop and rewind share one update method; the mini console gets the CCmdUI object
    // itself and so can tell the three apart.
    Registrar::RegisterCommand(registry, kMainFrameConsolePlayPause, &CMainFrame::OnConsolePlayPause,
                               &CMainFrame::OnUpdateConsoleTransport);
    Registrar::RegisterCommand(registry, kMainFrameConsoleStop, &CMainFrame::OnConsoleStop,
                               &CMainFrame::OnUpdateConsoleTransport);
    Registrar::RegisterCommand(registry, kMainFrameConsoleRewind, &CMainFrame::OnConsoleRewind,
                               &CMainFrame::OnUpdateConsoleTransport);
    Registrar::RegisterCommand(registry, kMainFrameVstEditor, &CMainFrame::OnToggleVstEditor,
                               &CMainFrame::OnUpdateVstEditor);
    Registrar::RegisterCommand(registry, kMainFramePrintPreviewCommand, &CMainFrame::OnNoEffect,
                               &CMainFrame::OnUpdatePrintPreviewCommand);
    for (int id : kMainFrameNoEffectCommands)
        Registrar::RegisterCommand(registry, id, &CMainFrame::OnNoEffect);
}

// Only the option is flipped here. The window area follows when OnUpdateTabbedView next runs and
// finds that it differs from the option.
void CMainFrame::OnToggleTabbedView()
{
    if (IPropertiesOwner* options = *GetSettingsApp())
        options->SetBool(kOptionMdiTabbed, !options->GetBool(kOptionMdiTabbed));
}

void CMainFrame::OnUpdateTabbedView(CCmdUI* pCmdUI)
{
    IPropertiesOwner* options = *GetSettingsApp();
    const bool tabbed = options != nullptr && options->GetBool(kOptionMdiTabbed);
    pCmdUI->SetCheck(tabbed ? 1 : 0);
    // The comparison keeps the window area from being switched again on every refresh. Without an
    // options owner the view counts as not tabbed.
    if (MdiIsTabbed(m_mdiArea) != tabbed)
        MdiSetTabbed(m_mdiArea, tabbed);
}

void CMainFrame::OnUpdatePrintPreviewCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nToolboxMode == modePrintPreview); }

void CMainFrame::OnToolSearch()
{
    CToolSearchWidget* search = GetToolSearch();
    if (search == nullptr)
        return;
    search->setFocus(Qt::ShortcutFocusReason);
    search->SelectAll();
}

void CMainFrame::OnJukebox()
{
    // A panel that already exists is shown and raised without asking anything. The dialog comes up
    // only when there is none, and the panel is made only after OK.
    if (CJukeboxFloating* panel = GetJukeboxFloating(false, nullptr)) {
        panel->ShowWindow(SW_SHOW);
        panel->BringWindowToTop();
        return;
    }
    CJukeboxDialog dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    if (CJukeboxFloating* panel = GetJukeboxFloating(true, this))
        panel->ShowWindow(SW_SHOW);
}

void CMainFrame::OnMidiThru() { ToggleMidiThru(); }

void CMainFrame::OnUpdateMidiThru(CCmdUI* pCmdUI) { pCmdUI->SetCheck(GetMidiThru() ? 1 : 0); }

void CMainFrame::OnToggleVstEditor() { ToggleVstEditor(); }

void CMainFrame::OnUpdateVstEditor(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FindVstDevice() != nullptr);
    pCmdUI->SetCheck(IsVstEditorVisible() ? 1 : 0);
}

void CMainFrame::ReloadVstPlugins()
{
    if (FindVstDevice() == nullptr)
        return;
    // Playback stops before the device is reopened, so that it is not playing into a device that
    // is being replaced. Without a device the method has already returned and playback goes on
    // undisturbed.
    CMidiPlayback::Get().Stop();
    ReopenVstDevice();
}

void CMainFrame::OnMidiPanic()
{
    // Whatever still sounds stops, playing or not.
    CMidiPlayback::Get().Stop();
    // The order matters: if the notes were silenced first, playback could start new ones before it
    // stopped.
    AllNotesOff();
}

void CMainFrame::OnToggleMiniConsole()
{
    if (m_pMiniConsole == nullptr)
        return;
    // The console's state is read again after the switch, so the playback console closes only when
    // the mini console has just appeared. Its action is triggered only while checked, because a
    // trigger toggles and would otherwise open it.
    m_pMiniConsole->Show(!m_pMiniConsole->IsShown());
    // The two consoles take turns: the playback console closes.
    if (QAction* console = JXQtActionManager::Instance()->FindAction(kMainFramePlaybackConsole);
        m_pMiniConsole->IsShown() && console != nullptr && console->isChecked())
        console->trigger();
}

void CMainFrame::OnUpdateMiniConsole(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_pMiniConsole != nullptr && m_pMiniConsole->IsShown() ? 1 : 0);
}

// Without a mini console there is nothing to drive, so the three transport commands are disabled;
// their handlers test for it again and do nothing.
void CMainFrame::OnUpdateConsoleTransport(CCmdUI* pCmdUI)
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->OnUpdateTransport(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CMainFrame::OnConsolePlayPause()
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->PlayPause();
}

void CMainFrame::OnConsoleStop()
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->Stop();
}

void CMainFrame::OnConsoleRewind()
{
    if (m_pMiniConsole != nullptr)
        m_pMiniConsole->JumpToBeginning();
}

void CMainFrame::OnPlaybackSetup()
{
    // Playback must not run while its devices are being changed.
    CMidiPlayback::Get().Stop();
    {
        // The inner block destroys the dialog before the steps below run. Its result is not looked
        // at, so they also run after a cancel.
        CMidiDeviceDialog dialog(nullptr);
        dialog.DoModal();
    }
    // The Playback page is where the chosen devices play from.
    if (m_pRibbon != nullptr)
        m_pRibbon->SetCurrentTab(CBlueTabBar::tabPlayback);
    // The console hears of the new devices before the plug-in is reloaded. ReloadVstPlugins may
    // return early when there is no plug-in device, but ShowVstEditor is called either way.
    NotifyMidiConsole(kConsoleDevicesChanged);
    // The plug-in page may have changed the plug-ins in use; the plug-in's
    // editor then shows what was chosen.
    ReloadVstPlugins();
    ShowVstEditor();
}

} // namespace jx
