// The owner-drawn list of the score dialogs. Each row is one string whose
// tab-separated fields are drawn in columns at fixed tab stops; rows and
// columns can be coloured and enabled one by one; long fields can be cut
// with "..."; a rectangle stays unpainted while an in-place editor lies over
// it. Keys, scroll requests and clicks go on to the parent dialog, which
// scrolls the list through its external scroll bar and handles cell clicks.
#pragma once

#include "Geometry.h"
#include "Controls/CListBox.h"

#include <memory>
#include <vector>

class QFontMetrics;
class QListWidget;
class QString;

namespace jx {

class CScrollListBox : public CListBox {
    DECLARE_DYNAMIC(CScrollListBox)

public:
    // List styles.
    static constexpr UINT kRowColour = 0x01;              // the row's colour decides, not the column's
    static constexpr UINT kEnabledByRowOrColumn = 0x02;   // without it row and column must both be enabled
    static constexpr UINT kDisabledRowUnselected = 0x04;  // a disabled row never shows the selection colours
    static constexpr UINT kSelectedKeepsColour = 0x08;
    static constexpr UINT kCutLongFields = 0x10;
    static constexpr UINT kNoRepaint = 0x10000;           // SetListStyle stores without repainting
    // The dialog's scroll bar that scrolls the list.
    static constexpr int kScrollBarId = 1168;
    static constexpr int kRowsShown = 10;

    struct RowRecord {
        COLORREF color;
        int enabled;
        DWORD_PTR userValue;
    };

    CScrollListBox();
    ~CScrollListBox() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;
    // Bound to its list widget: from now on the rows are drawn here.
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    int OnSetTabStops(int count, LPINT tabStops) override;
    int OnItemInserted(int index, LPARAM unused) override;
    int OnItemDeleting(int index, LPARAM unused) override;
    int OnContentReset(WPARAM unused, LPARAM unused2) override;
    CScrollBar* GetScrollBarCtrl(int bar) const override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

    // Sends the parent a vertical scroll with code 0.
    virtual void NotifyParentScroll();
    // Pixels skipped before the first column's text.
    virtual int GetFirstColumnIndent();

    // The row, or -1 for a row without a record.
    int SetRowEnabled(int row, BOOL enabled);
    int IsRowEnabled(int row) const;
    // The column, or -1 beyond the last one.
    int SetColumnEnabled(int column, BOOL enabled);
    DWORD_PTR GetRowUserValue(int row) const;
    int SetRowUserValue(int row, DWORD_PTR value);
    void SetListStyle(UINT flags);
    UINT GetListStyle() const { return m_nStyle; }
    void SetBackgroundColorIndex(int index);
    // The previous gap; -1 (gap kept) for a negative one.
    int SetColumnGap(int pixels);
    // Replaces the text in place, keeping the row's record, colour and
    // selection; -1 for a row outside the list.
    int ReplaceString(int row, LPCTSTR text);
    void RepaintRow(int row);
    // The area an in-place editor covers, in list client coordinates; an
    // empty rectangle lets the whole list paint again.
    void SetEditorRect(const CRect& rect) { m_rcEditor = rect; }
    const CRect& GetEditorRect() const { return m_rcEditor; }
    RowRecord* GetRowRecord(int row) const;
    // The dialog's row scroll bar (kScrollBarId) spans the rows less the
    // ten the list shows at once.
    void SetRowScrollRange();
    // A scroll request of the dialog: line and page steps move the row bar
    // by one row, clamped to its range; other codes take the thumb's
    // position when the bar sent them (-1 otherwise: the bar stays). The
    // list's top row follows. The new position, or -1 without the bar.
    int ScrollRows(UINT code, int thumb);
    // The column drawn as a filled circle instead of text; -1 for none.
    void SetMarkerColumn(int column) { m_nMarkerColumn = column; }

    // The text as it is drawn in a field of that width: whole when it fits,
    // else the longest prefix that fits with "..." after it.
    static QString CutToWidth(const QString& text, int width, const QFontMetrics& metrics);

private:
    struct ColumnRecord {
        COLORREF color;
        int enabled;
    };
    COLORREF FieldTextColor(const RowRecord& row, int column, bool selected) const;
    void FreeRecords();
    void DeleteRecord(RowRecord* record);
    QListWidget* Widget() const;
    CWnd* ParentWindow() const;
    void SendToParent(UINT message, WPARAM wParam, LPARAM lParam);

    // The rows hold these as their item data; kept here too, so that none
    // is lost when the widget goes first.
    std::vector<std::unique_ptr<RowRecord>> m_records;
    CRect m_rcEditor;
    std::vector<int> m_tabStops;
    // Empty until tab stops are set: one default column.
    std::vector<ColumnRecord> m_columns;
    UINT m_nStyle = 0;
    int m_nBackgroundIndex = 5;
    int m_nColumnGap = 0;
    int m_nMarkerColumn = -1;
};

} // namespace jx
