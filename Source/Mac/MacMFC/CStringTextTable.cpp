// The members of CString that read the text table.
#include "CString.h"
#include "TextTable.h"

#include <QtGlobal>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace jx {

namespace {

// Shown for id 128; not part of the table and never translated.
constexpr const char kProductTitle[] = "Melvane";

// The arguments a printf format consumes, one token per argument: '*' for a
// width or precision taken from the list, else length modifier + conversion.
// Two formats with the same tokens read the same argument list safely.
std::vector<std::string> ArgumentSignature(const char* format)
{
    std::vector<std::string> signature;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr)
            ++p;
        auto skipNumber = [&] {
            if (*p == '*') {
                signature.emplace_back("*");
                ++p;
            } else {
                while (*p >= '0' && *p <= '9')
                    ++p;
            }
        };
        skipNumber();
        if (*p == '.') {
            ++p;
            skipNumber();
        }
        std::string token;
        while (*p != '\0' && std::strchr("hlLqjzt", *p) != nullptr)
            token += *p++;
        if (*p == '\0') {
            signature.emplace_back("<incomplete>");
            break;
        }
        token += *p;
        signature.push_back(token);
    }
    return signature;
}

} // namespace

BOOL CString::LoadString(UINT id)
{
    if (id == 128)
        *this = kProductTitle;
    else
        *this = GetTextTableEntry(id);
    return TRUE;
}

void CString::Format(UINT formatId, ...)
{
    CString format;
    format.LoadString(formatId);

    // A translation is only trusted with the arguments when it asks for the
    // same ones as the English text; otherwise the English text is used.
    const char* source = GetTextTableSource(formatId);
    if (source != nullptr && std::strcmp(source, format) != 0 &&
        ArgumentSignature(source) != ArgumentSignature(format)) {
        qWarning("Translation of text %u does not match its arguments; using the English text", formatId);
        format = source;
    }

    va_list args;
    va_start(args, formatId);
    FormatV(format, args);
    va_end(args);
}

} // namespace jx
