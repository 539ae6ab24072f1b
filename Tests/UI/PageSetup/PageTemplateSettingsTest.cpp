// The page margins dialog on its own: values shown in inches or
// centimetres, the paper size rule, the margin lines dragged on the preview
// with the mouse, and the preview's page rectangle.
#include "CPageTemplateSettings.h"
#include "Controls/JXQtPaintFrame.h"
#include "DialogDriver.h"
#include "PageSetupTestOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Exercises the page margins dialog without a score or main window: the tests set its template,
// create it, work its controls by object name and read the template back. Page positions are whole
// units, 9144 to the inch and 360 to the millimetre, while the fields show one decimal in the
// chosen unit. PageTemplateDragTest builds on this fixture with a shown dialog, and converts
// between page and dialog points to send mouse events at chosen margin lines. The options member
// must be in place before a dialog is made and must outlast it.
class PageTemplateSettingsTest : public ::testing::Test {
protected:

    // Looks for a line edit first and then a label, so one helper serves both fields and unit
    // captions. A name that matches neither gives an empty string, which fails against the
    // non-empty texts expected here.
    static QString Text(CDialog& dialog, const char* name)
    {
        if (auto* edit = dialog.m_pWindowWidget->findChild<QLineEdit*>(QLatin1String(name)))
            return edit->text();
        auto* label = dialog.m_pWindowWidget->findChild<QLabel*>(QLatin1String(name));
        return label != nullptr ? label->text() : QString();
    }
    static QSpinBox* Spin(CDialog& dialog, const char* name)
    {
        return dialog.m_pWindowWidget->findChild<QSpinBox*>(QLatin1String(name));
    }
    static QComboBox* Combo(CDialog& dialog, const char* name)
    {
        return dialog.m_pWindowWidget->findChild<QComboBox*>(QLatin1String(name));
    }
    // Searches by QWidget, so the name may belong to a control of any kind. isEnabled() is also
    // false when a parent is disabled.
    static bool Enabled(CDialog& dialog, const char* name)
    {
        return dialog.m_pWindowWidget->findChild<QWidget*>(QLatin1String(name))->isEnabled();
    }

    // As a member of the base fixture it is constructed before the dialog member of
    // PageTemplateDragTest and destroyed after it.
    PageSetupTestOptions options;
};

TEST_F(PageTemplateSettingsTest, ValuesShowInTheProgramsUnitWithTheSpinBoxInTenths)
{
    // Both rows show the same default margin of 4572 units. In inches that is 4572 / 9144 = 0.5,
    // or 5 tenths; in centimetres 4572 / 3600 = 1.27, shown as 1.3, or 13 tenths.
    const struct {
        int option;
        const char* unit;
        const char* shown;
        int spin;
    } cases[] = {{0, "inches", "0.5", 5}, {1, "cm", "1.3", 13}};
    for (const auto& c : cases) {
        // Set before the dialog is constructed, so that both the constructor and Create find the
        // unit of this row.
        SetProgramOption(48, c.option);
        CPageTemplateSettings dialog(nullptr);
        dialog.m_template.m_strName = "  Mine  ";
        ASSERT_TRUE(dialog.Create(CPageTemplateSettings::kTemplateId, nullptr));
        EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "Page Margins");
        EXPECT_EQ(Text(dialog, "labelUnitLeftMargin"), c.unit);
        EXPECT_EQ(Text(dialog, "labelUnitPageHeight"), c.unit);
        EXPECT_EQ(Text(dialog, "lineEditTopMargin"), c.shown) << c.option;
        EXPECT_EQ(Spin(dialog, "spinBoxTopMargin")->value(), c.spin) << c.option;
        EXPECT_EQ(Text(dialog, "lineEditName"), "Mine") << "trimmed";
    }
    SetProgramOption(48, 0);
    CPageTemplateSettings dialog(nullptr);
    ASSERT_TRUE(dialog.Create(CPageTemplateSettings::kTemplateId, nullptr));
    // Typed text reads as its leading number; none reads 0. Spinning takes
    // the tenth converted and truncated.
    dialog.m_pWindowWidget->findChild<QLineEdit*>(QStringLiteral("lineEditLeftMargin"))->setText(" 1.25in");
    // 1.25 x 9144 = 11430; the leading blank and the trailing "in" do not count.
    EXPECT_EQ(dialog.m_template.m_nLeftMargin, 11430);
    // 1.25 inches is 12.5 tenths, which the spin box rounds to 13. The template must keep the
    // typed 11430: a rounded value written back would be about 11887.
    EXPECT_EQ(Spin(dialog, "spinBoxLeftMargin")->value(), 13);
    dialog.m_pWindowWidget->findChild<QLineEdit*>(QStringLiteral("lineEditLeftMargin"))->setText("wide");
    EXPECT_EQ(dialog.m_template.m_nLeftMargin, 0);
    Spin(dialog, "spinBoxRightMargin")->setValue(5);
    // 5 tenths of 9144 is 4572, and the text field has to follow the spin box.
    EXPECT_EQ(dialog.m_template.m_nRightMargin, 4572);
    EXPECT_EQ(Text(dialog, "lineEditRightMargin"), "0.5");
}

TEST_F(PageTemplateSettingsTest, PaperTypeAndOrientationSetTheSizeAndOnlyCustomEditsIt)
{
    CPageTemplateSettings dialog(nullptr);
    dialog.m_template.m_nPaperKind = 0;
    dialog.m_template.m_nOrientation = 1;
    ASSERT_TRUE(dialog.Create(CPageTemplateSettings::kTemplateId, nullptr));
    EXPECT_FALSE(Enabled(dialog, "lineEditPageWidth"));
    Combo(dialog, "comboBoxType")->setCurrentIndex(1);   // A4
    // Orientation 1 puts the long side across: 297 mm x 360 = 106920 wide and 210 x 360 = 75600
    // high. In inches the width is 106920 / 9144 = 11.69, shown as 11.7.
    EXPECT_EQ(dialog.m_template.m_nWidth, 106920);
    EXPECT_EQ(dialog.m_template.m_nHeight, 75600);
    EXPECT_EQ(Text(dialog, "lineEditPageWidth"), "11.7");

    Combo(dialog, "comboBoxType")->setCurrentIndex(3);   // Custom keeps the size
    EXPECT_EQ(dialog.m_template.m_nWidth, 106920);
    for (const char* name : {"lineEditPageWidth", "spinBoxPageWidth", "lineEditPageHeight", "spinBoxPageHeight"})
        EXPECT_TRUE(Enabled(dialog, name)) << name;
    // The size is written straight into the template, with the short side as the width although
    // the orientation is still 1. The combo box goes to 0 first because choosing the index it
    // already has would signal no change.
    dialog.m_template.m_nWidth = 50000;
    dialog.m_template.m_nHeight = 60000;
    Combo(dialog, "comboBoxOrientation")->setCurrentIndex(0);
    Combo(dialog, "comboBoxOrientation")->setCurrentIndex(1);
    // Swapping the sides at each of the two changes would end at 50000 x 60000 again. The expected
    // result needs the sides ordered by orientation, the longer one across for 1.
    EXPECT_EQ(dialog.m_template.m_nWidth, 60000);
    EXPECT_EQ(dialog.m_template.m_nHeight, 50000);

    Combo(dialog, "comboBoxType")->setCurrentIndex(2);   // Legal
    // Legal is 14 inches long, and orientation 1 still holds, so the width is 14 x 9144 = 128016.
    EXPECT_EQ(dialog.m_template.m_nWidth, 128016);
    EXPECT_FALSE(Enabled(dialog, "lineEditPageHeight"));
    EXPECT_EQ(dialog.m_template.m_nLeftMargin, 4572) << "margins stay";
}

TEST_F(PageTemplateSettingsTest, GrabZoneOfEachLineReachesAnEighthOfTheWidth)
{
    CPageTemplateSettings dialog(nullptr);
    dialog.m_template.m_nPaperKind = 0;
    dialog.m_template.m_nOrientation = 0;   // Letter, 77724 wide: 9715 either side
    const int l = dialog.m_template.m_nLeftMargin, t = dialog.m_template.m_nTopMargin;
    const int right = 77724 - dialog.m_template.m_nRightMargin, bottom = 100584 - dialog.m_template.m_nBottomMargin;
    const int middleY = 50000, middleX = 38000;
    // The zone is half open: 77724 / 8 truncates to 9715, so offsets from -9715 to +9714 catch the
    // line and +9715 does not. The same reach serves the top and bottom lines. Bits 0x20, 0x10,
    // 0x02 and 0x01 mean left, top, right and bottom, and a corner combines two, as 0x20 | 0x10 =
    // 0x30. In the last row x lies on the left line but y is one unit too far above the top line,
    // so nothing is caught.
    const struct {
        int x, y;
        std::uint32_t state;
    } cases[] = {{l - 9715, middleY, 0x20}, {l + 9714, middleY, 0x20}, {l + 9715, middleY, 0},
                 {l - 9716, middleY, 0},    {right + 9714, middleY, 0x02}, {middleX, t - 9715, 0x10},
                 {middleX, bottom + 9714, 0x01}, {middleX, bottom + 9715, 0}, {l, t, 0x30},
                 {right, bottom, 0x03},     {right, t, 0x12},           {l, bottom, 0x21},
                 {l, t - 9716, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(dialog.DragStateAt(CPoint(c.x, c.y)), c.state) << c.x << ", " << c.y;
}

// Keeps one shown Letter dialog per test, because mouse events and pixel positions need a laid-out
// window. Over and PageAt translate between page units and points of the dialog widget, to which
// the events are sent.
class PageTemplateDragTest : public PageTemplateSettingsTest {
protected:
    void SetUp() override
    {
        dialog.m_template.m_nPaperKind = 0;
        dialog.m_template.m_nOrientation = 0;
        dialog.m_template.m_strName = "Wide margins";
        ASSERT_TRUE(dialog.Create(CPageTemplateSettings::kTemplateId, nullptr));
        // A preview large enough that one pixel is about 200 page units.
        dialog.m_pWindowWidget->resize(760, 560);
        dialog.m_pWindowWidget->show();
        // The preview's client rectangle depends on the shown layout, so the positions are worked
        // out only after the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.m_pWindowWidget));
        preview = dialog.GetPreview().HandleWidget();
        ASSERT_NE(preview, nullptr);
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
    }
    // The dialog's point over a page point.
    QPoint Over(int pageX, int pageY)
    {
        CRect client;
        dialog.GetPreview().GetClientRect(&client);
        double scale = 0;
        const CRect page = dialog.GetPreview().GetPageRect(client, scale);
        // GetPageRect has filled in scale, in pixels per page unit. Adding 0.5 before the cast
        // rounds to the nearest pixel, so the point can lie up to half a pixel from the page
        // position asked for.
        const QPoint local(page.left + static_cast<int>(pageX * scale + 0.5), page.top + static_cast<int>(pageY * scale + 0.5));
        return preview->mapTo(dialog.m_pWindowWidget, local);
    }
    // The way back, through the preview's own ClientToPage. Tests can therefore demand the exact
    // unit a pixel stands for, instead of allowing for the rounding in Over.
    CPoint PageAt(QPoint dialogPoint)
    {
        const QPoint local = preview->mapFrom(dialog.m_pWindowWidget, dialogPoint);
        return dialog.GetPreview().ClientToPage(CPoint(local.x(), local.y()));
    }

    CPageTemplateSettings dialog{nullptr};
    QWidget* preview = nullptr;
};

TEST_F(PageTemplateDragTest, CornerTakesBothLinesWithTheDiagonalCursorAndADragMovesBoth)
{
    const int l = dialog.m_template.m_nLeftMargin, t = dialog.m_template.m_nTopMargin;
    QWidget* widget = dialog.m_pWindowWidget;
    QTest::mouseMove(widget, Over(l + 800, t + 800));
    QApplication::processEvents();
    EXPECT_EQ(dialog.GetDragState(), 0x30u);
    EXPECT_EQ(widget->cursor().shape(), Qt::SizeFDiagCursor);

    const QPoint target = Over(l + 6000, t + 9000);
    // The press is 800 units off both lines, yet the margins below must equal the mouse position:
    // a dragged line jumps to the pointer and does not keep its distance from it.
    QTest::mousePress(widget, Qt::LeftButton, {}, Over(l + 800, t + 800));
    QTest::mouseMove(widget, target);
    const CPoint page = PageAt(target);
    EXPECT_EQ(dialog.m_template.m_nLeftMargin, page.x);
    EXPECT_EQ(dialog.m_template.m_nTopMargin, page.y);
    // PageAt alone would agree with a wrong mapping in the preview, so this compares with the
    // intended position, within 600 units or about three pixels.
    EXPECT_NEAR(dialog.m_template.m_nTopMargin, t + 9000, 600);
    DialogDriver::SaveScreenshot(dialog, "page-margins-drag.png");
    QTest::mouseRelease(widget, Qt::LeftButton, {}, target);
    EXPECT_EQ(dialog.GetPreview().GetMargins().left, dialog.m_template.m_nLeftMargin) << "the preview follows";

    // Away from the preview the state clears and the arrow comes back.
    QTest::mouseMove(widget, QPoint(2, 2));
    QApplication::processEvents();
    EXPECT_EQ(dialog.GetDragState(), 0u);
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PageTemplateDragTest, LeftLineDraggedToOneInchShowsOnePointZero)
{
    QWidget* widget = dialog.m_pWindowWidget;
    // At height 50000 the point is far from the top and bottom lines, so the left line alone is
    // caught.
    const QPoint grab = Over(dialog.m_template.m_nLeftMargin, 50000);
    QTest::mouseMove(widget, grab);
    ASSERT_EQ(dialog.GetDragState(), 0x20u);
    QTest::mousePress(widget, Qt::LeftButton, {}, grab);
    const QPoint inch = Over(9144, 50000);
    QTest::mouseMove(widget, inch);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, inch);
    EXPECT_EQ(dialog.m_template.m_nLeftMargin, PageAt(inch).x);
    CRect client;
    dialog.GetPreview().GetClientRect(&client);
    double scale = 0;
    dialog.GetPreview().GetPageRect(client, scale);
    ASSERT_GT(scale, 0);
    // 1 / scale is the number of page units in one pixel, the finest step a drag can make.
    EXPECT_NEAR(dialog.m_template.m_nLeftMargin, 9144, 1 / scale) << "within a pixel of the preview";
    EXPECT_EQ(Text(dialog, "lineEditLeftMargin"), "1.0");
    EXPECT_EQ(dialog.m_template.m_nTopMargin, 4572) << "only the left line moved";
}

TEST_F(PageTemplateDragTest, PreviewFitsTheLetterPageCentredWithItsShadow)
{
    double scale = 0;
    const CRect page = dialog.GetPreview().GetPageRect(CRect(0, 0, 200, 300), scale);
    // The width sets the scale: 0.95 x 200 / 77724 is about 0.00244, less than the 0.95 x 300 /
    // 100584, about 0.00283, that the height would allow. The page is then 190 wide with 5 left on
    // each side, and 245 high starting at 27, which gives 195 and 272.
    EXPECT_DOUBLE_EQ(scale, 0.95 * 200 / 77724);
    EXPECT_EQ(page, CRect(5, 27, 195, 272));

    preview->setFixedSize(200, 300);
    QApplication::processEvents();
    CRect client;
    dialog.GetPreview().GetClientRect(&client);
    const CRect drawn = dialog.GetPreview().GetPageRect(client, scale);
    QImage image(preview->size(), QImage::Format_RGB32);
    // Black matches neither the paper nor the shadow, so a pixel the preview leaves unpainted
    // cannot pass for either. The masks below drop the alpha byte.
    image.fill(Qt::black);
    preview->render(&image);
    EXPECT_EQ(image.pixel(drawn.CenterPoint().x, drawn.top + 2) & 0xFFFFFF, 0xFFFFFFu) << "white paper";
    EXPECT_EQ(image.pixel(drawn.right + 2, drawn.bottom + 2) & 0xFFFFFF, 0xDCDCDCu) << "shadow";
    EXPECT_NE(image.pixel(drawn.right + 2, drawn.top + 1) & 0xFFFFFF, 0xDCDCDCu) << "the shadow starts 4 down";

    // A page of no size draws nothing and maps every point to (0, 0).
    dialog.GetPreview().SetPage(CSize(0, 100584), CRect(0, 0, 0, 0), TRUE);
    EXPECT_EQ(dialog.GetPreview().ClientToPage(CPoint(100, 150)), CPoint(0, 0));
    QImage empty(preview->size(), QImage::Format_RGB32);
    empty.fill(Qt::black);
    preview->render(&empty);
    EXPECT_NE(empty.pixel(100, 150) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
} // namespace jx::test
