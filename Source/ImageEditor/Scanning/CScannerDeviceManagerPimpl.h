// The face of a scanning technology behind the scanner device manager. The
// one implementation works over SANE.
#pragma once

#include "CScannerSignals.h"
#include "ScannerTypes.h"

#include <memory>
#include <vector>

namespace jx {

struct ImageBuffer;

class CScannerDeviceManagerPimpl {
public:
    CScannerDeviceManagerPimpl() : m_signals(std::make_unique<CScannerSignals>()) {}
    virtual ~CScannerDeviceManagerPimpl() = default;
    CScannerDeviceManagerPimpl(const CScannerDeviceManagerPimpl&) = delete;
    CScannerDeviceManagerPimpl& operator=(const CScannerDeviceManagerPimpl&) = delete;

    // Every local scanner, in the order the device layer reports them. May
    // run on a thread of its own.
    virtual std::vector<TScannerDevice> EnumerateDevices() = 0;
    // Connects the device with this id in place of any connected one.
    virtual BOOL ConnectDevice(const CString& id) = 0;
    virtual void ReleaseDevice() = 0;
    // Empty when no device is connected.
    virtual CString GetDeviceId() = 0;
    // One scan, on the scanning worker; the page or null.
    virtual ImageBuffer* Scan() = 0;
    virtual bool HasDeviceManager() = 0;
    virtual bool IsTransferReady() = 0;
    virtual bool IsDeviceSelected() = 0;
    // Whether the last transfer was cancelled through the progress signal.
    virtual bool IsCancelled() = 0;
    // Readies the connected device for the next Scan on another thread;
    // called on the user-interface thread right before it.
    virtual void PrepareTransfer() = 0;
    virtual void ApplySettings(const TScanSettings& settings) = 0;

    CScannerSignals* GetSignals() const { return m_signals.get(); }
    // The horizontal resolution set on the device by the last settings.
    float GetResolution() const { return m_resolution; }

protected:
    std::unique_ptr<CScannerSignals> m_signals;
    float m_resolution = 100.0f;
};

} // namespace jx
