// The piano roll: one track of a MIDI part as note bars over a vertical
// keyboard of all 128 keys, the bar's height showing the velocity, and the
// track's program changes as markers in the ruler. The mouse sounds keys,
// drags a note's edges and body, moves program changes and draws notes with
// the right button; every edit is one undo step of the document.
#pragma once

#include "CMidiPerTrackView.h"
#include "CMidiViewBase.h"
#include "MidiNoteRects.h"

namespace jx {

class CEditTransaction;
class CMidiProgramChange;
struct TListedInstrument;

constexpr UINT kCmdMidiNextPage = 32808;
constexpr UINT kCmdMidiPrevPage = 32807;
constexpr UINT kCmdMidiPasteSpecial = 22457;
constexpr UINT kCmdMidiDeleteTrack = 22460;
constexpr UINT kCmdMidiProgramChange = 22464;
constexpr UINT kCmdMidiVelocityDuration = 22465;
constexpr UINT kCmdMidiRecord = 22442;
constexpr UINT kCmdMidiCopy = 57634;
constexpr UINT kCmdMidiPaste = 57637;
constexpr UINT kCmdMidiCut = 57635;
constexpr UINT kCmdMidiClear = 57632;
constexpr UINT kCmdMidiSelectAll = 57642;
constexpr UINT kIdsSnapNotes = 44198;

class CMidiPianoRoll : public CMidiViewBase, public CMidiPerTrackView {
    DECLARE_DYNCREATE(CMidiPianoRoll)

public:
    static constexpr int kKeyCount = 128;
    static constexpr int kRowUnits = 256;
    // The centre of key k lies at kKeyCentre − 256 × k units.
    static constexpr int kKeyCentre = 32640;
    static constexpr int kNewNoteVelocity = 85;

    CMidiPianoRoll();
    ~CMidiPianoRoll() override;

    // ---- Rows and rectangles -------------------------------------------------------------------
    int GetRowEnd() const override;
    int GetLabelRowHeight() const override { return kRowUnits; }
    int GetRowHeight(int /*row*/) const override { return kRowUnits; }
    CMidiMeasure* GetRowObject(CMidiSystem* system, int row) const override;
    CString GetToolTipText(CMidiRect* rect) const override;
    void RebuildRects() override;
    // The bar of a note of key k and velocity v, relative to its measure.
    CRect NoteBox(int start, int duration, int key, int velocity) const;
    void DrawRowLabel(CDC& dc, int top, int bottom, int row) override;
    void DrawRowLabels(CDC& dc) override;
    void DrawContent(CDC& dc) override;
    void UpdateTitle() override;
    void SelectInRect(const CRect& band) override;
    virtual void DrawProgramChanges(CDC& dc);

    // ---- Track ---------------------------------------------------------------------------------
    void SetPart(CMidiPart* part) override;
    CMidiTrack* GetTrack() const override { return m_pTrack; }
    void SetTrack(CMidiTrack* track) override;
    TListedInstrument* GetTrackInstrument() const;
    // The track's program change at the tick, or a new one inserted there
    // inside an open step "Insert midi event" left in transactionOut.
    static CMidiProgramChange* FindOrInsertProgramChange(CMidi* midi, CMidiTrack* track, int voice,
                                                         CEditTransaction*& transactionOut, int tick,
                                                         int& insertedOut);

    // ---- Commands ------------------------------------------------------------------------------
    void OnNextTrack();
    void OnPrevTrack();
    void OnUpdateNextTrack(CCmdUI* cmdUI);
    void OnUpdatePrevTrack(CCmdUI* cmdUI);
    void OnDeleteTrack();
    void OnUpdateDeleteTrack(CCmdUI* cmdUI);
    // Record makes this view the document's record target, or stops it
    // being one; the command is never enabled, as the program does not
    // record, and is checked while this view is the target of a track.
    void OnRecord();
    void OnUpdateRecord(CCmdUI* cmdUI);
    void OnPasteSpecial();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditCut();
    void OnEditClear();
    void OnSelectAll();
    void OnProgramChange();
    void OnUpdateProgramChange(CCmdUI* cmdUI);
    void OnVelocityDuration();
    void OnUpdateEditCopy(CCmdUI* cmdUI);
    void OnUpdateEditCut(CCmdUI* cmdUI);
    void OnUpdateEditPaste(CCmdUI* cmdUI);
    void SetSnap(UINT command) override;
    static void RegisterCommands();

    // ---- Window and view -----------------------------------------------------------------------
    int OnCreate(LPCREATESTRUCT cs) override;
    // In the MIDI frame the top row takes 60 % and no horizontal bar.
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;

    // ---- Mouse editing -------------------------------------------------------------------------
    // The key of the device y, not clamped.
    int KeyAtY(int y) const;
    // Sounds the key under the point on the keyboard; the right quarter of
    // a black key's row is the white key above or below it.
    void AuditionAt(CPoint point);
    static bool IsBlackKey(int key);

    MidiNoteDrag drag;
    int newNoteKey = 0;
    int minNoteHalfHeight = 3;
    bool auditionActive = false;
    int auditionKey = -1;
    // One measure rectangle per column of the keyboard area, holding its program changes.
    CMidiRowRects programChangeLane;
    // The marker's triangle in client pixels.
    CRect MarkerDeviceBox(const CMidiPChRect& marker) const;

private:
    // Whether a press may start an edit.
    bool CanEdit() const;
    double MarkerScaleY() const { return headerHeight * 0.55 / kRowUnits; }
    void HoverKeyboardBorders(CPoint point);
    void HoverProgramChanges(CPoint point);
    void BeginEventDrag(CPoint point);
    void DragEvent(CPoint point);
    void EndDrag();
    void InsertDrawnNote();
    // Repaints at once what an edit changed: the measure, the part's pending updates, the views.
    void ApplyNoteChange(CMidiNote& note);
};

} // namespace jx
