// Widget classes that the generated forms use in place of their Qt bases,
// so that the control kind of such a widget can be told from its class.
#pragma once

#include <QComboBox>
#include <QSlider>

namespace jx {

// The editable combo box of the forms (control kind "ComE").
class JXQtEditComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
};

// The scroll bar of the forms (control kind "Scrl").
class JXQtScrollBar : public QSlider {
public:
    using QSlider::QSlider;
};

} // namespace jx
