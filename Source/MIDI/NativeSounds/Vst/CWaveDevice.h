// Wave devices: the base keeps the sample format, the output device is a
// thin object over the wave-out functions.
#pragma once

#include "WinApi/WinApiWaveOut.h"

#include <memory>

namespace jx {

class CWaveDevice {
public:
    CWaveDevice() = default;
    virtual ~CWaveDevice() = default;
    CWaveDevice(const CWaveDevice&) = delete;
    CWaveDevice& operator=(const CWaveDevice&) = delete;

    virtual UINT GetDeviceCount() = 0;
    // Copies the format; true.
    virtual bool Open(const WAVEFORMATEX& format, UINT deviceId, LPWAVEOUTPROC callback, void* instance, DWORD flags);
    // Frees the format; true.
    virtual bool Close();

    const WAVEFORMATEX* GetFormat() const { return m_pFormat.get(); }

private:
    std::unique_ptr<WAVEFORMATEX> m_pFormat;
};

class COutWaveDevice : public CWaveDevice {
public:
    // Closes the device.
    ~COutWaveDevice() override;

    UINT GetDeviceCount() override;
    // Only function callbacks are taken: the given function (or the class's
    // own, which calls OnWaveMessage) with the given instance (or this).
    bool Open(const WAVEFORMATEX& format, UINT deviceId, LPWAVEOUTPROC callback, void* instance, DWORD flags) override;
    bool Close() override;
    virtual bool Reset();
    // -2 on error.
    virtual int GetDeviceId();
    virtual WORD GetManufacturerId();
    virtual WORD GetProductId();
    virtual UINT GetDriverVersion();
    // Null when the capabilities cannot be had.
    virtual const char* GetProductName();
    virtual DWORD GetFormats();
    virtual WORD GetChannels();
    virtual MMRESULT Message(UINT message, DWORD_PTR param1, DWORD_PTR param2);
    virtual bool GetPosition(MMTIME& time);
    virtual bool PrepareHeader(WAVEHDR* header);
    virtual bool UnprepareHeader(WAVEHDR* header);
    virtual bool GetErrorText(MMRESULT error, char (&text)[256]);
    // Routes open, close and done to their handlers.
    virtual void OnWaveMessage(UINT message, DWORD_PTR param1, DWORD_PTR param2);
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void OnDone(WAVEHDR*) {}

    bool Write(WAVEHDR* header);
    bool IsOpen() const { return m_hWaveOut != nullptr; }

private:
    static void WaveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                DWORD_PTR param2);
    // Fetched on first use, dropped on close.
    const WAVEOUTCAPSA* Capabilities();

    HWAVEOUT m_hWaveOut = nullptr;
    std::unique_ptr<WAVEOUTCAPSA> m_pCaps;
};

} // namespace jx
