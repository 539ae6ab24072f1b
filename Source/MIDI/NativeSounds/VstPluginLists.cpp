/*
 * Tests plug-in libraries and builds the default plug-in lists from those that pass. Each
 * candidate is loaded, asked for its name and category, and recorded in a model; the first
 * suitable record is then copied into the in-use list. Both models are returned as text.
 */
#include "VstPluginLists.h"

#include "CVstPluginImpl.h"
#include "CVstPluginsModel.h"
#include "Options/OptionTables.h"
#include "base/Logging.h"

namespace jx {

namespace {

constexpr std::int32_t kInstrumentCategory = 2;

} // namespace

std::vector<std::string> FindKnownPlugins() { return {}; }

bool AddPluginFromFile(CVstPluginsModel& model, const std::string& path)
{
    CVstPluginImpl plugin;
    // The local object frees the library on every return path, so the record below takes copies of
    // the name and path.
    if (!plugin.Load(path) || !plugin.Instantiate(false))
        return false;
    std::string name;
    plugin.GetWrapper().GetEffectName(name);
    if (plugin.GetWrapper().GetCategory() != kInstrumentCategory) {
        LOG(WARNING) << "Only adding plugin of type Music Device is allowed";
        return false;
    }
    auto record = std::make_unique<CVstPluginsModel::VstPlugin>();
    record->name = name;
    record->path = path;
    record->flags = CVstPluginsModel::Plugin::kInstrument;
    return model.Add(std::move(record));
}

std::pair<std::string, std::string> ComputeDefaultPluginLists()
{
    // The libraries are asked through the minimal callback, so no live host
    // is needed for them.
    CVstPluginsModel library(optionVstPluginLibrary);
    for (const std::string& path : FindKnownPlugins())
        AddPluginFromFile(library, path);
    CVstPluginsModel inUse(optionVstPluginsInUse);
    for (int row = 0; row < library.GetCount(); ++row) {
        const CNativePluginsModel::Plugin* plugin = library.GetAt(row);
        // The test is for equality, so a row carrying further flags is passed over.
        if (plugin->flags == CNativePluginsModel::Plugin::kInstrument) {
            // The in-use model needs a record of its own: the added flag must not show up in the
            // library list.
            std::unique_ptr<CNativePluginsModel::Plugin> used = plugin->Clone();
            used->flags |= CNativePluginsModel::Plugin::kInUse;
            inUse.Add(std::move(used));
            break;
        }
    }
    return {library.ToString(), inUse.ToString()};
}

} // namespace jx
