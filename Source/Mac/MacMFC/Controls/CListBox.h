// A list of items over a QListWidget. Items carry a text (or, without the
// has-strings flag, only data) and a pointer-sized datum.
#pragma once

#include "CWnd.h"

#include <vector>

class QListWidget;

namespace jx {

class CString;
class JXQtListBoxDelegate;

class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    CListBox();
    ~CListBox() override;

    // Fails: list boxes exist only as form widgets.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Hands the record to the OnDrawItem of the window bound to the parent
    // widget.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT item);
    virtual void DeleteItem(LPDELETEITEMSTRUCT item);
    // Leave the key to the widget; 0.
    virtual int VKeyToItem(UINT key, UINT caretIndex, CListBox* listBox);
    virtual int CharToItem(UINT ch, UINT caretIndex, CListBox* listBox);
    // Hooks of the subclasses that keep a record per item; 0 here.
    virtual int OnSetTabStops(int count, LPINT tabStops);
    virtual int OnAddItem(WPARAM wParam, LPARAM lParam);
    virtual int OnItemInserted(int index, LPARAM unused);
    virtual int OnItemDeleting(int index, LPARAM unused);
    virtual int OnContentReset(WPARAM unused, LPARAM unused2);

    int GetCount() const;
    // With LBS_SORT the item goes after every item whose UTF-8 text is not
    // greater (byte order); otherwise at the end.
    int AddString(LPCTSTR text);
    // -1 appends; LB_ERR beyond the count. Without the has-strings flag
    // `text` is stored as the item's data.
    int InsertString(int index, LPCTSTR text);
    int DeleteString(int index);
    // The owners' selection handlers see the clearing, not the deselection.
    void ResetContent();
    // Unchanged for an index outside the list.
    void GetText(int index, CString& text) const;
    int FindStringExact(int start, LPCTSTR text) const;

    int SetItemData(int index, DWORD_PTR value);
    // kItemDataError outside the list; 0 without data.
    DWORD_PTR GetItemData(int index) const;
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;
    int GetItemRect(int index, LPRECT rect) const;
    int ItemFromPoint(CPoint point, BOOL& outside) const;
    int GetTopIndex() const;
    // Scrolls the row to the top, as far as the rows below it allow.
    int SetTopIndex(int index);

    // The current row when exactly one item is selected, else LB_ERR.
    int GetCurSel() const;
    // 0 (not the index), LB_ERR on an empty list.
    int SetCurSel(int index);
    int GetSel(int index) const;
    // -1 selects or deselects every item.
    int SetSel(int index, BOOL select = TRUE);
    // Answers last - first + 1 also when the range was clipped to the list.
    int SelItemRange(BOOL select, int first, int last);
    int GetSelCount() const;
    int GetSelItems(int maximum, LPINT items) const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
    int GetCaretIndex() const;

    int SetTabStops(int count, LPINT tabStops);
    int GetTabStopCount() const { return static_cast<int>(m_tabStops.size()); }
    void GetTabStops(int count, LPINT tabStops) const;
    // From now on the items are painted by DrawItem.
    void EnableOwnerDraw();

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BOOL m_bHasStrings = TRUE;

private:
    QListWidget* List() const;

    std::vector<int> m_tabStops;
    JXQtListBoxDelegate* m_pDelegate = nullptr;   // owned
};

} // namespace jx
