// The editing controller behind a score view: the cursor (part, page, line
// and strip of the laid-out score), the selection, the caret and a draw
// context of its own. The cursor is the four indexes; the page, line and
// strip pointers are caches that hold only while the layout stamp equals the
// score's layout counter, and every operation that reads them brings them
// back in step first.
#pragma once

#include "CScoreCaret.h"
#include "CScoreDrawContext.h"
#include "CHitArea.h"
#include "CSelectionRect.h"
#include "Core/ScoreIds.h"
#include "IScoreContextView.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace jx {

class CBitmap;
class CChunk;
class CChunkBox;
class CDurationChunk;
class CEditTransaction;
class CExpressionChunk;
class CLongChunkData;
class CTabulatureStemChunk;
class CMeasure;
class CMeasureChunk;
class CProgressInterface;
class CTempoSymbolChunk;
class CTupletChunk;
class CRestChunk;
class CStemChunk;
class CStemListManager;
class CSystem;
class CTabulatureNoteChunk;
class CTextEditor;
class CVerticalEventChunk;
class CNoteChunk;
class CMeasureStrip;
class CPageLine;
class CPart;
class CScore;
class CScoreLayout;
class CScorePage;
class CScoreSelection;
class CStaff;

// Document option: dynamics on a grand staff have no hidden twin in the
// partner staff, neither made on insertion nor deleted with the mark.
constexpr UINT kOptionNoDynamicTwins = 8388;

// The tuplet last inserted in a voice.
struct TLastTuplet {
    CString pattern;
    std::int32_t tool = 0;
    std::int32_t inTimeOf = 0;
    std::int32_t number = 0;
};

class CScoreContext {
public:
    // Display modes of the graphical controllers (low four bits) and the
    // edited quantity (high four bits).
    enum ControllerView : std::uint8_t {
        controllersInvisible = 0,
        controllersInBackground = 1,
        controllersFilled = 2,
        controllersLines = 3,
        controllersVelocity = 0x10,
        controllersTempo = 0x20,
    };

    // The view may be null: nothing is scrolled and no painter is opened.
    CScoreContext(CScore* score, CEditTransaction* transaction, IScoreContextView* view, CScoreLayout* layout);
    ~CScoreContext();
    CScoreContext(const CScoreContext&) = delete;
    CScoreContext& operator=(const CScoreContext&) = delete;

    void SetPlaybackState(IScorePlaybackState* playback) { m_pPlayback = playback ? playback : &m_noPlayback; }
    void SetDialogFactory(IScoreDialogFactory* dialogs) { m_pDialogs = dialogs ? dialogs : &m_noDialogs; }
    IScoreDialogFactory& GetDialogFactory() const { return *m_pDialogs; }
    CScore* GetScore() const { return m_pScore; }

    // ---- Navigation ---------------------------------------------------------------------------
    void GoNextPage();
    void GoNextPart();
    void GoNextLine();
    void GoPrevPage();
    void GoPrevPart();
    void GoPrevLine();
    bool HasNextPage();
    bool HasNextPart();
    bool HasNextLine();
    bool HasPrevPage();
    bool HasPrevPart();
    bool HasPrevLine();
    bool IsLastPage();
    bool CanGoTo() const { return m_pDialogs->CanGoTo(); }
    void GoTo();

    // ---- Queries ------------------------------------------------------------------------------
    CPoint GetPageSize();
    bool GetPageImage(CString& name, int& info);
    bool HasPageImage();
    int GetPageNumberInPart();
    CPoint GetPageOrigin(bool device);
    // Device origin of page m_nPage as last placed, without looking again.
    CPoint GetCurrentPageOrigin() const;
    CString GetPageFormatName();
    int GetPartIndex() const { return m_nPart; }
    int GetPageCountInPart();
    int GetPartCount() const;
    void GetExtentDevice(int& width, int& height) const;
    // Entry staff x 4 + voice is 1 when the staff has content in that voice
    // (voices 0 to 3, the first 100 staves): of the whole current part, or
    // of the current line's strips.
    static constexpr int kVoiceTableStaves = 100;
    void GetVoicesUsedInPart(int table[kVoiceTableStaves * 4]);
    void GetVoicesUsedInLine(int table[kVoiceTableStaves * 4]);

    // ---- Graphical controllers ------------------------------------------------------------------
    int GetControllerMode() const { return m_controllerView & 0x0F; }
    bool IsControllerLineView() const { return GetControllerMode() == controllersLines; }
    bool AreControllersInvisible() const { return GetControllerMode() == controllersInvisible; }
    bool IsEditingTempo() const { return (m_controllerView & 0xF0) == controllersTempo; }
    bool IsEditingVelocity() const { return (m_controllerView & 0xF0) == controllersVelocity; }
    bool IsNotEditingTempo() const { return !IsEditingTempo(); }
    bool IsNotEditingVelocity() const { return !IsEditingVelocity(); }
    void SelectTempoControllers() { m_controllerView = static_cast<std::uint8_t>((m_controllerView & 0x0F) | controllersTempo); }
    void SelectVelocityControllers()
    {
        m_controllerView = static_cast<std::uint8_t>((m_controllerView & 0x0F) | controllersVelocity);
    }
    void SetControllerMode(int mode);

    // ---- State tests ----------------------------------------------------------------------------
    bool IsEditingControllers() const { return m_bVelocityEdit || m_bTempoEdit; }
    bool IsHiddenSymbolsMode() const;
    bool IsNudgeMode() const;
    bool IsPropertiesMode() const;
    bool IsPrintPreview() const { return m_pView && m_pView->IsPrintPreview(); }
    bool CanRemovePart() const;

    // ---- Synchronisation, zoom and page bitmaps ---------------------------------------------------
    // Clamps the cursor to the laid-out score and reloads the caches; false
    // without a page or when the page has no line.
    bool SyncCursor();
    // SyncCursor when the layout moved on since the last one.
    void ResyncIfStale();
    void RelayoutAndSync();
    void UpdatePageLines();
    void UpdateAllViews();
    void NextPage();
    void PreviousPage();
    void SetZoom(double zoom);
    double GetZoom() const { return m_drawContext.zoom; }
    void ClearPageBitmaps();
    void RebuildPageBitmaps();
    void SetCursorFromBox(CChunkBox* box);
    void ShowBox(CChunkBox* box, bool currentPartOnly, bool fromLineTop);
    void ShowChunkBox(CChunkBox* box, bool currentPartOnly, const CRect& visible, bool fromLineTop);
    void ScrollToBox(std::int32_t boxX, const CRect& visible);
    void ScrollToBoxLine(std::int32_t boxX, const CRect& visible);
    void FitSelectionToPage();
    // -1, -1 selects every system.
    void SelectSystemRange(int first, int last);
    // The measures of systems first to last (-1: from the first, to the
    // last) of the staff (-1: every staff) of the current part become the
    // current selection; null when none was there.
    CScoreSelection* SelectRange(int first, int last, int staff);
    // Select All: every measure of every staff of every part becomes the
    // current selection; null for a score without measures.
    CScoreSelection* SelectAllSystems();
    void RebuildSelectionFromMarks();
    // The device point moved by the offset, the page point from it.
    TBandPoint MakePointRecord(const TBandPoint& record, CPoint offset, double zoom) const;

    // ---- Hit-testing, hover, caret and selection support ----------------------------------------
    // Show the active staff: only the current strip is drawn in full colours.
    static constexpr UINT kOptionShowActiveStaff = 65;
    // A program option of the preferences set, read as a number; the
    // program's default when it is not registered.
    static DWORD ReadOption(UINT id, DWORD fallback);
    // Flags bit 0x1 (a pick click) makes every owner accept any tool. True
    // when the current strip changed.
    bool HitTest(const TBandPoint& record, bool nearest, int flags);
    void SetHover(CChunkBox* box, bool on, bool markActive);
    void HoverCurrentBox();
    // The Cluster tool, selected and enabled: it places a notehead on the box hit.
    static bool IsClusterToolActive();
    void ClearSelection(bool full);
    void DropPendingSelection();
    bool SelectMeasuresInBand(CScoreSelection& selection);
    bool SelectBoxesInBand(CScoreSelection& selection, unsigned mode, int tool, unsigned flags);
    // Filters: staff index, voice and item tag, -1 for any. The new current
    // selection, null when nothing matched.
    CScoreSelection* SelectAll(int staffFilter, int voiceFilter, int tagFilter);
    // A copy the caller owns; null without a selection.
    std::unique_ptr<CScoreSelection> CopySelection() const;
    void MarkSelectionItem(CChunk* item, bool on);
    // With a rubber band: its next redraw starts afresh, and the value says
    // whether later redraws erase the band drawn before.
    void SetRubberBandRepaint(std::uint8_t value);
    // The point of the scanned page image under the view point, through the
    // measure under it on the current strip; the view point itself and page
    // -1 when there is no such measure.
    CPoint MapPointToImage(CPoint viewPoint, int& imagePage);
    // The page point of the view point and the step word of its y on the
    // current strip's staff (made current).
    std::int32_t StepWordAt(std::int32_t deviceY);

    // ---- Tool application (insert mode) ----------------------------------------------------------
    void ApplyTool(const TBandPoint& record, bool primary);
    void InsertNote(CVerticalEventChunk* event, int duration, std::int32_t stepWord, int dots, bool secondary,
                    bool hidden);
    void ChangeNote(CStemChunk* stem, int duration, std::int32_t stepWord, int dots, bool secondary, bool hidden);
    void AddNotehead(CStemChunk* stem, std::int32_t stepWord);
    void InsertRest(CVerticalEventChunk* event, int rest, std::int32_t stepWord, int dots, bool hidden,
                    bool secondary);
    void ChangeRest(CRestChunk* rest, int index, int dots, bool hidden);
    void SetDots(CDurationChunk* chunk, int count);
    void SetKeySignature(std::int32_t pageX, int tool, bool hidden);
    void SetTimeSignature(std::int32_t pageX, int tool, int numerator, int denominator, bool hidden);
    // Dynamics, tempo words, pedal marks, rehearsal numbers and breath marks:
    // the tool names the symbol; one on the hit box is replaced in place.
    void InsertSimpleSymbol(int tool, std::int32_t pageX, std::int32_t pitchWord, bool hidden, CChunkBox* hitBox);
    // The expression dialog for a new mark at the page x, or for the given one.
    void EditExpression(std::int32_t pageX, CExpressionChunk* expression);
    // The Program change tool: a program change in the rendition at the
    // page x of the current strip's staff, edited at once in its dialog.
    void InsertProgramChangeAt(std::int32_t pageX);
    // Tablature staves: a chord in the voice slot (a chord of another kind
    // there is replaced), a note on it, a new value.
    void InsertTabNote(CVerticalEventChunk* event, int duration, std::int32_t stepWord, int dots, int slot);
    void AddTabNote(CTabulatureStemChunk* stem, std::int32_t stepWord);
    void ChangeTabStem(CTabulatureStemChunk* stem, int duration, int dots);
    // A pick click: the palette takes the tool of the object under the
    // pointer (with its modifiers), or of the measure's repeat or rest sign.
    void PickTool(const TBandPoint& record);

    // ---- Pointer input and drags ------------------------------------------------------------------
    // Points are device points: zoomed document units, scrolled, without the
    // rulers. Flags are the view's button and modifier flags.
    static constexpr std::uint32_t kPointerLeft = 0x1, kPointerShift = 0x4, kPointerCtrl = 0x8, kPointerMeta = 0x4000;
    // The drags between a press and its release.
    enum DragMode : int {
        dragNone = 0,
        dragSelectBand = 2,
        dragMeasureBand = 3,
        dragToolBand = 5,
        dragZoomBand = 6,
        dragZoomOut = 7,
        dragNudge = 8,
        dragNudgeAllStrips = 9,
        dragVelocity = 10,
        dragTempo = 11,
    };
    // The view timers a gesture runs: auto-scroll while a band is outside
    // the window, and one redraw after a right-button band starts.
    static constexpr int kTimerAutoScroll = 2, kTimerBandRedraw = 4;
    // True asks the view to repaint and update all views of the document.
    bool OnLButtonDown(CPoint device, std::uint32_t flags);
    // True when the views must be updated.
    bool OnMouseMove(CPoint device, std::uint32_t flags);
    // Ends the gesture; every step it left open is closed.
    void OnLButtonUp(CPoint device);
    void OnMouseLeave();
    void OnRButtonDown(CPoint device, std::uint32_t flags);
    void OnRButtonUp(CPoint device);
    void OnTimer(int id);
    // The view's plain presses as point records; pick: Ctrl held without Shift.
    void OnLButtonDown(const TBandPoint& record, bool pick);
    void OnRButtonDown(const TBandPoint& record);
    // The tempo segment of a drag over strip-relative x0 to x1 at the pitch
    // word: markers in the swept span go, every event there gets one; true
    // when anything changed.
    bool ApplyTempoDrag(std::int32_t x0, std::int32_t pitchWord, std::int32_t x1);
    // The tempo deviation (-150 to 150) a pitch word of the tempo band shows.
    static int TempoDragValue(std::int32_t pitchWord);
    // Turns the rubber band into the selection: its boxes whose objects take
    // the tool, its measures, or both.
    void FinishRubberBand(bool byTool, bool byArea);
    // Every selected note and rest of the current part moves by the staff
    // steps, one step.
    void ShiftSelectionVertically(int steps);
    // The point record of a device point: the page point at the zoom.
    TBandPoint PointRecord(CPoint device) const;
    const TBandPoint& GetLastPoint() const { return m_ptLast; }
    const THitAreaReference& GetSavedHit() const { return m_savedHit; }

    // ---- Spanning symbols and tuplets over a selection -------------------------------------------
    // A span of the tags: its data on the begin measure's staff, the begin
    // and end markers in their measures, in the open step.
    CLongChunkData* CreateSpan(std::uint32_t bodyTag, std::uint32_t beginTag, std::uint32_t endTag,
                               CMeasure* beginMeasure, std::int32_t beginPosition, CMeasure* endMeasure,
                               std::int32_t endPosition, std::int32_t kind);
    // The same over the listed chords: from just before the first chord's
    // event to just after the last one's.
    CLongChunkData* CreateSpanOverStems(std::uint32_t bodyTag, std::uint32_t beginTag, std::uint32_t endTag,
                                        const CStemListManager& stems, std::int32_t kind);
    void InsertHairpin(CScoreSelection* selection, int tool, bool hidden);
    void InsertCrescendoLine(CScoreSelection* selection, int tool, bool hidden);
    void InsertTempoLine(CScoreSelection* selection, int tool, bool hidden);
    void InsertOttavaLine(CScoreSelection* selection, int tool, bool hidden);
    void InsertPedalLine(CScoreSelection* selection, int tool, bool hidden);
    void InsertArpeggio(CScoreSelection* selection);
    void InsertTrill(CScoreSelection& selection, bool hidden);
    // The two numbers are the custom group's, used for that tool only.
    void InsertTuplet(CScoreSelection* selection, int tool, int number, int inTimeOf, bool hidden);
    // Offers to apply the tuplet to every similar group of the score (while
    // the document option allows the offer).
    void OfferAutoTuplets(const CString& pattern, int number, int inTimeOf, int voice, const CString& label,
                          int grouping);
    // Document option: a repeated tuplet brings the offer.
    static constexpr UINT kOptionOfferAutoTuplets = 8253;

    // ---- Parts, staves, ossias, systems and pages ----------------------------------------------------
    // Each is one step; the part is laid out again and the cursor follows.
    static constexpr UINT kCmdBracketNone = 32951, kCmdBracketBrace = 32952, kCmdBracketGrandStaff = 32953;
    // The new-part dialog, then the part at the index; cancelled or not
    // the cursor is synchronised and the current line shown.
    void InsertPart(int index);
    void InsertPartAbove();
    void InsertPartBelow();
    bool CanInsertPart() const;
    // The cursor goes to the part before the removed one (the new first).
    void RemovePart();
    void InsertStaffAbove();
    void InsertStaffBelow();
    bool CanInsertStaffAbove();
    bool CanInsertStaffBelow();
    bool CanRemoveStaff();
    bool CanRemoveOssia();
    // An ossia next to the staff at the view point (a device point), over
    // the measure there; the cursor first moves to the page under it.
    void InsertOssia(CPoint viewPoint, bool above);
    void InsertSystemAbove();
    void InsertSystemBelow();
    bool CanAddEmptyPages() const;
    // The document page setup for the current part. Automatic: unseen, and
    // only for a part of recognized pages still in mode 0, whose pages are
    // centred on their paper. True unless the user chose Apply.
    bool CanPageSetup() const;
    bool PageSetup(bool automatic);
    // Whether the automatic page setup has pages to centre: recognized ones
    // of the current part still in mode 0.
    bool CanCenterOnPage() const;
    void AddEmptyPages();
    // The percussion map of the current part's first drum staff; on OK
    // every drum staff of the part takes it, as one step "Staff
    // properties". Available while the part has a drum staff.
    bool CanOpenDrumSetDialog() const;
    void OpenDrumSetDialog();
    // 32951 no brace or grand staff, 32952 a brace, 32953 a grand staff
    // over every staff of the part.
    void SetBracketing(UINT command);
    bool IsBracketingChecked(UINT command);
    // The bracketing dialog on the current part; OK applies it as one step.
    bool CanEditBracketing() const { return m_pPart && m_pDialogs->CanEditBracketing(); }
    void EditBracketing();
    // The staff properties of the staff under the view point (the current
    // strip's when none is), or of the entry; applyStaffType opens it to
    // change the staff type. The dialog's result: the caller opens the
    // spacing dialog for kStaffPropertiesOpenSpacing.
    int OpenStaffPropertiesAt(CPoint viewPoint, bool applyStaffType);
    int OpenStaffProperties(CMeasureStrip* entry, bool applyStaffType);
    // Unify Signatures on the current part; program option 530 says
    // whether the dialog comes after each recognition.
    static constexpr UINT kOptionUnifyAfterRecognition = 530;
    void VarorIvezu();
    void UnifyWork(CProgressInterface* progress, const struct UnifyOptions& options);
    // The gap handle above strip index of the current line dragged to the
    // page y newTop: the room above it (shared with the strip above).
    void MoveStaffGap(int index, std::int32_t newTop);

    // ---- Delete mode ----------------------------------------------------------------------------
    void DeleteByGroup(const TBandPoint& record);
    void DeleteStem(CStemChunk* stem);
    void DeleteBarline(CChunkBox* box);
    // ---- Commands on the selection and the clipboard ---------------------------------------------
    // Each is one step of the edit transaction; the reset commands open the
    // score's own step.
    void EraseSelection();
    void Cut();
    // The selection of one part goes to the score clipboard, and its image
    // to the system clipboard; the selection is cleared either way.
    void Copy();
    // The view rectangle drawn for output into an image that goes to the
    // system clipboard; a band longer than kCopyImageLimit pixels on a side
    // is scaled down to it. Nothing for an empty rectangle.
    void CopySelectionImage(const CRect& rect);
    static constexpr int kCopyImageLimit = 8192;
    // The image size of the normalised band, and its scale (1 or less).
    static CSize CopyImageSize(const CRect& band, double& scale);
    void BeamSelectedNotes();
    bool FlipSelectedStems();
    void ToggleHalfBeamDirection();
    void SetDefaultVoices();
    void DeleteSelectedArticulations();
    void ApplyAutoBeaming();
    void ApplyAutoSpacing();
    void AlignGuitarChords();
    void ResetVelocityControllers();
    void ResetTempoControllers();
    void RefreshViews();

    // ---- Ruler handles, paste at a click and part-wide commands ------------------------------------
    // Handle ids; the strip handles add the strip's index in the line.
    enum RulerHandle : std::int32_t {
        kRulerLeftIndent = 256,
        kRulerRightIndent = 512,
        kRulerNameOffset = 768,
        kRulerStavesTop = 1024,
        kRulerStripTop = 1280,
        kRulerStripHeight = 1536,
        kRulerStripGap = 1792,
        kRulerTopMargin = 2048,
        kRulerBottomMargin = 2304,
        kRulerTitle = 2560,
        kRulerSubtitle = 2816,
        kRulerLeftMargin = 3072,
        kRulerRightMargin = 3328,
    };
    // The handles of the current line (or, in print preview, of the page
    // margins), and what a dropped handle changes: one step "Change position".
    void SetRulerHandles(IRulerHandleSink& left, IRulerHandleSink& top);
    void SetRulerHandlePosition(std::int32_t id, std::int32_t position);
    // Document option: the measures keep their widths when the indents or
    // the side margins change.
    static constexpr UINT kOptionKeepMeasureWidths = 8251;
    // Paste mode clicks: on a barline or an event, or at a point.
    void PasteAtObject(CChunk* chunk, std::int32_t replace);
    void PasteAtPoint(const TBandPoint& record, std::int32_t replace);
    // The ossia range under the point goes, and the ossia staff with its last range.
    void DeleteOssiaAt(const TBandPoint& record);
    // The current strip's staff deleted in its line.
    void RemoveStaff();
    // The current line's systems deleted; the part keeps its last one, emptied.
    void RemoveSystems();
    void SplitSelectedStems();
    void JoinSelectedStems();
    void SwapStems();
    void NormalizeVelocity(double factor);
    void NormalizeTempo(double factor);

    // ---- Property dialogs and score formatting ----------------------------------------------------
    // The dialog of the object under the pointer, by its tag; true when the
    // click is finished.
    bool OpenObjectProperties(const TBandPoint& record);
    void OpenTempoProperties();
    void OpenTupletProperties();
    void OpenSlurProperties();
    // The play length of the arpeggio under the pointer or of all of the
    // score; the trill level likewise.
    void OpenArpeggioProperties();
    void OpenTrillProperties();
    // Score Header... and the automatic drum track: one step each.
    void EditScoreHeader();
    void EditDrumTrack();
    void EditTempoLineProperties();
    void EditMeasureProperties();
    // Document option: every system plays as written, whatever its setting.
    static constexpr UINT kOptionPlayAsWritten = 8321;
    void EditDynamicMarkProperties();
    // The defaults of a kind of hairpin or crescendo line: their options,
    // built-in values and the dialog's texts.
    struct TDynamicSpanSettings {
        UINT startOption = 0, endOption = 0;
        int factoryStart = 0, factoryEnd = 0;
        UINT applyToAllText = 0, titleText = 0;
    };
    void EditDynamicSpanProperties(CMeasureChunk* chunk, const TDynamicSpanSettings& settings);
    // The note and stem dialog of a note or a rest; the tempo dialog of a
    // shown metronome mark.
    void OpenStemProperties();
    void OpenTempoMarkProperties();
    void OpenProgramChangeProperties(CChunk& chunk);
    // Silent: from the page setup, with the dialog's stored settings.
    void FormatScore(bool silent);
    bool FormatScoreWorker(CProgressInterface* progress, const TFormatScoreDialog& values);
    // Runs the body behind the progress dialog with the document busy and
    // the command states left alone; both come back on every way out, and
    // an exception of the body reaches the caller.
    bool RunBusyWorker(const std::function<bool(CProgressInterface*)>& body);
    // Program options of the unit of lengths: 1 centimetres, else inches.
    static constexpr UINT kOptionMetricUnits = 48;
    static constexpr int kPageUnitsPerCentimetre = 3600, kPageUnitsPerInch = 9144;
    // The largest per-cent scale the widest and highest usable page allow;
    // pages without room are left out, 0 when none is left.
    int FormatScaleLimit();

    // ---- In-place text editing and fret entry ----------------------------------------------------
    // What the editor edits: a new text or rehearsal mark, an existing text
    // or rehearsal item, or lyric line kind - editLyricFirst of an event.
    enum EditorTextKind : int {
        editNone = 0,
        editNewText = 1,
        editText = 2,
        editLyricFirst = 3,
        editLyricLast = 12,
        editNewRehearsal = 14,
        editRehearsal = 15,
    };
    // The view timer that ends fret entry, and the preference holding its
    // time-out in seconds (0: none).
    static constexpr int kTimerFretEntry = 7;
    static constexpr UINT kPrefFretEntrySeconds = 70;
    void BeginNewText(const TBandPoint& record, int kind);
    // The point places the caret; false when it lies outside the text.
    bool BeginTextEdit(CPoint devicePoint, CChunkBox* box, int kind);
    void BeginLyricEdit(CChunkBox* box, int kind);
    // Writes the edited text back into the score and closes the editor.
    void EndTextEditing(bool relayout);
    // Typed characters and keys go here first; true when taken.
    bool OnChar(std::int32_t character);
    bool OnKeyDown(int key, bool shift = false);
    void PasteIntoTextEditor();
    void BeginFretEntry(CTabulatureNoteChunk* note, bool replace);
    void EndFretEntry();
    CTextEditor* GetTextEditor() const { return m_pTextEditor.get(); }
    int GetEditorTextKind() const { return m_nEditorTextKind; }
    CTabulatureNoteChunk* GetFretEntryNote() const { return m_pTabNote; }
    // Keys go to the editor or the fret being typed rather than to shortcuts.
    bool TakesTypedKeys() const { return m_pTextEditor != nullptr || m_pTabNote != nullptr; }

    // ---- Insertion caret --------------------------------------------------------------------------
    // In Insert mode with a note tool the ghost note head follows the view
    // point over the current strip (snapped behind the hit box's item when
    // there is one), drawn over the old place without a repaint; otherwise,
    // or off the strip, it is hidden.
    void UpdateCaret(CPoint viewPoint);
    // The caret as part of the view's paint, for views that have no painter
    // between their paints.
    void DrawCaretInPaint(CDC* dc);

    // ---- Drawing ----------------------------------------------------------------------------------
    void Draw(CDC* dc, const CRect& clip);
    void DrawFromPageCache(CDC* dc, const CRect& clip);
    void DrawRubberBand(const CRect& client, CPoint scroll);
    int UpdateRubberBand(const TBandPoint& record, const CRect& client);
    void RedrawRubberBand();
    bool IsStripActive(CMeasureStrip* strip);
    // A band from the pressed point; the pointer handling starts it.
    void StartRubberBand(const TBandPoint& record);
    void DropRubberBand() { m_pRubberBand.reset(); }

    // ---- Cursor and state, read by the view and other parts of the controller -------------------
    int GetPageIndex() const { return m_nPage; }
    int GetLineIndex() const { return m_nLine; }
    int GetStripIndex() const { return m_nStrip; }
    int GetVoice() const { return m_nVoice; }
    // The pointer drag in progress (DragMode).
    int GetDragMode() const { return m_nDragMode; }
    void SetVoice(int voice) { m_nVoice = voice; }
    // Pointers valid only right after a successful synchronisation.
    CPart* GetPart() const { return m_pPart; }
    CScorePage* GetPage() const { return m_pPage; }
    CPageLine* GetLine() const { return m_pLine; }
    CMeasureStrip* GetStrip() const { return m_pStrip; }
    CChunkBox* GetHitBox() const { return m_pHitBox; }
    CScoreSelection* GetSelection() const { return m_pSelection.get(); }
    CSelectionRect* GetRubberBand() const { return m_pRubberBand.get(); }
    CScoreDrawContext& GetDrawContext() { return m_drawContext; }
    CScoreCaret* GetCaret() const { return m_pCaret.get(); }
    ScoreId* GetNextIdCounter() const { return m_pNextId; }
    // Every change of the score goes through the document's transaction.
    CEditTransaction* GetTransaction() const { return m_pTransaction; }
    const TLastTuplet& GetLastTuplet(int voice) const { return m_lastTuplet.at(static_cast<std::size_t>(voice)); }
    std::uint32_t GetLayoutStamp() const { return m_nLayoutStamp; }

    bool m_bLinkingOverlay = false;
    bool m_bSpacingOverlay = false;
    bool m_bRenderingCopy = false;
    bool m_bVelocityEdit = false;
    bool m_bTempoEdit = false;

private:
    // The selection filled anew: the old one unmarked, the new one marked;
    // null when nothing was filled in.
    CScoreSelection* ReplaceSelection(const std::function<void(CScoreSelection&)>& fill);
    // The current line's indent changed on a progress worker, with the
    // measure widths kept when asked.
    void ChangeIndentOnWorker(bool left, std::int32_t value, bool keepWidths);
    // The confirmed staff properties in the open step, and one staff's new type.
    void ApplyStaffProperties(const struct TStaffPropDialog& values, CStaff& staff, CMeasureStrip* lineStrip,
                              CProgressInterface* progress);
    void ApplyStaffType(CStaff& staff, const struct TStaffPropDialog& values, std::size_t first, std::size_t last,
                        CProgressInterface* progress);
    // Part index, its first page, line and strip 0, stale stamp.
    void PutCursorOnPart(int partIndex);
    void InsertStaff(bool below);
    bool CanInsertStaffNextTo(int offset);
    CSystem* InsertSystemNextTo(bool below);
    // Moves the cursor then shows the current line.
    void AfterCursorMove();
    // Applies the Go To dialog's choice to the cursor.
    void GoToChoice(const TGoToRequest& request);
    void ScrollToCurrentLine();
    void ScrollToBoxAnchored(std::int32_t boxX, const CRect& visible, bool fromLineTop);
    int PageIndexInPart() const;
    bool IsCurrentPartLast() const;
    bool IsLineLastOfPage() const;
    bool IsLineFirstOfPage() const;
    CRect VisibleRect() const;
    // A new vertical event at the page x (less the offset) of the current
    // strip's measure, inside the open step; null outside any measure.
    CVerticalEventChunk* InsertEventAt(std::int32_t pageX);
    // Auto-beaming and auto-spacing of the measure after a change in it.
    void AfterMeasureChange(CMeasure* measure);
    // With auto-spacing on, the measure's system is spaced again inside the
    // open step (a change that alters widths but not beams).
    void AutoSpace(CMeasure* measure);
    static CMeasure* MeasureOfNote(const CNoteChunk& note);
    // The measure under the page x and the position in it.
    CMeasure* MeasureAt(std::int32_t pageX, std::int32_t& position, bool nearest);
    void ApplyBeamModifiers(CStemChunk* stem);
    // Tool blocks of ApplyTool kept beside the blocks they serve.
    void InsertBarlineBySplit(std::int32_t pageX, int kind);
    void ApplyAlternativeEnding(CChunk* owner);
    void ApplyTwoNoteTremolo(CStemChunk* stem, int strokes);
    // Trill accidentals, expressions, simple symbols, metronome marks, clefs.
    void ApplySymbolTools(const TBandPoint& record, CChunk* owner, bool accepts);
    // Jump signs, repeat-last measures and multi-measure rests.
    void ApplyMeasureTools(const TBandPoint& record, CChunk* owner, bool accepts);
    bool DeleteOwnerByGroup(CChunkBox* box, int tool);
    // Deletes the clicked item whole, one step; a dynamic mark, hairpin or
    // crescendo line takes its hidden twin in the grand-staff partner staff
    // along unless the document keeps dynamics untwinned.
    void DeleteWholeWithTwin(CChunkBox* box);
    // The hidden copy of a dynamic mark, hairpin or crescendo line in the
    // grand-staff partner staff, or null.
    static CMeasureChunk* FindDynamicTwin(CChunk& owner);
    bool KeepsDynamicTwins() const;
    // Key and time signatures from their dialogs.
    void EditKeySignatureProperties(CChunk* owner);
    void EditTimeSignatureProperties(CChunk* owner);
    // The count of the multiple-measure rest at the point, when its system
    // has one.
    void EditMultiRestAt(const TBandPoint& record);
    // Each system of the current line's part starts with the tempo in force
    // at the end of the system before it.
    void CarryTempoAcrossSystems();
    // Delete mode on tremolos, endings, ties, glissandi, guitar chords and
    // program changes; false when the click is none of theirs.
    bool DeleteSpanPartByGroup(CChunkBox* box);
    // The tool click's blocks for spanning symbols: the band a spanner is
    // drawn with, pedal changes, ties and glissandi.
    void ApplySpanningTools(const TBandPoint& record, bool primary, bool hidden);
    // Pointer handling kept beside the drags it starts.
    // The page under the point becomes the cursor's page; true when it changed.
    bool ChangePageAt(const TBandPoint& record);
    void PressInMode(const TBandPoint& record, std::uint32_t flags);
    void BeginVelocityDrag(const TBandPoint& record);
    void BeginTempoDrag(const TBandPoint& record);
    void BeginNudge(const TBandPoint& record, std::uint32_t flags);
    void ChangeVoiceOfHitBox();
    void ToggleHitBoxVisibility();
    bool MoveNudge(const TBandPoint& record);
    bool MoveVelocityDrag(const TBandPoint& record);
    bool MoveTempoDrag(const TBandPoint& record);
    bool HoverAt(const TBandPoint& record, std::uint32_t flags);
    void MoveBand(const TBandPoint& record, std::uint32_t flags);
    // Starts or stops auto-scrolling as the band's end leaves the window.
    void TrackBandOutside(const TBandPoint& record);
    void AutoScroll();
    void ReleaseNudge();
    void ReleaseToolBand();
    // The range tools a released band applies over the selection.
    void ApplyRangeTool(int tool, bool hidden);
    void InsertLegato(CScoreSelection& selection, bool hidden);
    // The span's place: below the members (by offsetBelow) when the band was
    // dragged upwards, else above them (by offsetAbove).
    std::int32_t SpanPitch(std::int32_t lowestBottom, std::int32_t highestTop, int offsetBelow, int offsetAbove) const;
    // Hairpins and crescendo lines: the symbol over the selected chords.
    void InsertDynamicLine(CScoreSelection* selection, int tool, bool hidden, bool hairpin);
    // A hidden copy of a hairpin or crescendo line in the grand-staff partner.
    void CopyDynamicLineToPartner(CLongChunkData& line);
    // The hit area being nudged on the strip (built when needed, or built
    // afresh after a relayout); -1 when gone.
    int FindSavedHitArea(CMeasureStrip* strip, bool rebuild = false);
    // Every item and measure of the current part: selected flags off, hover marks off.
    void ClearPartMarks(bool selected, bool hover);
    // Closes every step the gesture left open.
    void CloseOpenSteps();
    // Lyric navigation: the editor moves to the event's line, the cursor
    // following it; nothing when the event has no box.
    void MoveLyricEditorTo(CVerticalEventChunk* event, int kind, bool caretAtEnd);
    // The part laid out again after a lyric step, and the current page's
    // strips given their boxes and places at once, for the editor's next note.
    void LayOutForLyrics();
    void LayOutPageStrips(CScorePage* page);
    bool LyricKeyDown(int key, bool shift);
    // The event of the lyric being edited, null when none.
    CVerticalEventChunk* EditedLyricEvent() const;
    void OpenEditorTextStyles();
    // The pitch word of the device y on the strip's staff, made current.
    std::int32_t PitchWordAt(CMeasureStrip* strip, std::int32_t deviceY, int preferredPitch);

    CScore* m_pScore;
    CEditTransaction* m_pTransaction;
    IScoreContextView* m_pView;
    CScoreLayout* m_pLayout;
    CPart* m_pPart = nullptr;
    CScorePage* m_pPage = nullptr;
    CPageLine* m_pLine = nullptr;
    CMeasureStrip* m_pStrip = nullptr;
    CChunkBox* m_pHitBox = nullptr;
    std::vector<std::vector<CBitmap*>> m_pageBitmaps;
    CScoreDrawContext m_drawContext;
    std::unique_ptr<CTextEditor> m_pTextEditor;
    // The editor while the text-styles dialog it opened is shown.
    std::unique_ptr<CTextEditor> m_pParkedEditor;
    int m_nEditorTextKind = editNone;
    CTabulatureNoteChunk* m_pTabNote = nullptr;
    ScoreId* m_pNextId = nullptr;
    int m_nPart = 0;
    int m_nPage = 0;
    int m_nLine = 0;
    int m_nStrip = 0;
    int m_nVoice = 2;
    int m_nDragMode = 0;
    std::uint32_t m_nLayoutStamp = 0;
    std::uint8_t m_controllerView = 0;
    std::unique_ptr<CScoreSelection> m_pSelection;
    std::unique_ptr<CScoreSelection> m_pPendingSelection;
    std::unique_ptr<CSelectionRect> m_pRubberBand;
    std::array<TLastTuplet, 4> m_lastTuplet;
    std::unique_ptr<CScoreCaret> m_pCaret;
    // The point a drag consumed last; during a tempo drag its page y stays
    // the press's.
    TBandPoint m_ptLast;
    THitAreaReference m_savedHit;
    IScorePlaybackState m_noPlayback;
    IScoreDialogFactory m_noDialogs;
    IScorePlaybackState* m_pPlayback = &m_noPlayback;
    IScoreDialogFactory* m_pDialogs = &m_noDialogs;
};

} // namespace jx
