// The hit rectangle of one event in one MIDI view. The view owns it; the
// event it stands for clears the back link when it is destroyed.
#pragma once

#include "Geometry.h"

namespace jx {

class CMidiTrackEvent;

struct CMidiRect {
    CRect rect;
    CMidiTrackEvent* event = nullptr;
};

} // namespace jx
