// The scanner layer over SANE: the local devices SANE lists, one open
// device, its options written from the scan settings (each number snapped to
// one the device accepts), and one scan read frame by frame into a page
// image, a copy of which is saved as "ScanImage.tif" in the application-data
// folder. Events go out through the signals object.
//
// One process-wide lock serialises every SANE call, whatever the thread:
// the list is read on the refresh task's thread and a scan runs on the
// progress runner's worker.
#pragma once

#include "CScannerDeviceManagerPimpl.h"

#include <atomic>

namespace jx {

class CScannerDeviceManagerPimplSane : public CScannerDeviceManagerPimpl {
public:
    // Starts SANE; without it every operation answers its neutral value.
    CScannerDeviceManagerPimplSane();
    // Closes the device and ends SANE.
    ~CScannerDeviceManagerPimplSane() override;

    std::vector<TScannerDevice> EnumerateDevices() override;
    BOOL ConnectDevice(const CString& id) override;
    void ReleaseDevice() override;
    CString GetDeviceId() override { return m_deviceId; }
    ImageBuffer* Scan() override;
    bool HasDeviceManager() override { return m_initialised; }
    bool IsTransferReady() override { return m_handle != nullptr; }
    bool IsDeviceSelected() override { return m_handle != nullptr; }
    bool IsCancelled() override { return m_cancelled; }
    void PrepareTransfer() override;
    void ApplySettings(const TScanSettings& settings) override;

private:
    // The path of the copy of each scanned page.
    static CString ScanImagePath();

    bool m_initialised = false;
    void* m_handle = nullptr;   // the open device
    CString m_deviceId;
    // The device handed to the worker for one scan; Scan takes it.
    std::atomic<void*> m_transferHandle{nullptr};
    // Set when a progress receiver asked to cancel the transfer.
    std::atomic<bool> m_cancelled{false};
};

} // namespace jx
