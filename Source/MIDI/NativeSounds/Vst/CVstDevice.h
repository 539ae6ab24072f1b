// The instrument plug-in device of slot 4: the driver's short messages are
// queued into the host's render engine, what it plays can be recorded into a
// WAV file for audio export, and each plug-in's editor gets a window of its
// own, keyed by the plug-in's position in the host's list.
#pragma once

#include "CNativeSoundsDevice.h"
#include "CVstHost.h"

namespace jx {

class IWaveRecordingPlayback;

class CVstDevice : public CNativeSoundsDevice {
public:
    CVstDevice();
    // Closes the editor windows before the host unloads their plug-ins.
    ~CVstDevice() override;

    // Starts the host, then the engine's timer.
    bool Open() override;
    // Closes the editor windows, stops the timer, then shuts the host down.
    bool Close() override;
    // Restarts the engine's timer.
    bool Reset() override;
    // The device has no volume control; setting one is accepted and ignored.
    std::pair<bool, std::uint32_t> GetVolume() override { return {false, 0xFFFFFFFF}; }
    bool SetVolume(std::uint32_t) override { return true; }
    void StartFileWriter(const std::string& path) override;
    void StopFileWriter() override;
    CAudioFileWriter* GetFileWriter() override;
    bool ShortMessage(std::uint32_t message) override;
    // A hidden editor window for the plug-in at that position; null past the
    // list, for a plug-in without editor or rectangle, and on platforms
    // whose windows have no native handle a plug-in can draw into.
    std::unique_ptr<CWnd> CreateEditorWindow(std::uint32_t key) override;

    CVstHost& GetHost() { return m_host; }

    // What the WAV recording of an audio export follows to know when the
    // document stops playing; installed by the program's playback layer.
    static void SetRecordingPlayback(IWaveRecordingPlayback* playback);

private:
    CVstHost m_host;
};

} // namespace jx
