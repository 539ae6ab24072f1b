// The Win32 wave-out functions: PCM buffers written to an output device and
// handed back, one by one, once played. The samples go to a backend, by
// default RtAudio (JX_AUDIO_API picks "jack", "alsa" or "pulse"; otherwise
// RtAudio's first interface with a device); tests install one that plays
// on a clock of their own. Played buffers are reported from a thread of the
// device's own, never from the backend's audio callback, so the callback may
// make wave-out calls.
#pragma once

#include "WinApi/MultimediaTypes.h"

#include <cstddef>
#include <memory>
#include <string>

namespace jx {

using HWAVEOUT = void*;
using LPHWAVEOUT = HWAVEOUT*;

inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

inline constexpr UINT WAVE_MAPPER = static_cast<UINT>(-1);
inline constexpr WORD WAVE_FORMAT_PCM = 1;

// Messages to the callback: opened, closed, a buffer played (param 1 is the
// header).
inline constexpr UINT WOM_OPEN = 0x3BB;
inline constexpr UINT WOM_CLOSE = 0x3BC;
inline constexpr UINT WOM_DONE = 0x3BD;

// Header flags.
inline constexpr DWORD WHDR_DONE = 0x01;
inline constexpr DWORD WHDR_PREPARED = 0x02;
inline constexpr DWORD WHDR_INQUEUE = 0x10;

struct tagWAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
using WAVEFORMATEX = tagWAVEFORMATEX;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

struct tagWAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    tagWAVEHDR* lpNext;
    DWORD_PTR reserved;
};
using WAVEHDR = tagWAVEHDR;
using LPWAVEHDR = WAVEHDR*;

struct tagWAVEOUTCAPSA {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    char szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};
using WAVEOUTCAPSA = tagWAVEOUTCAPSA;
using LPWAVEOUTCAPSA = WAVEOUTCAPSA*;

// A playing position; only bytes, samples and milliseconds are kept.
inline constexpr UINT TIME_MS = 0x1;
inline constexpr UINT TIME_SAMPLES = 0x2;
inline constexpr UINT TIME_BYTES = 0x4;
struct tagMMTIME {
    UINT wType;
    union {
        DWORD ms;
        DWORD sample;
        DWORD cb;
        DWORD ticks;
        BYTE smpte[8];
    } u;
};
using MMTIME = tagMMTIME;
using LPMMTIME = MMTIME*;

// (device, message, callback instance, param 1, param 2).
using LPWAVEOUTPROC = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

UINT waveOutGetNumDevs();
// Only 16-bit PCM and function callbacks (or none) are offered.
MMRESULT waveOutOpen(LPHWAVEOUT device, UINT deviceId, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveOutClose(HWAVEOUT device);
// Stops and hands every queued buffer back as played.
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutGetID(HWAVEOUT device, UINT* deviceId);
// Of a device number, or of an open handle passed as one.
MMRESULT waveOutGetDevCapsA(UINT_PTR device, LPWAVEOUTCAPSA caps, UINT size);
MMRESULT waveOutMessage(HWAVEOUT device, UINT message, DWORD_PTR param1, DWORD_PTR param2);
MMRESULT waveOutGetPosition(HWAVEOUT device, LPMMTIME time, UINT size);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size);
MMRESULT waveOutGetErrorTextA(MMRESULT error, LPSTR text, UINT size);

// What a backend plays: the device's queued samples.
class IWaveOutSource {
public:
    // Fills exactly `bytes` bytes (whole frames of the opened format) with
    // the next queued samples, silence where none are queued.
    virtual void Pull(unsigned char* out, std::size_t bytes) = 0;

protected:
    ~IWaveOutSource() = default;
};

// One playing stream of a backend; destroying it stops it, and after the
// destructor returns the source is never pulled again.
class IWaveOutStream {
public:
    virtual ~IWaveOutStream() = default;
};

class IWaveOutBackend {
public:
    virtual ~IWaveOutBackend() = default;
    virtual UINT DeviceCount() = 0;
    // The device's name; "" for no such device. WAVE_MAPPER is the default.
    virtual std::string DeviceName(UINT deviceId) = 0;
    // Starts pulling the format's frames from the source; null when the
    // device cannot play it.
    virtual std::unique_ptr<IWaveOutStream> Open(UINT deviceId, const WAVEFORMATEX& format,
                                                 IWaveOutSource* source) = 0;
};

// The installed backend: RtAudio's unless a test installed another, which
// must outlive the devices opened on it. Install null to return to RtAudio.
IWaveOutBackend& WaveOutBackend();
void InstallWaveOutBackend(IWaveOutBackend* backend);
// The RtAudio backend, made on first use.
IWaveOutBackend& RtAudioWaveOutBackend();

} // namespace jx
