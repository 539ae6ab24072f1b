/*
 * Checks and converts unsigned decimal texts digit by digit, accepting no sign, blank or decimal
 * point.
 */
#include "MidiEditDialogText.h"

#include <cctype>
#include <climits>
#include <string>

namespace jx {

bool IsPositiveNumberText(const char* text)
{
    if (!text || !*text)
        return false;
    bool nonZero = false;
    for (const char* c = text; *c; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return false;
        nonZero = nonZero || *c != '0';
    }
    return nonZero;
}

unsigned ParseLeadingNumber(const char* text)
{
    unsigned long long value = 0;
    for (const char* c = text; c && std::isdigit(static_cast<unsigned char>(*c)); ++c) {
        value = value * 10 + static_cast<unsigned>(*c - '0');
        // Tested after every digit, so the wider value stops growing long before it could overflow
        // itself; with a 32-bit unsigned, 4294967296 gives 4294967295.
        if (value > UINT_MAX)
            return UINT_MAX;
    }
    return static_cast<unsigned>(value);
}

CString FormatUnsigned(unsigned value)
{
    return CString(std::to_string(value).c_str());
}

} // namespace jx
