#include "CScannerDeviceManagerPimplSane.h"

#include "AppFolders.h"
#include "GDI/ImageBuffer.h"
#include "ImageFromQImage.h"
#include "SaneFrameImage.h"
#include "SaneOptions.h"
#include "base/Logging.h"

#include <sane/saneopts.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

namespace jx {

namespace {

// Every SANE call of the process runs under this lock.
std::recursive_mutex& SaneLock()
{
    static std::recursive_mutex lock;
    return lock;
}

CString SaneText(const char* text)
{
    return CString(QCoreApplication::translate("CScannerDeviceManagerPimplSane", text));
}

// Progress is reported when the percentage moves or after this long.
constexpr qint64 kSaneProgressPeriodMs = 100;
constexpr SANE_Int kSaneReadChunk = 32 * 1024;
// Backends that read in a thread cancel that thread asynchronously when a
// transfer ends early. A reader cancelled while it runs (inside malloc, say)
// can leave a C library lock held, and the process hangs later. So a
// transfer that ends early is read on to its end first, for at most this
// long, which lets the reader finish; a reader that is still running then
// gets the pause, to reach its blocking write.
constexpr qint64 kSaneDrainLimitMs = 3000;
constexpr std::chrono::milliseconds kSaneReaderSettle{50};

// Reads and drops what is left of the frame, so that the backend's reader
// thread ends on its own before sane_cancel; false when it may still run.
bool DrainSaneReader(SANE_Handle handle)
{
    std::vector<SANE_Byte> scratch(kSaneReadChunk);
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kSaneDrainLimitMs) {
        SANE_Int length = 0;
        SANE_Status status = SANE_STATUS_GOOD;
        {
            std::lock_guard lock(SaneLock());
            status = sane_read(handle, scratch.data(), kSaneReadChunk, &length);
        }
        if (status != SANE_STATUS_GOOD)
            return status == SANE_STATUS_EOF;
    }
    return false;
}
constexpr qint64 kSaneMaxFrameBytes = qint64{1} << 30;

// Inches into the option's unit: millimetres, or pixels at the resolution.
double SaneAreaValue(SANE_Handle handle, int index, double inches, double resolution)
{
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, index);
    return option != nullptr && option->unit == SANE_UNIT_PIXEL ? inches * resolution : inches * 25.4;
}

std::optional<double> SaneNearest(SANE_Handle handle, int index, double wanted)
{
    const SANE_Option_Descriptor* option = index > 0 ? sane_get_option_descriptor(handle, index) : nullptr;
    return option != nullptr ? NearestLegalValue(*option, wanted) : std::nullopt;
}

// The option of the first name that the device offers, or -1.
int FindSaneOptionOf(SANE_Handle handle, const char* name, const char* fallback)
{
    const int index = FindSaneOption(handle, name);
    return index > 0 ? index : FindSaneOption(handle, fallback);
}

void SetSaneNumberOption(SANE_Handle handle, const char* name, double value)
{
    const int index = FindSaneOption(handle, name);
    if (index > 0)
        SetSaneNumber(handle, index, value);
}

} // namespace

CScannerDeviceManagerPimplSane::CScannerDeviceManagerPimplSane()
{
    std::lock_guard lock(SaneLock());
    // Backends that read in a thread cancel it on sane_cancel, after closing
    // its pipe; the reader then formats the broken pipe through strerror.
    // Were libc's message catalogue first looked up there, the cancel could
    // land in that lookup while it holds libc's locale lock, and the next
    // locale change (at the latest at exit) would wait forever. Looked up
    // here first, the reader finds the answer cached.
    (void)strerror(EPIPE);
    SANE_Int version = 0;
    m_initialised = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

CScannerDeviceManagerPimplSane::~CScannerDeviceManagerPimplSane()
{
    ReleaseDevice();
    std::lock_guard lock(SaneLock());
    if (m_initialised)
        sane_exit();
}

std::vector<TScannerDevice> CScannerDeviceManagerPimplSane::EnumerateDevices()
{
    std::vector<TScannerDevice> devices;
    if (!m_initialised)
        return devices;
    std::lock_guard lock(SaneLock());
    const SANE_Device** list = nullptr;
    // Local devices only: no network discovery.
    if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || list == nullptr)
        return devices;
    for (const SANE_Device** entry = list; *entry != nullptr; ++entry) {
        const SANE_Device& device = **entry;
        const auto text = [](SANE_String_Const value) { return value != nullptr ? CString(value) : CString(); };
        CString name = text(device.vendor);
        const CString model = text(device.model);
        if (!name.IsEmpty() && !model.IsEmpty())
            name += " ";
        name += model;
        devices.push_back({text(device.name), name, text(device.type)});
    }
    return devices;
}

BOOL CScannerDeviceManagerPimplSane::ConnectDevice(const CString& id)
{
    // The device is opened by its id alone: listing the devices to look for
    // it first would probe every backend on the user-interface thread, for
    // seconds. Opened before the earlier one is let go, an id no device has
    // leaves that connection as it was; the same device is let go first, as
    // it may not be open twice.
    if (id.IsEmpty()) {
        emit m_signals->unready();
        emit m_signals->status(SaneText("Device not found"));
        return FALSE;
    }
    if (id == m_deviceId)
        ReleaseDevice();
    SANE_Handle handle = nullptr;
    SANE_Status opened = SANE_STATUS_INVAL;
    {
        std::lock_guard lock(SaneLock());
        if (m_initialised)
            opened = sane_open(static_cast<const char*>(id), &handle);
    }
    if (opened == SANE_STATUS_INVAL || !m_initialised) {
        emit m_signals->unready();
        emit m_signals->status(SaneText("Device not found"));
        return FALSE;
    }
    ReleaseDevice();
    if (opened != SANE_STATUS_GOOD || handle == nullptr) {
        emit m_signals->status(SaneText("Failed to connect to device"));
        emit m_signals->unready();
        return FALSE;
    }
    m_handle = handle;
    m_deviceId = id;
    emit m_signals->status(SaneText("Device is ready"));
    emit m_signals->ready();
    return TRUE;
}

void CScannerDeviceManagerPimplSane::ReleaseDevice()
{
    if (m_handle == nullptr)
        return;
    std::lock_guard lock(SaneLock());
    m_transferHandle = nullptr;
    sane_close(m_handle);
    m_handle = nullptr;
    m_deviceId.Empty();
}

void CScannerDeviceManagerPimplSane::PrepareTransfer()
{
    // One hand-over serves one scan.
    m_transferHandle = m_handle;
}

void CScannerDeviceManagerPimplSane::ApplySettings(const TScanSettings& settings)
{
    if (m_handle == nullptr)
        return;
    std::lock_guard lock(SaneLock());
    SANE_Handle handle = m_handle;
    // The mode first: a device may rebuild its other options for it.
    const int wantedMode = settings.colorMode == 1 || settings.colorMode == 2 ? settings.colorMode : 0;
    const int modeIndex = FindSaneOption(handle, SANE_NAME_SCAN_MODE);
    if (modeIndex > 0) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, modeIndex);
        if (option != nullptr && option->constraint_type == SANE_CONSTRAINT_STRING_LIST)
            if (const auto mode = NearestScanMode(option->constraint.string_list, wantedMode))
                SetSaneString(handle, modeIndex, *mode);
    }
    SetSaneNumberOption(handle, SANE_NAME_BIT_DEPTH, settings.bitDepth);

    // Separate horizontal and vertical resolutions where the device has
    // them, else its one resolution for both.
    const int xIndex = FindSaneOptionOf(handle, SANE_NAME_SCAN_X_RESOLUTION, SANE_NAME_SCAN_RESOLUTION);
    const int yIndex = FindSaneOptionOf(handle, SANE_NAME_SCAN_Y_RESOLUTION, SANE_NAME_SCAN_RESOLUTION);
    const std::optional<double> xResolution = SaneNearest(handle, xIndex, static_cast<int>(settings.xResolution));
    const std::optional<double> yResolution = SaneNearest(handle, yIndex, static_cast<int>(settings.yResolution));
    if (xResolution && yResolution) {
        SetSaneNumber(handle, xIndex, *xResolution);
        if (yIndex != xIndex)
            SetSaneNumber(handle, yIndex, *yResolution);
        if (*xResolution > 0)
            m_resolution = static_cast<float>(*xResolution);
        // The area as top-left and bottom-right corners.
        const int left = FindSaneOption(handle, SANE_NAME_SCAN_TL_X);
        const int top = FindSaneOption(handle, SANE_NAME_SCAN_TL_Y);
        const int right = FindSaneOption(handle, SANE_NAME_SCAN_BR_X);
        const int bottom = FindSaneOption(handle, SANE_NAME_SCAN_BR_Y);
        const auto x = SaneNearest(handle, left, SaneAreaValue(handle, left, settings.left, *xResolution));
        const auto y = SaneNearest(handle, top, SaneAreaValue(handle, top, settings.top, *yResolution));
        const auto r = SaneNearest(handle, right, SaneAreaValue(handle, right, settings.right, *xResolution));
        const auto b = SaneNearest(handle, bottom, SaneAreaValue(handle, bottom, settings.bottom, *yResolution));
        if (x && y && r && b) {
            SetSaneNumber(handle, left, *x);
            SetSaneNumber(handle, top, *y);
            SetSaneNumber(handle, right, *r);
            SetSaneNumber(handle, bottom, *b);
        } else {
            if (!x || !y)
                LOG(WARNING) << "XPOS or YPOS value is not legal.";
            if (!r || !b)
                LOG(WARNING) << "XEXTENT or YEXTENT value is not legal.";
        }
    } else {
        if (!xResolution)
            LOG(WARNING) << "X resolution not set to " << settings.xResolution;
        if (!yResolution)
            LOG(WARNING) << "Y resolution not set to " << settings.yResolution;
    }
    SetSaneNumberOption(handle, SANE_NAME_THRESHOLD, static_cast<int>(settings.threshold));
    SetSaneNumberOption(handle, SANE_NAME_BRIGHTNESS, static_cast<int>(settings.brightness));
    SetSaneNumberOption(handle, SANE_NAME_CONTRAST, static_cast<int>(settings.contrast));
}

CString CScannerDeviceManagerPimplSane::ScanImagePath() { return GetAppDataPath("ScanImage.tif"); }

ImageBuffer* CScannerDeviceManagerPimplSane::Scan()
{
    SANE_Handle handle = m_transferHandle.exchange(nullptr);
    if (handle == nullptr)
        return nullptr;
    m_cancelled = false;
    emit m_signals->status(SaneText("Scanning..."));

    std::vector<SaneFrame> frames;
    SANE_Status status = SANE_STATUS_GOOD;
    const char* failedCall = nullptr;
    qint64 bytesRead = 0;
    QElapsedTimer sinceReport;
    sinceReport.start();
    int reported = -1;
    for (int frameIndex = 0;; ++frameIndex) {
        SaneFrame frame;
        {
            std::lock_guard lock(SaneLock());
            status = sane_start(handle);
            if (status == SANE_STATUS_GOOD)
                status = sane_get_parameters(handle, &frame.parameters);
        }
        if (status != SANE_STATUS_GOOD) {
            failedCall = frameIndex == 0 ? "sane_start()" : "sane_start() of the next frame";
            break;
        }
        const SANE_Parameters& p = frame.parameters;
        const bool threePass = p.format == SANE_FRAME_RED || p.format == SANE_FRAME_GREEN || p.format == SANE_FRAME_BLUE;
        const int frameCount = threePass ? 3 : 1;
        // A hand scanner does not know its length: no percentage, but the
        // receivers still hear from the transfer so that Cancel reaches it.
        const qint64 expected = p.lines >= 0 ? static_cast<qint64>(p.lines) * p.bytes_per_line : -1;
        if (expected > 0 && expected <= kSaneMaxFrameBytes)
            frame.data.reserve(static_cast<qsizetype>(expected));
        std::vector<SANE_Byte> chunk(kSaneReadChunk);
        qint64 frameBytes = 0;
        for (;;) {
            SANE_Int length = 0;
            {
                std::lock_guard lock(SaneLock());
                status = sane_read(handle, chunk.data(), kSaneReadChunk, &length);
            }
            if (status != SANE_STATUS_GOOD)
                break;
            length = std::clamp<SANE_Int>(length, 0, kSaneReadChunk);
            frameBytes += length;
            bytesRead += length;
            // What lies beyond the announced size (or, from a hand scanner,
            // beyond any page) is read and dropped.
            const qint64 room = std::max<qint64>(0, 
                                             (expected >= 0 ? std::min(expected, kSaneMaxFrameBytes) : kSaneMaxFrameBytes) -
                                                 frame.data.size());
            frame.data.append(reinterpret_cast<const char*>(chunk.data()),
                              static_cast<qsizetype>(std::min<qint64>(room, length)));
            const double inFrame = expected > 0 ? std::min(1.0, static_cast<double>(frameBytes) / expected) : 0.0;
            const int percent = expected >= 0 ? static_cast<int>(100.0 * (frameIndex % frameCount + inFrame) / frameCount)
                                              : 0;
            if (percent != reported || sinceReport.elapsed() >= kSaneProgressPeriodMs) {
                reported = percent;
                sinceReport.restart();
                bool cancelled = m_cancelled;
                emit m_signals->progress(false, static_cast<float>(percent), cancelled);
                if (cancelled) {
                    m_cancelled = true;
                    status = SANE_STATUS_CANCELLED;
                    break;
                }
            }
        }
        if (status != SANE_STATUS_EOF) {
            failedCall = "sane_read()";
            break;
        }
        const bool last = p.last_frame != SANE_FALSE;
        frames.push_back(std::move(frame));
        // A device that never ends its frames is stopped after three.
        if (last || frames.size() >= 3)
            break;
    }
    std::optional<double> xDpi, yDpi;
    if (failedCall != nullptr && (status != SANE_STATUS_CANCELLED || !DrainSaneReader(handle)))
        std::this_thread::sleep_for(kSaneReaderSettle);
    {
        std::lock_guard lock(SaneLock());
        // Ends the scan (and a cancelled one) whatever its outcome.
        sane_cancel(handle);
        xDpi = GetSaneNumber(handle, SANE_NAME_SCAN_X_RESOLUTION);
        if (!xDpi)
            xDpi = GetSaneNumber(handle, SANE_NAME_SCAN_RESOLUTION);
        yDpi = GetSaneNumber(handle, SANE_NAME_SCAN_Y_RESOLUTION);
    }

    ImageBuffer* page = nullptr;
    if (failedCall != nullptr) {
        LOG(ERROR) << failedCall << " failed. [" << static_cast<int>(status) << "] - " << sane_strstatus(status);
        emit m_signals->status(m_cancelled || status == SANE_STATUS_CANCELLED ? SaneText("Scanning cancelled")
                                                                               : SaneText("Scanning failed"));
    } else {
        QImage image = SaneFramesToImage(frames, xDpi.value_or(0.0), yDpi.value_or(xDpi.value_or(0.0)));
        const QString path = ScanImagePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // A failed save is not reported: the page itself is what counts.
        if (!image.isNull())
            image.save(path);
        LOG(INFO) << "Scanning: " << bytesRead << " bytes read";
        LOG(INFO) << "Scanning: Image(" << image.width() << "x" << image.height() << ")";
        // The page library keeps 8-bit grey and 24-bit colour.
        if (image.format() == QImage::Format_Grayscale16)
            image.convertTo(QImage::Format_Grayscale8);
        else if (image.format() == QImage::Format_RGBX64)
            image.convertTo(QImage::Format_RGB888);
        if (!image.isNull())
            page = ImageFromQImage(image);
        emit m_signals->status(page != nullptr ? SaneText("Scanning completed") : SaneText("Scanning failed"));
    }
    bool unused = false;
    emit m_signals->progress(true, 100.0f, unused);
    return page;
}

} // namespace jx
