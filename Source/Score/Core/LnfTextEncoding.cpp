/*
 * Converts counted text between ISO 8859-1 and UTF-8, with UTF-8 as the middle form: a conversion
 * decodes first and encodes second, and equal codes return the text untouched.
 */
#include "Core/LnfTextEncoding.h"

#include <QString>

namespace jx {

bool IsKnownLnfEncoding(int code)
{
    return code == kLnfEncodingLatin1 || code == kLnfEncodingUtf8;
}

std::string DecodeToUtf8(const std::string& text, int code)
{
    // Codes other than Latin-1 pass unchanged, even unknown ones, so a code has to be checked with
    // IsKnownLnfEncoding beforehand.
    if (code != kLnfEncodingLatin1)
        return text;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::string EncodeFromUtf8(const std::string& text, int code)
{
    if (code != kLnfEncodingLatin1)
        return text;
    // Characters beyond U+00FF have no Latin-1 byte and are lost here; é shrinks from two bytes to
    // one.
    const QByteArray latin1 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLatin1();
    return std::string(latin1.constData(), static_cast<std::size_t>(latin1.size()));
}

std::string ConvertTextEncoding(const std::string& text, int fromCode, int toCode)
{
    if (fromCode == toCode)
        return text;
    return EncodeFromUtf8(DecodeToUtf8(text, fromCode), toCode);
}

CString ConvertTextEncoding(const CString& text, int fromCode, int toCode)
{
    if (fromCode == toCode)
        return text;
    const std::string converted =
        ConvertTextEncoding(std::string(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength())),
                            fromCode, toCode);
    return CString(converted.data(), static_cast<int>(converted.size()));
}

} // namespace jx
