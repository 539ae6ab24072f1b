#include "AppFolders.h"
#include "CScannerDeviceManager.h"
#include "CScannerDeviceManagerPimplSane.h"
#include "GDI/ImageBuffer.h"
#include "PdfConverterTestSupport.h"
#include "SaneOptions.h"
#include "SaneTestBackend.h"
#include "ScanLogCapture.h"
#include "Threads/CMacProgressThread.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>

#include <sane/saneopts.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <thread>

namespace {

// The thread that last listed SANE's devices, and how often any did.
std::atomic<std::thread::id> g_saneListingThread{};
std::atomic<int> g_saneListings{0};

} // namespace

// Every listing of SANE's devices in this test program passes here on its
// way to the library, so that a test can see which thread listed them.
extern "C" SANE_Status sane_get_devices(const SANE_Device*** list, SANE_Bool localOnly)
{
    using Listing = SANE_Status (*)(const SANE_Device***, SANE_Bool);
    static const auto library = reinterpret_cast<Listing>(dlsym(RTLD_NEXT, "sane_get_devices"));
    g_saneListingThread.store(std::this_thread::get_id());
    ++g_saneListings;
    return library != nullptr ? library(list, localOnly) : SANE_STATUS_INVAL;
}

namespace jx::test {
namespace {

// The whole bed of the test backend (200 mm square) at 100 dpi.
constexpr int kSaneBedPixels = 787;

// The scanner layer over the test backend, with every event it sends, in
// order, as text.
class SaneScanner : public ::testing::Test {
protected:
    // Starts SANE over a test backend with these settings.
    void Start(const std::string& settings = "")
    {
        m_manager.reset();
        m_backend = std::make_unique<SaneTestBackend>(settings);
        auto pimpl = std::make_unique<CScannerDeviceManagerPimplSane>();
        m_devices = pimpl->EnumerateDevices();
        m_manager = std::make_unique<CScannerDeviceManager>(std::move(pimpl));
        if (m_devices.empty())
            GTEST_SKIP() << "SANE's test backend (libsane1) is not installed";
        CScannerSignals* scanner = m_manager->GetSignals();
        QObject::connect(scanner, &CScannerSignals::status,
                         [this](const CString& text) { events.push_back("status " + std::string(text)); });
        QObject::connect(scanner, &CScannerSignals::ready, [this] { events.push_back("ready"); });
        QObject::connect(scanner, &CScannerSignals::unready, [this] { events.push_back("unready"); });
        QObject::connect(scanner, &CScannerSignals::progress, [this](bool done, float percent, bool&) {
            if (done)
                events.push_back("done " + std::to_string(static_cast<int>(percent)));
        });
    }
    void TearDown() override
    {
        // SANE ends with the layer, before its configuration goes.
        m_manager.reset();
        m_backend.reset();
    }

    // One scan of the whole bed from test:0, without the progress dialog
    // unless asked for.
    // The frame from the bed's corner to `extent` inches across and down
    // (all of the bed unless given) at 100 dpi.
    CImage Scan(int colorMode, int depth, bool dialog = false, double extent = 32767.0)
    {
        EXPECT_TRUE(m_manager->SelectDevice("test:0"));
        TScanSettings settings;
        settings.colorMode = colorMode;
        settings.bitDepth = depth;
        settings.xResolution = settings.yResolution = 100.0f;
        settings.right = settings.bottom = extent;
        m_manager->SetScanSettings(settings);
        m_manager->ApplyScanSettings();
        events.clear();
        const bool inline_ = g_bProgressInline;
        g_bProgressInline = !dialog;
        CImage page = m_manager->Scan();
        g_bProgressInline = inline_;
        return page;
    }

    std::vector<std::string> events;
    std::unique_ptr<SaneTestBackend> m_backend;
    std::unique_ptr<CScannerDeviceManager> m_manager;
    std::vector<TScannerDevice> m_devices;
};

// The grey value of a page of the library, whose rows run bottom up.
int SaneGrey(const ImageBuffer* page, int x, int y)
{
    return ImageGetBits(page)[static_cast<std::ptrdiff_t>(ImageGetHeight(page) - 1 - y) * ImageGetStride(page) + x];
}

TEST_F(SaneScanner, ListsBothTestDevicesAndAWrongIdKeepsTheConnection)
{
    Start();
    if (IsSkipped())
        return;
    ASSERT_EQ(m_devices.size(), 2u);
    EXPECT_EQ(m_devices[0].id, "test:0");
    EXPECT_EQ(m_devices[1].id, "test:1");
    EXPECT_EQ(m_devices[0].name, "Noname frontend-tester");
    EXPECT_EQ(m_devices[0].description, "virtual device");
    EXPECT_TRUE(m_manager->HasDeviceManager());

    EXPECT_TRUE(m_manager->SelectDevice("test:0"));
    EXPECT_TRUE(m_manager->SelectDevice("test:1"));
    EXPECT_FALSE(m_manager->SelectDevice("test:7"));
    EXPECT_EQ(events, (std::vector<std::string>{"status Device is ready", "ready", "status Device is ready", "ready",
                                                "unready", "status Device not found"}));
    EXPECT_EQ(m_manager->GetDeviceId(), "test:1");
    EXPECT_TRUE(m_manager->IsTransferReady());
}

// Listing every backend's devices takes seconds on a real system: choosing a
// device must not list them on the user-interface thread.
TEST_F(SaneScanner, ConnectingADeviceListsNoDevices)
{
    Start();
    if (IsSkipped())
        return;
    const int listed = g_saneListings.load();
    EXPECT_TRUE(m_manager->SelectDevice("test:0"));
    EXPECT_FALSE(m_manager->SelectDevice("test:7"));
    EXPECT_FALSE(m_manager->SelectDevice(""));
    EXPECT_TRUE(m_manager->SelectDevice("test:0")) << "the device that is open opens again";
    EXPECT_EQ(g_saneListings.load(), listed);
    EXPECT_EQ(m_manager->GetDeviceId(), "test:0");

    // The list is made on the refresh's own thread.
    m_manager->RefreshDeviceList();
    QElapsedTimer clock;
    clock.start();
    while (m_manager->GetDeviceList().empty() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(m_manager->GetDeviceList().size(), 2u);
    EXPECT_NE(g_saneListingThread.load(), std::this_thread::get_id());
}

// An area in millimetres keeps its fractions: 2.005 inches at 100 dpi are
// 200 pixels, not the 196 of a whole 50 mm.
TEST_F(SaneScanner, AnAreaInMillimetresKeepsItsFractions)
{
    Start();
    if (IsSkipped())
        return;
    CImage page = Scan(1, 8, false, 2.005);
    ASSERT_NE(page.GetImage(), nullptr);
    EXPECT_EQ(page.GetWidth(), 200);
    EXPECT_EQ(page.GetHeight(), 200);
}

TEST_F(SaneScanner, GreyGridAtOneHundredDpiGivesThePageAndRewritesTheCopy)
{
    Start();
    if (IsSkipped())
        return;
    const QString copy = GetAppDataPath("ScanImage.tif");
    QDir().mkpath(QFileInfo(copy).absolutePath());
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("an earlier page");
    old.close();

    ScanLogCapture capture;
    CImage page = Scan(1, 8);
    const std::string log = capture.Text();
    EXPECT_EQ(m_manager->GetResolution(), 100.0f);
    ASSERT_NE(page.GetImage(), nullptr);
    const ImageBuffer* image = page.GetImage();
    // The largest area the device allows: its whole bed.
    EXPECT_EQ(ImageGetWidth(image), kSaneBedPixels);
    EXPECT_EQ(ImageGetHeight(image), kSaneBedPixels);
    EXPECT_NE(log.find("Scanning: Image(787x787)"), std::string::npos) << log;
    EXPECT_EQ(ImageGetBitCount(image), 8);
    // The grid's squares alternate from a white one in the top left corner.
    EXPECT_EQ(SaneGrey(image, 2, 2), 255);
    EXPECT_EQ(SaneGrey(image, 60, 2), 0);
    EXPECT_EQ(SaneGrey(image, 2, 60), 0);
    EXPECT_EQ(SaneGrey(image, 60, 60), 255);
    EXPECT_EQ(events.front(), "status Scanning...");
    EXPECT_EQ(events, (std::vector<std::string>{"status Scanning...", "status Scanning completed", "done 100"}));

    const QImage saved(copy);
    EXPECT_EQ(saved.size(), QSize(kSaneBedPixels, kSaneBedPixels));
    EXPECT_EQ(qGray(saved.pixel(60, 2)), 0);
    EXPECT_EQ(saved.dotsPerMeterX(), qRound(100 / 0.0254));
}

TEST_F(SaneScanner, OneBitSolidBlackGivesAnAllBlackPage)
{
    Start("test-picture \"Solid black\"");
    if (IsSkipped())
        return;
    CImage page = Scan(0, 1);
    ASSERT_NE(page.GetImage(), nullptr);
    EXPECT_EQ(ImageGetBitCount(page.GetImage()), 1);
    int white = 0;
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            white += page.GetPixel(x, y) == 0 ? 1 : 0;
    EXPECT_EQ(white, 0);
    EXPECT_EQ(page.GetWidth(), kSaneBedPixels);
}

TEST_F(SaneScanner, AFailedReadGivesNoPageAndSaysSo)
{
    Start("read-status-code \"SANE_STATUS_IO_ERROR\"");
    if (IsSkipped())
        return;
    ScanLogCapture capture;
    // A frame that fits the backend's pipe, as in the cancel test below: the
    // failed read ends the scan while the reader may still be running.
    CImage page = Scan(1, 8, false, 0.8);
    const std::string log = capture.Text();
    EXPECT_EQ(page.GetImage(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"status Scanning...", "status Scanning failed", "done 100"}));
    EXPECT_NE(log.find("sane_read() failed. ["), std::string::npos) << log;
    EXPECT_FALSE(m_manager->WasCancelled());
}

TEST_F(SaneScanner, CancelInTheProgressDialogCancelsTheTransfer)
{
    // Reads of 1000 bytes, each a fifth of a second: the scan would take
    // seconds. The frame fits the backend's pipe, so its reader thread has
    // ended when the transfer is cancelled: the backend cancels a running
    // reader asynchronously, and one cancelled inside the C library can
    // leave a library lock held that hangs the process later.
    Start("read-limit true\nread-limit-size 1000\nread-delay true\nread-delay-duration 200000");
    if (IsSkipped())
        return;
    WhenShown cancel("CProgressDlg", [](QDialog* dialog) {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    QElapsedTimer clock;
    clock.start();
    CImage page = Scan(1, 8, true, 0.8);
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(page.GetImage(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"status Scanning...", "status Scanning cancelled", "done 100"}));
    EXPECT_TRUE(m_manager->WasCancelled());
}

// What the backend announces for the whole bed at 100 dpi once a scan has
// started, asked of its second device directly: pixels per line and lines
// (-1 for a hand scanner).
std::pair<int, int> SaneAnnouncedSize()
{
    SANE_Handle handle = nullptr;
    if (sane_open("test:1", &handle) != SANE_STATUS_GOOD)
        return {0, 0};
    SetSaneNumber(handle, FindSaneOption(handle, SANE_NAME_SCAN_RESOLUTION), 100);
    SetSaneNumber(handle, FindSaneOption(handle, SANE_NAME_SCAN_BR_X), 200);
    SetSaneNumber(handle, FindSaneOption(handle, SANE_NAME_SCAN_BR_Y), 200);
    SANE_Parameters parameters{};
    if (sane_start(handle) == SANE_STATUS_GOOD && sane_get_parameters(handle, &parameters) == SANE_STATUS_GOOD) {
        // Read to the frame's end: the backend's reader would otherwise keep
        // the cancel waiting.
        std::vector<SANE_Byte> buffer(65536);
        SANE_Int length = 0;
        while (sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length) == SANE_STATUS_GOOD) {
        }
    }
    sane_cancel(handle);
    sane_close(handle);
    return {parameters.pixels_per_line, parameters.lines};
}

TEST_F(SaneScanner, HandScannersThreePassScannersAndInexactDevicesGiveWholePages)
{
    struct Case {
        const char* settings;
        int colorMode;
        int bits;   // of the page
    };
    const Case cases[] = {
        {"hand-scanner true", 1, 8},
        {"three-pass true\nmode Color", 2, 24},
        // Parameters that are only estimates before the scan starts, and
        // lines that carry seven pixels fewer than their length holds.
        {"fuzzy-parameters true\nppl-loss 7", 1, 8},
    };
    for (const Case& c : cases) {
        Start(c.settings);
        if (IsSkipped())
            return;
        ScanLogCapture capture;
        CImage page = Scan(c.colorMode, 8);
        const std::string log = capture.Text();
        ASSERT_NE(page.GetImage(), nullptr) << c.settings << log;
        EXPECT_EQ(ImageGetBitCount(page.GetImage()), c.bits) << c.settings;
        const auto [width, lines] = SaneAnnouncedSize();
        EXPECT_EQ(page.GetWidth(), width) << c.settings;
        if (lines >= 0)
            EXPECT_EQ(page.GetHeight(), lines) << c.settings;
        else
            EXPECT_GT(page.GetHeight(), 0) << c.settings;
        const std::string reported =
            "Image(" + std::to_string(page.GetWidth()) + "x" + std::to_string(page.GetHeight()) + ")";
        EXPECT_NE(log.find(reported), std::string::npos) << c.settings << log;
        EXPECT_EQ(events.back(), "done 100") << c.settings;
    }
}

} // namespace
} // namespace jx::test
