/*
 * Recentres before the base class ends the press: 0 to 100 gives 50.
 */
#include "CJXMiniConsoleSlider.h"

namespace jx {

void CJXMiniConsoleSlider::OnLButtonUp(UINT flags, CPoint point)
{
    SetValue((GetMinimum() + GetMaximum()) / 2, false);
    CJXToolBoxSlider::OnLButtonUp(flags, point);
}

} // namespace jx
