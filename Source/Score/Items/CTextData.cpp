/*
 * Holds a text block as lines of 32-bit characters and converts to and from UTF-8 only where a
 * CString or the file needs it, so positions count code points and not bytes. Queries answer a bad
 * line number with an empty, zero or clamped result, while edits go to a line that must exist and
 * throw std::out_of_range otherwise.
 */
#include "Items/CTextData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "TextConversion.h"

#include <algorithm>
#include <stdexcept>

namespace jx {

CTextData::CTextData() : lines(1)
{
}

CTextData::CTextData(const CString& text, int style) : styleIndex(style)
{
    const std::u32string chars = Utf8ToUtf32(std::string(static_cast<const char*>(text)));
    // The first line exists before the loop starts, so "a" followed by a line feed gives two
    // lines, the second one empty.
    lines.emplace_back();
    for (const char32_t c : chars) {
        if (c == U'\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
}

CTextData::CTextData(std::u32string line, int style) : styleIndex(style)
{
    lines.push_back(std::move(line));
}

int CTextData::LineLength(int line) const
{
    return line >= 0 && line < LineCount() ? static_cast<int>(lines[static_cast<std::size_t>(line)].size()) : 0;
}

CString CTextData::LinePrefix(int line, int count) const
{
    if (line < 0 || line >= LineCount() || count <= 0)
        return CString();
    const std::u32string& chars = lines[static_cast<std::size_t>(line)];
    const std::size_t n = std::min(chars.size(), static_cast<std::size_t>(count));
    return CString(Utf32ToUtf8(chars.substr(0, n)).c_str());
}

std::u32string CTextData::GetLine(int index) const
{
    // Without this test the clamp below would get an upper bound of -1, under its lower bound, and
    // then index an empty vector.
    if (lines.empty())
        return std::u32string();
    return lines[static_cast<std::size_t>(std::clamp(index, 0, LineCount() - 1))];
}

std::u32string& CTextData::LineAt(int line)
{
    if (line < 0 || line >= LineCount())
        throw std::out_of_range("invalid line index");
    return lines[static_cast<std::size_t>(line)];
}

void CTextData::InsertChar(int position, int line, char32_t character)
{
    std::u32string& text = LineAt(line);
    const int at = std::clamp(position, 0, static_cast<int>(text.size()));
    text.insert(text.begin() + at, character);
}

void CTextData::DeleteChar(int position, int line)
{
    std::u32string& text = LineAt(line);
    // A negative position counts as 0 and removes the first character.
    const std::size_t at = static_cast<std::size_t>(std::max(position, 0));
    if (at > text.size())
        throw std::out_of_range("invalid string position");
    text.erase(at, 1);
}

void CTextData::SplitLine(int position, int line)
{
    std::u32string& text = LineAt(line);
    if (position < 0 || static_cast<std::size_t>(position) > text.size())
        throw std::out_of_range("invalid string position");
    // The tail is copied before the line is cut, and the insertion comes last because it may move
    // the lines and leave the reference dangling. Splitting "abcd" at 1 gives "a" and "bcd".
    std::u32string rest = text.substr(static_cast<std::size_t>(position));
    text.resize(static_cast<std::size_t>(position));
    lines.insert(lines.begin() + line + 1, std::move(rest));
}

void CTextData::JoinLines(int line)
{
    if (line < 0 || line + 1 >= LineCount())
        throw std::out_of_range("invalid line index");
    lines[static_cast<std::size_t>(line)] += lines[static_cast<std::size_t>(line) + 1];
    lines.erase(lines.begin() + line + 1);
}

bool CTextData::IsEmpty() const
{
    // Several empty lines still count as empty, and so does a block with no lines.
    return std::all_of(lines.begin(), lines.end(), [](const std::u32string& line) { return line.empty(); });
}

void CTextData::Read(CLnfReader& reader)
{
    int style = reader.ReadU16();
    // In such a file a stored 4 stays 4 and a stored 5 becomes 6, which leaves index 5 to the
    // rehearsal marks.
    if (reader.GetVersion() < kLnfRehearsalStyleVersion && style >= kRehearsalTextStyle)
        ++style;
    const int count = reader.ReadU16();
    // The lines are gathered aside, so a read that throws leaves the old lines and style in place.
    // A count of 0 leaves no lines at all, unlike a new block with its one empty line.
    std::vector<std::u32string> read;
    read.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CString line;
        reader.ReadString(line, kLnfEncodingUtf8);
        read.push_back(Utf8ToUtf32(std::string(static_cast<const char*>(line))));
    }
    lines = std::move(read);
    styleIndex = style;
}

void CTextData::Write(CLnfWriter& writer) const
{
    // The index goes out in the current numbering, with no shift back for older versions.
    writer.WriteU16(static_cast<std::uint16_t>(styleIndex));
    writer.WriteU16(static_cast<std::uint16_t>(lines.size()));
    for (const std::u32string& line : lines)
        writer.WriteString(CString(Utf32ToUtf8(line).c_str()), kLnfEncodingUtf8);
}

} // namespace jx
