// The frame layer's dock state: serializable so that saved frame layouts
// keep their class record; the program keeps no docking layout in it.
#pragma once

#include "CObject.h"

namespace jx {

class CDockState : public CObject {
    DECLARE_SERIAL(CDockState)

public:
    CDockState() = default;
};

} // namespace jx
