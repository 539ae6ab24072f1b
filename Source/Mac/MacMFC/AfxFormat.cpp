#include "AfxFormat.h"

#include "CString.h"

#include <cstring>
#include <string>

namespace jx {

namespace {

// The argument index a marker character selects, or -1 when "%" followed
// by it is no marker.
int MarkerIndex(char ch)
{
    if (ch >= '1' && ch <= '9')
        return ch - '1';
    if (ch >= 'A' && ch <= 'Z')
        return ch - 'A' + 9;
    return -1;
}

void FormatById(CString& result, UINT textId, const char* const* arguments, int count)
{
    CString format;
    format.LoadString(textId);
    AfxFormatStrings(result, format, arguments, count);
}

} // namespace

void AfxFormatStrings(CString& result, const char* format, const char* const* arguments, int count)
{
    // Byte by byte: UTF-8 sequences pass through, and an argument is copied
    // as it is, markers in it included.
    std::string text;
    for (const char* p = format; *p != '\0'; ++p) {
        const int index = *p == '%' ? MarkerIndex(p[1]) : -1;
        if (index < 0) {
            text += *p;
            continue;
        }
        ++p;
        if (index >= count)
            text += '?';
        else if (arguments[index] != nullptr)
            text += arguments[index];
    }
    result = text;
}

void AfxFormatString1(CString& result, UINT textId, const char* argument)
{
    const char* const arguments[] = {argument};
    FormatById(result, textId, arguments, 1);
}

void AfxFormatString2(CString& result, UINT textId, const char* argument1, const char* argument2)
{
    const char* const arguments[] = {argument1, argument2};
    FormatById(result, textId, arguments, 2);
}

BOOL AfxExtractSubString(CString& result, const char* fullText, int index, char separator)
{
    if (fullText == nullptr)
        return FALSE;

    // The next separator at or after `from`; the terminating zero is never
    // one, so a zero separator leaves the whole text as one field.
    auto nextSeparator = [separator](const char* from) {
        return separator == '\0' ? nullptr : std::strchr(from, separator);
    };

    const char* field = fullText;
    for (int i = 0; i < index && field != nullptr; ++i) {
        field = nextSeparator(field);
        if (field != nullptr)
            ++field;
    }
    // Too few fields, or a negative index, which names none.
    if (field == nullptr || index < 0) {
        result.Empty();
        return FALSE;
    }
    const char* end = nextSeparator(field);
    result = CString(field, end != nullptr ? static_cast<int>(end - field) : static_cast<int>(std::strlen(field)));
    return TRUE;
}

} // namespace jx
