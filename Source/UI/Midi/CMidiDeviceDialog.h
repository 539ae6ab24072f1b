// "Playback Setup": the driver's output devices with a check mark each that
// enables it, and the settings page of the highlighted software device (the
// four SoundFont devices share one page bound to the device's option pair,
// the plug-in device has its own). Apply and OK store the enabled devices
// by name in the profile and hand them to the output router.
#pragma once

#include "CCheckScrollListBox.h"
#include "CMidiPortInfo.h"
#include "Controls/CDialog.h"

#include <cstdint>
#include <functional>
#include <vector>

class QStackedWidget;
class QLabel;

namespace jx {

class CMidiDeviceDialog : public CDialog {
    DECLARE_DYNAMIC(CMidiDeviceDialog)

public:
    static constexpr UINT kTemplateId = 20602;
    static constexpr int kListId = 20978;
    // Devices of the driver: the four SoundFont devices, then the plug-in
    // device, then the ports.
    static constexpr int kLastSynthDevice = 3;
    static constexpr int kVstDevice = 4;
    static constexpr int kMaxListPosition = 32;
    static constexpr int kSynthesizerPage = 0;
    static constexpr int kVstPage = 1;
    static constexpr int kEmptyPage = 2;

    explicit CMidiDeviceDialog(CWnd* pParent = nullptr);

    // The enabled devices saved in the profile, one bit (device id + 1) each.
    static std::int32_t GetEnabledDeviceMask();
    // The program refreshes its documents after the device set changed.
    static void SetDevicesChangedHandler(std::function<void()> handler);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The driver's devices again, with the enabled ones saved in the profile.
    void LoadDevices();
    void FillDeviceList();
    bool IsDeviceSelected(int deviceId) const;
    void UpdateSettingsPanel();
    void ApplyDevices();
    void OnRefresh();

    // The settings and SoundFont-list options of a SoundFont device.
    static std::pair<int, int> SynthOptions(int deviceId);

    std::int32_t m_nEnabledMask = 0;
    std::vector<CMidiPortInfo> m_devices;
    CCheckScrollListBox m_list;
    // Where the devices come from: the driver ("MIDI Mapper" first).
    std::function<std::vector<CMidiPortInfo>()> m_enumerateDevices = EnumerateMidiOutDevices;

private:
    QStackedWidget* Pages() const;
    QLabel* SettingsLabel() const;
    template <typename Visit>
    void ForEachSetupPage(Visit visit) const;
    void ReadTabStop();
    // The device id the item stands for.
    int DeviceIdOf(int item) const;
};

// The list text of the device at list position i (1 for the first listed
// device): its letter ('Z' from position 26 on), a tab, and its name, a
// SoundFont device shown as "Soundfont".
CString DeviceListText(int position, const CString& name);

} // namespace jx
