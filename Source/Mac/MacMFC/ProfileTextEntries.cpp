/*
 * Reads and writes profile values whose section, entry name and default come from one text-table
 * entry. Each public function splits the text of its id into a DescribedEntry, builds a
 * CMacPreferences from the application's current organization and application names, and makes one
 * call on it. An integer falls back to the default line; a rectangle travels as eight bytes, low
 * byte first, and does not use that line.
 */
#include "ProfileTextEntries.h"

#include "CMacPreferences.h"
#include "CString.h"
#include "Geometry.h"
#include "TextTable.h"

#include <QCoreApplication>

#include <string>

namespace jx {

namespace {

struct DescribedEntry {
    std::string section;
    std::string entry;
    std::string defaultValue;
};

// Lines taken as the positions fall: a text without a line feed gives the
// whole text for each of the three lines.
DescribedEntry Describe(int textId)
{
    const CString text = GetTextTableEntry(static_cast<UINT>(textId));
    const std::string s(text, static_cast<std::size_t>(text.GetLength()));
    // Without a line feed `first` is npos, and npos + 1 wraps to 0: the searches and cuts then
    // start at 0 and run to the end.
    const std::size_t first = s.find('\n');
    const std::size_t second = s.find('\n', first + 1);
    return DescribedEntry {s.substr(0, first), s.substr(first + 1, second - first - 1), s.substr(second + 1)};
}

// Read from the last character backwards; a '-' negates the sum so far and
// ends the scan.
int DefaultNumber(const std::string& text)
{
    // Unsigned, so that a long number wraps instead of overflowing. "-12" adds 2 * 1 and 1 * 10,
    // then the '-' turns 12 into -12; an empty text gives 0.
    unsigned sum = 0;
    unsigned place = 1;
    for (auto c = text.rbegin(); c != text.rend(); ++c) {
        if (*c == '-') {
            sum = 0u - sum;
            break;
        }
        sum += static_cast<unsigned>(*c - '0') * place;
        place *= 10;
    }
    return static_cast<int>(sum);
}

CMacPreferences ApplicationProfile()
{
    return CMacPreferences(QCoreApplication::organizationName().toUtf8().constData(),
        QCoreApplication::applicationName().toUtf8().constData());
}

void PutShort(BYTE* at, LONG value)
{
    // The low byte goes first whatever the machine's byte order: 300 (0x012C) is stored as 2C 01.
    const auto bits = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
    at[0] = static_cast<BYTE>(bits & 0xFF);
    at[1] = static_cast<BYTE>(bits >> 8);
}

LONG GetShort(const BYTE* at)
{
    // The step through int16_t brings the sign back: FF FF reads as -1, not 65535.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

constexpr UINT kRectBytes = 8;

} // namespace

int GetProfileIntById(int textId)
{
    const DescribedEntry described = Describe(textId);
    return ApplicationProfile().GetProfileInt(described.section.c_str(), described.entry.c_str(),
        DefaultNumber(described.defaultValue));
}

BOOL WriteProfileIntById(int textId, int value)
{
    const DescribedEntry described = Describe(textId);
    return ApplicationProfile().WriteProfileInt(described.section.c_str(), described.entry.c_str(), value);
}

BOOL GetProfileRectById(int textId, CRect* out)
{
    const DescribedEntry described = Describe(textId);
    BYTE* data = nullptr;
    UINT bytes = 0;
    if (!ApplicationProfile().GetProfileBinary(described.section.c_str(), described.entry.c_str(), &data, &bytes))
        return FALSE;
    // A value too short to hold a rectangle is not one.
    const bool whole = data != nullptr && bytes >= kRectBytes;
    if (whole)
        out->SetRect(GetShort(data), GetShort(data + 2), GetShort(data + 4), GetShort(data + 6));
    // The buffer is this function's to release, also when it was too short; delete[] accepts null.
    delete[] data;
    return whole ? TRUE : FALSE;
}

BOOL WriteProfileRectById(int textId, const CRect& rect)
{
    const DescribedEntry described = Describe(textId);
    BYTE data[kRectBytes];
    PutShort(data, rect.left);
    PutShort(data + 2, rect.top);
    PutShort(data + 4, rect.right);
    PutShort(data + 6, rect.bottom);
    return ApplicationProfile().WriteProfileBinary(described.section.c_str(), described.entry.c_str(), data,
        kRectBytes);
}

} // namespace jx
