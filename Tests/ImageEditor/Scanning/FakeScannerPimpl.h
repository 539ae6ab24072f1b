// A scanner layer without scanners, for the tests of the manager and the
// Select Source dialog: it hands out the devices it was given and counts the
// enumerations.
#pragma once

#include "CScannerDeviceManagerPimpl.h"

#include <atomic>
#include <memory>

namespace jx::test {

class FakeScannerPimpl : public CScannerDeviceManagerPimpl {
public:
    explicit FakeScannerPimpl(std::vector<TScannerDevice> list = {}) : devices(std::move(list)) {}

    std::vector<TScannerDevice> EnumerateDevices() override
    {
        ++*enumerations;
        return devices;
    }
    BOOL ConnectDevice(const CString& id) override
    {
        connected = id;
        return TRUE;
    }
    void ReleaseDevice() override { connected.Empty(); }
    CString GetDeviceId() override { return connected; }
    ImageBuffer* Scan() override { return nullptr; }
    bool HasDeviceManager() override { return true; }
    bool IsTransferReady() override { return !connected.IsEmpty(); }
    bool IsDeviceSelected() override { return !connected.IsEmpty(); }
    bool IsCancelled() override { return false; }
    void PrepareTransfer() override {}
    void ApplySettings(const TScanSettings&) override {}

    std::vector<TScannerDevice> devices;   // set before a refresh starts
    // Shared, so that it can be read after the manager dropped the layer.
    std::shared_ptr<std::atomic<int>> enumerations = std::make_shared<std::atomic<int>>(0);
    CString connected;
};

} // namespace jx::test
