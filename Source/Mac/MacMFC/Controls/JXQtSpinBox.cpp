#include "Controls/JXQtSpinBox.h"

#include "Controls/JXQtSignalBlocker.h"

#include <QLineEdit>

namespace jx {

JXQtSpinBox::JXQtSpinBox(QWidget* parent) : QSpinBox(parent), m_pEdit(new QLineEdit(this))
{
    m_pEdit->setMaximumSize(0, 0);   // never seen; it only carries the text

    QObject::connect(m_pEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The echo of our own text is not fed back: with a prefix, suffix or
        // group separators it would not read as a number and reset the value.
        if (text == this->text())
            return;
        const int value = text.toInt(nullptr, 10);
        if (signalsBlocked()) {
            // Already quiet under the caller's blocker, which must stay in force.
            setValue(value);
            return;
        }
        JXQtSignalBlocker blocker{this};
        setValue(value);
    });
    QObject::connect(this, &QSpinBox::textChanged, m_pEdit, &QLineEdit::setText);
}

void JXQtSpinBox::stepBy(int steps) { QSpinBox::stepBy(m_bInverted ? -steps : steps); }

QAbstractSpinBox::StepEnabled JXQtSpinBox::stepEnabled() const
{
    if (!m_bInverted)
        return QSpinBox::stepEnabled();
    if (isReadOnly())
        return StepNone;
    if (wrapping())
        return StepUpEnabled | StepDownEnabled;
    // Up lowers the value, down raises it.
    StepEnabled enabled = StepNone;
    if (value() > minimum())
        enabled |= StepUpEnabled;
    if (value() < maximum())
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace jx
