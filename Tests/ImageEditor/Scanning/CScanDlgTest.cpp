// The Scan dialog over a scanner layer that hands out drawn pages of
// printed music: grey pages whose staves are a known number of pixels, or
// a known fraction of an inch, apart.
#include "CScanDlg.h"
#include "CScannerDeviceManager.h"
#include "Controls/ControlStyles.h"
#include "DialogDriver.h"
#include "FakeScannerPimpl.h"
#include "GDI/ImageBuffer.h"
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"
#include "ScanNextPageAnswerer.h"
#include "Threads/CMacProgressThread.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// A scanner whose pages are 4 by 5 inches of staves at the resolution asked
// for. The music's staff space is `staffInches`, or `staffPixels` at any
// resolution when that is set.
class StaffPageScanner : public FakeScannerPimpl {
public:
    StaffPageScanner() : FakeScannerPimpl({{"fake:0", "Staff Page Scanner", "drawn pages"}}) {}

    // Readiness is signalled from inside the call, with no delay, so whoever listens must have
    // connected to the signals before asking for the device.
    BOOL ConnectDevice(const CString& id) override
    {
        FakeScannerPimpl::ConnectDevice(id);
        emit m_signals->status("Device is ready");
        emit m_signals->ready();
        return TRUE;
    }
    // Every request is kept for the tests to inspect, and its resolution decides the size of the
    // pages drawn from then on.
    void ApplySettings(const TScanSettings& settings) override
    {
        applied.push_back(settings);
        m_resolution = settings.xResolution;
    }
    ImageBuffer* Scan() override
    {
        // Counted before the failure check, so failed attempts show up in the number as well.
        ++scans;
        if (fail)
            return nullptr;
        // At 100 dpi the page is 400 by 500 pixels, at 300 dpi 1200 by 1500.
        const int dpi = static_cast<int>(m_resolution);
        const int width = 4 * dpi;
        const int height = 5 * dpi;
        ImageBuffer* page = ImageAlloc();
        ImageCreate(page, height, width, kImageGrey);
        std::memset(ImageGetBits(page), 255, static_cast<std::size_t>(ImageGetStride(page)) * height);
        ImageSetXDpi(page, dpi);
        ImageSetYDpi(page, dpi);
        // By default this is 23 pixels at 300 dpi but about 7.7 at 100 dpi. A set staffPixels
        // overrides that and makes the music look the same at any resolution, so scanning again
        // does not change what is measured.
        const double spacing = staffPixels > 0 ? staffPixels : staffInches * dpi;
        // The minimum matters below 150 dpi, where the division gives 0 and the staves would
        // vanish. At 300 dpi a line is 2 rows thick.
        const int thickness = std::max(1, dpi / 150);
        // Staves start an eighth down the page and repeat every 9 spaces. The last line lies 4
        // spaces below the top; the fifth space in the condition leaves room for rounding and
        // thickness, since the memset below does not check the page's bounds.
        for (double top = height / 8.0; top + 5 * spacing < height; top += 9 * spacing)
            for (int line = 0; line < 5; ++line) {
                const int y = static_cast<int>(std::lround(top + line * spacing));
                for (int t = 0; t < thickness; ++t)
                    std::memset(ImageGetRow(page, y + t) + width / 16, 0, static_cast<std::size_t>(width - width / 8));
            }
        return page;
    }

    double staffInches = 23.0 / 300.0;
    double staffPixels = 0;
    bool fail = false;
    int scans = 0;
    std::vector<TScanSettings> applied;
};

// Runs each test against its own option set and its own scanner manager, swapped in for the
// program's global settings and put back afterwards.
class ScanDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GetSettingsApp gives the address of the global pointer, so the old owner is kept before
        // the pointer is turned to the fixture's options.
        m_saved = *GetSettingsApp();
        *GetSettingsApp() = &m_options;
        m_options.CreateMainSet(false);
        for (UINT id : {CScannerDeviceManager::kOptionDeviceId, CScannerDeviceManager::kOptionDeviceName,
                        CScannerDeviceManager::kOptionDeviceDescription})
            m_options.AddString(id, false, "", false);
        // The starting flags. Tests change single bits of them through SetFlags before they build
        // a dialog, and the failed-page test checks that a cancelled dialog leaves the rest as it
        // was.
        m_options.AddDWord(CScanDlg::kOptionFlags, false, 0x196);
        m_options.AddInt(CScanDlg::kOptionResolution, false, 300);
        m_options.AddInt(CScanDlg::kOptionBrightness, false, -25);
        m_options.AddInt(CScanDlg::kOptionDepth, false, 8);
        // The same device that StaffPageScanner lists, stored once the options that hold it exist.
        CScannerDeviceManager::StoreSelectedDevice({"fake:0", "Staff Page Scanner", "drawn pages"});
        auto pimpl = std::make_unique<StaffPageScanner>();
        // The raw pointer is taken before the manager receives ownership. It lets the tests steer
        // and inspect the scanner, and is valid only until the manager goes in TearDown.
        scanner = pimpl.get();
        manager = std::make_unique<CScannerDeviceManager>(std::move(pimpl));
        // A global that other tests share, so the old value is kept for TearDown.
        m_inline = g_bProgressInline;
        g_bProgressInline = true;
    }
    // The manager is destroyed while the fixture's options are still installed. The old pointer
    // must come back before the fixture dies, or the global would point to a destroyed member.
    void TearDown() override
    {
        g_bProgressInline = m_inline;
        manager.reset();
        *GetSettingsApp() = m_saved;
    }

    // Option 208 without the bits, with the bits.
    void SetFlags(int clear, int set)
    {
        // Bits are cleared first and set afterwards, so a bit named in both arguments ends up set.
        SetProgramOption(CScanDlg::kOptionFlags, (GetProgramOption(CScanDlg::kOptionFlags, 0) & ~clear) | set);
    }
    // Asks the widget behind the control, so the dialog's form has to exist: call it from a step
    // of a running dialog.
    static bool Enabled(CScanDlg& dialog, int id) { return dialog.GetDlgItem(id)->HandleWidget()->isEnabled(); }
    static bool ScanButtonsEnabled(CScanDlg& dialog, bool enabled)
    {
        // All four buttons must agree. A mixture gives false whichever state is asked for, so
        // expecting true with enabled = false is stricter than expecting false with enabled =
        // true.
        for (int id : {CScanDlg::kPreviewId, CScanDlg::kFinalScanId, CScanDlg::kResetId, IDCANCEL})
            if (Enabled(dialog, id) != enabled)
                return false;
        return true;
    }
    static void Settle(int milliseconds = 50)
    {
        // Keeps handling events for the whole time, even when none are waiting, so that work
        // started from timers or by a resize can finish before the next step looks at it.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Clicks later, so that a step never waits inside the click.
    static void ClickLater(CScanDlg& dialog, int id)
    {
        // The dialog is captured by reference and must still be alive when the event loop gets to
        // the click.
        QTimer::singleShot(0, [&dialog, id] { DialogDriver::Click(dialog, id); });
    }

    StaffPageScanner* scanner = nullptr;
    std::unique_ptr<CScannerDeviceManager> manager;
    IPropertiesOwner m_options;
    IPropertiesOwner* m_saved = nullptr;
    bool m_inline = false;
};

TEST_F(ScanDlgTest, ConnectingStartsOneAutomaticPreviewOrOnlyEnablesTheButtons)
{
    for (const bool automatic : {true, false}) {
        SetFlags(CScanDlg::kFlagAutoPreview, automatic ? CScanDlg::kFlagAutoPreview : 0);
        // Both rounds share one scanner, so its count starts again for each dialog.
        scanner->scans = 0;
        CScanDlg dialog(nullptr, manager.get());
        DialogDriver driver;
        const INT_PTR result = driver.Run(dialog, {
            [] { Settle(); },
            [&] {
                EXPECT_EQ(dialog.GetPreviewCount(), automatic ? 1 : 0);
                EXPECT_EQ(scanner->scans, automatic ? 1 : 0);
                EXPECT_EQ(dialog.HasPreview(), automatic);
                EXPECT_TRUE(ScanButtonsEnabled(dialog, true));
                EXPECT_EQ(dialog.HandleWidget()->findChild<QLabel*>("labelDevice")->text(), "Staff Page Scanner");
                // The prescan: grey at 100 dpi over the whole bed.
                if (automatic) {
                    // The last request is the prescan, since it was the only scan in this round.
                    // Its brightness is the stored -25.
                    const TScanSettings& prescan = scanner->applied.back();
                    EXPECT_EQ(prescan.xResolution, 100.0f);
                    EXPECT_EQ(prescan.colorMode, 1);
                    EXPECT_EQ(prescan.bitDepth, 8);
                    EXPECT_EQ(prescan.brightness, -25.0f);
                    EXPECT_EQ(prescan.right, 32767.0);
                }
            },
            [&] { DialogDriver::Click(dialog, IDCANCEL); },
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

TEST_F(ScanDlgTest, UnreadyDisablesTheScanButtonsAndResizingShowsNothingWithoutAPreview)
{
    SetFlags(CScanDlg::kFlagAutoPreview, 0);
    CScanDlg dialog(nullptr, manager.get());
    DialogDriver driver;
    driver.Run(dialog, {
        [&] {
            // The form and its hidden brightness widgets.
            QWidget* form = dialog.HandleWidget();
            EXPECT_EQ(form->windowTitle(), "Scan");
            // Visibility is asked relative to the form, so this tests whether the widget itself
            // was hidden, not whether the window is on screen.
            EXPECT_FALSE(form->findChild<QScrollBar*>("scrollBarBrightness")->isVisibleTo(form));
            EXPECT_TRUE(form->findChild<QScrollBar*>("scrollBar2")->isVisibleTo(form));
            EXPECT_EQ(form->findChild<QLabel*>("label2")->text(), "300 dpi");
            EXPECT_TRUE(ScanButtonsEnabled(dialog, true));
            // The signals are sent by hand to drive the dialog through states that this scanner
            // never reports.
            emit manager->GetSignals()->unready();
            EXPECT_TRUE(ScanButtonsEnabled(dialog, false));
            // A pending device request blocks only the choice of scanner, and the answer releases
            // it. Neither brings the scan buttons back, as the next step confirms.
            emit manager->GetSignals()->deviceRequested(CScannerSignals::kRequestNone);
            EXPECT_FALSE(Enabled(dialog, CScanDlg::kSelectScannerId));
            emit manager->GetSignals()->deviceAnswered(CScannerSignals::kRequestNone);
            EXPECT_TRUE(Enabled(dialog, CScanDlg::kSelectScannerId));
            form->resize(760, 520);
        },
        [&] {
            Settle();
            EXPECT_FALSE(dialog.GetPreviewWnd().IsBitmapValid());
            // With no picture to fit, the preview area takes the full width of its window.
            EXPECT_EQ(dialog.GetPreviewRect().Width(), dialog.GetPreviewWnd().HandleWidget()->width());
            EXPECT_TRUE(ScanButtonsEnabled(dialog, false));
            // Cancel is still disabled after the unready signal, so the dialog is ended directly
            // instead of by a click.
            dialog.EndDialog(IDCANCEL);
        },
    });
}

TEST_F(ScanDlgTest, PrescanNearTheTargetStaffSpaceClearsAutomaticResolution)
{
    SetFlags(CScanDlg::kFlagAutoPreview, CScanDlg::kFlagAutoResolution);
    // Staves 23 pixels apart at 100 dpi: already right, so no estimate.
    scanner->staffPixels = 23;
    CScanDlg dialog(nullptr, manager.get());
    // Filled by the first step and compared in the second, after the resize has taken effect.
    std::array<double, 4> region{};
    CSize previewSize;
    DialogDriver driver;
    driver.Run(dialog, {
        [&] {
            // While automatic resolution is on, the slider for the manual one is locked.
            EXPECT_TRUE(Enabled(dialog, CScanDlg::kResolutionBarId) == false);
            DialogDriver::Click(dialog, CScanDlg::kPreviewId);
            EXPECT_TRUE(dialog.HasPreview());
            // With nothing to estimate, the automatic choice is unticked and locked, and the
            // manual slider returns with the stored 300 dpi.
            EXPECT_FALSE(Enabled(dialog, CScanDlg::kAutoResolutionId));
            EXPECT_EQ(dialog.IsAutoResolution(), 0);
            EXPECT_EQ(dialog.IsDlgButtonChecked(CScanDlg::kAutoResolutionId), BST_UNCHECKED);
            EXPECT_TRUE(Enabled(dialog, CScanDlg::kResolutionBarId));
            EXPECT_EQ(dialog.GetResolution(), 300);
            // Staves 7 pixels apart want 320 dpi, which automatic resolution
            // takes once chosen.
            scanner->staffPixels = 7;
            DialogDriver::Click(dialog, CScanDlg::kPreviewId);
            EXPECT_TRUE(Enabled(dialog, CScanDlg::kAutoResolutionId));
            // Spaces of 7 pixels at 100 dpi become 22.4 pixels at 320 dpi, close to the 23
            // accepted above. The estimate alone changes nothing: the dialog stays at 300 until
            // the box is ticked.
            EXPECT_EQ(dialog.GetEstimatedResolution(), 320);
            EXPECT_EQ(dialog.GetResolution(), 300);
            DialogDriver::Click(dialog, CScanDlg::kAutoResolutionId);
            EXPECT_EQ(dialog.IsAutoResolution(), 1);
            EXPECT_EQ(dialog.GetResolution(), 320);
            EXPECT_FALSE(Enabled(dialog, CScanDlg::kResolutionBarId));
            EXPECT_EQ(dialog.HandleWidget()->findChild<QLabel*>("label2")->text(), "320 dpi");
            // Automatic cropping takes the content's bounds, and the final
            // scan asks for that part of the 4 by 5 inch page.
            const CRect crop = dialog.GetCropRect();
            EXPECT_FALSE(crop.IsRectEmpty());
            EXPECT_EQ(dialog.GetPreviewWnd().GetSelection(), crop);
            // The region is in inches. The staff lines run from a sixteenth to fifteen sixteenths
            // of the width, 0.25 to 3.75 inches, and down the page the staves cover about 4
            // inches, so both extents must exceed 3.
            double left = 0, top = 0, right = 0, bottom = 0;
            dialog.GetFinalRegion(left, top, right, bottom);
            EXPECT_GE(left, 0.0);
            EXPECT_LE(right, 4.0);
            EXPECT_GT(right - left, 3.0);
            EXPECT_GE(top, 0.0);
            EXPECT_LE(bottom, 5.0);
            EXPECT_GT(bottom - top, 3.0);
            region = {left, top, right, bottom};
            previewSize = dialog.GetPreviewWnd().GetPreviewSize();
            // A dialog large enough for the prescan unreduced shows a larger
            // preview: the crop follows it.
            dialog.HandleWidget()->resize(dialog.HandleWidget()->width() + 900, dialog.HandleWidget()->height() + 900);
        },
        [&] {
            Settle();
            const CSize grown = dialog.GetPreviewWnd().GetPreviewSize();
            EXPECT_NE(grown.cx, previewSize.cx) << "the preview was drawn at the new size";
            EXPECT_EQ(dialog.GetPreviewWnd().GetSelection(), dialog.GetCropRect());
            double left = 0, top = 0, right = 0, bottom = 0;
            dialog.GetFinalRegion(left, top, right, bottom);
            // The width in inches of one pixel in the coarser of the two previews. The crop is
            // held in whole preview pixels, so converting it between sizes may move an edge
            // slightly: with a preview 200 pixels wide a pixel is 0.02 inches and 0.04 is allowed.
            const double pixel = 4.0 / std::min(previewSize.cx, grown.cx);
            EXPECT_NEAR(left, region[0], 2 * pixel);
            EXPECT_NEAR(top, region[1], 2 * pixel);
            EXPECT_NEAR(right, region[2], 2 * pixel);
            EXPECT_NEAR(bottom, region[3], 2 * pixel);
            dialog.EndDialog(IDCANCEL);
        },
    });
}

TEST_F(ScanDlgTest, ResetToDefaultKeepsInvertAndAutomaticResolution)
{
    // Every flag is set opposite to what a full reset would have to show, so each check after the
    // click tells a restored value from a kept one.
    SetFlags(CScanDlg::kFlagAutoPreview | CScanDlg::kFlagDeskew | CScanDlg::kFlagCropping | CScanDlg::kFlagMultiPage,
             CScanDlg::kFlagInvert | CScanDlg::kFlagAutoResolution);
    SetProgramOption(CScanDlg::kOptionResolution, 450);
    SetProgramOption(CScanDlg::kOptionBrightness, 40);
    CScanDlg dialog(nullptr, manager.get());
    DialogDriver driver;
    driver.Run(dialog, {
        [&] {
            // Automatic resolution is on, but no prescan has been made, so the stored value is
            // shown.
            EXPECT_EQ(dialog.GetResolution(), 450);
            EXPECT_EQ(dialog.GetBrightness(), 40);
            DialogDriver::Click(dialog, CScanDlg::kResetId);
            // Brightness, deskew, cropping and multi-page return to their defaults, although the
            // options held other values. Invert and automatic resolution were on before the click
            // and stay on.
            EXPECT_EQ(dialog.GetBrightness(), -25);
            EXPECT_EQ(dialog.GetDeskew(), 1);
            EXPECT_EQ(dialog.IsDlgButtonChecked(CScanDlg::kDeskewId), BST_CHECKED);
            EXPECT_EQ(dialog.IsDlgButtonChecked(CScanDlg::kCroppingId), BST_CHECKED);
            EXPECT_EQ(dialog.IsMultiPage(), 1);
            EXPECT_EQ(dialog.IsDlgButtonChecked(CScanDlg::kInvertId), BST_CHECKED);
            EXPECT_EQ(dialog.IsAutoResolution(), 1);
            EXPECT_EQ(dialog.IsDlgButtonChecked(CScanDlg::kAutoPreviewId), BST_UNCHECKED);
            // With no estimate, automatic resolution falls back to the
            // stored one.
            EXPECT_EQ(dialog.GetResolution(), 450);
            dialog.EndDialog(IDCANCEL);
        },
    });
}

TEST_F(ScanDlgTest, APageEightyDpiOffAsksAndResetScansItAgainKeepingOnePage)
{
    // Manual resolution 300, one page: staves 18 pixels apart at 300 dpi
    // want 380 dpi.
    SetFlags(CScanDlg::kFlagAutoPreview | CScanDlg::kFlagAutoResolution | CScanDlg::kFlagMultiPage, 0);
    // 0.06 inches is 18 pixels at 300 dpi and 22.8 at 380.
    scanner->staffInches = 0.06;
    CScanDlg dialog(nullptr, manager.get());
    DialogDriver driver;
    // The answer is prepared before the dialog runs, because the box is modal and holds up the
    // scan until it is answered. Yes asks for the reset.
    driver.AnswerMessageBox(IDYES);
    const INT_PTR result = driver.Run(dialog, {[&] { ClickLater(dialog, CScanDlg::kFinalScanId); }});
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].find("This music should be scanned at 380 dpi."), std::string::npos);
    // One scan at 300 dpi, which is dropped, and one at 380, which is kept.
    EXPECT_EQ(scanner->scans, 2);
    EXPECT_EQ(scanner->applied.back().xResolution, 380.0f);
    ASSERT_EQ(dialog.GetPages().size(), 1u);
    const ImageBuffer* page = dialog.GetPages()[0].GetImage();
    // The scanner delivered 8-bit grey, so the page was reduced to one bit before it entered the
    // list.
    EXPECT_EQ(ImageGetBitCount(page), 1);
    EXPECT_EQ(ImageGetWidth(page), 4 * 380);
    // Finish remembers the manual resolution that was used.
    EXPECT_EQ(GetProgramOption(CScanDlg::kOptionResolution, 0), 380);
}

TEST_F(ScanDlgTest, AfterTwoResetsTheNextPageIsNotChecked)
{
    // Staves always 40 pixels apart: every resolution looks wrong.
    SetFlags(CScanDlg::kFlagAutoPreview | CScanDlg::kFlagAutoResolution | CScanDlg::kFlagMultiPage, 0);
    scanner->staffPixels = 40;
    CScanDlg dialog(nullptr, manager.get());
    DialogDriver driver;
    // Only two answers are prepared, one for each reset that is expected.
    driver.AnswerMessageBox(IDYES);
    driver.AnswerMessageBox(IDYES);
    const INT_PTR result = driver.Run(dialog, {[&] { ClickLater(dialog, CScanDlg::kFinalScanId); }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    // The first and second scans are each questioned and replaced; the third is accepted without a
    // box although its staves are still 40 pixels apart.
    EXPECT_EQ(scanner->scans, 3);
    EXPECT_EQ(dialog.GetPages().size(), 1u);
}

TEST_F(ScanDlgTest, MultiPageRunsAskForTheNextPageAndCancelKeepsNothing)
{
    // At the stored 300 dpi the default music has spaces of 23 pixels, so no question about the
    // resolution gets between the page boxes.
    SetFlags(CScanDlg::kFlagAutoPreview | CScanDlg::kFlagAutoResolution, CScanDlg::kFlagMultiPage);
    {
        CScanDlg dialog(nullptr, manager.get());
        // The answers are used in order: the first box asks for another page, the second ends the
        // run.
        ScanNextPageAnswerer boxes({"Next Page", "Finish"});
        DialogDriver driver;
        const INT_PTR result = driver.Run(dialog, {
            [&] { ClickLater(dialog, CScanDlg::kFinalScanId); },
            [&] {
                // The second scan may only be clicked once the first box has been shown, or the
                // click would fall into the first page's run. The wait handles events and gives up
                // after 5 seconds.
                ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Shown() == 1; }, 5000));
                ClickLater(dialog, CScanDlg::kFinalScanId);
            },
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(boxes.Shown(), 2);
        // The count includes the page just scanned.
        EXPECT_EQ(boxes.LastText(), "Place next page into scanner.\nNumber of pages scanned: 2");
        EXPECT_EQ(dialog.GetPages().size(), 2u);
    }
    // Cancel in the box empties the run; the dialog's Cancel ends it.
    CScanDlg dialog(nullptr, manager.get());
    ScanNextPageAnswerer boxes({"Cancel"});
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {
        [&] { ClickLater(dialog, CScanDlg::kFinalScanId); },
        [&] {
            // This step runs inside the box; the checks wait until it is gone.
            QTimer::singleShot(200, [&] {
                // The cancelled box has dropped the page scanned before it and left the dialog
                // usable, so a new run could begin. The click on Cancel then ends the dialog and
                // lets Run return.
                EXPECT_EQ(boxes.Shown(), 1);
                EXPECT_TRUE(dialog.GetPages().empty());
                EXPECT_TRUE(ScanButtonsEnabled(dialog, true));
                DialogDriver::Click(dialog, IDCANCEL);
            });
        },
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(dialog.GetPages().empty());
}

TEST_F(ScanDlgTest, AFailedPageNeverEntersTheListAndCancelClosesTheDialog)
{
    SetFlags(CScanDlg::kFlagAutoPreview, 0);
    scanner->fail = true;
    CScanDlg dialog(nullptr, manager.get());
    DialogDriver driver;
    // Retry leads to a second attempt, which fails as well, and Cancel then gives up.
    driver.AnswerMessageBox(IDRETRY);
    driver.AnswerMessageBox(IDCANCEL);
    const INT_PTR result = driver.Run(dialog, {
        [&] {
            // Clicked directly, not later: both boxes are answered within the click, so the next
            // line already sees the final state.
            DialogDriver::Click(dialog, CScanDlg::kFinalScanId);
            EXPECT_TRUE(dialog.GetPages().empty());
        },
    });
    // No step ends the dialog here. The Cancel in the message box did it.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(driver.MessageBoxes(), (std::vector<std::string>{"Scanner not ready.", "Scanner not ready."}));
    EXPECT_EQ(scanner->scans, 2);
    EXPECT_TRUE(dialog.GetPages().empty());
    // Cancel saves nothing.
    EXPECT_EQ(GetProgramOption(CScanDlg::kOptionFlags, 0), 0x196 & ~CScanDlg::kFlagAutoPreview);
}

TEST_F(ScanDlgTest, DraggingOverThePreviewDrawsAndMovesTheCropRectangle)
{
    // Automatic cropping is off so that the prescan leaves the crop empty and the drags alone
    // decide it.
    SetFlags(CScanDlg::kFlagCropping, CScanDlg::kFlagAutoPreview);
    CScanDlg dialog(nullptr, manager.get());
    DialogDriver driver;
    driver.Run(dialog, {
        [] { Settle(); },
        [&] {
            ASSERT_TRUE(dialog.HasPreview());
            EXPECT_TRUE(dialog.GetCropRect().IsRectEmpty());
            QWidget* frame = dialog.GetPreviewWnd().HandleWidget();
            const CSize size = dialog.GetPreviewWnd().GetPreviewSize();
            // The picture is centred in its frame, while crop coordinates count from the picture's
            // own corner. Mouse positions need this offset added.
            const QPoint origin((frame->width() - size.cx) / 2, (frame->height() - size.cy) / 2);
            // The drag goes leftwards, from (100, 60) to (50, 150), so the corners must be sorted
            // to give left 50 and right 100.
            QTest::mousePress(frame, Qt::LeftButton, {}, origin + QPoint(100, 60));
            QTest::mouseMove(frame, origin + QPoint(50, 150));
            QTest::mouseRelease(frame, Qt::LeftButton, {}, origin + QPoint(50, 150));
            EXPECT_EQ(dialog.GetCropRect(), CRect(50, 60, 100, 150));
            // The left edge's band moves the left edge alone.
            QTest::mousePress(frame, Qt::LeftButton, {}, origin + QPoint(52, 100));
            // The press at x = 52 is 2 pixels inside the edge at 50. Releasing at 20 puts the edge
            // at 20, not 18: it jumps to the pointer instead of keeping the distance. The other
            // three edges stay.
            QTest::mouseMove(frame, origin + QPoint(20, 100));
            QTest::mouseRelease(frame, Qt::LeftButton, {}, origin + QPoint(20, 100));
            EXPECT_EQ(dialog.GetCropRect(), CRect(20, 60, 100, 150));
            EXPECT_EQ(dialog.GetPreviewWnd().GetSelection(), CRect(20, 60, 100, 150));
            DialogDriver::SaveScreenshot(dialog, "scan-dialog-prescan.png");
            dialog.EndDialog(IDCANCEL);
        },
    });
}

} // namespace
} // namespace jx::test
