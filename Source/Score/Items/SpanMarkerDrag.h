// Dragging the outer handle of a slur or tuplet moves the span's marker at
// that end: within the marker's measure, the begin kept before the end.
#pragma once

#include <cstdint>

namespace jx {

class CEditTransaction;
class CLongChunkEnd;

// measureX is the dragged x from the marker's measure origin (the x offset
// the piece was laid out with already taken off). The span is rebuilt.
void DragSpanMarkerToX(CLongChunkEnd& marker, std::int32_t measureX, CEditTransaction& transaction);

} // namespace jx
