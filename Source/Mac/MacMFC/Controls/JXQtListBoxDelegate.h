// Paints each item of an owner-drawn list box through the list box's
// DrawItem, with a DC over the item painter.
#pragma once

#include <QItemDelegate>

namespace jx {

class CListBox;

class JXQtListBoxDelegate : public QItemDelegate {
public:
    JXQtListBoxDelegate(CListBox* listBox, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CListBox* m_pListBox;   // not owned
};

} // namespace jx
