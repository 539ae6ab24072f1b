// Closing the frame of a view that learns, inside the document's update
// loop, that nothing is left for it to show.
#pragma once

namespace jx {

class CWnd;

// The view's frame closes once the update loop is over: closing it at once
// would take the frame's views, and perhaps the document, away under the
// loop that is still calling them. Nothing without a frame.
void CloseParentFrameLater(CWnd& view);

} // namespace jx
