/*
 * Exercises the rotation and threshold dialogs as a user would. DialogDriver runs a dialog and
 * carries out the given steps while it is open, and the test then reads the result code and the
 * dialog's members. RunThresholdDialog opens a dialog of its own that the test cannot reach, so a
 * polling timer finds and answers that window instead. The last test checks little and mainly
 * saves pictures of both dialogs, when a folder is given for them.
 */
#include "CRotateDlg.h"
#include "CThresholdDlg.h"
#include "DialogDriver.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace jx::test {
namespace {

QLineEdit* RotateAngleEdit(CDialog& dialog) { return dialog.HandleWidget()->findChild<QLineEdit*>("lineEdit"); }

TEST(CRotateDlg, ConfirmingUnchangedGives45DegreesExpanded)
{
    CRotateDlg dialog;
    DialogDriver driver;
    QString shown;
    bool expandChecked = false;
    // The step copies what the controls show into locals and then presses OK, so the opening state
    // can be checked after the dialog has closed.
    EXPECT_EQ(driver.Run(dialog, {[&] {
                                      shown = RotateAngleEdit(dialog)->text();
                                      expandChecked = dialog.HandleWidget()
                                                          ->findChild<QRadioButton*>("radioButtonExpand")
                                                          ->isChecked();
                                      DialogDriver::Click(dialog, IDOK);
                                  }}),
              IDOK);
    EXPECT_EQ(shown, "45.00");
    EXPECT_TRUE(expandChecked);
    EXPECT_DOUBLE_EQ(dialog.m_dAngle, 45.0);
    EXPECT_EQ(dialog.m_nMode, CRotateDlg::kModeExpand);
}

TEST(CRotateDlg, TheAngleFieldTakesSignedDecimalsOnly)
{
    struct Case {
        const char* text;
        bool accepted;
        int wholeDegrees;
    };
    // A comma counts as a decimal mark and an empty field as 0, while a sign inside the number is
    // refused. Only whole degrees are compared, and the cast drops the fraction, so "12,5" and
    // "12.7" both give 12.
    for (const Case& c : {Case{"12,5", true, 12}, Case{"-30", true, -30}, Case{"", true, 0}, Case{"12.7", true, 12},
                          Case{"abc", false, 0}, Case{"1 2", false, 0}, Case{"3-0", false, 0}}) {
        SCOPED_TRACE(c.text);
        CRotateDlg dialog;
        DialogDriver driver;
        // The answer must be in place before the dialog runs, because the message box comes up
        // while the step is pressing OK.
        if (!c.accepted)
            driver.AnswerMessageBox(IDOK);
        std::vector<DialogDriver::Step> steps = {[&] {
                                                     RotateAngleEdit(dialog)->setText(c.text);
                                                     DialogDriver::Click(dialog, IDOK);
                                                 }};
        // A refused text leaves the dialog open, so a second step is needed to end it. After an
        // accepted one there is no dialog left to cancel.
        if (!c.accepted)
            steps.push_back([&] {
                EXPECT_TRUE(dialog.HandleWidget()->isVisible()) << "the dialog stays open";
                DialogDriver::Click(dialog, IDCANCEL);
            });
        const INT_PTR result = driver.Run(dialog, steps);
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
        if (c.accepted)
            EXPECT_EQ(static_cast<int>(dialog.m_dAngle), c.wholeDegrees);
        else
            EXPECT_EQ(driver.MessageBoxes(), std::vector<std::string>{"Please enter an real value"});
    }
}

TEST(CThresholdDlg, ThePercentageIsTruncated)
{
    // The levels around the middle show the truncation: 127 * 100 / 255 is 49.8 and gives 49%, 128
    // gives 50.2 and so 50%.
    for (const auto& [level, text] : {std::pair{0, "0%"}, std::pair{127, "49%"}, std::pair{128, "50%"},
                                      std::pair{255, "100%"}})
        EXPECT_EQ(CThresholdDlg::PercentText(level), CString(text)) << level;

    CThresholdDlg dialog;
    dialog.threshold = 127;
    DialogDriver driver;
    QString shown;
    QString dragged;
    int sliderValue = -1;
    driver.Run(dialog, {[&] {
                            shown = dialog.HandleWidget()->findChild<QLabel*>("percentLabel")->text();
                            auto* slider = dialog.HandleWidget()->findChild<QSlider*>("slider");
                            sliderValue = slider->value();
                            // Moves the slider the way a user's action does. The label is read
                            // straight afterwards, so it has to follow at once and not only when
                            // the dialog closes.
                            slider->triggerAction(QAbstractSlider::SliderToMaximum);
                            dragged = dialog.HandleWidget()->findChild<QLabel*>("percentLabel")->text();
                            DialogDriver::Click(dialog, IDOK);
                        }});
    EXPECT_EQ(shown, "49%");
    EXPECT_EQ(sliderValue, 127);
    EXPECT_EQ(dragged, "100%");
    EXPECT_EQ(dialog.threshold, 255);
}

TEST(CThresholdDlg, PreviewEndsWithItsOwnResultAndRecordsThePlace)
{
    CThresholdDlg dialog;
    dialog.threshold = 90;
    DialogDriver driver;
    const INT_PTR result = driver.Run(dialog, {[&] {
        // The slider is moved away from the initial 90 first, so the 200 found afterwards can only
        // have come from the control.
        dialog.HandleWidget()->findChild<QSlider*>("slider")->setValue(200);
        dialog.HandleWidget()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Apply)->click();
    }});
    EXPECT_EQ(result, CThresholdDlg::kPreviewResult);
    EXPECT_EQ(dialog.threshold, 200);
    // Equal left and right edges would mean that no window position had been stored.
    EXPECT_NE(dialog.windowRect.right, dialog.windowRect.left);
}

// Answers the next threshold dialog by clicking the button once it shows.
void ClickWhenThresholdShows(QDialogButtonBox::StandardButton which)
{
    // The timer has to outlive this function, which returns before the dialog opens. It therefore
    // lives on the heap and disposes of itself after answering.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, which] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->objectName() == "CThresholdDlg") {
                // Stopped before the click, so that it cannot fire again on a dialog it has
                // already answered. deleteLater is needed because this code runs inside the
                // timer's own signal.
                timer->stop();
                timer->deleteLater();
                // Moved to 10 whichever button follows, so Cancel and Apply have a changed value
                // to discard.
                widget->findChild<QSlider*>("slider")->setValue(10);
                widget->findChild<QDialogButtonBox*>("buttonBox")->button(which)->click();
                return;
            }
    });
    timer->start(10);
}

TEST(RunThresholdDialog, OnlyOkChangesTheLevel)
{
    for (const auto& [button, expected] : {std::pair{QDialogButtonBox::Cancel, 120}, std::pair{QDialogButtonBox::Apply, 120},
                                           std::pair{QDialogButtonBox::Ok, 10}}) {
        // Must come before the call below, which blocks until the dialog has been answered.
        ClickWhenThresholdShows(button);
        EXPECT_EQ(RunThresholdDialog(120), expected) << button;
    }
}

// With MELVANE_SCREENSHOT_DIR set, both dialogs are saved there in the
// Fusion style, the threshold dialog over a development-set page in grey.
TEST(ImageDocDialogs, Screenshots)
{
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELVANE_SCREENSHOT_DIR is not set";
    QApplication::setStyle("Fusion");
    CRotateDlg rotate;
    DialogDriver driver;
    // The first step lets events run for 50 ms, so the window is laid out and painted before the
    // second one captures it.
    driver.Run(rotate, {[&] { QTest::qWait(50); },
                        [&] {
                            rotate.HandleWidget()->grab().save(folder + "/rotate-dialog.png", "PNG");
                            DialogDriver::Click(rotate, IDCANCEL);
                        }});

    const QString page = QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset/s00000-verovio-leipzig-p1-300-bw.tif");
    ImageList* pages = ImageListReadFile(page.toUtf8().constData(), nullptr);
    ASSERT_NE(pages, nullptr);
    const ImageBuffer* bilevel = pages->GetAt(0);
    const int width = ImageGetWidth(bilevel) / 3;
    const int height = ImageGetHeight(bilevel) / 3;
    ImageBuffer grey{};
    ASSERT_EQ(ImageScaleToGrey(&grey, bilevel, width, height), kImageOk);
    // The page pointer belongs to this list, so the list can go only now that the scaled copy
    // exists.
    ImageListFree(pages);
    QImage background(width, height, QImage::Format_Grayscale8);
    // Copied row by row, because QImage pads its rows to four bytes and the two row lengths need
    // not agree.
    for (int y = 0; y < height; ++y)
        std::copy(ImageGetRow(&grey, y), ImageGetRow(&grey, y) + width, background.scanLine(y));
    ImageRelease(&grey);

    CThresholdDlg threshold;
    threshold.threshold = 140;
    driver.Run(threshold, {[&] { QTest::qWait(50); },
                           [&] {
                               // Converted to colour so that the captured dialog can be drawn onto
                               // the grey page with its own colours.
                               QImage shot = background.convertToFormat(QImage::Format_RGB32);
                               const QPixmap dialog = threshold.HandleWidget()->grab();
                               QPainter painter(&shot);
                               painter.drawPixmap((shot.width() - dialog.width()) / 2, height / 5, dialog);
                               // Painting has to be finished before the image is saved.
                               painter.end();
                               shot.save(folder + "/threshold-dialog.png", "PNG");
                               DialogDriver::Click(threshold, IDCANCEL);
                           }});
}

} // namespace
} // namespace jx::test
