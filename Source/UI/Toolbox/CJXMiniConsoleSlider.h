// The spring-loaded tempo slider: let go, it returns to the centre of its
// range and tells so, which brings playback back to normal speed.
#pragma once

#include "CJXToolBoxSlider.h"

namespace jx {

class CJXMiniConsoleSlider : public CJXToolBoxSlider {
    Q_OBJECT

public:
    using CJXToolBoxSlider::CJXToolBoxSlider;

    void OnLButtonUp(UINT flags, CPoint point) override;
};

} // namespace jx
