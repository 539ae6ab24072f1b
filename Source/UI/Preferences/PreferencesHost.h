// What the preferences dialog needs of the application: the interface
// language (the selectable display names in order, the current one, and
// storing a chosen name, whose language takes effect at the next start) and
// what the application does once preferences were applied. The application
// installs it; without it the dialog leaves the language alone.
#pragma once

#include "CString.h"

#include <functional>
#include <vector>

namespace jx {

struct PreferencesHost {
    std::function<std::vector<CString>()> names;
    // Empty when no language is chosen.
    std::function<CString()> current;
    std::function<void(const CString&)> choose;
    std::function<void()> applied;
};

// What was installed; every member is empty until then.
const PreferencesHost& GetPreferencesHost();

// Makes the preferences dialog the one every options owner shows.
void InstallPreferencesDialog(PreferencesHost host);

} // namespace jx
