// Where a frame puts its status bar, scroll bars and view in its client area:
// the status bar along the bottom (15 short of the right edge), the vertical
// bar at the right above the horizontal one, the view in what remains.
#pragma once

#include "Geometry.h"

namespace jx {

struct FrameLayout {
    CRect statusBar;
    CRect vertBar;
    CRect horzBar;
    CRect view;
};

FrameLayout ComputeFrameLayout(const CRect& client, bool statusBar, bool vertBar, bool horzBar);

} // namespace jx
