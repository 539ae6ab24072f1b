/*
 * Registers callbacks with the document class, the device dialog and the output router; no dialog
 * opens until one of them is called. The callbacks that edit values run their dialog modally and
 * write to the caller's references only after IDOK. On any other answer they return false and
 * leave those values as they were.
 */
#include "DocumentCommandDialogs.h"

#include "CDrumTrackCreateDialog.h"
#include "CMelvane4App.h"
#include "CMelvane4Doc.h"
#include "CMidiDeviceDialog.h"
#include "CMidiMetronomeDialog.h"
#include "CMidiNewView.h"
#include "CMidiPlayRangeDialog.h"
#include "CMidi2ScoreDialog.h"
#include "CMidiConsole.h"
#include "CTempoDlg.h"
#include "AfxMessageBox.h"
#include "AfxState.h"
#include "CMidiOutputRouter.h"
#include "JXQtTaskEvent.h"
#include "MidiToScoreOptions.h"

namespace jx {

void InstallDocumentCommandDialogs()
{
    CMelvane4Doc::CommandDialogs dialogs;
    // The options only travel outwards: the dialog is built from the MIDI data and does not see
    // what the caller's options held before.
    dialogs.midiToScore = [](CMidi& midi, MidiToScoreOptions& options) {
        CMidi2ScoreDialog dialog(&midi, AfxGetMainWnd());
        if (dialog.DoModal() != IDOK)
            return false;
        options = dialog.GetOptions();
        return true;
    };
    dialogs.defaultTempo = [](std::int32_t& beatUnit, std::int32_t& dots, std::int32_t& rate) {
        CTempoDlg dialog(AfxGetMainWnd());
        dialog.m_nBaseNote = beatUnit;
        dialog.m_nDots = dots;
        dialog.m_nTempo = rate;
        if (dialog.DoModal() != IDOK)
            return false;
        beatUnit = dialog.m_nBaseNote;
        dots = dialog.m_nDots;
        rate = dialog.m_nTempo;
        return true;
    };
    // The last pattern made for the document fills in name and style.
    dialogs.drumPattern = [](CMidi& midi, CDrumData& lastPattern) {
        CDrumTrackCreateDialog dialog(&midi, AfxGetMainWnd());
        dialog.m_strName = lastPattern.GetName();
        dialog.m_nStyleIndex = lastPattern.GetCategory();
        // Zero measures means no length is known yet, so the dialog keeps the m_nLength it was
        // constructed with.
        if (lastPattern.GetMeasures() != 0)
            dialog.m_nLength = lastPattern.GetMeasures();
        if (dialog.DoModal() != IDOK)
            return false;
        lastPattern.SetName(dialog.m_strName);
        lastPattern.SetCategory(dialog.m_nStyleIndex);
        return true;
    };
    dialogs.playRange = [](CMidi& midi) { CMidiPlayRangeDialog::Open(midi); };
    dialogs.metronome = [] {
        CMidiMetronomeDialog dialog(nullptr);
        dialog.DoModal();
    };
    dialogs.midiViews = [](CMelvane4Doc& document, int kind) { ChooseAndOpenMidiView(document, kind); };
    CMelvane4Doc::SetCommandDialogs(std::move(dialogs));
    // The open documents take the new device set.
    CMidiDeviceDialog::SetDevicesChangedHandler([] {
        // Without a CMelvane4App as the running application the cast gives null and the change is
        // ignored.
        if (auto* app = dynamic_cast<CMelvane4App*>(AfxGetApp()))
            app->RefreshMidiOutputs();
    });
    CMelvane4Doc::SetMidiConsoleOpener(&CMidiConsole::ShowFor);
    // A sound device that failed is told after playback started, so that the
    // devices that opened are already heard while the box shows.
    CMidiOutputRouter::SetFailureHandler([](const CString& message) {
        // The message is captured by value because the task runs after this handler, and the
        // string it was passed, may be gone.
        PostTask([message] { AfxMessageBox(message, MB_OK | MB_ICONWARNING); });
    });
}

} // namespace jx
