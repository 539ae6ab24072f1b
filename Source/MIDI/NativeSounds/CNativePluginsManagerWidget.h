// The setup page of a plug-in device: the plug-in library as a list, with
// Add, Remove and Reset; applying moves the chosen instrument into use.
// Subclasses own the two models and supply adding and resetting.
#pragma once

#include "Controls/JXQtFormWidgetBase.h"
#include "IPlaybackSetupWidget.h"

#include <QWidget>

class QListView;

namespace jx {

class CNativePluginsModel;

class CNativePluginsManagerWidget : public QWidget, public JXQtFormWidgetBase, public IPlaybackSetupWidget {
public:
    explicit CNativePluginsManagerWidget(QWidget* parent = nullptr);

    // Gives the page its two models (SetLibraryModel, SetInUseModel).
    virtual void BindModels() = 0;
    virtual void AddPlugin() = 0;
    virtual void ResetLibrary() = 0;

    // Binds and loads both models and shows the plug-in in use as current.
    void Load() override;
    // The current library row goes into the in-use list (in use when it is
    // an instrument; an effect is filed but not used); then both models are
    // stored.
    void Apply() override;

    void SetLibraryModel(CNativePluginsModel* model);
    void SetInUseModel(CNativePluginsModel* model) { m_pInUse = model; }
    // Makes the library row of the plug-in in use the current one.
    void SelectInUse();
    QListView* GetListView() const { return m_pList; }

private:
    QListView* m_pList = nullptr;
    CNativePluginsModel* m_pLibrary = nullptr;
    CNativePluginsModel* m_pInUse = nullptr;
};

} // namespace jx
