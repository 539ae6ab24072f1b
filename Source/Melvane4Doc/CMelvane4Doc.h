// The score document: one score with its editing machinery (undo history,
// object-id counter, edit transaction), new scores, LNF files opened and
// saved, copies of another document's score or of one of its parts.
//
// The score model reaches the document through CScoreDocumentCore; the
// numbered options of the document come from IPropertiesOwner. Every score
// the document holds carries its MIDI rendition (a CMidi attached to it);
// a document opened from a Standard MIDI File holds the MIDI data alone.
#pragma once

#include "CAutosave.h"
#include "Core/CScoreDocumentCore.h"
#include "Tables/CDrumData.h"
#include "IMidiDocumentServices.h"
#include "Document/CDocument.h"
#include "Operations/COperationHistory.h"
#include "Options/IPropertiesOwner.h"

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

namespace jx {

class CCmdUI;
class CEditTransaction;
class CMidi;
class CMultiOperation;
class CPart;
class CScore;
class CScoreLayout;
class CScoreVoiceTable;
class IScorePageSettingsView;
class CView;
class CNewScoreParams;
class CNewScoreStaffData;
class CPageFormatList;
struct MidiToScoreOptions;

// The counters the recognition of page images fills in.
struct RecognitionSummary {
    std::int32_t counters[8] = {0, 0, 0, 0, 0, INT_MAX, 0, 0};
};

class CMelvane4Doc : public CDocument, public IPropertiesOwner, public CScoreDocumentCore {
    DECLARE_DYNCREATE(CMelvane4Doc)

public:
    // Save types of SaveAsType.
    enum SaveType { saveLnf = 0, saveMidiFormat0 = 1, saveMidiFormat1 = 2, saveMusicXml = 3 };

    CMelvane4Doc();
    ~CMelvane4Doc() override;

    // ---- Document life --------------------------------------------------------------
    BOOL OnNewDocument() override;
    // Opens by the path's extension, compared in lower case: "lnf" reads a
    // score file, "xml" and "musicxml" import; anything else opens nothing.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // An imported file names the document but never becomes its path: Save
    // must not write LNF bytes over the user's MusicXML file.
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
    // The MusicXML file this document was imported from, while it has no
    // path of its own; empty otherwise.
    const CString& GetImportSource() const { return m_strImportSource; }
    // The framework's save: the score as LNF through a safe replace.
    BOOL OnSaveDocument(LPCTSTR lpszPathName) override;
    // Save As while the document has no path or came from recognition.
    void OnFileSave() override;
    void OnFileSaveAs() override;
    // Closes as the framework does; when it was the last score document,
    // the score-only windows of the main window are told to go.
    void OnCloseDocument() override;
    using LastScoreClosedHook = std::function<void()>;
    static LastScoreClosedHook SetLastScoreClosedHook(LastScoreClosedHook hook);

    // A recorded edit step marks the framework's modified flag too.
    void MarkModified() override;
    // The framework's flag; the score model's own follows it.
    using CDocument::IsModified;

    // ---- Services -------------------------------------------------------------------
    bool HasOwnScore() const;
    // The document holds MIDI data bound to itself: the rendition of its
    // score or a MIDI-only document.
    bool HasOwnMidi() const;
    // The score's rendition or the MIDI-only document's data; null without.
    CMidi* GetMidi() const { return m_pMidi.get(); }
    // The per-track views that recording would fill: slot 0 is set by a
    // piano roll's Record command; a view leaving clears its own slot.
    static constexpr int kRecordSlots = 2;
    CView* GetRecordTarget(int slot) const { return m_recordTargets.at(static_cast<std::size_t>(slot)); }
    void SetRecordTarget(int slot, CView* view) { m_recordTargets.at(static_cast<std::size_t>(slot)) = view; }
    bool IsRecordTarget(const CView* view) const;
    void ClearRecordTarget(const CView* view);
    // Holds MIDI data and no score.
    bool IsMidiOnly() const { return m_pMidi != nullptr && m_pScore == nullptr; }
    // The document's own busy flag (a MusicXML export) or the application's.
    bool IsBusy() const;
    // False while a new, open, copy or save runs.
    bool IsIdle() const { return m_bIdle; }
    // Writes the document as the type to the path. An LNF save replaces the
    // file only when the whole file was written; a failure leaves the old
    // file, the path and the modified flag as they were and tells the user.
    BOOL SaveAsType(const CString& path, int type, bool fromAudio);
    // This document's score becomes a copy of the source's, or of only the
    // given part of it, with the source's document options. When the score
    // cannot go through the score file's form, failure (when given) receives
    // the message for the user, naming the score and why.
    BOOL CopyFromDocument(CMelvane4Doc* source, CPart* part, CString* failure = nullptr);
    // The name the Save As dialog proposes, without extension: the path cut
    // at the extension of its file name, or for a document without a path
    // the last score folder with the title (or "Unnamed") as file name.
    CString SuggestSaveName(const CString& path, const CString& extension) const;
    // Some page of some part names an image file that was not found.
    bool HasMissingPageImages() const;

    CScore* GetScore() const { return m_pScore.get(); }
    // The laid-out pages of the score that every view of the document
    // shows; made on first use, null without a score.
    CScoreLayout* GetLayout();
    CEditTransaction* GetTransaction() const { return m_pTransaction.get(); }
    COperationHistory& GetHistory() { return m_history; }
    RecognitionSummary& GetRecognitionSummary() { return m_summary; }

    bool IsRecognized() const { return m_bRecognized; }
    void SetRecognized(bool recognized) { m_bRecognized = recognized; }
    bool IsSummaryShown() const { return m_bSummaryShown; }
    void SetSummaryShown(bool shown) { m_bSummaryShown = shown; }
    bool IsFromRecovery() const { return m_bFromRecovery; }
    void SetFromRecovery(bool fromRecovery) { m_bFromRecovery = fromRecovery; }
    void SetBusy(bool busy) { m_bBusy = busy; }

    // The dialog that offers to find missing page images; none until the
    // toolbox provides it, so opening asks nothing. Tests install their own.
    using MissingImagesPrompt = std::function<void(CMelvane4Doc&)>;
    static MissingImagesPrompt SetMissingImagesPrompt(MissingImagesPrompt prompt);
    // The new-score dialog: fills the parameters, the staves of the chosen
    // system type and the page formats of a new score; false when the user
    // cancelled, which makes no document. Without it a new score is a
    // piano score.
    using NewScoreDialog = std::function<bool(CNewScoreParams&, CNewScoreStaffData&, CPageFormatList&)>;
    static NewScoreDialog SetNewScoreDialog(NewScoreDialog dialog);

    // ---- Autosave -------------------------------------------------------------------
    // Every pushed, undone and redone step counts one autosave action.
    void CountAutosaveEdit() override;
    // Timer 1 of the score view: one autosave minute; other ids do nothing.
    void OnViewTimer(UINT timerId);
    // Writes the score to the autosave path through a safe replace; false
    // without a score or when the file could not be written.
    bool SaveAutosaveCopy(const CString& path);
    // This document was just opened from a crashed run's copy: it becomes
    // untitled and modified, and the copy goes once this document's own
    // autosave copy holds the work.
    void AdoptRecoveredFile(const CString& copyPath);
    CAutosave& GetAutosave() { return m_autosave; }

    // ---- MusicXML export ------------------------------------------------------------------
    // Writes every part of the score as MusicXML on a progress runner, one
    // file per part when there are several (the user is told so first);
    // true only when every part was written.
    bool ExportMusicXml(const CString& path);
    // Centred printing and export: while program option 52 ("Center music on
    // page") is set, the primary score view (or the one given) applies the
    // page settings unseen; the end takes back the step that added, so that
    // the document is left as it was. The mark says what to take back.
    struct TemporaryPageSettings {
        IScorePageSettingsView* view = nullptr;
        const CMultiOperation* step = nullptr;
        bool modified = false;
    };
    TemporaryPageSettings BeginTemporaryPageSettings(IScorePageSettingsView* view = nullptr);
    void EndTemporaryPageSettings(const TemporaryPageSettings& mark);
    // ---- Document options -----------------------------------------------------------
    // The option sets hold the options with their kinds and defaults (the
    // preferences dialog edits them, the score file carries them); the score
    // model reads their values by id. One option changed: both learn it.
    void SetDocumentOption(UINT id, int value);
    int GetDocumentOption(UINT id) const { return GetNumberedOption(id); }
    // After the option sets changed as a whole: the score model reads them
    // and the rendition's playback styles follow them.
    void ApplyOptionsToScore();
    // After "Play as written" (option 8321) changed: every measure column of
    // the rendition takes its length from the score or from the meter anew,
    // and the score's times are computed again.
    void RetimeForPlayback();

    // ---- MIDI ---------------------------------------------------------------------------
    // The MIDI views of the document learn the change: all views get the
    // hint; none is skipped but the sender.
    void UpdateMidiViews(CView* sender, int code, CObject* hint);
    // The view's frame shows " : " and the text after the document's title
    // (and its window number); an empty text shows the title alone.
    void SetMidiViewTitleSuffix(CView& view, const CString& text);
    // The swing and random performance styles of the rendition follow the
    // document options 8322 to 8326; nothing without MIDI data.
    void ApplyPlaybackStyles();
    // After Playback Setup changed the devices: the instruments are placed
    // on the devices that play now, and they keep their places exactly
    // when the plug-in device exists (or the console's lock is on).
    void RefreshMidiOutputs();
    // The question whether a score's MIDI file keeps its articulations:
    // answers true to keep them and sets dontAskAgain when the user ticked
    // it. Installed by the program; without it the stored choice is used.
    using ArticulationsQuestion = std::function<bool(bool keepPreselected, bool& dontAskAgain)>;
    static ArticulationsQuestion SetArticulationsQuestion(ArticulationsQuestion question);
    // A message box with a caption of its own (the MIDI reader's errors).
    using CaptionedMessageBox = std::function<int(const CString& text, const CString& caption, UINT type)>;
    static CaptionedMessageBox SetCaptionedMessageBox(CaptionedMessageBox box);
    // The playback commands ask whether the jukebox plays; never until
    // the jukebox installs its answer.
    using JukeboxPlayingQuery = std::function<bool()>;
    static JukeboxPlayingQuery SetJukeboxPlayingQuery(JukeboxPlayingQuery query);
    static bool IsJukeboxPlaying();
    // The transport's Stop while the jukebox plays a document other than
    // the one given: the jukebox stops, and the answer is true.
    using JukeboxStop = std::function<bool(const CMelvane4Doc&)>;
    static void SetJukeboxStop(JukeboxStop stop);
    bool StopJukebox();
    // Stop and Rewind of this document's own playback.
    void StopAndRewind();
    // Whether the path's kind (by its extension) is one a document opens.
    static bool OpensFileType(const CString& path);

    // ---- Playback and MIDI commands ------------------------------------------------------
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnStopAndRewind();
    // The space bar: pauses while playing, else plays.
    void OnPlayPause();
    // Swing and randomizer switch their document option; the rendition
    // follows.
    void OnSwing();
    void OnRandomizer();
    // The external timer, synchro start and metronome switches.
    void OnToggleProgramOption(UINT id);
    // The recording commands and the karaoke view have nothing to run.
    void OnUpdateDisabledCommand();
    void OnUpdatePlayback(CCmdUI* pCmdUI);
    void OnUpdateDisabled(CCmdUI* pCmdUI);
    void OnUpdateProgramOption(CCmdUI* pCmdUI);
    void OnUpdateSwing(CCmdUI* pCmdUI);
    void OnUpdateRandomizer(CCmdUI* pCmdUI);
    // Edit > Instrument Templates: with a score, the templates dialog on a
    // copy of its voice table, accepted as one step "Change score voices";
    // then the ribbon is asked for its Playback page.
    void OnScoreVoices();
    // The templates dialog (true when accepted, the table then edited) and
    // the ribbon's page switch (a tab flag), installed by the program;
    // without them the command changes nothing.
    using ScoreVoicesDialog = std::function<bool(CScoreVoiceTable&)>;
    static ScoreVoicesDialog SetScoreVoicesDialog(ScoreVoicesDialog dialog);
    using RibbonPageRequest = std::function<void(std::uint32_t)>;
    static RibbonPageRequest SetRibbonPageRequest(RibbonPageRequest request);
    static const RibbonPageRequest& GetRibbonPageRequest();
    // Converts the MIDI data of a MIDI-only document into the score of a new
    // document with the options the user confirms; the MIDI data is
    // quantised for it on the way.
    void ConvertMidiToScore();
    void OnUpdateConvert(CCmdUI* pCmdUI);
    // The new score filled from the conversion under way, with the measures
    // per line it asked for; the road of the conversion request.
    bool ConvertPreparedMidi();
    // Brings the score's window forward; a MIDI-only document converts.
    void OnShowNotation();
    // The score's default tempo, changed as one named step.
    void OnDefaultTempo();
    // A drum pattern made from the document's drum notes; the name and
    // style chosen are kept for the next time.
    void OnDrumTrackPattern();
    void OnSetPlayRange();
    void OnMetronomeSettings();
    // The MIDI view chooser with the piano roll or the overview preset, or
    // with nothing preset; the chosen view opens on the chosen track.
    void OnPianoRollView();
    void OnOverview();
    void OnEventListView();
    void OnKaraokeView();
    void OnMidiViews();
    void OnUpdateMidiViews(CCmdUI* pCmdUI);
    void OnUpdateKaraoke(CCmdUI* pCmdUI);
    // After the play range of the MIDI data changed: playback stops, the
    // position is forgotten and the MIDI views and the console learn it;
    // nothing while the jukebox plays.
    void OnPlayRangeChanged();
    void OnUpdateDrumTrack(CCmdUI* pCmdUI);
    const CDrumData& GetLastDrumPattern() const { return m_lastDrumPattern; }

    // ---- Playback console ------------------------------------------------------------------
    // Shows the console for this document's rendition; nothing when it shows
    // it already.
    void ShowMidiConsole();
    // The console command: closes the console that shows this rendition,
    // else shows it here, asks the ribbon for its Playback page and hides a
    // shown mini console.
    void OnToggleMidiConsole();
    void OnUpdateMidiConsole(CCmdUI* pCmdUI);
    // The console closed on this MIDI-only document: on to its conversion.
    void OnMidiConsoleClosed();
    // The console lives above the document: the program installs what opens
    // it (or gives the open one this document's rendition) and shows it.
    using MidiConsoleOpener = std::function<void(CMelvane4Doc&)>;
    static MidiConsoleOpener SetMidiConsoleOpener(MidiConsoleOpener opener);
    // The console's stand-in view alone keeps no document open.
    void OnChangedViewList() override;

    // The dialogs of these commands live above the document; the program
    // installs them. Each answers false when the user cancelled. Without
    // one, the conversion takes the dialog's opening values and the other
    // commands do nothing.
    struct CommandDialogs {
        std::function<bool(CMidi&, MidiToScoreOptions&)> midiToScore;
        std::function<bool(std::int32_t& beatUnit, std::int32_t& dots, std::int32_t& rate)> defaultTempo;
        std::function<bool(CMidi&, CDrumData& lastPattern)> drumPattern;
        // The modeless play range window: opened for the model, or
        // refreshed for it when it is open already.
        std::function<void(CMidi&)> playRange;
        // The metronome settings, which store themselves on OK.
        std::function<void()> metronome;
        // The MIDI view chooser with a kind preset (-1 none), which opens
        // the chosen view.
        std::function<void(CMelvane4Doc&, int kind)> midiViews;
    };
    static CommandDialogs SetCommandDialogs(CommandDialogs dialogs);
    static const CommandDialogs& GetCommandDialogs();
    // Registered once with the action registry; the space bar and the
    // comma reach play-pause and stop-and-rewind as default shortcuts.
    static void RegisterCommands();

    // ---- Special new documents ------------------------------------------------------
    // Where a request bit sends a new document. Recognition, MIDI and
    // recovery files come with their own subsystems and install their road
    // here; a request whose road is missing is consumed and makes no
    // document.
    struct NewDocumentRoads {
        // Fills the document's score from page images.
        std::function<bool(CMelvane4Doc&)> recognizeImages;
        // Converts the prepared MIDI data into the document's new score.
        std::function<bool(CMelvane4Doc&)> convertMidi;
        // Makes the document a MIDI document, empty or with the drum track.
        std::function<bool(CMelvane4Doc&, bool drumTrack)> newMidiDocument;
        // Opens the pending recovery file as a document of its own.
        std::function<CDocument*()> openRecoveryFile;
        // Offers the next recovery file.
        std::function<void()> nextRecoveryStep;
    };
    static NewDocumentRoads SetNewDocumentRoads(NewDocumentRoads roads);
    // A MIDI document of one part with one empty track and one measure,
    // unless the document holds MIDI data already; the MIDI road without
    // drum track.
    bool NewMidiDocument();
    static const NewDocumentRoads& GetNewDocumentRoads();

private:
    std::array<CView*, kRecordSlots> m_recordTargets{};

    // Clears the idle flag for one call and restores it on every way out.
    class IdleScope {
    public:
        explicit IdleScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = false; }
        ~IdleScope() { m_flag = m_saved; }
        IdleScope(const IdleScope&) = delete;
        IdleScope& operator=(const IdleScope&) = delete;

    private:
        bool& m_flag;
        bool m_saved;
    };

    // A fresh score bound to this document, with a transaction over it.
    void MakeEmptyScore();
    BOOL OpenLnf(const CString& path);
    BOOL OpenMusicXml(const CString& path);
    // Tells the user when the imported score cannot be saved as LNF.
    void WarnIfNotSavable(const CString& path);
    // FALSE with the writer's reason, when it gave one, in failure.
    BOOL WriteLnf(const CString& path, CString* failure = nullptr);
    BOOL OpenMidiFile(const CString& path);
    // The MIDI type a plain save of MIDI data writes: the data's format.
    int OwnMidiSaveType() const;
    // A MIDI file of format 0 (type 1) or 1 (type 2); false when nothing
    // was written, the file on disk then left as it was.
    BOOL SaveMidiFile(const CString& path, int type, bool fromAudio);
    // A new CMidi bound to this document, the old one gone.
    CMidi& MakeMidi();
    // The score's rendition is built (score documents only).
    void AttachMidiToScore();
    // The MIDI data goes, its playback stopped first.
    void DropMidi();
    // The MIDI model's services of this document.
    class MidiServices : public IMidiDocumentServices {
    public:
        explicit MidiServices(CMelvane4Doc& document) : m_document(document) {}
        void UpdateMidiViews(CMidiView* sender, int code, CObject* hint) override;
        CEditTransaction* GetEditTransaction() override;
        void UpdateStyles() override { m_document.ApplyPlaybackStyles(); }
        bool HasVstDevice() const override;
        void RelayoutScore(CPart* part) override;

    private:
        CMelvane4Doc& m_document;
    };
    // The score, its layout and its transaction go.
    void DropScore();

    bool m_bBusy = false;
    bool m_bRecognized = false;
    CString m_strImportSource;
    // Set by an import until the framework names the new document.
    bool m_bNamingImport = false;
    bool m_bSummaryShown = false;
    bool m_bFromRecovery = false;
    bool m_bIdle = true;
    RecognitionSummary m_summary;
    std::unique_ptr<CScore> m_pScore;
    std::unique_ptr<CScoreLayout> m_pLayout;
    COperationHistory m_history;
    std::unique_ptr<CEditTransaction> m_pTransaction;
    CAutosave m_autosave{this};
    MidiServices m_midiServices{*this};
    std::unique_ptr<CMidi> m_pMidi;
    CDrumData m_lastDrumPattern;
    // The new document the request bits ask for; false makes none.
    BOOL NewFromRequests(bool& handled);
};

// The document's playback options.
enum Melvane4DocPlaybackOption : UINT {
    kDocOptionSwing = 8322,
    kDocOptionRandomizer = 8323,
    kDocOptionRandomTime = 8324,
    kDocOptionRandomVelocity = 8326,
};

// Program options the document reads and writes.
enum Melvane4DocOption : UINT {
    optionLastScorePath = 265,
    optionLastScoreFolder = 266,
    optionLastMidiFolder = 267,
};

// The palette manager's exclusive mode bits and the auto-spacing mode.
constexpr std::uint32_t kDocModeMaskNew = 0xB0BF58;
constexpr std::uint32_t kDocModeMaskExclusive = 0x30BF58;
constexpr std::uint32_t kDocModeAutoSpacing = 0x400000;

} // namespace jx
