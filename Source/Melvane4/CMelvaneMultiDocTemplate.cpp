#include "CMelvaneMultiDocTemplate.h"

namespace jx {

IMPLEMENT_DYNAMIC(CMelvaneMultiDocTemplate, CMultiExtDocTemplate)

} // namespace jx
