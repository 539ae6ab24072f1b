/*
 * Serves the Win32 list-box calls from a QListWidget, which holds the items, their data and the
 * selection; this object adds the tab stops, the has-strings flag and the owner-draw delegate.
 * AddString goes through InsertString, whose hook, like those of DeleteString and ResetContent,
 * lets a subclass keep its own records in step. Selecting and scrolling by the program run with
 * the widget's signals blocked, so handlers connected to them are not called. Notifications
 * reaching OnChildNotify are dealt out to the virtual handlers, and drawing goes on from there to
 * the owner window.
 */
#include "Controls/CListBox.h"

#include "CString.h"
#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtListBoxDelegate.h"
#include "Controls/JXQtSignalBlocker.h"

#include <QListWidget>
#include <QStyledItemDelegate>

#include <cstring>

namespace jx {

IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

// Names the dynamic property on the widget that holds the caret row between SetCaretIndex and
// GetCaretIndex.
constexpr const char* kListBoxCaretProperty = "LBCI";

} // namespace

CListBox::CListBox() { m_nKindTag = kKindListBox; }

CListBox::~CListBox()
{
    // The widget may outlive this object: it must not keep painting through
    // a delegate that is about to go.
    if (QListWidget* list = List(); list != nullptr && list->itemDelegate() == m_pDelegate && m_pDelegate != nullptr)
        list->setItemDelegate(new QStyledItemDelegate(list));
    DestroyWindow();
    // A Qt view does not own its delegate, so it is freed here, after the list has been given
    // another one.
    delete m_pDelegate;
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create("LISTBOX", nullptr, style | WS_CHILD, rect, parent, id);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    QWidget* widget = HandleWidget();
    // The owner is looked up through the Qt parent at each call; when no window is bound to that
    // parent, the item is not drawn.
    CWnd* owner = widget != nullptr ? CWnd::FromHandle(widget->parentWidget()) : nullptr;
    if (owner != nullptr)
        owner->OnDrawItem(GetDlgCtrlID(), item);
}

void CListBox::MeasureItem(LPMEASUREITEMSTRUCT /*item*/) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT /*item*/) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT /*item*/) {}

int CListBox::VKeyToItem(UINT /*key*/, UINT /*caretIndex*/, CListBox* /*listBox*/)
{
    SetMessageHandled(FALSE);
    return 0;
}

int CListBox::CharToItem(UINT /*ch*/, UINT /*caretIndex*/, CListBox* /*listBox*/)
{
    SetMessageHandled(FALSE);
    return 0;
}

int CListBox::OnSetTabStops(int /*count*/, LPINT /*tabStops*/) { return 0; }
int CListBox::OnAddItem(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
int CListBox::OnItemInserted(int /*index*/, LPARAM /*unused*/) { return 0; }
int CListBox::OnItemDeleting(int /*index*/, LPARAM /*unused*/) { return 0; }
int CListBox::OnContentReset(WPARAM /*unused*/, LPARAM /*unused2*/) { return 0; }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only the key and compare cases fill this. Draw, measure and delete return at once and leave
    // *result untouched.
    LRESULT answer = 0;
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
    case WM_VKEYTOITEM:
        answer = VKeyToItem(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CListBox*>(lParam));
        break;
    case WM_CHARTOITEM:
        answer = CharToItem(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CListBox*>(lParam));
        break;
    case WM_COMPAREITEM:
        answer = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        break;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
    if (result != nullptr)
        *result = answer;
    return TRUE;
}

// Null when there is no widget or it is of another class, which is why callers test the answer
// before using it.
QListWidget* CListBox::List() const { return qobject_cast<QListWidget*>(HandleWidget()); }

int CListBox::GetCount() const
{
    const QListWidget* list = List();
    return list != nullptr ? list->count() : 0;
}

int CListBox::AddString(LPCTSTR text)
{
    QListWidget* list = List();
    if (list == nullptr)
        return LB_ERR;
    int index = list->count();
    if ((GetStyle() & LBS_SORT) != 0 && text != nullptr) {
        // Upper bound: equal texts keep the order they were added in.
        int low = 0;
        // The search relies on the rows already being in byte order, which InsertString at a
        // chosen index does not ensure. Adding "c" to a, c, c, e: middle 2 compares equal, so low
        // becomes 3; middle 3 is "e", so high becomes 3, and the new item goes in at 3, behind
        // both equal ones.
        int high = list->count();
        while (low < high) {
            const int middle = (low + high) / 2;
            const QByteArray existing = list->item(middle)->text().toUtf8();
            if (std::strcmp(text, existing.constData()) < 0)
                high = middle;
            else
                low = middle + 1;
        }
        index = low;
    }
    return InsertString(index, text);
}

int CListBox::InsertString(int index, LPCTSTR text)
{
    QListWidget* list = List();
    if (list == nullptr || index < -1 || index > list->count())
        return LB_ERR;
    JXQtSignalBlocker blocker{list};
    auto* item = new QListWidgetItem;
    list->insertItem(index == -1 ? list->count() : index, item);
    // Without strings the pointer value itself is stored, under the role SetItemData uses, so
    // GetItemData gives it back and a later SetItemData replaces it. The characters are not
    // copied.
    if (m_bHasStrings)
        item->setText(QString::fromUtf8(text != nullptr ? text : ""));
    else
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(text)));
    // Asked of the list rather than taken from index, which may be -1; a list with Qt's own
    // sorting on may also have moved the item when its text was set.
    const int row = list->row(item);
    OnItemInserted(row, 0);
    return row;
}

int CListBox::DeleteString(int index)
{
    QListWidget* list = List();
    if (list == nullptr || list->count() == 0 || index < 0 || index >= list->count())
        return LB_ERR;
    // Called before the removal, so that a subclass can still read the item at this index.
    OnItemDeleting(index, 0);
    // takeItem hands the item over to the caller, who must delete it. Signals are not blocked
    // here, so a change of the current row is announced.
    delete list->takeItem(index);
    return list->count();
}

void CListBox::ResetContent()
{
    // The hook comes first, while the items are still there to be read.
    OnContentReset(0, 0);
    SetCurSel(-1);
    if (QListWidget* list = List())
        list->clear();
}

void CListBox::GetText(int index, CString& text) const
{
    const QListWidget* list = List();
    if (list == nullptr || index < 0 || index >= list->count())
        return;
    text = CString(list->item(index)->text().toUtf8().constData());
}

int CListBox::FindStringExact(int start, LPCTSTR text) const
{
    const QListWidget* list = List();
    if (list == nullptr || start < -1 || start > list->count() || text == nullptr)
        return LB_ERR;
    const QString wanted = QString::fromUtf8(text);
    // start is itself the first row compared, and the search does not wrap round: with three rows,
    // start 2 looks at row 2 alone and start 3 at none. Case matters.
    for (int i = start == -1 ? 0 : start; i < list->count(); ++i) {
        if (list->item(i)->text() == wanted)
            return i;
    }
    return LB_ERR;
}

int CListBox::SetItemData(int index, DWORD_PTR value)
{
    QListWidget* list = List();
    if (list == nullptr || index < 0 || index >= list->count())
        return LB_ERR;
    list->item(index)->setData(Qt::UserRole, QVariant::fromValue(static_cast<quintptr>(value)));
    return 0;
}

DWORD_PTR CListBox::GetItemData(int index) const
{
    const QListWidget* list = List();
    if (list == nullptr || index < 0 || index >= list->count())
        return kItemDataError;
    const QVariant data = list->item(index)->data(Qt::UserRole);
    return data.isValid() ? static_cast<DWORD_PTR>(data.value<quintptr>()) : 0;
}

int CListBox::SetItemHeight(int index, UINT height)
{
    const QListWidget* list = List();
    // item() answers null for a row outside the list, so one test covers both a missing list and a
    // bad index.
    QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
    if (item == nullptr)
        return LB_ERR;
    item->setSizeHint(QSize(10, static_cast<int>(height)));
    return 1;
}

int CListBox::GetItemHeight(int index) const
{
    const QListWidget* list = List();
    QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
    // The height of the row as laid out, which is not read back from the hint that SetItemHeight
    // stores.
    return item != nullptr ? list->visualItemRect(item).height() : 0;
}

int CListBox::GetItemRect(int index, LPRECT rect) const
{
    const QListWidget* list = List();
    QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
    if (rect == nullptr)
        return 0;
    // An index outside the list gives a default QRect, written out as 0, 0, -1, -1.
    const QRect visual = item != nullptr ? list->visualItemRect(item) : QRect();
    *rect = RECT{visual.left(), visual.top(), visual.right(), visual.bottom()};
    return 0;
}

int CListBox::ItemFromPoint(CPoint point, BOOL& outside) const
{
    outside = FALSE;
    const QListWidget* list = List();
    QListWidgetItem* item = list != nullptr ? list->itemAt(point.x, point.y) : nullptr;
    return item != nullptr ? list->row(item) : -1;
}

int CListBox::GetTopIndex() const
{
    const QListWidget* list = List();
    // The point is in viewport coordinates, so this finds the row at the top-left corner, even one
    // scrolled partly out of view; -1 when nothing lies there.
    QListWidgetItem* item = list != nullptr ? list->itemAt(0, 0) : nullptr;
    return item != nullptr ? list->row(item) : -1;
}

int CListBox::SetTopIndex(int index)
{
    QListWidget* list = List();
    QListWidgetItem* item = list != nullptr ? list->item(index) : nullptr;
    if (item != nullptr) {
        JXQtSignalBlocker blocker{list};
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    return 0;
}

int CListBox::GetCurSel() const
{
    const QListWidget* list = List();
    if (list == nullptr || list->selectedItems().size() != 1)
        return LB_ERR;
    return list->currentRow();
}

int CListBox::SetCurSel(int index)
{
    QListWidget* list = List();
    if (list == nullptr || list->count() == 0 || m_pControlWidget == nullptr)
        return LB_ERR;
    JXQtSignalBlocker blocker{list};
    // A row outside the list, -1 included, leaves no current row, and the answer is still 0.
    // ResetContent relies on this to deselect quietly.
    list->setCurrentRow(index);
    return 0;
}

int CListBox::GetSel(int index) const
{
    const QListWidget* list = List();
    if (list == nullptr || index < 0 || index >= list->count())
        return LB_ERR;
    return list->item(index)->isSelected() ? 1 : 0;
}

int CListBox::SetSel(int index, BOOL select)
{
    QListWidget* list = List();
    if (list == nullptr || index < -1 || index >= list->count())
        return LB_ERR;
    JXQtSignalBlocker blocker{list};
    // With four rows, -1 becomes the range 0 to 3. On an empty list it becomes 0 to -1, so the
    // loop does not run and the answer is still 1.
    const int first = index == -1 ? 0 : index;
    const int last = index == -1 ? list->count() - 1 : index;
    for (int i = first; i <= last; ++i)
        list->item(i)->setSelected(select != FALSE);
    return 1;
}

int CListBox::SelItemRange(BOOL select, int first, int last)
{
    if (last < first)
        return 0;
    if (QListWidget* list = List()) {
        JXQtSignalBlocker blocker{list};
        // Only the loop is clipped: with five rows, a range of 2 to 9 touches rows 2 to 4 and
        // answers 8.
        const int end = std::min(last, list->count() - 1);
        for (int i = std::max(first, 0); i <= end; ++i)
            list->item(i)->setSelected(select != FALSE);
    }
    return last - first + 1;
}

int CListBox::GetSelCount() const
{
    const QListWidget* list = List();
    return list != nullptr ? static_cast<int>(list->selectedItems().size()) : 0;
}

int CListBox::GetSelItems(int maximum, LPINT items) const
{
    const QListWidget* list = List();
    if (list == nullptr)
        return LB_ERR;
    int written = 0;
    // Walking the rows gives the indices in ascending order, which selectedItems() does not
    // promise. The caller's array needs room for `maximum` entries, or for as many as are selected
    // if that is fewer.
    for (int i = 0; i < list->count() && written < maximum; ++i) {
        if (list->item(i)->isSelected())
            items[written++] = i;
    }
    return written;
}

int CListBox::SetCaretIndex(int index, BOOL /*scroll*/)
{
    if (QListWidget* list = List())
        list->setProperty(kListBoxCaretProperty, index);
    return 0;
}

int CListBox::GetCaretIndex() const
{
    const QListWidget* list = List();
    if (list == nullptr)
        return LB_ERR;
    bool ok = false;
    // Until SetCaretIndex has been called the property is invalid, toInt clears ok, and the
    // current row stands in for the caret.
    const int caret = list->property(kListBoxCaretProperty).toInt(&ok);
    return ok ? caret : list->currentRow();
}

int CListBox::SetTabStops(int count, LPINT tabStops)
{
    // The old stops go in any case, so a null array or a count of 0 just clears them. The hook
    // still receives the caller's own arguments.
    m_tabStops.clear();
    if (tabStops != nullptr && count > 0)
        m_tabStops.assign(tabStops, tabStops + count);
    return OnSetTabStops(count, tabStops);
}

void CListBox::GetTabStops(int count, LPINT tabStops) const
{
    // All or nothing: with three stops stored, asking for five writes none, while asking for two
    // writes the first two.
    if (tabStops == nullptr || count < 0 || count > GetTabStopCount())
        return;
    std::copy(m_tabStops.begin(), m_tabStops.begin() + count, tabStops);
}

void CListBox::EnableOwnerDraw()
{
    QListWidget* list = List();
    if (list == nullptr)
        return;
    auto* replacement = new JXQtListBoxDelegate(this, nullptr);
    // The new delegate is installed before the old one is deleted, so a repeated call never leaves
    // the list pointing at a freed delegate.
    list->setItemDelegate(replacement);
    delete m_pDelegate;
    m_pDelegate = replacement;
}

} // namespace jx
