// What the editing controller needs of the score view that owns it, of the
// document's playback and of the score dialogs. Each answer has a harmless
// default, so a controller works without a view (tests, a copy rendering)
// and before the dialogs exist.
#pragma once

#include "Geometry.h"
#include "ScoreDialogValues.h"

#include <cstdint>
#include <functional>

namespace jx {

class CDC;
class CString;
class CScoreContext;
class CPageFormatList;
class CScoreVoiceTable;
class CPercussionMap;
class CChunk;
class CEditTransaction;
class CDrumData;
class CMeasure;
class CStaff;
struct CNewPartLayout;

class IScoreContextView {
public:
    virtual ~IScoreContextView() = default;
    // Scrolls so that the device point is shown; placement 2 puts it at the
    // top-left corner.
    virtual void ScrollToPoint(CPoint /*devicePoint*/, int /*placement*/, bool /*redraw*/) {}
    // The score area without the rulers, in the units of a device point
    // less the scroll position.
    virtual CRect GetClientRect() const { return CRect(0, 0, 0, 0); }
    virtual CPoint GetScrollPosition() const { return CPoint(0, 0); }
    virtual bool IsPrintPreview() const { return false; }
    // The pane that edits; the other pane shows the page images.
    virtual bool IsEditingPane() const { return true; }
    virtual void RefreshCommandStates() {}
    virtual void UpdateAllViews() {}
    // A painter for drawing outside a paint pass, and its release with the
    // view's paint-end result.
    virtual CDC* OpenPainter() { return nullptr; }
    virtual int ClosePainter(CDC* /*dc*/) { return 0; }
    // Without such a painter the hover marks and the insertion caret show
    // at the view's next paint, which this asks for.
    virtual void RepaintScore() {}
    // A new window of the same document; its controller, or null when no
    // window could be opened.
    virtual CScoreContext* OpenNewWindow() { return nullptr; }

    // ---- What the pointer handling asks of the view ------------------------------------------
    // The pointer's page point shown in the status bar.
    virtual void ShowPointerPosition(CPoint /*pagePoint*/) {}
    // A view timer whose ticks call the controller's OnTimer with the id;
    // period 0 ticks on every pass of the event loop.
    virtual void StartViewTimer(int /*id*/, unsigned /*periodMs*/) {}
    virtual void StopViewTimer(int /*id*/) {}
    // The largest scroll position of each axis.
    virtual CPoint GetScrollMaximum() const { return CPoint(0, 0); }
    // Scrolls this view and the other pane of its frame to the scroll
    // position, marks the view scrolled and brings its window up to date.
    virtual void ScrollPanesTo(CPoint /*position*/) {}
    // Zooms so that the device rectangle fills the window.
    virtual void ZoomToBand(const CRect& /*deviceRect*/) {}
    // Zooms by the factor around the page point.
    virtual void ZoomAround(CPoint /*pagePoint*/, double /*factor*/) {}
    // Posts the notice that dynamics on a grand staff go to both staves
    // (shown unless the user turned it off).
    virtual void PostPianoDynamicsNotice() {}
    // Both panes draw their rulers and whole windows again.
    virtual void RefreshViews() {}
    // The toolbox shows its page of the editing tools.
    virtual void ShowNoteEditorPage() {}
    // While a worker thread changes the layout behind a progress dialog the
    // document is busy and the commands' states are left alone.
    virtual void SetBusy(bool /*busy*/) {}
    // Runs a progress worker's body on its own thread with the score's MIDI
    // rendition open to it, the user-interface thread waiting meanwhile.
    virtual bool RunAdmittedWorker(const std::function<bool()>& body) { return body(); }
    // "Fit to Page" was chosen: the page setup centres the current part
    // unseen, the score is formatted to it, and the view follows.
    virtual void PageSettingsChanged() {}
    // The window titles follow a changed score header.
    virtual void RefreshTitle() {}
    // A new untitled document for a drum pattern: editing a copy of the
    // pattern given, or recording a new one without.
    virtual void OpenDrumPatternDocument(const CDrumData* /*pattern*/) {}
};

// A ruler as the controller fills it: handles by id at page positions
// (negative ones stored as 0), two flags and three colours each.
class IRulerHandleSink {
public:
    static constexpr std::uint32_t kLight = 0x00FF00, kDark = 0x008000, kFill = 0x00C400;
    virtual ~IRulerHandleSink() = default;
    virtual void AddHandle(std::int32_t id, std::int32_t position, int flagA, int flagB, std::uint32_t light = kLight,
                           std::uint32_t dark = kDark, std::uint32_t fill = kFill) = 0;
};

// The document's MIDI, as far as drawing cares.
class IScorePlaybackState {
public:
    virtual ~IScorePlaybackState() = default;
    virtual bool IsPlaying() const { return false; }
};

// What the Go To dialog shows and what the user chose.
struct TGoToRequest {
    int part = 1, page = 1, system = 1;          // shown, 1-based
    int partCount = 0, pageCount = 0;
    int firstSystem = 1, lastSystem = 1;          // of the current part
    int kind = 0;                                 // chosen: 0 part, 1 page, 2 system
    int value = 1;                                // chosen number, 1-based
    bool newWindow = false;
};

// The dialogs the controller opens. Until a dialog exists the factory
// answers that it is not available and its command stays disabled.
class IScoreDialogFactory {
public:
    virtual ~IScoreDialogFactory() = default;
    virtual bool CanGoTo() const { return false; }
    // True when the user confirmed; the request then holds the choice.
    virtual bool RunGoTo(TGoToRequest& /*request*/) { return false; }
    // A new metronome mark: beat note value code, its dots and beats per
    // minute, shown with the values given; false when cancelled.
    virtual bool RunTempoMark(int& /*beatNote*/, int& /*dots*/, int& /*tempo*/) { return false; }
    // The endings that begin at a barline, bit i for ending i + 1.
    virtual bool RunAlternativeEnding(std::uint32_t& /*endingMask*/) { return false; }
    // The text of an expression mark, shown with the present one.
    virtual bool RunExpression(CString& /*text*/) { return false; }
    // The offer to apply a tuplet to every similar group: the message with
    // caption "Auto tuplets", Yes and No and the check box that stops the
    // offers in this document. True for Yes; stopAsking is the check box.
    virtual bool RunAutoTupletOffer(const CString& /*message*/, bool& /*stopAsking*/) { return false; }
    // The new-score dialog for a part inserted into the score: its settings
    // and page formats; false when cancelled.
    virtual bool CanInsertPart() const { return false; }
    virtual bool RunNewPart(CNewPartLayout& /*settings*/, CPageFormatList& /*formats*/) { return false; }
    // "Add empty pages": lines and systems per line, shown with the values given.
    virtual bool CanAddEmptyPages() const { return false; }
    virtual bool RunAddEmptyPages(int& /*lines*/, int& /*systemsPerLine*/) { return false; }
    // The document page setup on a copy of a part's page formats and the
    // score's part count; automatic runs it unseen to centre recognized
    // pages. Its result: 1 OK, 20900 Apply, 10 Fit to Page, 2 cancelled
    // (also without the dialog); allParts is its all-parts check box.
    virtual bool CanPageSetup() const { return false; }
    virtual int RunPageSetup(CPageFormatList& /*formats*/, int /*partCount*/, bool /*automatic*/, int& /*allParts*/)
    {
        return dialogResultCancel;
    }
    // The dialogs the view opens by command id (transposition, image
    // association, text styles, document preferences), each with the
    // controller; false while the factory has no such dialog.
    virtual bool CanRunViewDialog(UINT /*command*/) const { return false; }
    virtual void RunViewDialog(UINT /*command*/, CScoreContext& /*context*/) {}
    // The instrument templates over a copy of the score's voice table; true
    // when the user accepted, the table then holding the edits.
    virtual bool CanEditInstrumentTemplates() const { return false; }
    virtual bool RunInstrumentTemplates(CScoreVoiceTable& /*table*/) { return false; }
    // The percussion map of a drum staff, opened on the variant of the
    // given line count (1 to 5); true when accepted, the map then holding
    // the edits and the lines the variant shown last.
    virtual bool CanEditPercussionMap() const { return false; }
    virtual bool RunPercussionMap(CPercussionMap& /*map*/, int& /*lines*/) { return false; }
    // The staff properties, answering with the dialog's result.
    virtual int RunStaffPropDialog(struct TStaffPropDialog& /*values*/) { return dialogResultCancel; }
    // The bracketing dialog over the table; true when the user confirmed.
    virtual bool CanEditBracketing() const { return false; }
    virtual bool RunBracketDialog(class CBracketTable& /*table*/) { return false; }
    // Unify Signatures: the options and the box that keeps the dialog from
    // coming after a recognition, shown with the values given.
    virtual int RunUnifyDialog(struct UnifyOptions& /*options*/, bool& /*doNotLaunch*/) { return dialogResultCancel; }
    // The text styles of an in-place editor, changed as one step of their
    // own: the style the editor's text takes, or -1 when cancelled. Lock
    // keeps the choice on the given style (lyrics).
    virtual int RunEditorTextStyles(int /*style*/, bool /*lock*/) { return -1; }
    // The property dialogs, each answering with its result code; Cancel
    // while the dialog does not exist.
    virtual int RunDynaChunkDialog(TDynaChunkDialog& /*values*/) { return dialogResultCancel; }
    virtual int RunKeySignatureDialog(TKeySignatureDialog& /*values*/) { return dialogResultCancel; }
    virtual int RunTimeSignatureDialog(TTimeSignatureDialog& /*values*/) { return dialogResultCancel; }
    virtual int RunTupletDialog(TTupletDialog& /*values*/) { return dialogResultCancel; }
    virtual int RunArpeggioDialog(TArpeggioDialog& /*values*/) { return dialogResultCancel; }
    virtual int RunTrillDialog(TTrillDialog& /*values*/) { return dialogResultCancel; }
    // Silent: the dialog is not shown and answers with its stored settings.
    virtual int RunFormatScoreDialog(TFormatScoreDialog& /*values*/, bool /*silent*/) { return dialogResultCancel; }
    virtual int RunBarlineDialog(TBarlineDialog& /*values*/) { return dialogResultCancel; }
    virtual int RunScoreHeaderDialog(TScoreHeaderDialog& /*values*/) { return dialogResultCancel; }
    virtual int RunDrumTrackDialog(TDrumTrackDialog& /*values*/) { return dialogResultCancel; }
    // The measure count of a multiple-measure rest, shown with the present
    // one; false when cancelled.
    virtual bool RunMultiRest(int& /*count*/) { return false; }
    // The properties of a chord or a rest; its result code.
    virtual int RunStemDialog(TStemDialog& /*values*/) { return dialogResultCancel; }
    // The MIDI event dialog for the item's MIDI partner event, inside the
    // step the caller opened: the dialog closes or cancels it (a deletion
    // goes through the same step); an item without an event leaves it open.
    virtual void RunMidiEventDialog(CChunk& /*item*/, CEditTransaction& /*transaction*/) {}
    // The Program change tool: a program change on the staff's MIDI track
    // at the tick that lies at the fraction (0 to below 1) of the measure's
    // MIDI column (the track's start without a measure), in a step of its
    // own, then the MIDI event dialog over it. False when no event was made.
    virtual bool RunProgramChangeAt(CStaff& /*staff*/, CMeasure* /*measure*/, double /*fraction*/) { return false; }
};

} // namespace jx
