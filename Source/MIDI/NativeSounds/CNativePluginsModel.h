// A list model over plug-in records kept in one numbered option: names are
// unique, the record in use (if any) stands in the first row, the others
// follow in byte-wise name order. Subclasses give the records' text form.
#pragma once

#include <QAbstractListModel>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace jx {

class CNativePluginsModel : public QAbstractListModel {
public:
    struct Plugin {
        static constexpr std::uint32_t kInUse = 1;
        static constexpr std::uint32_t kInstrument = 2;

        virtual ~Plugin() = default;
        virtual std::unique_ptr<Plugin> Clone() const = 0;

        std::string name;
        std::uint32_t flags = 0;
    };

    explicit CNativePluginsModel(std::int32_t option);
    ~CNativePluginsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The name (display role) and the tool tip of a row; nothing else.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    virtual void FromString(const std::string& text) = 0;
    virtual std::string ToString() const = 0;
    virtual QString ToolTip(int row) const = 0;

    void Load();
    // Writes the option at once.
    void Save() const;
    int IndexOf(const std::string& name) const;
    QModelIndex IndexFor(const std::string& name) const;
    // False (the record dropped) for a name already listed. A record in use
    // replaces the one in use in the first row.
    bool Add(std::unique_ptr<Plugin> plugin);
    bool Insert(std::unique_ptr<Plugin> plugin, int row);
    void Remove(const std::string& name);
    void RemoveAt(const QModelIndex& index);
    void Clear();

    std::int32_t GetOption() const { return m_nOption; }
    const Plugin* GetAt(int row) const;
    int GetCount() const { return static_cast<int>(m_plugins.size()); }

private:
    std::int32_t m_nOption;
    std::vector<std::unique_ptr<Plugin>> m_plugins;
};

} // namespace jx
