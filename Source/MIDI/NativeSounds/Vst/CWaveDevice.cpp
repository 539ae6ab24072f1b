/*
 * Plays sound through the Windows wave-out functions behind a small device object. Opening stores
 * a copy of the format and then obtains a handle, which the other calls pass on to the system;
 * closing drops the handle, the cached capabilities and the format together. Notifications come
 * back through a static callback that turns the instance value into an object and calls its
 * virtual handlers.
 */
#include "CWaveDevice.h"

namespace jx {

bool CWaveDevice::Open(const WAVEFORMATEX& format, UINT, LPWAVEOUTPROC, void*, DWORD)
{
    m_pFormat = std::make_unique<WAVEFORMATEX>(format);
    return true;
}

bool CWaveDevice::Close()
{
    m_pFormat.reset();
    return true;
}

COutWaveDevice::~COutWaveDevice()
{
    // A reset returns the queued buffers first, since waveOutClose refuses while some are still
    // playing. A derived class is already destroyed here, so its own handlers are no longer
    // reached by messages raised now.
    if (m_hWaveOut != nullptr) {
        waveOutReset(m_hWaveOut);
        waveOutClose(m_hWaveOut);
    }
}

UINT COutWaveDevice::GetDeviceCount() { return waveOutGetNumDevs(); }

bool COutWaveDevice::Open(const WAVEFORMATEX& format, UINT deviceId, LPWAVEOUTPROC callback, void* instance,
                          DWORD flags)
{
    CWaveDevice::Open(format, deviceId, callback, instance, flags);
    // The mask isolates the callback type in the flags. A window, thread, event or absent callback
    // therefore fails without the system being asked, and the format stored above is dropped
    // again.
    if ((flags & 0x70000) == CALLBACK_FUNCTION) {
        LPWAVEOUTPROC procedure = callback != nullptr ? callback : &WaveOutCallback;
        // With the class's own callback, an instance passed in must itself point to a
        // COutWaveDevice, because WaveOutCallback casts it back to that type.
        void* user = instance != nullptr ? instance : this;
        if (waveOutOpen(&m_hWaveOut, deviceId, &format, reinterpret_cast<DWORD_PTR>(procedure),
                        reinterpret_cast<DWORD_PTR>(user), flags) == MMSYSERR_NOERROR)
            return true;
        m_hWaveOut = nullptr;
    }
    Close();
    return false;
}

bool COutWaveDevice::Close()
{
    bool closed = true;
    if (m_hWaveOut != nullptr) {
        MMRESULT result = waveOutClose(m_hWaveOut);
        // Buffers still queued would be played from memory their owner
        // frees after closing: they are handed back first.
        if (result == WAVERR_STILLPLAYING) {
            waveOutReset(m_hWaveOut);
            result = waveOutClose(m_hWaveOut);
        }
        // The handle is forgotten even if closing failed, so a second Close does not try it again;
        // the failure shows only in the result.
        closed = result == MMSYSERR_NOERROR;
        m_hWaveOut = nullptr;
    }
    m_pCaps.reset();
    return CWaveDevice::Close() && closed;
}

bool COutWaveDevice::Reset() { return m_hWaveOut != nullptr && waveOutReset(m_hWaveOut) == MMSYSERR_NOERROR; }

int COutWaveDevice::GetDeviceId()
{
    UINT id = 0;
    // As an int, -1 would be WAVE_MAPPER, which is a valid device id, so errors need a different
    // value.
    return waveOutGetID(m_hWaveOut, &id) == MMSYSERR_NOERROR ? static_cast<int>(id) : -2;
}

const WAVEOUTCAPSA* COutWaveDevice::Capabilities()
{
    if (!m_pCaps && m_hWaveOut != nullptr) {
        auto caps = std::make_unique<WAVEOUTCAPSA>();
        // The system accepts an open handle in place of a device id here. A failed query caches
        // nothing, so the next call asks again.
        if (waveOutGetDevCapsA(reinterpret_cast<UINT_PTR>(m_hWaveOut), caps.get(), sizeof(WAVEOUTCAPSA)) ==
            MMSYSERR_NOERROR)
            m_pCaps = std::move(caps);
    }
    return m_pCaps.get();
}

WORD COutWaveDevice::GetManufacturerId() { return Capabilities() ? Capabilities()->wMid : 0; }
WORD COutWaveDevice::GetProductId() { return Capabilities() ? Capabilities()->wPid : 0; }
UINT COutWaveDevice::GetDriverVersion() { return Capabilities() ? Capabilities()->vDriverVersion : 0; }
const char* COutWaveDevice::GetProductName() { return Capabilities() ? Capabilities()->szPname : nullptr; }
DWORD COutWaveDevice::GetFormats() { return Capabilities() ? Capabilities()->dwFormats : 0; }
WORD COutWaveDevice::GetChannels() { return Capabilities() ? Capabilities()->wChannels : 0; }

MMRESULT COutWaveDevice::Message(UINT message, DWORD_PTR param1, DWORD_PTR param2)
{
    return waveOutMessage(m_hWaveOut, message, param1, param2);
}

bool COutWaveDevice::GetPosition(MMTIME& time)
{
    return waveOutGetPosition(m_hWaveOut, &time, sizeof time) == MMSYSERR_NOERROR;
}

bool COutWaveDevice::PrepareHeader(WAVEHDR* header)
{
    return waveOutPrepareHeader(m_hWaveOut, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

bool COutWaveDevice::UnprepareHeader(WAVEHDR* header)
{
    return waveOutUnprepareHeader(m_hWaveOut, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

bool COutWaveDevice::GetErrorText(MMRESULT error, char (&text)[256])
{
    return waveOutGetErrorTextA(error, text, sizeof text) == MMSYSERR_NOERROR;
}

bool COutWaveDevice::Write(WAVEHDR* header)
{
    return waveOutWrite(m_hWaveOut, header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

// Runs in the wave system's callback context when the class's own callback is used, so handlers
// should be short and avoid calling wave functions, which can deadlock there. For WOM_DONE the
// first parameter is the finished header.
void COutWaveDevice::OnWaveMessage(UINT message, DWORD_PTR param1, DWORD_PTR)
{
    if (message == WOM_OPEN)
        OnOpen();
    else if (message == WOM_CLOSE)
        OnClose();
    else if (message == WOM_DONE)
        OnDone(reinterpret_cast<WAVEHDR*>(param1));
}

void COutWaveDevice::WaveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
{
    reinterpret_cast<COutWaveDevice*>(instance)->OnWaveMessage(message, param1, param2);
}

} // namespace jx
