// The position of an element in a list or map: an opaque handle to its node;
// null means none.
#pragma once

namespace jx {

struct tagPOSITION;
using POSITION = tagPOSITION*;

} // namespace jx
