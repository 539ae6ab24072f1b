// The setup page of a SoundFont device: synthesizer gain, the bank-select
// style, chorus, and the device's SoundFont chosen from the library, which
// the page's button edits in its own dialog.
#pragma once

#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsManager.h"
#include "Controls/JXQtFormWidgetBase.h"
#include "IPlaybackSetupWidget.h"

#include <QWidget>

class QListWidget;

namespace jx {

class CFluidSynthPlaybackSetupWidget : public QWidget, public JXQtFormWidgetBase, public IPlaybackSetupWidget {
public:
    explicit CFluidSynthPlaybackSetupWidget(QWidget* parent = nullptr);

    // Edits the device of that settings and SoundFont option pair.
    void SetDevice(std::int32_t settingsOption, std::int32_t soundfontOption);
    void Load() override;
    void Apply() override;
    // Runs the library dialog; after OK the list shows the library again.
    void OpenLibrary();

private:
    void LoadRanges();
    void SelectDeviceSoundfont();

    CFluidSynthSoundfontsManager m_library;
    CFluidSynthSettingsManager m_settings;
    CFluidSynthSoundfontsManager m_soundfonts;
};

// Fills the list from the manager's option: the file name as text, the
// resolved path as data and, except for built-in SoundFonts, as tool tip.
void FillSoundfontList(QListWidget* list, CFluidSynthSoundfontsManager& manager);

} // namespace jx
