// The score document and the playback console: the console command with its
// check, showing the console for this rendition, the step after the console
// closed on MIDI data alone, and a view list that the console's stand-in
// alone does not keep alive.
#include "CMelvane4Doc.h"

#include "CCmdUI.h"
#include "CMidi.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "IMidiConsoleNotifier.h"

namespace jx {

namespace {

constexpr int kCmdToggleMiniConsole = 32935;
constexpr std::uint32_t kRibbonPlaybackTab = 8;

CMelvane4Doc::MidiConsoleOpener& Melvane4DocConsoleOpener()
{
    static CMelvane4Doc::MidiConsoleOpener opener;
    return opener;
}

bool Melvane4DocConsoleShows(const CMidi* midi)
{
    const IMidiConsole* console = GetMidiConsole();
    return midi != nullptr && console != nullptr && console->GetConsoleMidi() == midi;
}

} // namespace

CMelvane4Doc::MidiConsoleOpener CMelvane4Doc::SetMidiConsoleOpener(MidiConsoleOpener opener)
{
    MidiConsoleOpener previous = std::move(Melvane4DocConsoleOpener());
    Melvane4DocConsoleOpener() = std::move(opener);
    return previous;
}

void CMelvane4Doc::ShowMidiConsole()
{
    if (m_pMidi == nullptr || Melvane4DocConsoleShows(m_pMidi.get()))
        return;
    if (const MidiConsoleOpener& opener = Melvane4DocConsoleOpener())
        opener(*this);
}

void CMelvane4Doc::OnToggleMidiConsole()
{
    if (m_pMidi == nullptr)
        return;
    if (Melvane4DocConsoleShows(m_pMidi.get())) {
        GetMidiConsole()->CloseConsole();
        return;
    }
    if (const MidiConsoleOpener& opener = Melvane4DocConsoleOpener())
        opener(*this);
    if (const RibbonPageRequest& request = GetRibbonPageRequest())
        request(kRibbonPlaybackTab);
    // The two consoles take turns: a shown mini console hides.
    JXQtActionManager* registry = JXQtActionManager::Instance();
    registry->UpdateAllActions();
    if (QAction* mini = registry->FindAction(kCmdToggleMiniConsole);
        mini != nullptr && mini->isChecked() && Melvane4DocConsoleShows(m_pMidi.get()))
        mini->trigger();
}

void CMelvane4Doc::OnUpdateMidiConsole(CCmdUI* pCmdUI)
{
    OnUpdatePlayback(pCmdUI);
    pCmdUI->SetCheck(Melvane4DocConsoleShows(m_pMidi.get()) ? 1 : 0);
}

void CMelvane4Doc::OnMidiConsoleClosed()
{
    if (!HasOwnScore())
        ConvertMidiToScore();
}

void CMelvane4Doc::OnChangedViewList()
{
    if (m_bAutoDelete && m_viewList.GetCount() == 1 && Melvane4DocConsoleShows(m_pMidi.get())) {
        // Letting go of the stand-in brings the list here again, empty.
        GetMidiConsole()->ForgetMidi(m_pMidi.get());
        return;
    }
    CDocument::OnChangedViewList();
}

} // namespace jx
