/*
 * Drives a QComboBox through the Win32 combo box calls. Qt holds the texts and the current index,
 * while m_itemData holds one value per item index, so each insertion before the end and each
 * deletion must shift that map in step with the widget. Calls that change the list or selection
 * block the widget's signals, except when an Item inserts itself. Without a widget, most calls
 * answer CB_ERR, zero or nothing.
 */
#include "Controls/CComboBox.h"

#include "CString.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtSignalBlocker.h"
#include "WinApi/BufferCopy.h"
#include "WinApi/WinApiWindows.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>

namespace jx {

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() { m_nKindTag = kKindComboBox; }

CComboBox::~CComboBox() { DestroyWindow(); }

// The added CBS_HASSTRINGS makes InsertString treat its argument as text; a combo box without that
// style reads the same pointer as an Item.
BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("COMBOBOX", nullptr, style | CBS_HASSTRINGS | WS_CHILD, rect, parent, id);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT /*item*/) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT /*item*/) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT /*item*/) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT /*item*/) {}

BOOL CComboBox::CreateWidget(QWidget* parentWidget, const RECT& /*rect*/, DWORD /*style*/, LPCSTR /*windowName*/,
                             UINT /*id*/)
{
    // A combo box is made only inside a parent widget; without one the creation fails and the kind
    // tag stays as it was.
    if (parentWidget == nullptr)
        return FALSE;
    m_pControlWidget = new QComboBox(parentWidget);
    m_nKindTag = kKindComboBox;
    return TRUE;
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        return TRUE;
    case WM_COMPAREITEM: {
        // CompareItem is the one owner-draw call with an answer, handed back through `result` when
        // the caller gave a place for it.
        const int order = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        if (result != nullptr)
            *result = order;
        return TRUE;
    }
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
}

QComboBox* CComboBox::Combo() const { return qobject_cast<QComboBox*>(HandleWidget()); }

// InsertString and DeleteString refuse to work under another kind tag, even if the widget is a
// QComboBox.
bool CComboBox::HasComboKind() const { return m_nKindTag == kKindComboBox || m_nKindTag == kKindEditComboBox; }

void CComboBox::ShiftItemData(int index, int delta)
{
    // Building a second map keeps moved keys from colliding with ones not yet moved. With data at
    // 1, 3 and 4, a shift from index 3 by +1 gives 1, 4 and 5.
    std::map<int, DWORD_PTR> shifted;
    for (const auto& [key, value] : m_itemData) {
        shifted.emplace(key < index ? key : key + delta, value);
    }
    m_itemData.swap(shifted);
}

int CComboBox::GetCount() const
{
    const QComboBox* combo = Combo();
    return combo != nullptr ? combo->count() : 0;
}

// The count is always a valid insertion index, so this appends.
int CComboBox::AddString(LPCTSTR text) { return InsertString(GetCount(), text); }

int CComboBox::InsertString(int index, LPCTSTR text)
{
    QComboBox* combo = Combo();
    if (combo == nullptr || !HasComboKind())
        return CB_ERR;
    const int count = combo->count();
    // With three items, 0 to 3 are accepted and 3 appends.
    if (index < 0 || index > count)
        return CB_ERR;
    // Data already set for the index one past the end belongs to the item
    // appended now; every other insertion moves the data behind it along.
    if (index < count)
        ShiftItemData(index, +1);
    if ((GetStyle() & CBS_HASSTRINGS) != 0) {
        // Qt makes the first item added to an empty combo box current, which would otherwise
        // signal a selection change.
        JXQtSignalBlocker blocker{combo};
        combo->insertItem(index, QString::fromUtf8(text != nullptr ? text : ""));
        return index;
    }
    // In this mode the pointer must really be an Item or null, because a virtual method is called
    // through it. The control stores the pointer as item data but doesn't delete the object, so
    // its owner must keep it alive as long as that data is used.
    auto* item = reinterpret_cast<Item*>(const_cast<LPTSTR>(text));
    if (item != nullptr)
        item->InsertInto(combo, index);
    if (IsWindow(m_hWnd) && index <= combo->count())
        m_itemData[index] = reinterpret_cast<DWORD_PTR>(item);
    return index;
}

int CComboBox::DeleteString(int index)
{
    QComboBox* combo = Combo();
    if (combo == nullptr || !HasComboKind() || index < 0 || index >= combo->count())
        return CB_ERR;
    {
        JXQtSignalBlocker blocker{combo};
        combo->removeItem(index);
    }
    // The item's own data must go before the shift, or the next item's value could not take its
    // key: emplace keeps an entry that is already there. Deleting item 1 with data at 1, 2 and 4
    // leaves keys 1 and 3.
    m_itemData.erase(index);
    ShiftItemData(index + 1, -1);
    return combo->count();
}

void CComboBox::ResetContent()
{
    // The data goes even when there is no widget, so no old value can attach itself to an item
    // added later.
    m_itemData.clear();
    QComboBox* combo = Combo();
    if (combo == nullptr)
        return;
    JXQtSignalBlocker blocker{combo};
    combo->setCurrentIndex(-1);
    combo->clear();
}

void CComboBox::GetLBText(int index, CString& text) const
{
    const QComboBox* combo = Combo();
    if (combo == nullptr || index < 0 || index >= combo->count()) {
        text.Empty();
        return;
    }
    text = CString(combo->itemText(index).toUtf8().constData());
}

int CComboBox::GetLBText(int index, LPTSTR buffer, int size) const
{
    const QComboBox* combo = Combo();
    if (combo == nullptr || index < 0 || index >= combo->count() || buffer == nullptr || size <= 0)
        return CB_ERR;
    const QByteArray bytes = combo->itemText(index).toUtf8();
    return CopyWholeCharactersWithZero(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                       buffer, size);
}

int CComboBox::GetLBTextLen(int index) const
{
    const QComboBox* combo = Combo();
    if (combo == nullptr || index < 0 || index >= combo->count())
        return CB_ERR;
    // Counts bytes, not characters: "é" gives 2. A buffer for GetLBText needs one byte more for
    // the NUL.
    return static_cast<int>(combo->itemText(index).toUtf8().size());
}

int CComboBox::FindStringExact(int start, LPCTSTR text) const
{
    const QComboBox* combo = Combo();
    if (combo == nullptr || start < -1 || text == nullptr)
        return CB_ERR;
    // A start of -1 searches the whole list. There is no wrap, so starting at the last item finds
    // nothing.
    for (int i = start + 1; i < combo->count(); ++i) {
        if (combo->itemText(i).toUtf8() == text)
            return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int start, LPCTSTR text)
{
    QComboBox* combo = Combo();
    if (combo == nullptr || text == nullptr)
        return CB_ERR;
    const int count = combo->count();
    // An empty list lets only -1 through, and the loop then makes no step, so the modulo never
    // divides by zero.
    if (start < -1 || start > count - 1)
        return CB_ERR;
    const QString wanted = QString::fromUtf8(text);
    for (int step = 1; step <= count; ++step) {
        // With four items and start 2 the order is 3, 0, 1, 2, so the start item itself is tried
        // last.
        const int i = (start + step) % count;
        if (combo->itemText(i) == wanted) {
            JXQtSignalBlocker blocker{combo};
            combo->setCurrentIndex(i);
            return i;
        }
    }
    return CB_ERR;
}

int CComboBox::GetCurSel() const
{
    // SetCurSel doesn't write the kept value, so for this kind the owner must update
    // m_nKeptSelection for the answer to change.
    if (m_nKindTag == kKindEditComboBox)
        return m_nKeptSelection;
    const QComboBox* combo = Combo();
    return combo != nullptr ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    QComboBox* combo = Combo();
    // Clearing with -1 succeeds and answers -1, the same value as CB_ERR.
    if (combo == nullptr || index < -1 || index >= combo->count())
        return CB_ERR;
    JXQtSignalBlocker blocker{combo};
    combo->setCurrentIndex(index);
    return index;
}

BOOL CComboBox::GetDroppedState() const
{
    const QComboBox* combo = Combo();
    const QAbstractItemView* popup = combo != nullptr ? combo->view() : nullptr;
    return popup != nullptr && popup->isVisible();
}

int CComboBox::SetItemData(int index, DWORD_PTR value)
{
    // Unlike GetItemData, this accepts the count itself. With two items, data set at 2 waits there
    // until an item is appended, and a deletion or earlier insertion moves it along with the end
    // of the list.
    if (!IsWindow(m_hWnd) || index < 0 || index > GetCount())
        return CB_ERR;
    m_itemData[index] = value;
    return 1;
}

int CComboBox::SetItemDataPtr(int index, void* pointer)
{
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(pointer));
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    if (!IsWindow(m_hWnd) || index < 0 || index >= GetCount())
        return kItemDataError;
    auto found = m_itemData.find(index);
    return found != m_itemData.end() ? found->second : kItemDataError;
}

void* CComboBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }

BOOL CComboBox::LimitText(int maximum)
{
    QComboBox* combo = Combo();
    // Qt gives a line edit only to an editable combo box, so a plain drop-down answers 0.
    QLineEdit* edit = combo != nullptr ? combo->lineEdit() : nullptr;
    if (edit == nullptr)
        return 0;
    edit->setMaxLength(maximum);
    return 1;
}

void CComboBox::SetItemEnabled(int index, BOOL enable)
{
    QComboBox* combo = Combo();
    // Items can be disabled only in a QStandardItemModel, which is what a QComboBox uses by
    // default. An index outside the model gives a null item and changes nothing.
    auto* model = combo != nullptr ? qobject_cast<QStandardItemModel*>(combo->model()) : nullptr;
    QStandardItem* item = model != nullptr ? model->item(index, 0) : nullptr;
    if (item != nullptr)
        item->setEnabled(enable != FALSE);
}

int CComboBox::SetItemHeight(int index, UINT height)
{
    if (index != -1)
        return CB_ERR;
    CRect rect;
    GetWindowRect(&rect);
    // `height` is added to the present height, not set: a field 20 high with 5 becomes 25, and a
    // second call makes it 30.
    rect.bottom += static_cast<int>(height);
    MoveWindow(&rect);
    return 0;
}

} // namespace jx
