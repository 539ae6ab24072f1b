/*
 * Splits UTF-8 text into lines of 32-bit code points and turns line prefixes back into UTF-8, so
 * character indexes count code points and not bytes.
 */
#include "CTextData.h"

#include <QString>

#include <algorithm>

namespace jx {

CTextData::CTextData(const CString& text, int style) : styleIndex(style)
{
    const QList<uint> chars = QString::fromUtf8(static_cast<const char*>(text)).toUcs4();
    // The first line exists before any character is read, so "ab\n" gives two lines, the second
    // empty.
    lines.emplace_back();
    for (const uint c : chars) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(static_cast<char32_t>(c));
    }
}

int CTextData::LineLength(int line) const
{
    return line >= 0 && line < LineCount() ? static_cast<int>(lines[static_cast<std::size_t>(line)].size()) : 0;
}

CString CTextData::LinePrefix(int line, int count) const
{
    // This check also protects the cast below, where a negative count would become huge.
    if (line < 0 || line >= LineCount() || count <= 0)
        return CString();
    const std::u32string& chars = lines[static_cast<std::size_t>(line)];
    const std::size_t n = std::min(chars.size(), static_cast<std::size_t>(count));
    const QByteArray utf8 = QString::fromUcs4(chars.data(), static_cast<qsizetype>(n)).toUtf8();
    return CString(utf8.constData());
}

} // namespace jx
