// What the plug-in host's tests share: the in-use list option of a test
// owner, the wave output on the test's clock, the log of a test, and the
// test plug-ins' event log.
#pragma once

#include "FakeWaveOut.h"
#include "Options/IPropertiesOwner.h"
#include "base/Logging.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

namespace jx::test {

// The in-use list option 1824 of an owner installed for the test.
class VstOptions {
public:
    VstOptions();
    ~VstOptions();
    VstOptions(const VstOptions&) = delete;
    VstOptions& operator=(const VstOptions&) = delete;

    // Records of (name, path, flags) as the option holds them.
    void SetInUse(const std::vector<std::string>& paths);

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_pSaved = nullptr;
};

// The log while the object lives, read back as text.
class VstLogCapture {
public:
    VstLogCapture();
    ~VstLogCapture();
    VstLogCapture(const VstLogCapture&) = delete;
    VstLogCapture& operator=(const VstLogCapture&) = delete;
    std::string Text() const;
    int Count(const std::string& line) const;

private:
    QTemporaryDir m_folder;
    std::string m_path;
};

// The delta frames a test plug-in library has received, in order.
std::vector<std::int32_t> ReadPluginDeltas(const char* library);
void ClearPluginDeltas(const char* library);

inline constexpr const char* kKarsPlugin = "/usr/lib/vst/Kars-vst.so";
inline constexpr const char* kMVerbPlugin = "/usr/lib/vst/MVerb-vst.so";

} // namespace jx::test
