#include "FaderBitmaps.h"

#include <stdexcept>

namespace jx {

UINT LookUpFaderBitmap(const FaderBitmapTable& table, int key, int index)
{
    const auto found = table.find(key);
    if (found == table.end() || index < 0 || index >= static_cast<int>(found->second.size()))
        throw std::out_of_range("unknown fader picture");
    return found->second[static_cast<size_t>(index)];
}

} // namespace jx
