/*
 * Answers layout size queries with sizes handed in from outside, and falls back to the box's own
 * measuring for a size that is invalid.
 */
#include "ConsoleRowComboBox.h"

namespace jx {

void ConsoleRowComboBox::SetSizeHints(QSize hint, QSize minimum)
{
    m_hint = hint;
    m_minimum = minimum;
    updateGeometry();
}

QSize ConsoleRowComboBox::sizeHint() const
{
    return m_hint.isValid() ? m_hint : JXQtStyledComboBox::sizeHint();
}

QSize ConsoleRowComboBox::minimumSizeHint() const
{
    return m_minimum.isValid() ? m_minimum : JXQtStyledComboBox::minimumSizeHint();
}

} // namespace jx
