// Draws the tool search's pop-up rows 40 pixels high, for their large icons.
#pragma once

#include <QStyledItemDelegate>

namespace jx {

class JXQtActionItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(40);
        return size;
    }
};

} // namespace jx
