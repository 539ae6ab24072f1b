// The base of the program's own sound devices, which the MIDI driver numbers
// ahead of the MIDI ports and reaches through its custom output hooks: the
// SoundFont synthesizer devices and the instrument plug-in device. It maps
// note-on velocities to Expression for devices that want it and keeps the
// instrument editor windows of a device by key.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace jx {

class CAudioFileWriter;
class CWnd;

class CNativeSoundsDevice {
public:
    explicit CNativeSoundsDevice(std::int32_t index);
    // Deletes the editor windows.
    virtual ~CNativeSoundsDevice();
    CNativeSoundsDevice(const CNativeSoundsDevice&) = delete;
    CNativeSoundsDevice& operator=(const CNativeSoundsDevice&) = delete;

    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual bool Reset() = 0;
    // (supported, volume): the low 16 bits left, the high 16 bits right.
    virtual std::pair<bool, std::uint32_t> GetVolume() = 0;
    virtual bool SetVolume(std::uint32_t volume) = 0;
    // A note-on first sets Expression to its velocity and then sounds with
    // the velocity scaled down; every other message goes out unchanged.
    virtual bool PlayShortMessage(std::uint32_t message);
    virtual void StartFileWriter(const std::string& path);
    virtual void StopFileWriter();
    virtual CAudioFileWriter* GetFileWriter();
    // Plays one short message: status in bits 0..7, data in 8..15 and 16..23.
    virtual bool ShortMessage(std::uint32_t message) = 0;
    virtual std::unique_ptr<CWnd> CreateEditorWindow(std::uint32_t key);

    std::int32_t GetIndex() const { return m_nIndex; }

    // Creates the key's window when it has none yet; false when the device
    // makes no window for it.
    bool ShowEditor(std::uint32_t key);
    bool HideEditor(std::uint32_t key);
    bool IsEditorVisible(std::uint32_t key) const;
    void CloseEditors();

private:
    std::int32_t m_nIndex;
    std::map<std::uint32_t, std::unique_ptr<CWnd>> m_editors;
};

} // namespace jx
