/*
 * Converts the plug-in lists between their option text and model rows. FromString and ToString use
 * the same record layout, so a saved list can be read back, and ToolTip shows the path kept in
 * each row.
 */
#include "CVstPluginsModel.h"

#include "CPropertyStringManager.h"
#include "base/Logging.h"

#include <algorithm>

namespace jx {

namespace {

bool ReadFlagsField(const std::string& text, std::uint32_t& value)
{
    // Nine digits at most keep the value within 32 bits (999999999 is below 4294967296), so stoul
    // cannot throw and the cast loses nothing.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = static_cast<std::uint32_t>(std::stoul(text));
    return true;
}

} // namespace

void CVstPluginsModel::FromString(const std::string& text)
{
    Clear();
    for (const std::string& record : CPropertyStringManager::Split(text, ';')) {
        const std::vector<std::string> fields = CPropertyStringManager::Split(record, '|');
        auto plugin = std::make_unique<VstPlugin>();
        // "name|path|" is skipped too, since Split makes no field after a final separator and only
        // two remain.
        if (fields.size() != 3 || !ReadFlagsField(fields[2], plugin->flags))
            continue;
        plugin->name = fields[0];
        plugin->path = fields[1];
        Add(std::move(plugin));
    }
}

std::string CVstPluginsModel::ToString() const
{
    std::string text;
    for (int row = 0; row < GetCount(); ++row) {
        const auto* plugin = static_cast<const VstPlugin*>(GetAt(row));
        if (!text.empty())
            text += ';';
        // Only the low eight flag bits are stored: flags of 257 are written as 1.
        text += plugin->name + '|' + plugin->path + '|' + std::to_string(plugin->flags & 0xFF);
    }
    if (text.size() >= kWarnedLength)
        LOG(WARNING) << "Registry property value size greater than 16383";
    return text;
}

QString CVstPluginsModel::ToolTip(int row) const
{
    const auto* plugin = static_cast<const VstPlugin*>(GetAt(row));
    return plugin != nullptr ? QString::fromStdString(plugin->path) : QString();
}

} // namespace jx
