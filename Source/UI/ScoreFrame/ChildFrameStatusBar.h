// A child frame's status bar, made by its first view, placed along the
// bottom of the window below the frame's client (the splitter).
#pragma once

namespace jx {

class CFrameWnd;

void PlaceStatusBarBelowClient(CFrameWnd& frame, int height);

} // namespace jx
