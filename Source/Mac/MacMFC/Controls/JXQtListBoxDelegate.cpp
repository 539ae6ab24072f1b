/*
 * Draws the check box of a checkable item itself, then describes the rest of the row in a
 * DRAWITEMSTRUCT and leaves it to the list box's DrawItem. Both work on the painter Qt passes in,
 * so the list box must outlive the delegate's last paint.
 */
#include "Controls/JXQtListBoxDelegate.h"

#include "Controls/CListBox.h"
#include "Controls/ColorConversion.h"
#include "GDI/CDC.h"

#include <QPainter>

namespace jx {

JXQtListBoxDelegate::JXQtListBoxDelegate(CListBox* listBox, QObject* parent)
    : QItemDelegate(parent), m_pListBox(listBox)
{
}

void JXQtListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Stays empty for an item without a check state. Its width is then 0 and DrawItem gets the
    // full row; a check rectangle 20 wide moves the left edge 20 to the right.
    QRect checkRect;
    const QVariant checkState = index.data(Qt::CheckStateRole);
    if (checkState.isValid()) {
        checkRect = doCheck(option, option.rect, checkState);
        drawCheck(painter, option, checkRect, static_cast<Qt::CheckState>(checkState.toInt()));
    }

    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(m_pListBox->GetDlgCtrlID());
    item.itemID = static_cast<UINT>(index.row());
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (option.state & QStyle::State_Selected) ? ODS_SELECTED : 0;
    item.hwndItem = nullptr;
    item.hDC = painter;
    const QRect& rect = option.rect;
    item.rcItem = RECT{rect.left() + checkRect.width(), rect.top(), rect.right(), rect.bottom()};
    item.itemData = m_pListBox->GetItemData(index.row());

    // The DC borrows the painter: it is given back, not ended.
    const COLORREF text = ColorRefFromQColor(painter->pen().color());
    const COLORREF background = ColorRefFromQColor(painter->brush().color());
    CDC dc(m_pListBox, painter, nullptr);
    dc.SetTextColor(text);
    dc.SetBkColor(background);
    m_pListBox->DrawItem(&item);
    dc.Detach();
}

} // namespace jx
