// A drop-down or editable combo box. Item texts live in the QComboBox, the
// item data in the control, kept with its item as items come and go.
#pragma once

#include "CWnd.h"

#include <map>

class QComboBox;

namespace jx {

class CString;

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    // The item object that an owner passes in place of a text when the
    // window style lacks CBS_HASSTRINGS: it puts itself into the combo box.
    class Item {
    public:
        virtual ~Item() = default;
        virtual void InsertInto(QComboBox* combo, int index) = 0;
    };

    CComboBox();
    ~CComboBox() override;

    // Adds CBS_HASSTRINGS to the style.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The owner-draw operations do nothing here.
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT item);
    virtual void DeleteItem(LPDELETEITEMSTRUCT item);

    int GetCount() const;
    int AddString(LPCTSTR text);
    // CB_ERR for an index outside 0 .. count (-1 does not append). Without
    // CBS_HASSTRINGS `text` is an Item that inserts itself and becomes the
    // item's data.
    int InsertString(int index, LPCTSTR text);
    // The remaining count, or CB_ERR.
    int DeleteString(int index);
    void ResetContent();
    // The item's text; empty for an index outside the list.
    void GetLBText(int index, CString& text) const;
    // Copies the item's UTF-8 text into a buffer of `size` bytes, cut at a
    // character boundary when it does not fit, always NUL-terminated.
    // Answers the bytes copied (without the NUL); CB_ERR for an index
    // outside the list or a buffer that cannot hold even the NUL.
    int GetLBText(int index, LPTSTR buffer, int size) const;
    // The item's text length in UTF-8 bytes, as GetLBText copies it.
    int GetLBTextLen(int index) const;
    // Searches the items after `start` to the end, exactly and case-sensitive.
    int FindStringExact(int start, LPCTSTR text) const;
    // Searches after `start` to the end, then from the first item up to
    // `start`; the match becomes the current item.
    int SelectString(int start, LPCTSTR text);

    // For an editable form combo box ('ComE') the kept selection.
    int GetCurSel() const;
    // -1 clears the selection; CB_ERR for an index outside -1 .. count - 1.
    int SetCurSel(int index);
    BOOL GetDroppedState() const;

    // The index may be the count: data for the item added next.
    int SetItemData(int index, DWORD_PTR value);
    int SetItemDataPtr(int index, void* pointer);
    // kItemDataError when the index has no item or no data.
    DWORD_PTR GetItemData(int index) const;
    void* GetItemDataPtr(int index) const;

    BOOL LimitText(int maximum);
    void SetItemEnabled(int index, BOOL enable);
    // Only -1 (the selection field) is accepted: the field grows by `height`.
    int SetItemHeight(int index, UINT height);

    BOOL CreateWidget(QWidget* parentWidget, const RECT& rect, DWORD style, LPCSTR windowName, UINT id) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    int m_nKeptSelection = -1;   // maintained by the owners of editable combo boxes

private:
    QComboBox* Combo() const;
    bool HasComboKind() const;
    // Moves the data of the items at and after `index` by `delta` places.
    void ShiftItemData(int index, int delta);

    std::map<int, DWORD_PTR> m_itemData;   // by item index
};

} // namespace jx
