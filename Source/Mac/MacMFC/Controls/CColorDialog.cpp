/*
 * Wraps Qt's colour dialog, converting the COLORREF to a QColor on the way in and back on the way
 * out.
 */
#include "Controls/CColorDialog.h"

#include "Controls/ColorConversion.h"

namespace jx {

CColorDialog::CColorDialog(COLORREF crInit) : QColorDialog(QColorFromColorRef(crInit), nullptr) {}

INT_PTR CColorDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

COLORREF CColorDialog::GetColor() const { return ColorRefFromQColor(currentColor()); }

} // namespace jx
