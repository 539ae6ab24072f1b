/*
 * Clears only the edit part's background by style sheet, and does nothing for a null or
 * non-editable combo box.
 */
#include "Controls/ComboEditTransparency.h"

#include <QComboBox>
#include <QLineEdit>

namespace jx {

void MakeComboEditTransparent(QComboBox* combo)
{
    if (combo == nullptr || !combo->isEditable() || combo->lineEdit() == nullptr)
        return;
    combo->lineEdit()->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
}

} // namespace jx
