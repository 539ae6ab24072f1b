/*
 * Builds single push buttons and the OK and Cancel box, each owned by the given parent, and ties
 * the buttons to control ids.
 */
#include "FormButtons.h"

#include "ControlID.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace jx {

QPushButton* FormPushButton(QWidget* parent, const char* name, const QString& text, int id)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Inside a QDialog a push button is auto-default unless told otherwise, and would answer Enter
    // while it has the focus.
    button->setAutoDefault(false);
    SetControlID(button, id, kKindButton);
    return button;
}

QDialogButtonBox* FormOkCancelBox(QWidget* parent, Qt::Orientation orientation)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent);
    box->setObjectName(QStringLiteral("buttonBox"));
    box->setOrientation(orientation);
    SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
    SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
    return box;
}

} // namespace jx
