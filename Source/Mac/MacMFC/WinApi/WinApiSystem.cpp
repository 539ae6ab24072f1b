/*
 * Provides system services on top of the C++ library, Qt and the program's own screen and string
 * classes. The two millisecond clocks read the same steady clock but count from different starting
 * points, so their values must not be mixed. Text results go out through CopyWithZero, after the
 * buffer and its size are checked.
 */
#include "WinApi/WinApiSystem.h"

#include "WinApi/BufferCopy.h"

#include "CString.h"
#include "ScreenArea.h"
#include "WinApi/NotImplemented.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <thread>

namespace jx {

namespace {

using Clock = std::chrono::steady_clock;

DWORD MillisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    // Whole milliseconds, cut rather than rounded: 1.9 ms counts as 1. A negative span gives 0,
    // since the cast would turn it into a huge unsigned value.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
    return elapsed > 0 ? static_cast<DWORD>(elapsed) : 0;
}

std::string ExecutablePath()
{
    // Qt can name the executable only once the application object exists; before that, Linux is
    // asked directly and other systems get an empty path.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath().toStdString();
#ifdef __linux__
    std::error_code error;
    // With the error code passed in, an unreadable link is reported there instead of thrown.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return path.string();
#endif
    return std::string();
}

} // namespace

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT flags)
{
    if (action != SPI_GETWORKAREA || data == nullptr || flags != 0)
        return FALSE;
    *static_cast<RECT*>(data) = GetPrimaryScreenWorkArea();
    return TRUE;
}

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
        return 0xFFFFFF;
    case COLOR_APPWORKSPACE:
        return 0xEBEBEB;
    case COLOR_HIGHLIGHT:
        return 0x96C6FB;
    case COLOR_BTNFACE:
        return 0xEFEFEF;
    case COLOR_BTNSHADOW:
        return 0xDCDCDC;
    case COLOR_GRAYTEXT:
        return 0xC0C0C0;
    case COLOR_BTNTEXT:
        return 0x00FF7F;
    case COLOR_3DLIGHT:
        return 0xE1E1E1;
    default:
        return 0;
    }
}

DWORD GetTickCount()
{
    // The first caller's reading becomes the base, so the first call answers
    // 0; a thread that read the clock just before the base was set gets 0 too.
    const Clock::time_point now = Clock::now();
    static const Clock::time_point base = now;
    return MillisecondsBetween(base, now);
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, so 100000 * 100000 / 50000 gives 200000 although the
    // product exceeds an int. 5 * 1 / 2 is 2.5 and becomes 3; -5 * 1 / 2 becomes -3.
    const double quotient = std::round(static_cast<double>(static_cast<std::int64_t>(a) * b) / c);
    // Must come before the cast: converting an out-of-range double to int is undefined.
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(quotient);
}

int LoadStringA(HINSTANCE, UINT id, LPSTR buffer, int size)
{
    CString text;
    // The size is signed here, so zero and negative values are refused before the cast to DWORD.
    if (buffer == nullptr || size <= 0 || !text.LoadString(id))
        return 0;
    return static_cast<int>(CopyWithZero(std::string_view(text, text.GetLength()), buffer, static_cast<DWORD>(size)));
}

DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    return CopyWithZero(ExecutablePath(), buffer, size);
}

DWORD timeGetTime()
{
    // Counts from the steady clock's own epoch and keeps the low bits, so only differences between
    // two readings mean anything.
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size)
{
    NOT_IMPLEMENTED_WARN_LABEL("Audio Time");
    if (caps == nullptr || size < sizeof(TIMECAPS))
        return MMSYSERR_INVALPARAM;
    caps->wPeriodMin = 10;
    // Leaves the upper bound open for the period check in timeBeginPeriod and timeEndPeriod.
    caps->wPeriodMax = 0xFFFFFFFF;
    return MMSYSERR_NOERROR;
}

} // namespace jx
