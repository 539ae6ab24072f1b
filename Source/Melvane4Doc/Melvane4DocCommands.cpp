// The score document's playback and MIDI commands: play, pause, stop and
// rewind, the recording commands that stay disabled, the MIDI views, swing
// and randomizer, the program's MIDI input switches, the default tempo, the
// conversion into notation and the drum pattern, with their update rules.
#include "CMelvane4Doc.h"

#include "CCmdUI.h"
#include "CMidi.h"
#include "IMidiConsoleNotifier.h"
#include "Commands/JXQtActionManager.h"
#include "Operations/CEditTransaction.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CScore.h"
#include "Tables/CMidiInstrumentList.h"

namespace jx {

namespace {

// The constructor runs during static initialisation, normally before main, so
// SetRegistrationFunction has to work that early. It receives only the address of
// RegisterCommands; no document needs to exist yet.
struct Melvane4DocCommandsRegistration {
    Melvane4DocCommandsRegistration()
    {
        JXQtActionManager::SetRegistrationFunction(JXQtRegistrationSlot::Melvane4Doc, &CMelvane4Doc::RegisterCommands);
    }
};
const Melvane4DocCommandsRegistration g_melvane4DocCommandsRegistration;

enum Melvane4DocCommand : int {
    docCmdPlayPause = 32869,
    docCmdStop = 32870,
    docCmdStopAndRewind = 32871,
    docCmdPlayPauseToolbar = 32922,
    docCmdKaraoke = 33134,
    docCmdRecord = 22442,
    docCmdRecordNewTrack = 33176,
    docCmdStepRecording = 22459,
    docCmdExternalTimer = 22450,
    docCmdSynchroStart = 22451,
    docCmdMetronome = 22453,
    docCmdRandomizer = 32800,
    docCmdSwing = 32794,
    docCmdScoreVoices = 32816,
    docCmdDefaultTempo = 32889,
    docCmdConvert = 32890,
    docCmdShowNotation = 33224,
    docCmdDrumPattern = 22466,
    docCmdPlayRange = 32881,
    docCmdMetronomeSettings = 22474,
    docCmdMidiConsole = 32872,
    docCmdPianoRoll = 33131,
    docCmdOverview = 33133,
    docCmdEventList = 33132,
    docCmdMidiViews = 22411,
};

// The kinds of MIDI views the chooser may have preset; karaoke shows every
// track and so opens without the chooser.
constexpr int kDocPianoRollKind = 0;
// OnMidiViews passes -1 instead of one of these kinds, so no view is preset there.
constexpr int kDocEventListKind = 1;
constexpr int kDocOverviewKind = 2;
constexpr int kDocKaraokeKind = 3;

// Program options the MIDI input switches toggle.
constexpr std::pair<int, UINT> kDocSwitchOptions[] = {
    {docCmdExternalTimer, 1430}, {docCmdSynchroStart, 1440}, {docCmdMetronome, 1431}};

// The hint that the current position of the MIDI data changed.
constexpr int kDocHintPositionChanged = 12;

// Finds the program option behind a switch command, so 22453 gives 1431. An id outside the table
// gives 0, which OnToggleProgramOption takes as "nothing to toggle"; OnUpdateProgramOption does
// not test for it and relies on being registered for ids of the table alone.
UINT Melvane4DocSwitchOption(UINT command)
{
    for (const auto& [id, option] : kDocSwitchOptions)
        if (static_cast<UINT>(id) == command)
            return option;
    return 0;
}

} // namespace

// Pairs each command id with a handler and, where its state can change, an update rule. Handlers
// still check their own preconditions, since some commands have no rule and handlers also call one
// another.
void CMelvane4Doc::RegisterCommands()
{
    using Registrar = JXQtCommandRegistrar<CMelvane4Doc, TargetDocument>;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    Registrar::RegisterCommand(registry, docCmdPlayPause, &CMelvane4Doc::OnPlayPause, &CMelvane4Doc::OnUpdatePlayback);
    Registrar::RegisterCommand(registry, docCmdStop, &CMelvane4Doc::OnStop, &CMelvane4Doc::OnUpdatePlayback);
    Registrar::RegisterCommand(registry, docCmdStopAndRewind, &CMelvane4Doc::OnStopAndRewind,
                               &CMelvane4Doc::OnUpdatePlayback);
    // Shares OnPlayPause with the menu command but registers no update rule, so the handler's own
    // null check is what covers a document without MIDI data.
    Registrar::RegisterCommand(registry, docCmdPlayPauseToolbar, &CMelvane4Doc::OnPlayPause);
    for (int id : {docCmdRecord, docCmdRecordNewTrack, docCmdStepRecording})
        Registrar::RegisterCommand(registry, id, &CMelvane4Doc::OnUpdateDisabledCommand,
                                   &CMelvane4Doc::OnUpdateDisabled);
    // Walks the same table that Melvane4DocSwitchOption searches, so a new row is registered and
    // resolved without further code here.
    for (const auto& [id, option] : kDocSwitchOptions)
        Registrar::RegisterCommand(registry, id, &CMelvane4Doc::OnToggleProgramOption,
                                   &CMelvane4Doc::OnUpdateProgramOption);
    Registrar::RegisterCommand(registry, docCmdRandomizer, &CMelvane4Doc::OnRandomizer,
                               &CMelvane4Doc::OnUpdateRandomizer);
    Registrar::RegisterCommand(registry, docCmdSwing, &CMelvane4Doc::OnSwing, &CMelvane4Doc::OnUpdateSwing);
    Registrar::RegisterCommand(registry, docCmdScoreVoices, &CMelvane4Doc::OnScoreVoices);
    Registrar::RegisterCommand(registry, docCmdDefaultTempo, &CMelvane4Doc::OnDefaultTempo);
    Registrar::RegisterCommand(registry, docCmdConvert, &CMelvane4Doc::ConvertMidiToScore,
                               &CMelvane4Doc::OnUpdateConvert);
    Registrar::RegisterCommand(registry, docCmdShowNotation, &CMelvane4Doc::OnShowNotation);
    Registrar::RegisterCommand(registry, docCmdDrumPattern, &CMelvane4Doc::OnDrumTrackPattern,
                               &CMelvane4Doc::OnUpdateDrumTrack);
    Registrar::RegisterCommand(registry, docCmdPlayRange, &CMelvane4Doc::OnSetPlayRange);
    Registrar::RegisterCommand(registry, docCmdMetronomeSettings, &CMelvane4Doc::OnMetronomeSettings);
    Registrar::RegisterCommand(registry, docCmdMidiConsole, &CMelvane4Doc::OnToggleMidiConsole,
                               &CMelvane4Doc::OnUpdateMidiConsole);
    Registrar::RegisterCommand(registry, docCmdPianoRoll, &CMelvane4Doc::OnPianoRollView,
                               &CMelvane4Doc::OnUpdateMidiViews);
    Registrar::RegisterCommand(registry, docCmdOverview, &CMelvane4Doc::OnOverview, &CMelvane4Doc::OnUpdateMidiViews);
    Registrar::RegisterCommand(registry, docCmdEventList, &CMelvane4Doc::OnEventListView,
                               &CMelvane4Doc::OnUpdateMidiViews);
    Registrar::RegisterCommand(registry, docCmdKaraoke, &CMelvane4Doc::OnKaraokeView,
                               &CMelvane4Doc::OnUpdateKaraoke);
    Registrar::RegisterCommand(registry, docCmdMidiViews, &CMelvane4Doc::OnMidiViews,
                               &CMelvane4Doc::OnUpdateMidiViews);
}

// ---- Handlers ---------------------------------------------------------------------------------

void CMelvane4Doc::OnPlay()
{
    // While the jukebox plays, the document's own data must not start as well; the command then
    // does nothing.
    if (m_pMidi == nullptr || IsJukeboxPlaying())
        return;
    m_pMidi->Play();
}

// Unlike OnPlay this does not look at the jukebox, so the document's data can be paused whatever
// the jukebox is doing.
void CMelvane4Doc::OnPause()
{
    if (m_pMidi != nullptr)
        m_pMidi->Pause();
}

void CMelvane4Doc::OnStop()
{
    // The jukebox comes first: when StopJukebox returns true the command is spent and the
    // document's own MIDI data is left as it was.
    if (StopJukebox())
        return;
    if (m_pMidi != nullptr)
        m_pMidi->Stop();
}


void CMelvane4Doc::OnStopAndRewind()
{
    // When the jukebox took the stop, the document's play position stays where it was; only
    // otherwise is it rewound.
    if (!StopJukebox())
        StopAndRewind();
}

void CMelvane4Doc::StopAndRewind()
{
    if (m_pMidi == nullptr || IsJukeboxPlaying())
        return;
    // Stopping comes before the cursor moves, so playback is not still advancing when the position
    // is reset.
    OnStop();
    m_pMidi->SetPlayCursor(-1);
    // Sent after the cursor is set, so a view that reacts to the hint finds the new position. The
    // null sender leaves no view out as the origin of the change.
    UpdateMidiViews(nullptr, kDocHintPositionChanged, nullptr);
}

void CMelvane4Doc::OnPlayPause()
{
    if (m_pMidi == nullptr)
        return;
    if (m_pMidi->IsPlaying())
        OnPause();
    else
        OnPlay();
}

void CMelvane4Doc::OnUpdateDisabledCommand() {}

// One handler serves all three switches and tells them apart by the id it is given. An option
// never stored reads as the default 0, so its first toggle writes 1; any nonzero value goes back
// to 0.
void CMelvane4Doc::OnToggleProgramOption(UINT id)
{
    if (const UINT option = Melvane4DocSwitchOption(id))
        SetProgramOption(option, GetProgramOption(option, 0) != 0 ? 0 : 1);
}

void CMelvane4Doc::OnSwing()
{
    // The new value is stored before the playback styles are applied, and the views are refreshed
    // last, once both have changed.
    SetDocumentOption(kDocOptionSwing, GetPrefBool(kDocOptionSwing) != FALSE ? 0 : 1);
    ApplyPlaybackStyles();
    UpdateAllViews(nullptr);
}

void CMelvane4Doc::OnRandomizer()
{
    // Same order as in OnSwing. The two options are stored separately, so swing and randomizer can
    // be on together.
    SetDocumentOption(kDocOptionRandomizer, GetPrefBool(kDocOptionRandomizer) != FALSE ? 0 : 1);
    ApplyPlaybackStyles();
    UpdateAllViews(nullptr);
}

void CMelvane4Doc::OnDefaultTempo()
{
    const CommandDialogs& dialogs = GetCommandDialogs();
    if (m_pScore == nullptr || m_pTransaction == nullptr || !dialogs.defaultTempo)
        return;
    // The dialog works on these locals, filled from the score first. Only a true result writes
    // them back, through the document's transaction, so a cancelled dialog leaves the score
    // untouched.
    std::int32_t beatUnit = 0;
    std::int32_t dots = 0;
    std::int32_t rate = 0;
    m_pScore->GetDefaultTempo(beatUnit, dots, rate);
    if (dialogs.defaultTempo(beatUnit, dots, rate))
        m_pScore->SetDefaultTempo(*m_pTransaction, beatUnit, dots, rate);
}

void CMelvane4Doc::OnDrumTrackPattern()
{
    const CommandDialogs& dialogs = GetCommandDialogs();
    // A dialog that was never installed tests as false and the command has no effect. The last
    // pattern is a member, so it outlives a single call.
    if (m_pMidi != nullptr && dialogs.drumPattern)
        dialogs.drumPattern(*m_pMidi, m_lastDrumPattern);
}

void CMelvane4Doc::OnSetPlayRange()
{
    const CommandDialogs& dialogs = GetCommandDialogs();
    if (m_pMidi != nullptr && dialogs.playRange)
        dialogs.playRange(*m_pMidi);
}

void CMelvane4Doc::OnMetronomeSettings()
{
    // Needs no MIDI data and hands over no document, unlike the play range and drum pattern
    // dialogs.
    if (const CommandDialogs& dialogs = GetCommandDialogs(); dialogs.metronome)
        dialogs.metronome();
}

void CMelvane4Doc::OnPianoRollView()
{
    // Repeats the condition of OnUpdateMidiViews, because a direct call does not pass through the
    // update rule.
    if (const CommandDialogs& dialogs = GetCommandDialogs(); m_pMidi != nullptr && dialogs.midiViews)
        dialogs.midiViews(*this, kDocPianoRollKind);
}

void CMelvane4Doc::OnOverview()
{
    if (const CommandDialogs& dialogs = GetCommandDialogs(); m_pMidi != nullptr && dialogs.midiViews)
        dialogs.midiViews(*this, kDocOverviewKind);
}

void CMelvane4Doc::OnEventListView()
{
    if (const CommandDialogs& dialogs = GetCommandDialogs(); m_pMidi != nullptr && dialogs.midiViews)
        dialogs.midiViews(*this, kDocEventListKind);
}

void CMelvane4Doc::OnKaraokeView()
{
    // Asks only for MIDI data; the narrower limit to MIDI-only documents is kept by
    // OnUpdateKaraoke.
    if (const CommandDialogs& dialogs = GetCommandDialogs(); m_pMidi != nullptr && dialogs.midiViews)
        dialogs.midiViews(*this, kDocKaraokeKind);
}

void CMelvane4Doc::OnMidiViews()
{
    if (const CommandDialogs& dialogs = GetCommandDialogs(); m_pMidi != nullptr && dialogs.midiViews)
        dialogs.midiViews(*this, -1);
}

void CMelvane4Doc::OnUpdateMidiViews(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pMidi != nullptr); }
// Karaoke stays off on score documents; a MIDI file's lyrics are where it
// has something of its own to show.
void CMelvane4Doc::OnUpdateKaraoke(CCmdUI* pCmdUI) { pCmdUI->Enable(IsMidiOnly()); }

void CMelvane4Doc::OnPlayRangeChanged()
{
    if (m_pMidi == nullptr || IsJukeboxPlaying())
        return;
    // The jukebox was ruled out above, so the data is stopped directly instead of through OnStop.
    // Resetting the cursor keeps the next play from resuming at a position that may lie outside
    // the new range.
    m_pMidi->Stop();
    m_pMidi->SetPlayCursor(-1);
    UpdateMidiViews(nullptr, kDocHintPositionChanged, nullptr);
    // A console on another document's data is no business of this range.
    if (const IMidiConsole* console = GetMidiConsole(); console != nullptr && console->GetConsoleMidi() == m_pMidi.get())
        NotifyMidiConsole(kDocHintPositionChanged);
}

// ---- Update rules -----------------------------------------------------------------------------

void CMelvane4Doc::OnUpdatePlayback(CCmdUI* pCmdUI)
{
    // OnUpdateMidiConsole calls this rule too and adds its check mark, so a change here also
    // alters when the console command is enabled.
    pCmdUI->Enable(m_pMidi != nullptr && !IsJukeboxPlaying());
}

void CMelvane4Doc::OnUpdateDrumTrack(CCmdUI* pCmdUI)
{
    // A pattern is made of drum notes: the document must play some.
    int drumNotes = 0;
    // Without MIDI data or an instrument list the sum stays 0 and the command is disabled. Being
    // listed is not enough: a percussion instrument with 0 uses adds nothing, and a melodic one
    // with 40 is skipped, while a percussion one with 12 enables the command.
    if (const CMidiInstrumentList* instruments = m_pMidi != nullptr ? m_pMidi->GetInstrumentList() : nullptr)
        for (std::size_t i = 0; i < instruments->GetCount(); ++i)
            if (instruments->GetAt(i).IsPercussion())
                drumNotes += instruments->GetAt(i).noteUses;
    pCmdUI->Enable(drumNotes > 0);
}

void CMelvane4Doc::OnUpdateDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
    pCmdUI->SetCheck(0);
}

void CMelvane4Doc::OnUpdateProgramOption(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    // The lookup goes by the id of the command being updated, so one rule serves the three
    // switches. Any nonzero option value shows as checked, matching how the toggle reads it.
    pCmdUI->SetCheck(GetProgramOption(Melvane4DocSwitchOption(pCmdUI->m_nID), 0) != 0 ? 1 : 0);
}

namespace {

// Enabled on a score that plays; the check follows the option, and a
// disabled command shows it only for MIDI data of this document.
void Melvane4DocUpdateStyleCommand(CCmdUI* pCmdUI, bool ownScore, bool ownMidi, bool option)
{
    // Being enabled implies ownMidi, so the check comes down to ownMidi and the option. With MIDI
    // data but no score and the option on, the command is disabled yet checked; with a score but
    // no MIDI data it is disabled and unchecked.
    const bool enabled = ownScore && ownMidi;
    pCmdUI->Enable(enabled);
    pCmdUI->SetCheck((enabled || ownMidi) && option ? 1 : 0);
}

} // namespace

void CMelvane4Doc::OnUpdateSwing(CCmdUI* pCmdUI)
{
    Melvane4DocUpdateStyleCommand(pCmdUI, HasOwnScore(), HasOwnMidi(), GetPrefBool(kDocOptionSwing) != FALSE);
}

void CMelvane4Doc::OnUpdateRandomizer(CCmdUI* pCmdUI)
{
    // Follows the same rule as swing and differs only in the option it reads, so both commands are
    // enabled and disabled together.
    Melvane4DocUpdateStyleCommand(pCmdUI, HasOwnScore(), HasOwnMidi(), GetPrefBool(kDocOptionRandomizer) != FALSE);
}

} // namespace jx
