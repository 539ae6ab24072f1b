/*
 * Keeps plug-in records in a list that Qt views can show, and moves them to and from the text of
 * one option. Load and Save handle the option, while subclasses convert between text and records.
 * Add chooses the row that keeps the order and passes the record to Insert; each change of rows is
 * announced to the views before and after it happens.
 */
#include "CNativePluginsModel.h"

#include "Options/IPropertiesOwner.h"

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// Byte-wise, the bytes taken as unsigned: "Zeta" comes before "alpha".
bool NameBefore(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

} // namespace

CNativePluginsModel::CNativePluginsModel(std::int32_t option) : m_nOption(option) {}

CNativePluginsModel::~CNativePluginsModel() = default;

int CNativePluginsModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: Qt asks with a valid parent for the children of a row, and there are none.
    return parent.isValid() ? 0 : static_cast<int>(m_plugins.size());
}

QVariant CNativePluginsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= GetCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(m_plugins[static_cast<std::size_t>(index.row())]->name);
    if (role == Qt::ToolTipRole)
        return ToolTip(index.row());
    return {};
}

void CNativePluginsModel::Load()
{
    IPropertiesOwner* owner = *GetSettingsApp();
    // Without a settings owner the subclass still parses an empty text.
    FromString(owner != nullptr ? std::string(static_cast<const char*>(owner->GetString(m_nOption))) : std::string());
}

void CNativePluginsModel::Save() const
{
    if (IPropertiesOwner* owner = *GetSettingsApp())
        owner->SetString(m_nOption, CString(ToString().c_str()));
}

int CNativePluginsModel::IndexOf(const std::string& name) const
{
    for (std::size_t row = 0; row < m_plugins.size(); ++row)
        if (m_plugins[row]->name == name)
            return static_cast<int>(row);
    return -1;
}

QModelIndex CNativePluginsModel::IndexFor(const std::string& name) const
{
    const int row = IndexOf(name);
    return row < 0 ? QModelIndex() : index(row, 0);
}

const CNativePluginsModel::Plugin* CNativePluginsModel::GetAt(int row) const
{
    return row >= 0 && row < GetCount() ? m_plugins[static_cast<std::size_t>(row)].get() : nullptr;
}

bool CNativePluginsModel::Add(std::unique_ptr<Plugin> plugin)
{
    if (!plugin || IndexOf(plugin->name) >= 0)
        return false;
    // Looking at the first row is enough, because a record in use stands nowhere else.
    const bool firstInUse = !m_plugins.empty() && (m_plugins.front()->flags & Plugin::kInUse) != 0;
    if (plugin->flags & Plugin::kInUse) {
        // The old record is deleted, not moved down among the others. It goes before the
        // insertion, while it is still in row 0.
        if (firstInUse)
            Remove(m_plugins.front()->name);
        return Insert(std::move(plugin), 0);
    }
    // The record in use is left out of the name order. With Zeta in use followed by Alpha and
    // Gamma, adding Beta starts at row 1, passes Alpha and stops at Gamma, giving row 2.
    int row = firstInUse ? 1 : 0;
    while (row < GetCount() && !NameBefore(plugin->name, m_plugins[static_cast<std::size_t>(row)]->name))
        ++row;
    return Insert(std::move(plugin), row);
}

bool CNativePluginsModel::Insert(std::unique_ptr<Plugin> plugin, int row)
{
    // Only the row is put in range. A direct caller must itself keep names unique and the order
    // intact, and must not pass null, since other methods dereference each record.
    row = std::clamp(row, 0, GetCount());
    beginInsertRows(QModelIndex(), row, row);
    m_plugins.insert(m_plugins.begin() + row, std::move(plugin));
    endInsertRows();
    return true;
}

void CNativePluginsModel::Remove(const std::string& name)
{
    const int first = IndexOf(name);
    if (first < 0)
        return;
    // The name may be a record's own, which the removal deletes.
    const std::string removed = name;
    beginRemoveRows(QModelIndex(), first, first);
    // The views were told of exactly one row, which is right only because names are unique.
    std::erase_if(m_plugins, [&](const std::unique_ptr<Plugin>& plugin) { return plugin->name == removed; });
    endRemoveRows();
}

void CNativePluginsModel::RemoveAt(const QModelIndex& index)
{
    // The row is removed by the name it displays, so the index is used only to read that name.
    if (index.isValid() && index.model() != nullptr)
        Remove(index.data(Qt::DisplayRole).toString().toStdString());
}

void CNativePluginsModel::Clear()
{
    beginResetModel();
    m_plugins.clear();
    endResetModel();
}

} // namespace jx
