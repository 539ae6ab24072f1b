// The setup page of the instrument plug-in device: the plug-in library of
// option 8374 and the in-use list of option 1824.
#pragma once

#include "CNativePluginsManagerWidget.h"
#include "CVstPluginsModel.h"

namespace jx {

class CVstPluginsManageWidget : public CNativePluginsManagerWidget {
public:
    explicit CVstPluginsManageWidget(QWidget* parent = nullptr);

    void BindModels() override;
    // Asks for a library and adds it when it is an instrument plug-in not
    // listed yet; a message box tells when it was not added.
    void AddPlugin() override;
    // The computed default lists replace both models' rows.
    void ResetLibrary() override;

    CVstPluginsModel& GetLibrary() { return m_library; }
    CVstPluginsModel& GetInUse() { return m_inUse; }

private:
    CVstPluginsModel m_library;
    CVstPluginsModel m_inUse;
};

// The open dialog for one plug-in library: its path, or "" when cancelled.
QString AskForPluginLibrary();

} // namespace jx
