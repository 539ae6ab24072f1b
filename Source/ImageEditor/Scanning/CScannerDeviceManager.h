// The one process-wide object through which the program talks to scanners:
// the device list, refreshed in the background, the device the user chose
// (remembered in the program options), the settings of the next scan, and
// the scan itself, run on a worker behind the modal progress dialog.
//
// Everything here is called on the user-interface thread. Without an
// implementation (after Shutdown) every operation answers its neutral value.
#pragma once

#include "CScannerDeviceManagerPimpl.h"
#include "GDI/CImage.h"
#include "ScannerTypes.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace jx {

class CScannerDeviceManager {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Options of the remembered device.
    static constexpr UINT kOptionDeviceId = 8344;
    static constexpr UINT kOptionDeviceName = 8389;
    static constexpr UINT kOptionDeviceDescription = 8390;
    // The wait of a refresh before the list is read, and the age after which
    // a list counts as stale.
    static constexpr std::chrono::milliseconds kRefreshDelay{500};
    static constexpr double kStaleSeconds = 120.0;

    // The manager of the process, made with the SANE implementation on first
    // use.
    static CScannerDeviceManager& Instance();

    // A manager over the implementation given (null: none), for tests and
    // for Instance.
    explicit CScannerDeviceManager(std::unique_ptr<CScannerDeviceManagerPimpl> pimpl);
    ~CScannerDeviceManager();
    CScannerDeviceManager(const CScannerDeviceManager&) = delete;
    CScannerDeviceManager& operator=(const CScannerDeviceManager&) = delete;

    CScannerSignals* GetSignals() const;

    // Starts a refresh: after the wait the list is read on the task's thread
    // and installed on the user-interface thread, which then hears
    // deviceListRefreshed. Refused while one is pending.
    void RefreshDeviceList();
    BOOL IsDeviceListStale() const;
    std::vector<TScannerDevice> GetDeviceList() const { return m_devices; }

    CString GetDeviceId() const;
    // Connects the device; emits deviceChanged when that succeeded.
    BOOL SelectDevice(const CString& id);
    static TScannerDevice LoadSelectedDevice();
    static void StoreSelectedDevice(const TScannerDevice& device);

    const TScanSettings& GetScanSettings() const { return m_settings; }
    void SetScanSettings(const TScanSettings& settings) { m_settings = settings; }
    void ApplyScanSettings();
    float GetResolution() const;

    BOOL HasDeviceManager() const;
    BOOL IsTransferReady() const;
    BOOL IsDeviceSelected() const;
    void ReleaseDevice();

    // One page from the connected device, or an empty image.
    CImage Scan();
    BOOL WasCancelled() const;

    // Waits for a pending refresh, then drops the implementation.
    void Shutdown();
    // Shutdown, then runs over the implementation made by `make`, which is
    // called only after the old one has ended (SANE is one per process):
    // tests start SANE again under a new configuration.
    void Restart(const std::function<std::unique_ptr<CScannerDeviceManagerPimpl>()>& make);

    // Tests put a clock of their own in.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    std::unique_ptr<CScannerDeviceManagerPimpl> m_pimpl;
    TScanSettings m_settings;
    BOOL m_cancelled = FALSE;
    std::chrono::steady_clock::time_point m_refreshStart{};
    std::future<void> m_refresh;
    // Set while a refresh's list has not yet been handed to this thread.
    bool m_refreshPending = false;
    std::vector<TScannerDevice> m_devices;
    // Lives as long as the manager; a posted refresh step checks it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    Clock m_clock = [] { return std::chrono::steady_clock::now(); };
};

} // namespace jx
