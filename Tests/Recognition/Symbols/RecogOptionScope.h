// One recognition check box set for a test's life, in a settings owner of
// its own; the application's owner comes back after.
#pragma once

#include "Job/RecogOptions.h"
#include "Options/IPropertiesOwner.h"

namespace jx {

struct RecogOptionScope {
    IPropertiesOwner owner;
    IPropertiesOwner* saved = *GetSettingsApp();
    const int option;
    RecogOptionScope(int id, bool on) : option(id)
    {
        *GetSettingsApp() = &owner;
        owner.CreateMainSet(false);
        owner.AddBool(option, false, false);
        Set(on);
    }
    ~RecogOptionScope() { *GetSettingsApp() = saved; }
    RecogOptionScope(const RecogOptionScope&) = delete;
    RecogOptionScope& operator=(const RecogOptionScope&) = delete;
    void Set(bool on) { owner.SetBool(option, on); }
};

} // namespace jx
