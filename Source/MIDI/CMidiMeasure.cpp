#include "CMidiMeasure.h"

namespace jx {

CMidiMeasure::~CMidiMeasure() = default;

} // namespace jx
