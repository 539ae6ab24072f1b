// An array of strings; it owns its strings.
#pragma once

#include "CString.h"
#include "GrowArray.h"

namespace jx {

class CStringArray : public CGrowArray<CString> {
    DECLARE_SERIAL(CStringArray)
};

} // namespace jx
