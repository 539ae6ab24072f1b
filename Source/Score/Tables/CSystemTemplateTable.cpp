/*
 * Loads the system templates from whitespace-separated text, taken either from the program's
 * resources or from a string. Both constructors hand the text to Parse, which appends one entry at
 * a time and raises m_nCount only for entries read completely. Text that is unreadable from the
 * start leaves an empty table, and no error is reported, so callers have to look at GetCount or at
 * a -1 from Find.
 */
#include "Tables/CSystemTemplateTable.h"

#include <QFile>

#include <algorithm>
#include <sstream>

// Outside the namespace: the resource initialiser is a global function.
static void SystemTemplateInitResources()
{
    Q_INIT_RESOURCE(ScoreTemplates);
}

namespace jx {

void EnsureSystemTemplateResources()
{
    // A local static is initialised once, on the first call, so later calls register nothing
    // again. The comma expression turns the void call into a bool.
    static const bool registered = (SystemTemplateInitResources(), true);
    (void)registered;
}

CSystemTemplateTable::CSystemTemplateTable()
{
    EnsureSystemTemplateResources();
    QFile file(kSystemTemplateTablePath);
    if (file.open(QIODevice::ReadOnly))
        Parse(file.readAll().toStdString());
}

CSystemTemplateTable::CSystemTemplateTable(const std::string& text)
{
    Parse(text);
}

int CSystemTemplateTable::Find(const std::string& resourceName) const
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_entries[static_cast<std::size_t>(i)].resourceName == resourceName)
            return i;
    return -1;
}

std::uint16_t CSystemTemplateTable::ParseFlags(const std::string& text)
{
    // Only the length is tested here; the first two characters are skipped unread. "0x0102" runs
    // through 0, 1, 16 and ends at 258.
    if (text.size() != 6)
        return 0;
    std::uint16_t value = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;   // the digits read so far, as a hexadecimal reading stops
        value = static_cast<std::uint16_t>(value * 16 + digit);
    }
    return value;
}

void CSystemTemplateTable::Parse(const std::string& text)
{
    std::istringstream in(text);
    int count = 0;
    if (!(in >> count) || count < 1)
        return;
    // The array has room for 20 entries, so a larger count is cut to that.
    count = std::min(count, kSystemTemplateMaxEntries);
    for (int i = 0; i < count; ++i) {
        SystemTemplateEntry entry;
        std::string tablature, percussion;
        if (!(in >> entry.resourceName >> entry.fileName >> entry.systemsPerPage[0] >> entry.systemsPerPage[1] >>
              entry.staffCount >> entry.headerValue >> tablature >> percussion))
            break;
        entry.tablature = tablature == "T" ? 1 : 0;
        entry.percussion = percussion == "P" ? 1 : 0;
        // A damaged count never reaches past the rows an entry can hold.
        entry.staffCount = std::clamp(entry.staffCount, 0, kSystemTemplateMaxStaves);
        bool complete = true;
        for (int s = 0; s < entry.staffCount && complete; ++s) {
            SystemTemplateStaff& staff = entry.staves[static_cast<std::size_t>(s)];
            // Read as text because a decimal stream extraction would stop at the x of "0x0102" and
            // yield 0.
            std::string flags;
            complete = static_cast<bool>(in >> staff.size[0] >> staff.size[1] >> staff.voiceIndex >>
                                         staff.spacing[0] >> staff.spacing[1] >> flags >> staff.value1 >>
                                         staff.value2);
            staff.flags = ParseFlags(flags);
        }
        // An entry cut short is dropped and ends the parse, since the stream has failed and can
        // give no further entry. Entries stored before it remain.
        if (!complete)
            break;
        m_entries[static_cast<std::size_t>(m_nCount++)] = std::move(entry);
    }
}

} // namespace jx
