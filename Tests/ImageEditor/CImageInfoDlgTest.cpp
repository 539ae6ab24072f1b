/*
 * Opens the image information dialog on generated pages and reads its state back from the Qt child
 * widgets, which are found by object name. The tests that run it first swap a private option set
 * into the application-wide settings pointer, then hand DialogDriver a list of steps to carry out
 * while the dialog is up. The steps click unit buttons, compare label texts and finally close the
 * dialog, so Run can return its result. The unit that was stored is read from the private set
 * afterwards.
 */
#include "CGear.h"
#include "CImageInfoDlg.h"
#include "DialogDriver.h"
#include "ImageEditorTestPages.h"
#include "Options/IPropertiesOwner.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace jx::test {
namespace {

// The unit option for one test, put back when it ends.
class InfoOptionsScope {
public:
    explicit InfoOptionsScope(int unit)
    {
        m_options.CreateMainSet(false);
        m_options.AddInt(CImageInfoDlg::kOptionUnit, false, unit);
        // The old pointer is saved before it is overwritten, because the destructor writes it
        // back. Tests declare the scope ahead of their dialog, so the replaced settings outlive
        // the dialog that uses them.
        m_pPrevious = *GetSettingsApp();
        *GetSettingsApp() = &m_options;
    }
    ~InfoOptionsScope() { *GetSettingsApp() = m_pPrevious; }
    IPropertiesOwner& Options() { return m_options; }

private:
    IPropertiesOwner m_options;
    IPropertiesOwner* m_pPrevious = nullptr;
};

QString InfoLabel(CDialog& dialog, const char* name)
{
    // An absent label yields a text that no test expects, so a renamed widget shows up as a failed
    // comparison and not as a null dereference. An empty label stays distinguishable, which the
    // test without a page relies on.
    auto* label = dialog.HandleWidget()->findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

void ClickUnit(CDialog& dialog, const char* name)
{
    auto* button = dialog.HandleWidget()->findChild<QRadioButton*>(QLatin1String(name));
    // The assertion leaves only this helper: the test is marked failed, but the remaining steps
    // still run and can close the dialog.
    ASSERT_NE(button, nullptr) << name;
    // The click lands five pixels from the left edge, on the indicator, since the part of a radio
    // button that reacts to the mouse can be narrower than the widget.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
}

// What the labels should read after one button is clicked. A single resolution text serves both
// directions because the test page has the same value for each.
struct UnitCase {
    const char* button;
    int unit;
    const char* width;
    const char* height;
    const char* resolution;
    const char* sizeUnit;
    const char* resolutionUnit;
};

// An A4 page at 300 dpi, once at its exact resolution and once as the image
// library keeps whole dots per inch (300 x 39 pixels per metre).
class CImageInfoDlgUnits : public ::testing::TestWithParam<LONG> {};

TEST_P(CImageInfoDlgUnits, ShowsThePageInEachUnit)
{
    InfoOptionsScope options(0);
    PagePtr page = PaperPage(2480, 3508);
    page->info->biXPelsPerMeter = page->info->biYPelsPerMeter = GetParam();
    CImageInfoDlg dialog;
    dialog.SetImage(page.get());
    dialog.SetInfo("/home/user/scans/minuet page.tif", 2);
    // With zero here the depth label is still expected to read 1, so the number has to come from
    // the page. A later test sets 8 and expects exactly that.
    dialog.m_nBitsPerPixel = 0;

    std::vector<DialogDriver::Step> steps;
    steps.push_back([&] {
        EXPECT_EQ(InfoLabel(dialog, "labelTitle"), QStringLiteral("minuet page"));
        EXPECT_EQ(InfoLabel(dialog, "labelPage"), QStringLiteral("2"));
        EXPECT_EQ(InfoLabel(dialog, "labelType"), QStringLiteral("TIF"));
        EXPECT_EQ(InfoLabel(dialog, "labelFolder"), QStringLiteral("/home/user/scans"));
        EXPECT_EQ(InfoLabel(dialog, "labelBitsPerPixel"), QStringLiteral("1"));
        EXPECT_TRUE(dialog.m_preview.IsBitmapValid());
        EXPECT_EQ(dialog.m_preview.GetReduction(), 10);
    });
    // The dialog opens with unit 0, so pixels comes last: in this order each click really changes
    // the unit.
    for (const UnitCase& c : {UnitCase{"radioButtonInch", 1, "8.3", "11.7", "300", "inches", "dpi"},
                              UnitCase{"radioButtonMilimeter", 2, "210", "297", "12", "mm", "dpmm"},
                              UnitCase{"radioButtonPixel", 0, "2480", "3508", "300", "pixels", "dpi"}}) {
        // The case is captured by value because the steps run inside driver.Run, after this loop
        // and its temporary list are gone.
        steps.push_back([&dialog, c] { ClickUnit(dialog, c.button); });
        steps.push_back([&dialog, c] {
            EXPECT_EQ(dialog.m_nUnit, c.unit);
            EXPECT_EQ(InfoLabel(dialog, "labelWidth"), QLatin1String(c.width)) << c.button;
            EXPECT_EQ(InfoLabel(dialog, "labelHeight"), QLatin1String(c.height)) << c.button;
            EXPECT_EQ(InfoLabel(dialog, "labelHorizontalResolution"), QLatin1String(c.resolution)) << c.button;
            EXPECT_EQ(InfoLabel(dialog, "labelVerticalResolution"), QLatin1String(c.resolution)) << c.button;
            EXPECT_EQ(InfoLabel(dialog, "labelWidthUnit"), QLatin1String(c.sizeUnit)) << c.button;
            EXPECT_EQ(InfoLabel(dialog, "labelHeightUnit"), QLatin1String(c.sizeUnit)) << c.button;
            EXPECT_EQ(InfoLabel(dialog, "labelHorizontalResolutionUnit"), QLatin1String(c.resolutionUnit));
            EXPECT_EQ(InfoLabel(dialog, "labelVerticalResolutionUnit"), QLatin1String(c.resolutionUnit));
        });
    }
    steps.push_back([&] { DialogDriver::Click(dialog, IDOK); });
    DialogDriver driver;
    EXPECT_EQ(driver.Run(dialog, steps), IDOK);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, CImageInfoDlgUnits, ::testing::Values(11811, 11700));

TEST(CImageInfoDlg, UnitChosenAtOkIsShownNextTime)
{
    InfoOptionsScope options(0);
    PagePtr page = PaperPage(600, 900);
    CGear gear;
    ASSERT_EQ(gear.SetImage(page.get()), 0);
    {
        CImageInfoDlg dialog;
        dialog.m_pGear = &gear;
        DialogDriver driver;
        EXPECT_EQ(driver.Run(dialog, {[&] { ClickUnit(dialog, "radioButtonMilimeter"); },
                                      [&] { DialogDriver::Click(dialog, IDOK); }}),
                  IDOK);
    }
    EXPECT_EQ(options.Options().GetInt(CImageInfoDlg::kOptionUnit), 2);
    {
        // Closing another way keeps the stored unit.
        CImageInfoDlg dialog;
        dialog.m_pGear = &gear;
        DialogDriver driver;
        EXPECT_EQ(driver.Run(dialog, {[&] {
                                          EXPECT_EQ(dialog.m_nUnit, 2);
                                          EXPECT_EQ(InfoLabel(dialog, "labelWidthUnit"), QStringLiteral("mm"));
                                          // Choosing another unit before cancelling gives the
                                          // cancel something to discard; otherwise the stored 2
                                          // would prove nothing.
                                          ClickUnit(dialog, "radioButtonInch");
                                      },
                                      [&] { dialog.EndDialog(IDCANCEL); }}),
                  IDCANCEL);
    }
    EXPECT_EQ(options.Options().GetInt(CImageInfoDlg::kOptionUnit), 2);
}

TEST(CImageInfoDlg, PageWithoutResolutionShowsZeroLengths)
{
    InfoOptionsScope options(1);
    PagePtr page = PaperPage(1000, 1000);
    // Zero pixels per metre leaves no divisor for a length. The dialog must then show zero, with
    // one decimal in inches and none in millimetres.
    page->info->biXPelsPerMeter = page->info->biYPelsPerMeter = 0;
    CImageInfoDlg dialog;
    dialog.SetImage(page.get());
    dialog.m_nBitsPerPixel = 8;
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                            EXPECT_EQ(InfoLabel(dialog, "labelWidth"), QStringLiteral("0.0"));
                            EXPECT_EQ(InfoLabel(dialog, "labelHorizontalResolution"), QStringLiteral("0"));
                            EXPECT_EQ(InfoLabel(dialog, "labelBitsPerPixel"), QStringLiteral("8"));
                            ClickUnit(dialog, "radioButtonMilimeter");
                        },
                        [&] {
                            EXPECT_EQ(InfoLabel(dialog, "labelWidth"), QStringLiteral("0"));
                            EXPECT_EQ(InfoLabel(dialog, "labelVerticalResolution"), QStringLiteral("0"));
                            DialogDriver::Click(dialog, IDOK);
                        }});
}

TEST(CImageInfoDlg, SplitsThePathIntoTitleTypeAndFolder)
{
    struct Case {
        const char* path;
        const char* title;
        const char* type;
        const char* folder;
    };
    // The last dot separates the type, so b.c.tiff keeps b.c as its title, while a leading dot as
    // in .hidden starts no type. A slash at the very start of /top does not count as a separator,
    // so the whole path stays the title.
    for (const Case& c : {Case{"/scans/page.tif", "page", "TIF", "/scans"}, Case{"page.bmp", "page", "BMP", ""},
                          Case{"/scans/README", "README", "", "/scans"}, Case{"/top", "/top", "", ""},
                          Case{"/scans/.hidden", ".hidden", "", "/scans"}, Case{"a/b.c.tiff", "b.c", "TIFF", "a"}}) {
        // The dialog is never run here; SetInfo alone fills the three fields, so no option scope
        // is needed.
        CImageInfoDlg dialog;
        dialog.SetInfo(c.path, 1);
        EXPECT_STREQ(dialog.m_strTitle, c.title) << c.path;
        EXPECT_STREQ(dialog.m_strType, c.type) << c.path;
        EXPECT_STREQ(dialog.m_strFolder, c.folder) << c.path;
    }
}

TEST(CImageInfoDlg, WithoutAPageShowsNoValues)
{
    InfoOptionsScope options(2);
    CImageInfoDlg dialog;
    DialogDriver driver;
    driver.Run(dialog, {[&] {
                            EXPECT_EQ(InfoLabel(dialog, "labelWidth"), QString());
                            EXPECT_FALSE(dialog.m_preview.IsBitmapValid());
                            DialogDriver::Click(dialog, IDOK);
                        }});
    // The option began as 2. Without a page that value is not loaded into the dialog, yet OK still
    // writes the unit field, which leaves 0.
    EXPECT_EQ(options.Options().GetInt(CImageInfoDlg::kOptionUnit), 0) << "the unit field was never loaded";
}

// With MELVANE_SCREENSHOT_DIR set, the dialog showing a page of the
// development set is saved there, drawn in the Fusion style.
TEST(CImageInfoDlg, ScreenshotOfADevelopmentSetPage)
{
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELVANE_SCREENSHOT_DIR is not set";
    const QString path = QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset/s00000-verovio-leipzig-p1-300-bw.tif");
    InfoOptionsScope options(0);
    CGear gear;
    ASSERT_EQ(gear.LoadPage(path.toUtf8().constData(), 1), 0);
    QApplication::setStyle("Fusion");
    CImageInfoDlg dialog;
    dialog.m_pGear = &gear;
    dialog.SetInfo(CString("/home/user/Scores/") + "s00000-verovio-leipzig-p1-300-bw.tif", 1);
    DialogDriver driver;
    // The first step only lets events run for 50 ms, so that layout and painting can finish before
    // the next step grabs the window.
    driver.Run(dialog, {[&] { QTest::qWait(50); },
                        [&] {
                            dialog.HandleWidget()->grab().save(folder + "/image-info-dialog.png", "PNG");
                            DialogDriver::Click(dialog, IDOK);
                        }});
}

} // namespace
} // namespace jx::test
