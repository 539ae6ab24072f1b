// The recognition's pedal-marks option (522) set for a test's life, in a
// settings owner of its own; the application's owner comes back after.
#pragma once

#include "Job/RecogOptions.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

struct PedalOption {
    IPropertiesOwner owner;
    IPropertiesOwner* saved = *GetSettingsApp();
    explicit PedalOption(bool on)
    {
        *GetSettingsApp() = &owner;
        owner.CreateMainSet(false);
        owner.AddBool(kOptionPedals, false, false);
        owner.SetBool(kOptionPedals, on);
    }
    ~PedalOption() { *GetSettingsApp() = saved; }
    PedalOption(const PedalOption&) = delete;
    PedalOption& operator=(const PedalOption&) = delete;
};

} // namespace jx
