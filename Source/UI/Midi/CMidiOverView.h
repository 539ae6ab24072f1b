// The overview of a MIDI part: one row per track, each track's notes as
// two-semitone bars in a pitch range fitted to the track, under the track's
// title. It selects tracks and time ranges, moves notes in time and pitch,
// changes their start and length, opens a piano roll or the track dialog
// for a track, and carries the part's clipboard, snap and track commands.
#pragma once

#include "CMidiViewBase.h"
#include "MidiNoteRects.h"

#include <vector>

namespace jx {

constexpr UINT kCmdMidiShowTrack0 = 32940;

class CMidiOverView : public CMidiViewBase {
    DECLARE_DYNCREATE(CMidiOverView)

public:
    static constexpr int kRowUnits = 256;

    struct PitchRange {
        double unitsPerSemitone = 0;
        int lowKey = 0;
        int highKey = 0;
    };

    CMidiOverView();
    ~CMidiOverView() override;

    // ---- Rows and rectangles -------------------------------------------------------------------
    int GetFirstRow() const override { return showTrack0 ? 0 : 1; }
    int GetRowEnd() const override;
    int GetLabelRowHeight() const override { return kRowUnits / 2; }
    int GetRowHeight(int /*row*/) const override { return kRowUnits; }
    CMidiMeasure* GetRowObject(CMidiSystem* system, int row) const override;
    CString GetToolTipText(CMidiRect* rect) const override;
    void FillMeasureRect(CMidiMeasureRect& measureRect, CMidiMeasure* measure, int row) override;
    void RebuildRects() override;
    void DrawRowLabel(CDC& dc, int top, int bottom, int row) override;
    void SelectInRect(const CRect& band) override;
    bool IsTracking() const override { return drag.active || CMidiViewBase::IsTracking(); }
    // The range of a track with these lowest and highest keys.
    static PitchRange FitPitchRange(int lowest, int highest);
    // The bar of a note of the key in a row of the range, relative to its measure.
    CRect NoteBox(int start, int duration, int key, const PitchRange& range) const;
    // The only selected track among the shown rows, or null.
    CMidiTrack* GetSelectedTrack() const;
    // The client y of a key's centre line in the row.
    int KeyToDeviceY(int key, int row) const;

    // ---- Commands ------------------------------------------------------------------------------
    void OnShowTrack0();
    void OnUpdateShowTrack0(CCmdUI* cmdUI);
    void OnNextPart();
    void OnPrevPart();
    void OnUpdateNextPart(CCmdUI* cmdUI);
    void OnDeleteTrack();
    void OnUpdateDeleteTrack(CCmdUI* cmdUI);
    void OnPasteSpecial();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditCut();
    void OnEditClear();
    void OnSelectAll();
    void OnVelocityDuration();
    void OnUpdateEditCopy(CCmdUI* cmdUI);
    void OnUpdateEditCut(CCmdUI* cmdUI);
    void OnUpdateEditPaste(CCmdUI* cmdUI);
    void SetSnap(UINT command) override;
    static void RegisterCommands();

    // ---- Window and view -----------------------------------------------------------------------
    // A new overview replaces the start screen; when a MIDI import asked
    // for it, it then converts the document into a score, once.
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void SetPart(CMidiPart* part) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;


    std::vector<PitchRange> rowPitchRanges;
    int minNoteHalfHeight = 3;
    MidiNoteDrag drag;
    bool showTrack0 = false;

private:
    // The track of the label cell under the point, or null.
    CMidiTrack* TrackOfLabel(CPoint point) const;
    void DragNote(CPoint point);
};

} // namespace jx
