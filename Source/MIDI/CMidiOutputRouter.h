// The process-wide output router: the output devices with the enabled mask,
// the device and channel of every instrument (percussion on percussion
// channels, similar instruments sharing a channel when channels run short),
// the instruments registered for playback and the state of every channel.
// User-interface thread only.
#pragma once

#include "CMidiPortInfo.h"
#include "CString.h"
#include "IMidiOutputRouter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace jx {

class CMidiOutputRouter : public IMidiOutputRouter {
public:
    // Console codes of the channel setters.
    static constexpr int kConsoleVolume = 15;
    static constexpr int kConsolePan = 16;
    static constexpr int kConsoleTransposition = 17;
    static constexpr int kConsoleProgram = 18;
    // Preference item of channel 0's colour.
    static constexpr unsigned kChannelColourItem = 1284;

    // The router, made on first use from the driver's devices and the saved
    // enabled devices.
    static CMidiOutputRouter& Get();
    // The application's exit step.
    static void Delete();
    // Whether the process-wide router was made.
    static bool Exists();
    // The process-wide router becomes this one (tests choose the devices).
    static void Replace(std::unique_ptr<CMidiOutputRouter> router);

    // With these devices and mask; opens the enabled slots and starts echo.
    CMidiOutputRouter(std::vector<CMidiPortInfo> devices, std::uint32_t enabledMask);
    ~CMidiOutputRouter() override;
    CMidiOutputRouter(const CMidiOutputRouter&) = delete;
    CMidiOutputRouter& operator=(const CMidiOutputRouter&) = delete;

    const std::vector<CMidiPortInfo>& GetDevices() const { return m_devices; }
    std::uint32_t GetEnabledMask() const { return m_nEnabledMask; }
    // The enabled devices that opened, where instruments are placed; all
    // enabled ones while none opened, so that nothing moves while nothing
    // can sound.
    std::uint32_t GetPlayingMask() const;
    // The enabled devices that failed to open.
    std::uint32_t GetFailedMask() const;

    // Tells the user, through the failure handler, of enabled devices that
    // failed to open: each failure once, until the devices are set again.
    void ReportFailedDevices();
    // Who shows the report; without one it goes to the log.
    using FailureHandler = std::function<void(const CString& message)>;
    static void SetFailureHandler(FailureHandler handler);
    // The report's text for the failed and the playing devices.
    CString FailureMessage(std::uint32_t failed, std::uint32_t playing) const;

    int GetFirstEnabledDevice() const override;
    bool IsPercussionChannel(int port, int channel) const override;
    bool KnowsInstrument(const TListedInstrument& instrument) const override { return IsRegistered(instrument); }
    bool AssignChannels(CMidi& midi) override;
    const MidiChannelState* GetChannelState(int port, int channel) const override;
    void SetChannelProgram(int program, TListedInstrument& instrument) override;
    void SetChannelPan(int pan, TListedInstrument& instrument) override;
    void SetChannelVolume(int volume, TListedInstrument& instrument) override;
    void SetChannelTransposition(int semitones, TListedInstrument& instrument) override;

    // The console's device and channel choice: the instrument becomes a
    // percussion instrument exactly when the channel is one.
    bool AssignInstrument(TListedInstrument* instrument, int device, int channel);
    // Closes these devices so that the next SetDevices opens them with their
    // changed settings.
    void CloseDevices(std::uint32_t mask);
    // The device dialog's result: echo restarts on the new devices, and
    // devices that failed to open are tried again.
    bool SetDevices(const std::vector<CMidiPortInfo>& devices, std::uint32_t enabledMask);

    bool AcquireInstrument(TListedInstrument& instrument);
    bool RegisterInstruments(CMidi& midi);
    bool RegisterInstrument(int device, int channel, TListedInstrument* instrument);
    void ReleaseInstrument(TListedInstrument& instrument);
    void ReleaseInstruments(CMidi& midi);
    bool IsRegistered(const TListedInstrument& instrument) const { return m_registered.count(&instrument) > 0; }

    void SendDeviceVolumes() const;
    // The console's master volume of one device (0 to 65535 each); nothing
    // for a device the router lacks.
    void SetDeviceVolumes(int device, std::int32_t left, std::int32_t right);
    // The colour of a MIDI channel in the editors: item 1284 plus the
    // channel's remainder by 16, which keeps the channel's sign.
    static unsigned GetChannelColourItem(int channel) { return kChannelColourItem + channel % 16; }
    static std::int32_t GetChannelColour(int channel);

private:
    using ChannelKey = std::pair<int, int>;

    CMidiChannelState* StateOf(const TListedInstrument& instrument);
    // Every instrument on the instrument's channel takes its state again.
    void RereadChannel(const TListedInstrument& instrument);
    bool IsEnabled(int device) const;

    std::vector<CMidiPortInfo> m_devices;
    std::uint32_t m_nEnabledMask = 0;
    std::uint32_t m_nReportedFailures = 0;
    std::map<const TListedInstrument*, std::int32_t> m_registered;
    std::multimap<ChannelKey, TListedInstrument*> m_channelUsers;
};

} // namespace jx
