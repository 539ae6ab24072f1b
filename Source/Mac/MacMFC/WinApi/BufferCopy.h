// How the emulated functions hand text back in a caller's buffer.
#pragma once

#include "WinTypes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace jx {

// Copies at most size - 1 bytes of `text` and a terminating zero (size must
// be at least 1); answers the bytes copied.
inline DWORD CopyWithZero(std::string_view text, char* buffer, DWORD size)
{
    const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}

} // namespace jx
