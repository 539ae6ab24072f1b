// The text form of the voice table: a header line "count, instrument set,
// drum set," and one line per entry. The dialogs keep the user's templates
// in this form, and every new score starts from the built-in text.
#include "Tables/CScoreVoiceTable.h"
#include "Tables/VoiceTemplateFormat.h"

#include "IO/CFile.h"
#include "IO/CMirrorFile.h"
#include "CFileException.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace jx {

namespace {

// Longer lines are not part of the format and refuse the text.
constexpr std::size_t kVoiceTemplateMaxLine = 1023;
constexpr std::size_t kVoiceTemplateNameWidth = 25;
constexpr std::size_t kVoiceTemplateShortNameWidth = 11;

// A decimal number as the format reads it: leading blanks, an optional sign,
// the digits up to the first other character; no digits read as 0.
int VoiceTemplateNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 0x7FFFFFFF)
        value = value * 10 + (text[i++] - '0');
    value = std::min<long long>(value, 0x7FFFFFFF);
    return static_cast<int>(negative ? -value : value);
}

// Walks one text line field by field; a missing separator leaves the
// cursor at the line's end, so the fields after it read as empty.
class VoiceTemplateLine {
public:
    explicit VoiceTemplateLine(std::string line) : m_line(std::move(line)) {}

    void SkipPast(char ch)
    {
        const std::size_t at = m_line.find(ch, m_pos);
        m_pos = at == std::string::npos ? m_line.size() : at + 1;
    }
    // The text before the next comma; the cursor passes the comma.
    std::string TakeField()
    {
        const std::size_t at = m_line.find(',', m_pos);
        const std::size_t end = at == std::string::npos ? m_line.size() : at;
        std::string field = m_line.substr(m_pos, end - m_pos);
        m_pos = at == std::string::npos ? m_line.size() : at + 1;
        return field;
    }
    // Text seen through a window of the given width, up to its last
    // backslash; the cursor stops on that backslash.
    std::string TakeWindowText(std::size_t width)
    {
        const std::string window = m_line.substr(m_pos, width);
        const std::size_t slash = window.rfind('\\');
        const std::size_t length = slash == std::string::npos ? window.size() : slash;
        std::string text = window.substr(0, length);
        m_pos += length;
        return text;
    }

private:
    std::string m_line;
    std::size_t m_pos = 0;
};

// Splits the text into lines, line breaks of any of the three kinds.
std::vector<std::string> VoiceTemplateLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.push_back(std::move(line));
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}

// The name field: the name cut to the width, the characters backslash and
// "0", then dots until name and dots fill the width.
std::string VoiceTemplateNameField(const char* name, std::size_t width)
{
    std::string text(name);
    if (text.size() > width)
        text.resize(width);
    return "\"" + text + "\\0" + std::string(width - text.size(), '.') + "\"";
}

} // namespace

bool CScoreVoiceTable::ParseTemplates(const std::string& text)
{
    const std::vector<std::string> lines = VoiceTemplateLines(text);
    if (lines.empty() || lines[0].size() > kVoiceTemplateMaxLine)
        return false;
    VoiceTemplateLine header(lines[0]);
    const int count = VoiceTemplateNumber(header.TakeField());
    const int instrumentSet = VoiceTemplateNumber(header.TakeField());
    std::string rest = header.TakeWindowText(std::string::npos);
    // The drum set is what remains without its trailing comma.
    if (!rest.empty())
        rest.pop_back();
    const int drumSet = VoiceTemplateNumber(rest);
    if (count <= 0)
        return false;

    for (int i = 0; i < count; ++i) {
        if (i >= m_nCount && m_nCount >= kScoreVoiceTableCapacity)
            return false;
        const std::size_t lineIndex = static_cast<std::size_t>(i) + 1;
        if (lineIndex >= lines.size() || lines[lineIndex].size() > kVoiceTemplateMaxLine)
            return false;
        VoiceTemplateLine line(lines[lineIndex]);
        if (VoiceTemplateNumber(line.TakeField()) != i)
            return false;
        line.SkipPast('"');
        const std::string name = line.TakeWindowText(kVoiceTemplateNameWidth + 2);
        line.SkipPast(',');
        line.SkipPast('"');
        const std::string shortName = line.TakeWindowText(kVoiceTemplateShortNameWidth + 2);
        line.SkipPast(',');
        const int program = VoiceTemplateNumber(line.TakeField());
        const int transposition = VoiceTemplateNumber(line.TakeField());
        line.TakeField();
        const int colour = VoiceTemplateNumber(line.TakeField());

        if (i >= m_nCount)
            AddDefaultEntry();
        ScoreVoiceEntry& entry = m_entries[static_cast<std::size_t>(i)];
        entry.SetName(name.c_str());
        entry.SetShortName(shortName.c_str());
        entry.program = static_cast<std::int16_t>(program);
        entry.transposition = static_cast<std::int16_t>(transposition);
        entry.colour = static_cast<std::uint32_t>(colour);
    }
    if (count < m_nCount)
        m_nCount = static_cast<std::int16_t>(count);
    m_nInstrumentNameSet = static_cast<std::int16_t>(instrumentSet);
    m_nDrumNameSet = static_cast<std::int16_t>(drumSet);
    return true;
}

std::string CScoreVoiceTable::FormatTemplates() const
{
    std::string text = FormatVoiceTemplateHeader(m_nCount, m_nInstrumentNameSet, m_nDrumNameSet);
    for (int i = 0; i < m_nCount; ++i) {
        const ScoreVoiceEntry& entry = m_entries[static_cast<std::size_t>(i)];
        text += FormatVoiceTemplateLine(i, entry.GetName(), entry.GetShortName(), entry.program, entry.transposition,
                                        entry.colour);
    }
    return text;
}

std::string FormatVoiceTemplateHeader(int count, int instrumentSet, int drumSet)
{
    char line[64];
    std::snprintf(line, sizeof line, "%d, %d, %d,\n", count, instrumentSet, drumSet);
    return line;
}

std::string FormatVoiceTemplateLine(int index, const char* name, const char* shortName, int program,
                                    int transposition, std::uint32_t colour)
{
    char line[kVoiceTemplateMaxLine + 1];
    std::snprintf(line, sizeof line, "        %3d, %s, %s, %3d, %3d, 0, %3d, \"\\000\", \"\\000\", 0,\n", index,
                  VoiceTemplateNameField(name, kVoiceTemplateNameWidth).c_str(),
                  VoiceTemplateNameField(shortName, kVoiceTemplateShortNameWidth).c_str(), program, transposition,
                  static_cast<int>(colour));
    return line;
}

bool CScoreVoiceTable::LoadDefaults()
{
    return LoadDefaults(GetInterfaceLanguage());
}

bool CScoreVoiceTable::LoadDefaults(InterfaceLanguage language)
{
    return ParseTemplates(BuiltInVoiceTemplateText(language));
}

bool CScoreVoiceTable::LoadTemplates(const CString& path)
{
    QFile file{QString(path)};
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    return ParseTemplates(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool CScoreVoiceTable::SaveTemplates(const CString& path) const
{
    const std::string text = FormatTemplates();
    return CMirrorFile::WriteWholeFile(path, text.data(), static_cast<UINT>(text.size())) != FALSE;
}

} // namespace jx
