// The buttons the template and settings forms share: a push button bound to
// a control id that never takes the Enter key from OK, and the OK and
// Cancel box bound to IDOK and IDCANCEL.
#pragma once

#include <Qt>

class QDialogButtonBox;
class QPushButton;
class QString;
class QWidget;

namespace jx {

QPushButton* FormPushButton(QWidget* parent, const char* name, const QString& text, int id);
QDialogButtonBox* FormOkCancelBox(QWidget* parent, Qt::Orientation orientation);

} // namespace jx
