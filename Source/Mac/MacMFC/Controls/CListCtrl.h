// A report-style list over a QTableWidget: an item is a row, a sub-item a
// column of it; the column-0 cell carries the row's selection and data.
// List positions are row + 1, 0 meaning none.
#pragma once

#include "CWnd.h"
#include "Position.h"

class QTableWidget;

namespace jx {

class CString;

// The list-view records; only the fields named are read.
struct LVITEM {
    UINT mask = 0;
    int iItem = 0;      // row
    int iSubItem = 0;   // column
    UINT state = 0;
    UINT stateMask = 0;
    LPTSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
};
using LPLVITEM = LVITEM*;

struct LVFINDINFO {
    UINT flags = 0;     // LVFI_PARTIAL: the text may be part of a cell's text
    LPCTSTR psz = nullptr;
    LPARAM lParam = 0;
};

using PFNLVCOMPARE = int (*)(LPARAM, LPARAM, LPARAM);


class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)

public:
    CListCtrl();
    ~CListCtrl() override;

    // Fail: list controls exist only as form widgets.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    int GetItemCount() const;
    // A row of empty cells at the index with the text in column 0; -1 for
    // an index outside 0 .. rows (and for -1, which inserts nothing).
    int InsertItem(int index, LPCTSTR text);
    int InsertItem(const LVITEM* item);
    BOOL DeleteItem(int index);
    // A text that is wholly a decimal integer is kept as a number, so that
    // the column sorts numerically.
    BOOL SetItemText(int row, int column, LPCTSTR text);
    BOOL SetItem(const LVITEM* item);
    // The cell's text; empty for a cell that does not exist.
    CString GetItemText(int row, int column) const;
    // Copies the cell's UTF-8 text into a buffer of `size` bytes, cut at a
    // character boundary, always NUL-terminated, and answers the bytes
    // copied. Without a buffer: the text's length in bytes.
    int GetItemText(int row, int column, LPTSTR buffer, int size) const;
    BOOL SetItemData(int row, DWORD_PTR value);
    // 0 outside the rows or without data.
    DWORD_PTR GetItemData(int row) const;

    UINT GetSelectedCount() const;
    POSITION GetFirstSelectedItemPosition() const;
    // The row of the position; the position moves to the next selected row.
    int GetNextSelectedItem(POSITION& position) const;
    // Only LVNI_SELECTED: the first selected row after `start`.
    int GetNextItem(int start, UINT flags) const;
    // Only the LVIS_SELECTED bit is applied.
    BOOL SetItemState(int row, UINT state, UINT mask);
    int FindItem(const LVFINDINFO* find, int start = -1) const;
    // Sorting is left to the table's own header: FALSE.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    QTableWidget* Table() const;
    bool HasRow(int row) const;
    int NextSelectedRow(int after) const;
};

} // namespace jx
