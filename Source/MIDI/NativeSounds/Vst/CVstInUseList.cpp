/*
 * Turns the option's text into rows and back. Both FromString and direct callers go through Add,
 * which keeps names unique and decides the order, and the host relies on that order when it takes
 * the first row.
 */
#include "CVstInUseList.h"

#include <algorithm>

namespace jx {

namespace {

bool ReadDecimal(const std::string& text, std::uint32_t& value)
{
    // Nine digits at most, so the value (up to 999999999) always fits 32 bits and std::stoul
    // cannot throw.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

} // namespace

void CVstInUseList::FromString(const std::string& text)
{
    m_rows.clear();
    for (const std::string& record : Split(text, ';')) {
        const std::vector<std::string> fields = Split(record, '|');
        Plugin plugin;
        if (fields.size() != 3 || !ReadDecimal(fields[2], plugin.flags))
            continue;
        plugin.name = fields[0];
        plugin.path = fields[1];
        // Only the low byte counts: 257 becomes 1, in use.
        plugin.flags &= 0xFF;
        Add(plugin);
    }
}

std::string CVstInUseList::ToString() const
{
    std::vector<std::string> records;
    for (const Plugin& plugin : m_rows)
        records.push_back(Join({plugin.name, plugin.path, std::to_string(plugin.flags & 0xFF)}, '|'));
    return Join(records, ';');
}

bool CVstInUseList::Add(const Plugin& plugin)
{
    if (std::any_of(m_rows.begin(), m_rows.end(), [&](const Plugin& row) { return row.name == plugin.name; }))
        return false;
    // Each flagged row goes to the very front, so of A and B added in that order, both flagged, B
    // comes first.
    if (plugin.flags & kFlagInUse)
        m_rows.insert(m_rows.begin(), plugin);
    else
        m_rows.push_back(plugin);
    return true;
}

} // namespace jx
