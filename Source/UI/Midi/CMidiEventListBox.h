// The events of one MIDI track as an owner-drawn table: a row per event in
// the order of the track's measures, ten cells lined up under the owning
// view's header labels. A single selected row is edited in place by editor
// controls laid over its cells; "New" inserts an event of a chosen kind.
// Only display mode 1 (the notated events) can be edited.
#pragma once

#include "Controls/CListBox.h"
#include "GDI/CBrush.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"

#include <array>
#include <cstdint>
#include <memory>

namespace jx {

class CMidi;
class CMidiEventList;
class CMidiParam;
class CMidiTrack;
class CMidiTrackEvent;
class CScrollBar;

class CMidiEventListBox : public CListBox {
    DECLARE_DYNAMIC(CMidiEventListBox)

public:
    static constexpr int kColumns = 10;
    static constexpr std::uint32_t kInitialFilter = 0x7FFD;
    static constexpr UINT kFirstEditorId = 20800;

    CMidiEventListBox();
    ~CMidiEventListBox() override;

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnEraseBkgnd(CDC* dc) override { return FALSE; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override { return FALSE; }

    virtual void OnNewEvent();
    // Applies an open edit and hands the rows' selection to the model,
    // sparing the current tempo event.
    virtual void CommitSelection();
    virtual void SelectAllEvents();
    virtual void OnApplyEdit();
    virtual void OnCancelEdit();
    virtual void OnDblClk();
    // An editor's value changed: 1 when taken.
    virtual LRESULT OnParamChanged(CMidiParam* param);
    virtual void OnSelChange();

    void SetupList();
    void FillList();
    void LoadSelection();
    void StoreSelection();
    int BeginEdit(int row);
    void EndEdit(bool apply);
    void PlaceEditors();
    void ScrollToTime(std::int64_t tick);
    CMidiTrackEvent* GetEditedOrCaretEvent() const;
    CMidiTrackEvent* RowEvent(int row) const;
    int FindRow(const CMidiTrackEvent* event, int startRow) const;
    static std::uint32_t EventMatchesFilter(const CMidiTrackEvent& event, std::uint32_t filter);
    // A cell's text stands at its right edge only in a middle column where
    // it fits; a lyric's own texts (columns 5 and up) always at the left.
    static bool AlignsRight(int column, int count, bool lyric, int textWidth, int innerWidth);

    // The event's column rectangle in list coordinates, from the owner's
    // header label; the row's own edges without an owner.
    CRect ColumnRect(int column, int count, const CRect& row) const;
    // The model of the track's part; null without one.
    CMidi* TrackMidi() const;
    // Whether the list and the track allow editing.
    bool CanEdit() const;
    // Bulk changes paint once at their end.
    void SetRedraw(bool on);
    // The row of the last mouse press: the anchor of a range selection.
    void SetAnchorRow(int row) { anchorRow = row; }

    CMidiEventList* owner = nullptr;   // not owned
    CMidiTrack* track = nullptr;       // not owned
    CFont font;
    CPen separatorPen;
    CPen rowLinePen;
    CBrush normalBrush;
    CBrush selectedBrush;
    int displayMode = 1;
    int itemHeight = 0;
    int leftMargin = 0;
    int rightMargin = 0;
    bool ready = false;
    int redrawOn = 1;
    std::array<CRect, kColumns> columnRects{};
    std::array<CWnd*, kColumns> editors{};
    std::array<CMidiParam*, kColumns> params{};
    CMidiTrackEvent* editedEvent = nullptr;
    bool switchingEdit = false;
    std::uint32_t filter = kInitialFilter;
    bool scrollGuard = false;

private:
    // Destroys editors and parameters without applying.
    void DropEditors();
    // Applies the open edit's parameters; whether the model changed.
    bool ApplyParams();
    // Pairs selected note rows with their end rows.
    void PairNoteRows(int caretRow);
    // Repaints a row of the list.
    void RepaintRow(int row, int grow = 0);
    // Tells every view of the document to rebuild.
    void UpdateAllViews();

    // The window over the list's parent widget that holds the editors, so
    // that they float above the list; it hands their messages to the list.
    std::unique_ptr<CWnd> editorHost;
    std::shared_ptr<CMidiEventListBox> selfHandle;
    int anchorRow = -1;
    bool scrollBound = false;
};

} // namespace jx
