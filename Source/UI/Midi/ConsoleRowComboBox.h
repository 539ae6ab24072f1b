// A combo box of a console row. Every row's box of a column lists the same
// items, so the rows take the size hints the first one measured instead of
// measuring every item again (a program list has 128 names).
#pragma once

#include "Themes/JXQtStyledComboBox.h"

#include <QSize>

namespace jx {

class ConsoleRowComboBox : public JXQtStyledComboBox {
public:
    using JXQtStyledComboBox::JXQtStyledComboBox;

    // Invalid sizes leave the measuring to the box.
    void SetSizeHints(QSize hint, QSize minimum);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize m_hint;
    QSize m_minimum;
};

} // namespace jx
