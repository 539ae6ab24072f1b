// Discovery and testing of instrument plug-ins for the plug-in lists.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace jx {

class CVstPluginsModel;

// The libraries of instrument plug-ins other products have installed. They
// are found through the Windows registry, which this platform does not
// have: the list is empty.
std::vector<std::string> FindKnownPlugins();
// Loads the library with the minimal host callback and adds it to the
// model when it is an instrument; false when it does not load, is no
// instrument (logged) or its name is listed already. The library is freed
// again and never opened.
bool AddPluginFromFile(CVstPluginsModel& model, const std::string& path);
// The defaults of the library (first) and in-use (second) options: every
// known plug-in that loads, and the first of them in use.
std::pair<std::string, std::string> ComputeDefaultPluginLists();

} // namespace jx
