#include "CScannerDeviceManager.h"

#include "CScannerDeviceManagerPimplSane.h"
#include "JXQtTaskEvent.h"
#include "Options/IPropertiesOwner.h"
#include "Threads/CMacProgressThread.h"
#include "base/Logging.h"

#include <thread>
#include <utility>

namespace jx {

CScannerDeviceManager& CScannerDeviceManager::Instance()
{
    // Destroyed at process exit; by then Shutdown has dropped the device layer.
    static CScannerDeviceManager manager(std::make_unique<CScannerDeviceManagerPimplSane>());
    return manager;
}

CScannerDeviceManager::CScannerDeviceManager(std::unique_ptr<CScannerDeviceManagerPimpl> pimpl)
    : m_pimpl(std::move(pimpl))
{
}

CScannerDeviceManager::~CScannerDeviceManager() { Shutdown(); }

CScannerSignals* CScannerDeviceManager::GetSignals() const
{
    return m_pimpl != nullptr ? m_pimpl->GetSignals() : nullptr;
}

void CScannerDeviceManager::RefreshDeviceList()
{
    if (m_pimpl == nullptr)
        return;
    // A refresh is over once its list has reached this thread: the task's
    // thread may still be winding down after posting it.
    if (m_refreshPending) {
        LOG(INFO) << "Refreshing device list still in progress";
        return;
    }
    m_refreshStart = m_clock();
    m_refreshPending = true;
    // Reading a full backend list takes seconds, so it happens on the task's
    // thread; only the finished list is handed to the user-interface thread,
    // which alone touches the manager's list. The token tells the posted step
    // whether this manager still exists.
    const std::weak_ptr<int> alive = m_alive;
    CScannerDeviceManagerPimpl* pimpl = m_pimpl.get();
    const auto wake = std::chrono::steady_clock::now() + kRefreshDelay;
    m_refresh = std::async(std::launch::async, [this, alive, pimpl, wake] {
        std::this_thread::sleep_until(wake);
        std::vector<TScannerDevice> devices = pimpl->EnumerateDevices();
        PostTask([this, alive, devices = std::move(devices)]() mutable {
            // A step that arrives after Shutdown has no one to tell.
            if (alive.expired() || m_pimpl == nullptr)
                return;
            m_refreshPending = false;
            m_devices = std::move(devices);
            emit m_pimpl->GetSignals()->deviceListRefreshed();
        });
    });
}

BOOL CScannerDeviceManager::IsDeviceListStale() const
{
    if (m_devices.empty())
        return TRUE;
    const std::chrono::duration<double> elapsed = m_clock() - m_refreshStart;
    return elapsed.count() > kStaleSeconds ? TRUE : FALSE;
}

CString CScannerDeviceManager::GetDeviceId() const
{
    return m_pimpl != nullptr ? m_pimpl->GetDeviceId() : CString();
}

BOOL CScannerDeviceManager::SelectDevice(const CString& id)
{
    if (m_pimpl == nullptr)
        return FALSE;
    const BOOL connected = m_pimpl->ConnectDevice(id);
    if (connected)
        emit m_pimpl->GetSignals()->deviceChanged(id);
    return connected;
}

TScannerDevice CScannerDeviceManager::LoadSelectedDevice()
{
    TScannerDevice device;
    if (IPropertiesOwner* options = *GetSettingsApp()) {
        device.id = options->GetString(kOptionDeviceId);
        device.name = options->GetString(kOptionDeviceName);
        device.description = options->GetString(kOptionDeviceDescription);
    }
    return device;
}

void CScannerDeviceManager::StoreSelectedDevice(const TScannerDevice& device)
{
    if (IPropertiesOwner* options = *GetSettingsApp()) {
        options->SetString(kOptionDeviceId, device.id);
        options->SetString(kOptionDeviceName, device.name);
        options->SetString(kOptionDeviceDescription, device.description);
    }
}

void CScannerDeviceManager::ApplyScanSettings()
{
    if (m_pimpl != nullptr)
        m_pimpl->ApplySettings(m_settings);
}

float CScannerDeviceManager::GetResolution() const
{
    return m_pimpl != nullptr ? m_pimpl->GetResolution() : 100.0f;
}

BOOL CScannerDeviceManager::HasDeviceManager() const
{
    return m_pimpl != nullptr && m_pimpl->HasDeviceManager() ? TRUE : FALSE;
}

BOOL CScannerDeviceManager::IsTransferReady() const
{
    return m_pimpl != nullptr && m_pimpl->IsTransferReady() ? TRUE : FALSE;
}

BOOL CScannerDeviceManager::IsDeviceSelected() const
{
    return m_pimpl != nullptr && m_pimpl->IsDeviceSelected() ? TRUE : FALSE;
}

void CScannerDeviceManager::ReleaseDevice()
{
    if (m_pimpl != nullptr)
        m_pimpl->ReleaseDevice();
}

CImage CScannerDeviceManager::Scan()
{
    if (m_pimpl == nullptr)
        return CImage();
    CScannerDeviceManagerPimpl* pimpl = m_pimpl.get();
    ImageBuffer* page = nullptr;
    CMacProgressThread runner(
        [pimpl, &page](CProgressInterface* progress) {
            progress->BeginRange(100);
            page = pimpl->Scan();
            progress->EndRange();
            return page != nullptr;
        },
        1);
    // Runs on the worker, in the thread that reports the progress: the
    // position is the percentage within the range of 100, and the user's
    // Cancel goes back to the device layer.
    const QMetaObject::Connection reaction = QObject::connect(
        pimpl->GetSignals(), &CScannerSignals::progress, pimpl->GetSignals(),
        [&runner](bool, float percent, bool& cancelled) {
            runner.SetStep(static_cast<int>(percent));
            cancelled = runner.IsCancelled() != FALSE;
        },
        Qt::DirectConnection);
    pimpl->PrepareTransfer();
    runner.Execute();
    m_cancelled = runner.IsCancelled();
    QObject::disconnect(reaction);
    return CImage(page);
}

BOOL CScannerDeviceManager::WasCancelled() const
{
    if (m_pimpl == nullptr)
        return FALSE;
    return m_cancelled || m_pimpl->IsCancelled() ? TRUE : FALSE;
}

void CScannerDeviceManager::Shutdown()
{
    if (m_refresh.valid())
        m_refresh.wait();
    m_pimpl.reset();
}

void CScannerDeviceManager::Restart(const std::function<std::unique_ptr<CScannerDeviceManagerPimpl>()>& make)
{
    Shutdown();
    m_devices.clear();
    m_refreshPending = false;
    m_cancelled = FALSE;
    m_pimpl = make();
}

} // namespace jx
