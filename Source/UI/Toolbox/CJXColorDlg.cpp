/*
 * Masks the starting colour to 24 bits: 0xFF112233 becomes 0x00112233.
 */
#include "CJXColorDlg.h"

namespace jx {

CJXColorDlg::CJXColorDlg(COLORREF initial) : CColorDialog(initial & 0x00FFFFFF) {}

} // namespace jx
