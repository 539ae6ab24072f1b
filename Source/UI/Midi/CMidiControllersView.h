// The controller lane: for one track of a part, one lane of values over the
// time line — the notes' velocities, the tempo, or one controller 1..127 —
// chosen in the view's corner and drawn with the mouse. It is the lower
// pane of the piano roll's frame and shows the same track.
#pragma once

#include "CMidiPerTrackView.h"
#include "CMidiViewBase.h"
#include "MidiInstrumentUse.h"

#include <memory>
#include <vector>

namespace jx {

class CGrCtControllerCmb;
class CMidiControlEvent;
class CMidiTrackEvent;

constexpr UINT kIdsChangeControllerValue = 44147;

// One label of a value scale: its pixel row and its value.
struct ValueScaleLabel {
    int y = 0;
    int value = 0;
};
// The labels of a scale from min to max between two pixel rows, at least
// 15 pixels apart on a step of 1, 2, 5, 10, 20, 50 or 100; none for a
// scale without height or range.
std::vector<ValueScaleLabel> ValueScaleLabels(int top, int bottom, int min, int max);

class CMidiControllersView : public CMidiViewBase, public CMidiPerTrackView {
    DECLARE_DYNCREATE(CMidiControllersView)

public:
    static constexpr int kRowUnits = 128;
    static constexpr int kDefaultValue = 85;
    static constexpr int kDefaultTempo = 120;
    enum Lane : int { laneVelocity = 0, laneTempo = 1 };

    CMidiControllersView();
    ~CMidiControllersView() override;

    // ---- Rows --------------------------------------------------------------------------------
    int GetRowEnd() const override { return 1; }
    int GetLabelRowHeight() const override { return kRowUnits; }
    int GetRowHeight(int /*row*/) const override { return kRowUnits; }
    CMidiMeasure* GetRowObject(CMidiSystem* system, int row) const override;
    void FillMeasureRect(CMidiMeasureRect& measureRect, CMidiMeasure* object, int row) override;
    void RebuildRects() override;
    void DrawRowLabel(CDC& dc, int top, int bottom, int row) override;
    void DrawSelection(CDC& /*dc*/) override {}
    void DrawContent(CDC& dc) override;
    void UpdateTitle() override;
    void SetHeaderHeight(int height) override;
    void SetLeftWidth(int width) override;
    void UpdateScrollSizes() override;
    void DrawValueScale(CDC& dc, int top, int bottom, int min, int max);

    // The row unit of a value in the lane, and back.
    int UnitOfValue(int value) const;
    static int TempoUnit(int bpm) { return (20 - bpm) * 127 / 280 + 127; }
    static int TempoOfUnit(int unit) { return (127 - unit) * 280 / 127 + 20; }

    // ---- Track -------------------------------------------------------------------------------
    void SetPart(CMidiPart* part) override;
    CMidiTrack* GetTrack() const override { return m_pTrack; }
    void SetTrack(CMidiTrack* track) override;
    virtual void OnControllerChanged();
    virtual void OnNextTrack();
    virtual void OnPrevTrack();
    virtual void OnUpdateNextTrack(CCmdUI* cmdUI);
    virtual void OnUpdatePrevTrack(CCmdUI* cmdUI);
    void SetSnap(UINT command) override;
    static void RegisterCommands();

    // ---- Drawing values (points are ticks and row units) --------------------------------------
    void SetControllerAt(CPoint point);
    void DrawVelocityLine(CPoint from, CPoint to);
    void SetTempoAt(CPoint point);
    bool EraseControllers(CPoint from, CPoint to);
    bool EraseTempos(CPoint from, CPoint to);

    // ---- Window and view ---------------------------------------------------------------------
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    std::unique_ptr<CGrCtControllerCmb> controllerCombo;
    int lane = laneVelocity;
    bool laneDrag = false;
    CPoint lastDragPoint;
    // The row unit of the press in the tempo lane.
    int tempoDragValue = 0;
    // Per measure column: the lane's value at the column's end.
    std::vector<int> lastValues;

private:
    int Controller() const { return lane - 1; }
    // The first measure rectangle that holds the model point, edges included.
    CMidiMeasureRect* MeasureRectAt(CPoint point, int* column = nullptr);
    bool IsRepeatingColumn(const CMidiMeasureRect& rect) const;
    // The instruments a new controller value is written for: the track's,
    // else, for a staff's track, each of the staff's voice instruments.
    std::vector<MidiInstrument*> ControllerInstruments();
    // The measure whose events the lane shows for a rectangle, and whether
    // an event belongs to the lane.
    CMidiMeasure* LaneSource(const CMidiMeasureRect& rect) const;
    bool IsLaneEvent(CMidiTrackEvent* event) const;
    // Deletes the lane's events after the first point up to the second.
    bool EraseBetween(CPoint from, CPoint to);
    void DrawLevels(CDC& dc, const CMidiMeasureRect& rect, int column);
};

} // namespace jx
