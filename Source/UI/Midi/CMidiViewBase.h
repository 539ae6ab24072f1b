// The base of the time-line MIDI views (piano roll, controller lanes,
// overview): one part of the MIDI model as horizontal rows over a time axis,
// a ruler of measure numbers on top and a column of row labels on the left.
// It maps ticks and row units to pixels under two zoom factors, keeps the
// rows' hit rectangles, draws the ruler, grid, selection, items and play
// cursor, answers the document's hints and does everything the mouse does
// that the views share. Subclasses say what a row is and what fills it.
#pragma once

#include "CMidiPerPartView.h"
#include "CMidiRect.h"
#include "CMidiScrView.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"

#include <functional>
#include <vector>

namespace jx {

class CDocument;
class CMelvane4Doc;
class CMidiFrame;
class CMidiNote;
class CMidiSystem;
class CMidiTrackEvent;
class CString;
struct MidiNoteDrag;

// Text ids of the event-time changes a drag ends with.
constexpr UINT kIdsChangeNoteStart = 44152;
constexpr UINT kIdsChangeNoteDuration = 44153;
constexpr UINT kIdsMoveNote = 44154;

class CMidiViewBase : public CMidiScrView, public CMidiPerPartView {
    DECLARE_DYNCREATE(CMidiViewBase)

public:
    // Update hints the base answers beyond the model's own codes.
    enum Hint : int {
        hintRebuild = 0,
        hintPlayHighlight = 1,
        hintPlayTime = 2,
        hintSelectionChanged = 10,
        hintSynchronize = 11,
        hintPositionChanged = 12,
        hintPlaybackStopped = 13,
    };
    static constexpr UINT kAutoScrollTimer = 2;
    // Edge tolerance of a boundary: two pixels before it, one after.
    static constexpr int kEdgeBefore = 2;
    static constexpr int kEdgeAfter = 1;

    CMidiViewBase();
    ~CMidiViewBase() override;

    // ---- Slots the subclasses fill ----------------------------------------------------------------
    virtual int GetFirstRow() const { return 0; }
    virtual int GetRowEnd() const { return 0; }
    virtual int GetLabelRowHeight() const { return 0; }
    virtual int GetRowHeight(int /*row*/) const { return 0; }
    // Rescales zoomY so the lower edge of the row follows a drag; answers the first row.
    virtual int SetRowHeight(int row, int height);
    // The measure a row shows in a column; row -1 asks for the whole column's object.
    virtual CMidiMeasure* GetRowObject(CMidiSystem* /*system*/, int /*row*/) const { return nullptr; }
    virtual CString GetToolTipText(CMidiRect* rect) const;
    virtual void FillMeasureRect(CMidiMeasureRect& /*measureRect*/, CMidiMeasure* /*object*/, int /*row*/) {}
    virtual void RebuildRects();
    virtual void DrawMeasureNumber(CDC& dc, CMidiSystem* system, int left, int right, int number);
    virtual void DrawRowLabel(CDC& /*dc*/, int /*top*/, int /*bottom*/, int /*row*/) {}
    virtual void DrawRuler(CDC& dc);
    virtual void DrawRowLabels(CDC& dc);
    virtual void DrawGrid(CDC& dc);
    virtual void DrawSelection(CDC& dc);
    virtual void DrawContent(CDC& dc);
    virtual void DrawItems(CDC& dc);
    virtual void UpdateTitle();
    virtual void SetZoomX(double zoom);
    virtual double SetZoomY(double zoom);
    virtual void ZoomAt(double newZoomX, double newZoomY, CPoint point);
    virtual void SetZoom(double newZoomX, double newZoomY);
    virtual void SetHeaderHeight(int height);
    virtual void SetLeftWidth(int width);
    // Selects the events whose rectangles meet the band (client coordinates).
    virtual void SelectInRect(const CRect& band);
    virtual bool IsTracking() const { return boundaryDrag || rubberBand || shuttleDrag; }
    virtual void UpdateScrollSizes();

    // ---- Commands ------------------------------------------------------------------------------
    void OnGlobalSettings();
    void OnEditUndo();
    void OnUndoList();
    void OnUpdateEditUndo(CCmdUI* cmdUI);
    void OnEditRedo();
    void OnRedoList();
    void OnUpdateEditRedo(CCmdUI* cmdUI);
    void OnZoomTool();
    void OnUpdateZoomTool(CCmdUI* cmdUI);
    void OnUpdateUndoList(CCmdUI* cmdUI);
    void OnToggleShuttle();
    void OnUpdateToggleShuttle(CCmdUI* cmdUI);
    static void RegisterCommands();
    // The main window's undo or redo list for the document (57643 or
    // 57644); installed by the main window, the list commands are disabled
    // without it.
    using UndoListShower = std::function<int(UINT command, CDocument* document)>;
    static UndoListShower SetUndoListShower(UndoListShower shower);
    // Shared by every MIDI view: one step of the document's history undone
    // (or redone), the score laid out again and every view rebuilt; whether
    // that can be done; the main frame's list of undo (redo) steps.
    static void StepHistory(CDocument* document, bool redo);
    static bool CanStepHistory(CDocument* document, bool redo);
    static void ShowHistoryList(CDocument* document, bool redo);
    static bool HasHistoryList();
    // The application switches the main window to the MIDI commands.
    using ActivateUIProc = std::function<void()>;
    static ActivateUIProc SetActivateUIProc(ActivateUIProc proc);
    // Every MIDI window switches the main window to the MIDI commands.
    static void ActivateMidiUI();

    // ---- Window and view -----------------------------------------------------------------------
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnTimer(UINT_PTR id) override;
    void OnDraw(CDC* dc) override;
    // The view sets its own origins while drawing.
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void ZoomIn(UINT flags, CPoint point) override;
    void ZoomOut(UINT flags, CPoint point) override;
    void ZoomInStep();
    void ZoomOutStep();
    void SetMode(int mode) override;
    void SetPart(CMidiPart* part) override;
    // A horizontal scroll repeats in the other pane of the frame.
    BOOL OnScroll(UINT code, UINT position, BOOL doScroll = TRUE) override;
    // The piano roll's frame this view is a pane of; null in other frames.
    CMidiFrame* GetMidiFrame() const;

    // ---- Offered to the subclasses -----------------------------------------------------------------
    CPoint ModelToDevice(double tick, double unit) const;
    CRect ModelRectToDevice(const CRect& rect) const;
    void DeviceToModel(CPoint point, int& tick, int& unit) const;
    CRect DeviceRectToModel(const CRect& rect) const;
    int RowAtPoint(CPoint point) const;
    CSize AutoScrollDelta(CPoint point);
    // Snaps the tick, stores it as the model's current position and tells the other views.
    void SetCurrentPosition(int tick);
    void SetPlayPosition(int tick, bool forward, int style);
    void ScrollToTick(int tick, bool forward, int style, int margin);
    void DrawPlayCursor(int tick, CDC& dc);
    void SetDragFeedback(const CRect& oldRect, const CRect& newRect, const CRect& clipRect, CSize scrollStep);
    void SetDragFeedbackModel(const CRect& oldModelRect, const CRect& newModelRect, CSize scrollStep);
    // A note bar dragged along the time line by its start, its end or its
    // body: the drag's value snapped and the bar's feedback drawn there.
    void DragBarStart(MidiNoteDrag& drag, int tick, CSize scrollStep);
    void DragBarEnd(MidiNoteDrag& drag, int tick, CSize scrollStep);
    void DragBarBody(MidiNoteDrag& drag, CPoint point, CSize scrollStep);
    // The dragged note's bar found again after its key changed; when the
    // note left the view the drag ends with its step: false.
    bool RefindDraggedBar(CMidiNote& note, MidiNoteDrag& drag);
    void ShowToolTip(const CString& text);
    void SetCursorById(UINT id);
    static UINT CursorForZone(int zone);
    // Within the caller's undo step; false, recording nothing, when the time stays.
    bool ChangeEventTime(CMidiTrackEvent* event, UINT what, int tick);
    // The note's key and velocity within the caller's undo step, each kept to
    // 0..127; the score follows a staff's note. False when nothing changes.
    bool ChangeNoteValues(CMidiNote& note, int key, int velocity);

    // Whether the model's player runs (a shuttle scrub seeks only then).
    bool IsPlayerRunning() const;
    // The content size in pixels.
    CSize ContentSize() const { return m_sizeTotal; }
    std::vector<CMidiRowRects>& Rows() { return rows; }

    // ---- State ---------------------------------------------------------------------------------
    double zoomX = 0.175;
    double zoomY = 0.25;
    double minZoomX = 0.01;
    double maxZoomX = 400.0;
    double minZoomY = 0.1;
    double maxZoomY = 100.0;
    int length = 0;
    std::vector<CMidiRowRects> rows;
    CMidiRect* hoverRect = nullptr;
    CMidiRect* prevHoverRect = nullptr;
    int hoverZone = 0;
    int rowBoundary = -1;
    int columnBoundary = -1;
    bool boundaryDrag = false;
    bool firstMove = false;
    bool rubberBand = false;
    CPoint anchorPoint;
    CPoint currentPoint;
    COLORREF backgroundColor = 0xD0E0E0;
    bool shuttleDrag = false;
    bool leftWidthChanged = true;
    bool rulerFontChanged = true;
    bool zoomXChanged = true;
    bool rowFontChanged = true;
    int maxRowFontPoints = 20;
    int maxRulerFontPoints = 20;
    LOGFONT rowFontRecord{};
    LOGFONT rulerFontRecord{};
    CFont rowFont;
    CFont rulerFont;
    CPen playCursorPen;
    CPen beatPen;
    CPen measurePen;
    CPen framePen;
    CPen positionPen;
    bool dragFeedbackPending = false;
    CRect dragFeedbackOld;
    CRect dragFeedbackNew;
    CRect dragFeedbackClip;
    CSize dragFeedbackScroll;
    int playTick = -1;
    CPoint lastMousePoint;
    int headerHeight = 20;
    int leftWidth = 50;

    // Shared by every time-line view: click to play, drag to seek.
    static bool shuttleMode;

protected:
    // The hint to every MIDI view of the document, this one too unless
    // skipSelf; through the model's services without a document.
    void SendViewsHint(int code, CObject* hint, bool skipSelf);
    // The score is laid out again after an edit, when the document has one.
    void RelayoutScore();
    static void AfterHistoryStep(CMelvane4Doc& document);
    // The data area: the client less the ruler and the label column.
    CRect DataArea() const;
    bool IsInDataArea(CPoint point) const { return point.x > leftWidth && point.y > headerHeight; }
    bool IsZoomToolOn() const;
    bool HasFirstRow() const;
    // The column of the first row's measure rectangle under the device x; null outside.
    CMidiSystem* ColumnAtX(int x) const;
    // Repaints the play cursor's column at the tick.
    void InvalidateCursorColumn(int tick);
    void RemovePlayCursor();
    void ScrollHorizontallyTo(int x);
    void RepaintNow();
    // Rubber band, row and column boundary marks drawn over the picture.
    void DrawDragFeedback(CDC& dc);
    void DrawPendingFeedback(CDC& dc);
    // The hover hit test at the content point; sets hoverRect and the cursor id.
    void HitTestItems(CPoint point, CPoint content, UINT& cursor);
    void HitTestBoundaries(CPoint point, CPoint content, UINT& cursor);
    void FinishBoundaryDrag(CPoint point);
    void ZoomToolClick(CPoint point, double factor);
    void EditColumnAt(int x);

private:
    // The rows, and the measure rectangles of those rows, that meet the
    // visible range, with the rows' pixel top and bottom.
    using RowVisitor = std::function<void(int index, const CMidiRowRects& row, int top, int bottom)>;
    using MeasureVisitor = std::function<void(const CMidiMeasureRect& rect, int top, int bottom)>;
    void ForEachVisibleRow(const RowVisitor& visit) const;
    void ForEachVisibleMeasure(const MeasureVisitor& visit) const;
    void UpdateFont(CFont& font, LOGFONT& record, int height, int maxPoints, int dpi);
    // The zoom factors a boundary drag's end keeps; the old ones are restored first.
    void ApplyDraggedZoom(double savedX, double savedY);
    void UpdateSyncedViews(int tick);
};

} // namespace jx
