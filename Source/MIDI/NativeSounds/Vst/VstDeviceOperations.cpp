/*
 * Forwards editor and reopen requests to the plug-in device. Each operation looks the device up
 * again and keeps no pointer between calls, so a replaced device is picked up, and each returns
 * false when there is none.
 */
#include "VstDeviceOperations.h"

#include "CNativeSoundsDeviceList.h"
#include "CVstDevice.h"
#include "DriverLock.h"

namespace jx {

namespace {

// The editor window of the device's first (and only) plug-in.
constexpr std::uint32_t kEditorKey = 0;

} // namespace

CVstDevice* FindVstDevice()
{
    // The cast also gives null when the slot holds another kind of device.
    return dynamic_cast<CVstDevice*>(GetNativeSoundsDevices().GetAt(CNativeSoundsDeviceList::kVstSlot));
}

bool ShowVstEditor()
{
    CVstDevice* device = FindVstDevice();
    return device != nullptr && device->ShowEditor(kEditorKey);
}

bool IsVstEditorVisible()
{
    const CVstDevice* device = FindVstDevice();
    return device != nullptr && device->IsEditorVisible(kEditorKey);
}

bool ToggleVstEditor()
{
    CVstDevice* device = FindVstDevice();
    if (device == nullptr)
        return false;
    if (device->IsEditorVisible(kEditorKey))
        return device->HideEditor(kEditorKey);
    return device->ShowEditor(kEditorKey);
}

bool ReopenVstDevice()
{
    // Taken before the lookup, so the device is found, closed and opened under a single hold.
    DriverLockScope lock;
    CVstDevice* device = FindVstDevice();
    if (device == nullptr)
        return false;
    device->Close();
    return device->Open();
}

} // namespace jx
