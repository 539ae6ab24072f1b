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

// The same for text that people read: a cut never leaves half a UTF-8
// character behind (size must be at least 1).
inline int CopyWholeCharactersWithZero(std::string_view text, char* buffer, int size)
{
    std::size_t count = text.size();
    if (count > static_cast<std::size_t>(size - 1)) {
        count = static_cast<std::size_t>(size - 1);
        while (count > 0 && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
            --count;
    }
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

} // namespace jx
