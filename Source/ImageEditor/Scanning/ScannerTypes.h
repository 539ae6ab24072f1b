// The records passed between the scan dialogs and the scanner layer: one
// scanner device as listed and as remembered, and the settings of the next
// scan.
#pragma once

#include "CString.h"

#include <cstdint>

namespace jx {

struct TScannerDevice {
    CString id;            // the device layer's name; the key a device is selected by
    CString name;          // shown to the user
    CString description;   // the tool tip of the device list
};

struct TScanSettings {
    // 0 black and white (the device thresholds), 1 grey, 2 colour; any other
    // value counts as 0.
    std::int32_t colorMode = 0;
    std::int32_t bitDepth = 8;   // handed to the device as it is
    float threshold = 0.0f;
    float brightness = 0.0f;
    float contrast = 0.0f;
    float xResolution = 0.0f;   // dots per inch wanted
    float yResolution = 0.0f;
    // The scan area in inches from the bed's origin; 0, 0, 32767, 32767 asks
    // for the whole bed.
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    // Filled by the scan dialog and not read by the device layer.
    std::int32_t brightnessMin = -100;
    std::int32_t brightnessMax = 100;
};

} // namespace jx
