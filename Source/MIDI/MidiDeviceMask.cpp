/*
 * Turns saved device names into a bit mask over the current device list, so a choice follows a
 * device's name even when its position changes. GetEnabledDeviceMask gathers the inputs and
 * EnabledDeviceMaskFromNames does the matching.
 */
#include "MidiDeviceMask.h"

#include "CMidiPortInfo.h"

#include "AfxState.h"
#include "CWinApp.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::size_t kMaskBits = 32;

// Shifting a 32-bit value by 32 or more is undefined in C++, so later devices get 0.
std::uint32_t BitOf(std::size_t index) { return index < kMaskBits ? 1u << index : 0u; }

} // namespace

std::uint32_t EnabledDeviceMaskFromNames(const std::vector<std::string>& deviceNames, const std::string& saved)
{
    std::string names = saved;
    if (names.empty()) {
        for (const std::string& name : deviceNames) {
            if (name == "Soundfont A" || name == "Soundfont B")
                names += name + "\n";
        }
    }
    std::uint32_t mask = 0;
    for (std::size_t start = 0; start < names.size();) {
        // A last name without "\n" still counts: find returns npos, which min cuts to the length.
        const std::size_t end = std::min(names.find('\n', start), names.size());
        const std::string piece = names.substr(start, end - start);
        start = end + 1;
        if (piece.empty())
            continue;
        const auto found = std::find(deviceNames.begin(), deviceNames.end(), piece);
        if (found != deviceNames.end())
            mask |= BitOf(static_cast<std::size_t>(found - deviceNames.begin()));
    }
    if (mask != 0 || deviceNames.empty())
        return mask;
    // With three devices and no match this gives 1 << 2 = 4.
    return BitOf(deviceNames.size() - 1);
}

std::uint32_t GetEnabledDeviceMask()
{
    std::vector<std::string> names;
    for (const CMidiPortInfo& device : EnumerateMidiOutDevices())
        names.push_back(device.GetName());
    CString saved;
    if (CWinApp* app = AfxGetApp())
        saved = app->GetProfileString("Midi Devs", "OutDevNames");
    return EnabledDeviceMaskFromNames(names, std::string(static_cast<const char*>(saved)));
}

} // namespace jx
