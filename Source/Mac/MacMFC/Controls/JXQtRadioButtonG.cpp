#include "Controls/JXQtRadioButtonG.h"

#include <QButtonGroup>
#include <QEvent>

namespace jx {

void JXQtRadioButtonG::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (QButtonGroup* buttons = group()) {
            // The button's own setting, not its effective state: a disabled
            // parent must not leave the group explicitly disabled once the
            // parent is enabled again.
            const bool enabled = !testAttribute(Qt::WA_ForceDisabled);
            for (QAbstractButton* button : buttons->buttons())
                button->setEnabled(enabled);
        }
    }
    QRadioButton::changeEvent(event);
}

int JXQtRadioButtonG::GetCheckedIndex(const QAbstractButton* button)
{
    const QButtonGroup* buttons = button != nullptr ? button->group() : nullptr;
    if (buttons == nullptr)
        return -1;
    const QList<QAbstractButton*> list = buttons->buttons();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i]->isChecked())
            return static_cast<int>(i);
    }
    return -1;
}

void JXQtRadioButtonG::SetCheckedIndex(const QAbstractButton* button, int index)
{
    const QButtonGroup* buttons = button != nullptr ? button->group() : nullptr;
    if (buttons == nullptr)
        return;
    const QList<QAbstractButton*> list = buttons->buttons();
    if (index < 0 || index >= list.size())
        return;
    list[index]->setChecked(true);
}

} // namespace jx
