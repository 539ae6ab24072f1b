// A pane of the score frame. The score pane (pane number not 0) shows the
// laid-out pages through the editing controller; the image pane (number 0)
// shows the page images at the same places and zoom and hands editing keys
// to the score pane. Both panes share zoom and scroll, keep the status bar
// and draw the two rulers along their top and left edges.
#pragma once

#include "CScoreContext.h"
#include "CScoreDialogFactory.h"
#include "CScoreRuler.h"
#include "CScrollZoomView.h"
#include "IScorePageSettingsView.h"

#include <cstdint>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace jx {

class CCmdUI;
class CEMFSplitter;
class CEMFSystemDlg;
class CMelvane4Doc;
class CNativeSoundsDevice;
class CPlayHighlight;
class CPlayTimeHint;
class CSystemManager;
class CStatusBarMac;

class CMelvane4View : public CScrollZoomView,
                      public IScoreContextView,
                      public IScoreRulerOwner,
                      public IScorePageSettingsView {
    DECLARE_DYNCREATE(CMelvane4View)

public:
    // Light grey around the pages.
    static constexpr COLORREF kBackground = 0xCCCCCC;
    static constexpr UINT kBusyTimer = 6;
    static constexpr UINT kBusyPoll = 500;
    // Update hints of the document.
    enum Hint : LPARAM { hintAll = 0, hintPlayPosition = 1, hintPlayTime = 2, hintImages = 3, hintPages = 14 };
    // Status-bar panes.
    static constexpr int kPanePage = 1;
    static constexpr int kPanePosition = 2;
    static constexpr int kPaneFormat = 3;
    static constexpr int kPaneZoom = 9;
    // Program options.
    static constexpr UINT kOptionPageUnits = 48;
    static constexpr UINT kOptionPanesShown = 8373;

    CMelvane4View();
    ~CMelvane4View() override;

    CMelvane4Doc* GetDocument() const;
    CScore* GetScore() const;
    CScoreContext* GetContext() const { return m_pContext.get(); }
    CScoreRuler& GetTopRuler() { return m_topRuler; }
    CScoreRuler& GetLeftRuler() { return m_leftRuler; }

    // Written by the splitter whenever it makes or removes a pane.
    void SetPaneNumbers(int number, int count)
    {
        m_nPane = number;
        m_nPaneCount = count;
    }
    int GetPaneNumber() const { return m_nPane; }
    int GetPaneCount() const { return m_nPaneCount; }
    // The other pane's view; this view when it is alone.
    CMelvane4View* GetOtherPane() const;
    // The pane that keys and commands go to: the other pane for the image
    // pane, this view for the score pane and for a lone pane.
    CMelvane4View* GetEditingPane();

    // ---- Window and view handlers ---------------------------------------------------------
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
    // Typed characters go to the text being edited or the fret being typed.
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    // A press in the top band drags the top ruler's marker, one in the left
    // band below it the left ruler's; the rest goes to the controller.
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    // ---- Zoom --------------------------------------------------------------------------------
    void SetZoomFactor(double z) override;
    // Each zoom of a pane is the other pane's too (ShareZoomWithOtherPane).
    void ZoomIn(UINT flags, CPoint point) override;
    void ZoomOut(UINT flags, CPoint point) override;
    void OnZoomCommand(UINT id) override;
    CSize GetContentSize() const override;
    CPoint GetContentOrigin() const override;

    // ---- Services -----------------------------------------------------------------------------
    // The page point (1/360 mm from the page origin) as the position pane
    // shows it; empty for units other than inches (0) and centimetres (1).
    static CString FormatPosition(CPoint pagePoint, int units);
    void ShowPositionInStatusBar(CPoint pagePoint);
    // While the document plays, the position pane shows where it plays.
    void ShowPlayTimeInStatusBar(const CPlayTimeHint* hint);
    // The play marker: the measure column playing in every part and the
    // notes sounding, with the view scrolled to keep them in sight.
    void ShowPlayMeasure(const CPlayTimeHint* hint);
    void ShowPlayHighlight(const CPlayHighlight* hint);
    void UpdateRulers();
    // Draws the score at once, outside the paint pass.
    void RedrawNow();
    // The status bar of the frame, or null.
    CStatusBarMac* GetStatusBar() const;
    CEMFSplitter* GetSplitter() const;
    // The score's share of the frame, from program option 8373, once the
    // score has page images that were found.
    void ApplyPanesOption();

    // ---- Commands ------------------------------------------------------------------------------
    void OnFileSave();
    void OnFileSaveAs();
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnUpdateEnabled(CCmdUI* pCmdUI);
    void OnNextPage();
    void OnPrevPage();
    void OnUpdateNextPage(CCmdUI* pCmdUI);
    // "Go To ..." (Ctrl+G and the status bar): the dialog, then the jump.
    void OnGoTo();
    void OnUpdateGoTo(CCmdUI* pCmdUI);
    void OnUpdatePrevPage(CCmdUI* pCmdUI);
    void OnProgramSwitch(UINT id);
    void OnUpdateProgramSwitch(CCmdUI* pCmdUI);
    void OnRhythmErrors();
    void OnUpdateRhythmErrors(CCmdUI* pCmdUI);
    // "Play as written": every measure plays its notes' length instead of
    // its time signature's, or again the time signature's.
    void OnPlayAsWritten();
    void OnUpdatePlayAsWritten(CCmdUI* pCmdUI);
    void OnMeasureNumbers();
    void OnUpdateMeasureNumbers(CCmdUI* pCmdUI);
    void OnPartNames(UINT id);
    void OnUpdatePartNames(CCmdUI* pCmdUI);
    void OnLyrics(UINT id);
    void OnUpdateLyrics(CCmdUI* pCmdUI);
    void OnColourMode(UINT id);
    void OnUpdateColourMode(CCmdUI* pCmdUI);
    void OnVoice(UINT id);
    void OnVoiceVisibility();
    static void RegisterCommands();

    // ---- Palette tools, editor modes and graphical controllers --------------------------------
    // Commands 16400 to 16578 and 22464: the tool is chosen and inserting
    // goes on with it.
    void OnToolCommand(UINT id);
    void OnUpdateToolCommand(CCmdUI* pCmdUI);
    // Insert, delete, properties and hand: the exclusive mode is set.
    void OnSetModeCommand(UINT id);
    void OnUpdateModeRadio(CCmdUI* pCmdUI);
    void OnUpdateModeRadioEnabled(CCmdUI* pCmdUI);
    void OnUpdateModeCheck(CCmdUI* pCmdUI);
    // Select, nudge and the zoom tool: on, or back to the mode before.
    void OnToggleModeCommand(UINT id);
    // X: delete mode; in delete mode the tool set is put away or brought back.
    void OnDeleteKey();
    // Esc and the cancel command: properties mode without a tool.
    void OnCancelCommand();
    // Auto-beaming and auto-spacing switch.
    void OnFlipModeCommand(UINT id);
    void OnHiddenSymbols();
    // D and V: the dot and the multiple tie; again, insert and delete swap.
    void OnToolToggleKey(UINT id);
    // A: right, middle, left beam in turn, for notes of 1/8 and shorter.
    void OnBeamCycle();
    // Z: the cluster tool, or back to the last note or rest.
    void OnClusterToggle();
    // The display of velocity and tempo over the score.
    void OnControllerView(UINT id);
    void OnUpdateControllerView(CCmdUI* pCmdUI);
    // Velocity (32988) and tempo (32989): shown and edited, or hidden again.
    void OnControllerGraph(UINT id);
    void OnUpdateControllerGraph(CCmdUI* pCmdUI);
    static void RegisterToolCommands();
    // The palette's tool state changed: the actions and the cursor follow.
    void SyncToolState(bool click);
    // Shift held: nudging until it is let go, then the tools come back.
    void StartTemporaryNudge();
    void EndTemporaryNudge();
    // The context menu 22502 under its title row, at the client point.
    void ShowScoreContextMenu(CPoint point);
    QMenu* GetScoreContextMenu() const { return m_pScoreMenu; }
    // Command 32821: the context menu at the mouse, inside the view.
    void OnScoreProperties();

    // ---- Structure commands: systems, staves, parts, ossias, empty pages, bracketing ---------
    void OnStructureSystem(UINT id);
    void OnStructureStaff(UINT id);
    void OnUpdateStructureStaff(CCmdUI* pCmdUI);
    void OnStructurePart(UINT id);
    void OnUpdateStructurePart(CCmdUI* pCmdUI);
    void OnStructureRemovePart();
    void OnUpdateStructureRemovePart(CCmdUI* pCmdUI);
    // Ossias go next to the staff where the context menu was opened.
    void OnStructureOssia(UINT id);
    void OnStructureEmptyPages();
    void OnUpdateStructureEmptyPages(CCmdUI* pCmdUI);
    // File > Page Setup: in print preview, the document page setup for the
    // current part; its Apply leaves the view in the preview.
    void OnPageSetup();
    void OnUpdatePageSetup(CCmdUI* pCmdUI);
    // The page setup over the preview; keepPreview runs it unseen for
    // centred printing and export, which leaves a preview open before as it
    // was.
    void ApplyPageSettings(bool keepPreview) override;
    bool IsPrimaryScoreView() const override { return IsEditingPane(); }
    void UndoOneStep() override { OnEditUndo(); }
    // Playback > Percussion Map: the map of the current part's drum staves.
    void OnPercussionMap();
    void OnUpdatePercussionMap(CCmdUI* pCmdUI);
    // "Fit to Page": the recognized pages centred, then the score formatted,
    // the Scan View Window and the playback range following.
    void PageSettingsChanged() override;
    // The request bit tells the new document what it is for; the edited
    // pattern waits in the application's record.
    void OpenDrumPatternDocument(const CDrumData* pattern) override;
    void OnBracketing(UINT id);
    void OnUpdateBracketing(CCmdUI* pCmdUI);
    static void RegisterStructureCommands();

    // ---- Score dialogs that step through the score: Spacing, Re-link parts, System Manager ----
    void OnStaffSpacing();
    void OnPartLinking();
    void OnSystemManager() { OpenSystemManager(false); }
    // Format Score and the first page's header for the current part.
    void OnFormatScore();
    void OnScoreHeader();
    // With addPart the dialog starts with "Super" in control.
    void OpenSystemManager(bool addPart);
    static void RegisterScoreDialogCommands();
    // Staff properties (35027, and 33225 to change the staff type), the
    // bracketing dialog and Unify Signatures.
    void OnStaffProperties(UINT id);
    void OnBracketingOptions();
    void OnUpdateBracketingOptions(CCmdUI* pCmdUI);
    void OnUnifySignatures();
    static void RegisterStaffDialogCommands();
    // The client point the score's context menu was last opened at.
    CPoint GetContextMenuPoint() const { return m_ptContextMenu; }

    // ---- IScoreContextView -----------------------------------------------------------------------
    void ScrollToPoint(CPoint devicePoint, int placement, bool redraw) override;
    CRect GetClientRect() const override;
    CPoint GetScrollPosition() const override { return CScrView::GetScrollPosition(); }
    bool IsEditingPane() const override { return m_nPane != 0 || m_nPaneCount <= 1; }
    // Hover marks and the caret come with the next paint.
    void RepaintScore() override { Invalidate(FALSE); }
    void RefreshCommandStates() override;
    void UpdateAllViews() override;
    void ShowPointerPosition(CPoint pagePoint) override { ShowPositionInStatusBar(pagePoint); }
    // The controller's gesture timers tick through the view's OnTimer.
    void StartViewTimer(int id, unsigned periodMs) override;
    void StopViewTimer(int id) override;
    CPoint GetScrollMaximum() const override;
    void ScrollPanesTo(CPoint position) override;
    void ZoomToBand(const CRect& deviceRect) override;
    void ZoomAround(CPoint pagePoint, double factor) override;
    // After the event: the hint that dynamics on a grand staff go to both
    // staves, until the user turns it off.
    void PostPianoDynamicsNotice() override;

    // ---- IScoreRulerOwner ---------------------------------------------------------------------------
    double GetRulerZoom() const override { return m_dZoom; }
    double GetRulerScale() const override;
    CPoint GetRulerScroll() const override { return CScrView::GetScrollPosition(); }
    CPoint GetRulerPageOrigin() const override;
    CSize GetRulerPageSize() const override;
    CSize GetRulerClientSize() const override;
    void ChangeRulerPosition(int id, int position) override;
    void RepaintRulers() override { Invalidate(FALSE); }

    // ---- Commands on the selection, the clipboard and the current part ------------------------
    // Erase, cut, copy, the stem and beam commands, the auto passes, the
    // controller resets and the removals: one controller operation each.
    void OnEditCommand(UINT id);
    // Remove staff and remove ossia: enabled when there is one to remove.
    void OnUpdateRemoveCommand(CCmdUI* pCmdUI);
    // Paste and paste-replace: the clipboard gets ready and the paste mode is set.
    void OnPasteCommand(UINT id);
    void OnSelectAll();
    // 33140 to 33147: velocity or tempo normalized by 20 % to 80 %.
    void OnNormalizeCommand(UINT id);
    // The dialogs of the view, disabled until the dialog factory has them.
    void OnViewDialogCommand(UINT id);
    void OnUpdateViewDialogCommand(CCmdUI* pCmdUI);
    static void RegisterEditCommands();
    void RefreshViews() override;
    void SetBusy(bool busy) override;
    bool RunAdmittedWorker(const std::function<bool()>& body) override;

    // ---- Printing and Save as PDF ---------------------------------------------------------------
    // The editing pane prints, whichever pane the command reached.
    void OnFilePrint() override;
    void OnSaveAsPdf();
    BOOL IsPrintToFile() const override { return m_bPrintToPdf ? TRUE : FALSE; }
    // The PDF name the save dialog offers, the chosen path or empty.
    CString GetPrintFileName() const override;
    // The name offered: the document's path with ".pdf" for its extension,
    // or the name the document proposes.
    CString ProposePdfName() const;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // MusicXML export: the document's path (or the score's title) without
    // extension is offered; a failed export tells the user.
    void OnExportMusicXml();
    CString ProposeMusicXmlName() const;
    // Command 64719: the document's MIDI rendition rendered and encoded as
    // an MP3 file; any failure says "Exporting to MP3 failed" and leaves no
    // file (one already there stays).
    void OnExportMp3();
    // The name offered: the path with ".mp3" for its file name's extension,
    // or the name the document proposes.
    CString ProposeMp3Name() const;
    // The device renders the document into the audio file; false without a
    // device or writer, or when rendering failed or was cancelled.
    bool RenderWithNativeSounds(CNativeSoundsDevice* device, const CString& wavPath);
    // Print, Save as PDF and the MusicXML export.
    static void RegisterOutputCommands();
    // ---- View modes, the voice colour menu, the start and minute timers ----------------------
    // Waits for the shown, idle document, then asks about a recovered file
    // or shows the recognition summary once.
    static constexpr UINT kStartTimer = 5;
    static constexpr UINT kStartPoll = 1000;
    // Counts the document's autosave minutes.
    static constexpr UINT kMinuteTimer = 1;
    static constexpr UINT kMinute = 60000;
    // The first editing pane of the document's views: the one whose minute
    // timer the autosave counts.
    bool CountsDocumentMinutes();
    static constexpr UINT kVoiceColorMenu = 64754;
    // Commands 904, 905, 903 and 902: the score's view modes 0 to 3.
    void OnViewMode(UINT id);
    void OnUpdateViewMode(CCmdUI* pCmdUI);
    void OnVoiceColorMenu();
    void OnUpdateVoiceColorMenu(CCmdUI* pCmdUI);
    // The screen rectangle the voice colour menu opens below: the main
    // window's Voice Color button. Without one it opens at the mouse.
    using VoiceButtonRectSource = std::function<CRect()>;
    static VoiceButtonRectSource SetVoiceButtonRectSource(VoiceButtonRectSource source);
    // The menu the Voice Color command opened, while it is open.
    QMenu* GetVoiceColorMenu() const { return m_pVoiceColorMenu; }
    // Once per recognized document: the Save As dialog follows when the
    // program asks for it.
    void ShowRecognitionSummary();
    // ---- The Scan View Window ------------------------------------------------------------------
    // The window's paint: the page image around the tracked point, or the
    // score there in score mode.
    void DrawScanWindow(CDC* pDC);
    // The window is open with a mode and holds an image (and `set`).
    bool IsScanWindowFollowingImage(bool set) const;
    // The window follows the client point while it is open and tracking.
    void TrackScanWindow(CPoint point);
    // 64776 image mode, 64777 score mode; the window follows the mouse anew.
    void SetScanWindowMode(UINT id);
    // Horizontal, Vertical and Facing close a window Long View opened.
    void LeaveAutoScanWindow();
    // An edit that clears the score's recognized layout (the flag is taken
    // before the edit) brings up the Scan View Window, so that the changed
    // page can be held against its image; in print preview only with
    // markOnly, and then on the return to the main view. Then the open
    // playback-range dialog shows the document's range again.
    void SampleRecognizedLayout();
    void AfterEdit(bool markOnly);
    void OpenScanWindowAfterLayoutEdit(bool markOnly);
    // 285 to 287 the window's zoom, 288 shown or hidden.
    void OnScanWindowCommand(UINT id);
    void OnUpdateScanWindowCommand(CCmdUI* pCmdUI);
    void OnUpdateScanWindowMode(CCmdUI* pCmdUI);
    int GetScanImageIndex() const { return m_nScanImage; }
    bool IsAutoScanWindow() const { return m_bAutoScanWindow; }
    static void RegisterScanWindowCommands();
    // ---- The main window's toolbox ----------------------------------------------------------
    // Commands 34110 and 34111: the main window's drop-down of the steps to
    // undo or redo, below its Undo or Redo button.
    void OnUndoList();
    void OnRedoList();
    using UndoListShower = std::function<int(UINT command, CMelvane4View* view)>;
    static UndoListShower SetUndoListShower(UndoListShower shower);
    // The main window's voice buttons show the current voice and whether
    // voices are coloured (voice, visible).
    using VoiceButtonsHook = std::function<void(int voice, bool visible)>;
    static VoiceButtonsHook SetVoiceButtonsHook(VoiceButtonsHook hook);
    void ShowVoiceOnButtons() const;
    // The main window's Hide/Show Symbol buttons show whether hidden-symbols
    // mode is on.
    using HiddenSymbolsButtonsHook = std::function<void(bool on)>;
    static HiddenSymbolsButtonsHook SetHiddenSymbolsButtonsHook(HiddenSymbolsButtonsHook hook);
    static void ShowHiddenSymbolsModeOnButtons();
    // A chosen tool brings the toolbox's Note Editor page forward.
    void ShowNoteEditorPage() override { RequestNoteEditorPage(); }
    static void RequestNoteEditorPage();
    // 64349 shows or hides the Symbol Selection dialog; 64759 to 64772 open
    // its pages, and the page already shown hides it again.
    void OnSymbolSelection();
    void OnUpdateSymbolSelection(CCmdUI* pCmdUI);
    void OnSymbolSelectionPage(UINT id);
    static void RegisterToolboxCommands();
    // The bar over a part of one percussion staff with its shortcuts to the
    // percussion map and the drum pattern; built on the viewport, shown by
    // the caller.
    QWidget* ShowDrumPatternBanner();
    QWidget* GetDrumPatternBanner() const { return m_pDrumBanner; }
    // Command 64703: the last-used symbols cycle or stay locked in; the
    // first time it says what that means.
    void OnShowLastUsedSymbols();
    void OnUpdateShowLastUsedSymbols(CCmdUI* pCmdUI);
    // ---- Print preview -----------------------------------------------------------------------------
    // What the preview changes and the return to the main view gives back.
    struct TPrintPreviewState {
        int nSplitterSize = 0;
        double dZoom = 1.0;
        int nViewMode = 0;
        std::uint32_t nMode = 0;
        int nTool = 0;
        int nScrollX = 0;
        int nScrollY = 0;
        // Shows the Scan View Window on return, for an edit made in preview.
        bool bShowScanWindow = false;
    };
    static constexpr UINT kCmdPrintPreview = 57609;
    static constexpr UINT kCmdPrintPreviewToolbox = 34109;
    static constexpr UINT kCmdReturnToMainView = 33199;
    // The toolbox pages (mode, force) belong to the application above this
    // library; it installs the switch while it runs.
    using ToolboxModeHook = std::function<void(int mode, bool force)>;
    static ToolboxModeHook SetToolboxModeHook(ToolboxModeHook hook);
    // The view turns itself into a preview of whole pages and back.
    void OnFilePrintPreview() override;
    void OnUpdateFilePrintPreview(CCmdUI* pCmdUI);
    void OnReturnToMainView();
    bool IsPrintPreview() const override;
    const TPrintPreviewState* GetPrintPreviewState() const { return m_pPreview.get(); }
    // The preview's toolbar (Print, Next, Previous, Zoom, Close) above the
    // panes; null until the first preview, hidden outside it.
    QToolBar* GetPreviewBar() const { return m_pPreviewBar; }
    // The toolbar's Zoom: whole pages at 50 % or the page at 100 %.
    void OnPreviewZoom();
    static void RegisterPreviewCommands();

    // The controller's device point of a client point: scrolled, without
    // the ruler bands.
    CPoint DevicePoint(CPoint point) const;
    // The pointer record the controller takes for a client point.
    TBandPoint MakePointRecord(CPoint point) const;

private:
    // The controller for the document's score, made on the first update
    // that finds one.
    bool EnsureContext();
    // While a text or a fret is typed, plain keys reach the view rather
    // than the program's one-key shortcuts.
    void InstallTypedKeysFilter();
    void UpdateStatusPanes();
    // Undo and redo share the redraw, relayout and update that follow.
    void AfterHistoryStep();
    // Posted scrolls run after the key event, only while the view lives.
    void PostLineScroll(bool horizontal, UINT code);
    // While the rendition plays (not while it records) the play position
    // moves by measures; false when nothing plays.
    bool StepPlayPosition(int direction);
    static bool InScoreArea(CPoint point);
    // The editing pane, or either pane with the hand or the zoom tool.
    bool TakesPointerInput() const;
    // Properties mode, or insert or delete without a tool.
    static bool RightPressOpensMenu();
    // The hand tool scrolls both panes by the pointer's motion.
    void PanBy(CPoint point);
    static void SetEditorMode(std::uint32_t bits);
    void RelayoutScore();
    // Laid out again when asked, then repainted with the other views.
    void AfterStructureCommand(bool relayout);
    void DrawPages(CDC* pDC, const CRect& clip);
    // Mirrors a scroll to the other pane when the panes share that axis.
    bool SharesAxisWithOtherPane(bool horizontal) const;

    // Shows the Scan View Window, leaving only the score pane when both show.
    void ShowScanWindow();
    // Long View opens the Scan View Window by itself.
    void AutoOpenScanWindow();

    int m_nPane = 1;
    int m_nPaneCount = 1;
    // The page image the Scan View Window follows; -1 for none.
    int m_nScanImage = -1;
    // Long View opened the Scan View Window.
    bool m_bAutoScanWindow = false;
    // The score's recognized-layout flag before the edit under way.
    bool m_bRecognizedLayoutBefore = false;
    bool m_bMirroring = false;
    // The other pane takes this pane's zoom and scroll position.
    void ShareZoomWithOtherPane();
    CScoreRuler m_topRuler{false};
    CScoreRuler m_leftRuler{true};
    CScoreDialogFactory m_dialogs{this};
    std::unique_ptr<CScoreContext> m_pContext;
    // The systems marked as playing, by manager and id, so that one deleted
    // meanwhile is never reached.
    struct PlayedSystem {
        CSystemManager* manager;
        ScoreId id;
        bool operator==(const PlayedSystem&) const = default;
    };
    std::vector<PlayedSystem> m_playedSystems;
    std::shared_ptr<CMelvane4View> m_self;
    std::weak_ptr<CMelvane4View> m_weakSelf;

    // Printing state, from the first printed page to the end of the job.
    bool m_bPrintToPdf = false;
    std::unique_ptr<CScoreDrawContext> m_pPrintContext;
    std::uint32_t m_nSavedMode = 0;
    void OnStartTimer();
    QPointer<QMenu> m_pVoiceColorMenu;
    QPointer<QMenu> m_pScoreMenu;
    QPointer<QWidget> m_pDrumBanner;
    // A part of one percussion staff is in view.
    bool WantsDrumPatternBanner() const;
    // Client points: the last press in the score area (the hand tool pans
    // from it) and the pointer's last place.
    CPoint m_lastPress{0, 0};
    CPoint m_lastMouse{0, 0};
    // The pointer last moved over a ruler band: the arrow replaces the tool's
    // cursor there. Only a move sets it, so the tool's cursor stands until then.
    bool m_bOverRuler = false;
    CPoint m_ptContextMenu{0, 0};
    std::unique_ptr<TPrintPreviewState> m_pPreview;
    QPointer<QToolBar> m_pPreviewBar;
    void ShowPreviewBar(bool show);
    static void RequestToolboxMode(int mode, bool force);
};

// A click on the button triggers the command's action, and the button is
// enabled exactly while the action is; without an action it stays disabled.
void BindButtonToCommand(QAbstractButton* button, int command);

} // namespace jx
