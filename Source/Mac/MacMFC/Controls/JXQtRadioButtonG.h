// A radio button of a QButtonGroup that stands for its whole group: enabling
// or disabling it does the same to every button of the group, and the group's
// choice is read and set as the index of the checked button.
#pragma once

#include <QRadioButton>

class QAbstractButton;

namespace jx {

class JXQtRadioButtonG : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

    // The position of the first checked button in the group's button list;
    // -1 when none is checked or the button has no group.
    static int GetCheckedIndex(const QAbstractButton* button);
    // Checks the group's button at that position; an index outside the list
    // (or a button without group) changes nothing.
    static void SetCheckedIndex(const QAbstractButton* button, int index);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace jx
