/*
 * Unpacks a tag from its highest byte down, so 0x6E6F7465 gives "note".
 */
#include "Core/ScoreIds.h"

namespace jx {

CString ScoreTagText(std::uint32_t tag)
{
    const char text[4] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16),
                          static_cast<char>(tag >> 8), static_cast<char>(tag)};
    return CString(text, 4);
}

} // namespace jx
