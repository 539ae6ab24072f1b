#include "TextConversion.h"

#include <iconv.h>

#include <bit>

namespace jx {

namespace {

// Code units of std::u32string are in the machine's byte order.
constexpr const char* kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr const char* kUtf8 = "UTF-8";
constexpr const char* kWide = "WCHAR_T";

struct Outcome {
    bool opened = false;
    bool converted = false;
    std::size_t bytesWritten = 0;
};

// Converts a whole text in one call into a buffer of fixed size. The
// buffer keeps whatever was written before a failure.
Outcome Convert(const char* to, const char* from, const void* input, std::size_t inputBytes, void* output,
                std::size_t outputBytes)
{
    Outcome outcome;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return outcome;
    outcome.opened = true;

    // iconv takes a null input as a request to reset its state, so an empty
    // text is given a valid address.
    static char emptyInput = 0;
    char* in = inputBytes == 0 ? &emptyInput : const_cast<char*>(static_cast<const char*>(input));
    std::size_t inLeft = inputBytes;
    char* out = static_cast<char*>(output);
    std::size_t outLeft = outputBytes;
    const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    // Invalid or incomplete input ends the call with an error; an input
    // whose end is an incomplete sequence may also be left unconsumed.
    outcome.converted = result != static_cast<std::size_t>(-1) && inLeft == 0;
    outcome.bytesWritten = outputBytes - outLeft;
    iconv_close(cd);
    return outcome;
}

} // namespace

std::string Utf32ToUtf8(const std::u32string& text)
{
    std::string out(text.size() * 4, '\0');
    const Outcome r = Convert(kUtf8, kUtf32, text.data(), text.size() * sizeof(char32_t), out.data(), out.size());
    if (!r.converted)
        return {};
    out.resize(r.bytesWritten);
    return out;
}

std::u32string Utf8ToUtf32(const std::string& text)
{
    std::u32string out(text.size(), U'\0');
    const Outcome r = Convert(kUtf32, kUtf8, text.data(), text.size(), out.data(), out.size() * sizeof(char32_t));
    if (!r.converted)
        return {};
    out.resize(r.bytesWritten / sizeof(char32_t));
    return out;
}

std::wstring Utf8ToWide(const std::string& text)
{
    std::wstring out(text.size(), L'\0');
    const Outcome r = Convert(kWide, kUtf8, text.data(), text.size(), out.data(), out.size() * sizeof(wchar_t));
    if (!r.opened)
        return {};
    // After a failure the converted part stays, padded with zero units, so a
    // caller reading up to the first zero gets the part that converted.
    if (r.converted)
        out.resize(r.bytesWritten / sizeof(wchar_t));
    return out;
}

bool ConvertUtf8ToWide(const char* text, std::size_t length, std::wstring& out)
{
    out.assign(length, L'\0');
    const Outcome r = Convert(kWide, kUtf8, text, length, out.data(), out.size() * sizeof(wchar_t));
    if (!r.converted)
        return false;
    out.resize(r.bytesWritten / sizeof(wchar_t));
    return true;
}

bool ConvertWideToUtf8(const wchar_t* text, std::size_t count, std::string& out)
{
    // Four bytes per unit: the longest UTF-8 form of one character, whether a
    // unit is a UTF-32 code point or half of a UTF-16 pair.
    out.assign(count * 4, '\0');
    const Outcome r = Convert(kUtf8, kWide, text, count * sizeof(wchar_t), out.data(), out.size());
    if (!r.converted)
        return false;
    out.resize(r.bytesWritten);
    return true;
}

} // namespace jx
