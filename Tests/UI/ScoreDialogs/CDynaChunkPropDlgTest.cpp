// The value dialog of spans, dynamic marks, slurs and tempo words run
// through the view's dialog factory: the order of start and end, the
// "None" box, Back to default and Reset Defaults, and what the caller gets.
#include "CDynaChunkPropDlg.h"

#include "CScoreDialogFactory.h"
#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"
#include "PropertyDialogOptions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSlider>

namespace jx::test {
namespace {

// Each test fills a TDynaChunkDialog, hands it to Run with steps that act on the open dialog, and
// then reads the same struct to see what the caller gets back.
class CDynaChunkPropDlgTest : public PropertyDialogOptionsTest {
protected:
    using Step = std::function<void(CDynaChunkPropDlg&)>;

    // Runs the factory's dialog with the steps; the result code.
    int Run(TDynaChunkDialog& values, const std::vector<Step>& steps)
    {
        CScoreDialogFactory factory(nullptr);
        // The dialog does not exist until the factory runs, so each step is wrapped to look it up
        // at the moment the step is carried out.
        std::vector<DialogDriver::Step> posted;
        for (const Step& step : steps)
            posted.push_back([step] {
                // A failed assertion leaves only this step's lambda, but the test is still marked
                // as failed.
                auto* dialog = dynamic_cast<CDynaChunkPropDlg*>(DialogDriver::ModalDialog());
                ASSERT_NE(dialog, nullptr) << "no value dialog is open";
                step(*dialog);
            });
        int result = 0;
        DialogDriver driver;
        // The factory call blocks in the modal dialog while the driver feeds it the steps. Both
        // result and values are captured by reference and are read only after RunCommand has
        // returned.
        driver.RunCommand([&] { result = factory.RunDynaChunkDialog(values); }, std::move(posted));
        return result;
    }

    static QSlider* Slider(CDynaChunkPropDlg& dialog, bool end)
    {
        // The two rows are found by object name, so these names must match the form: end picks the
        // second slider and the "End" spin box, otherwise the first pair.
        return dialog.HandleWidget()->findChild<QSlider*>(end ? "slider2" : "slider1");
    }
    static JXQtSpinBox* Spin(CDynaChunkPropDlg& dialog, bool end)
    {
        return dialog.HandleWidget()->findChild<JXQtSpinBox*>(end ? "spinBoxEnd" : "spinBoxStart");
    }
    // Both rows as shown: slider and spin box must agree.
    static std::pair<int, int> Shown(CDynaChunkPropDlg& dialog)
    {
        // A mismatch is reported as a failure but does not stop the step. The returned pair comes
        // from the sliders, start first. A dialog with one value shows it in the end row, so tests
        // of that kind read .second.
        EXPECT_EQ(Slider(dialog, false)->value(), Spin(dialog, false)->value());
        EXPECT_EQ(Slider(dialog, true)->value(), Spin(dialog, true)->value());
        return {Slider(dialog, false)->value(), Slider(dialog, true)->value()};
    }
    static QAbstractButton* Button(CDynaChunkPropDlg& dialog, int id)
    {
        // The cast gives null for a control that is no button, and callers use the result
        // unchecked, so pass button ids only.
        return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->HandleWidget());
    }
    // As the user types a number into a spin box.
    static void Type(JXQtSpinBox* spin, int value)
    {
        // With everything selected the first key replaces the old number. The digits arrive
        // singly: typing 90 passes through the text "9" before the full value stands there.
        spin->selectAll();
        QTest::keyClicks(spin, QString::number(value));
    }

    // A tempo line of the kind's range and constraint, as the controller
    // configures it.
    static TDynaChunkDialog TempoLine(int minimum, int maximum, bool rising, int start, int end)
    {
        TDynaChunkDialog values;
        values.title = "Tempo line";
        values.startLabel = "Start:";
        values.endLabel = "Ending:";
        values.minimum = minimum;
        values.maximum = maximum;
        // A rising line keeps start <= end and a falling one keeps start >= end; the first two
        // tests each cover one direction.
        values.rising = rising;
        values.percent = true;
        values.hasText = true;
        values.start = start;
        values.end = end;
        return values;
    }
    // One value with the "None" box, as for a tempo word.
    static TDynaChunkDialog TempoWord(int tempo, int factory)
    {
        TDynaChunkDialog values;
        values.title = "Tempo Marking Properties";
        values.startLabel = "Tempo:";
        values.backToDefaultText = "Back to default";
        values.minimum = 20;
        values.maximum = 400;
        values.hasFlag = true;
        values.hasText = true;
        // A tempo of 0 means that the word has no value of its own: the flag is set, and start
        // gets 100 instead, because 0 lies below the minimum of 20.
        values.flag = tempo == 0;
        values.start = tempo == 0 ? 100 : tempo;
        // This default of 120 differs from the factory value of 150 that the test passes, so the
        // number shown tells which of them Back to default used.
        values.defaultStart = 120;
        values.factoryStart = factory;
        values.applyToAll = true;
        return values;
    }
};

// In a rising line the slider being moved wins and the other gives way. From 150/250, moving the
// end to 120 yields 120/120, and moving the start to 300 yields 300/300. Moving the end on to 350
// causes no conflict, so the start stays at 300.
TEST_F(CDynaChunkPropDlgTest, TheMovedSliderPullsOrPushesTheOtherOne)
{
    TDynaChunkDialog values = TempoLine(100, 400, true, 150, 250);
    EXPECT_EQ(Run(values, {[](CDynaChunkPropDlg& dialog) {
                               EXPECT_EQ(Shown(dialog), std::make_pair(150, 250));
                               EXPECT_TRUE(dialog.HandleWidget()->findChild<QLabel*>("labelStart")->isVisible());
                               // With tracking on, setSliderPosition triggers the slider's move
                               // action as a drag does, which a plain setValue would not do.
                               Slider(dialog, true)->setSliderPosition(120);
                               EXPECT_EQ(Shown(dialog), std::make_pair(120, 120)) << "the end pulls the start down";
                               Slider(dialog, false)->setSliderPosition(300);
                               EXPECT_EQ(Shown(dialog), std::make_pair(300, 300)) << "the start pushes the end up";
                               Slider(dialog, true)->setSliderPosition(350);
                               EXPECT_EQ(Shown(dialog), std::make_pair(300, 350));
                               DialogDriver::Click(dialog, IDOK);
                           }}),
              dialogResultOk);
    EXPECT_EQ(values.start, 300);
    EXPECT_EQ(values.end, 350);
}

// The falling line starts at 60/40. An end of 90 would lie above the start, so the start is lifted
// to 90 as well, this time by way of the spin box.
TEST_F(CDynaChunkPropDlgTest, AnEndTypedAboveTheStartOfAFallingLineLiftsTheStart)
{
    TDynaChunkDialog values = TempoLine(15, 100, false, 60, 40);
    values.text = "  poco rit. ";
    EXPECT_EQ(Run(values, {[](CDynaChunkPropDlg& dialog) {
                               Type(Spin(dialog, true), 90);
                               EXPECT_EQ(Shown(dialog), std::make_pair(90, 90));
                               DialogDriver::Click(dialog, IDOK);
                           }}),
              dialogResultOk);
    EXPECT_EQ(values.start, 90);
    EXPECT_EQ(values.end, 90);
    EXPECT_EQ(values.text, CString("poco rit.")) << "the name is trimmed";
}

// With no end label the dialog has a single value, shown in the end row but handed back in
// values.start. The numbers differ on purpose: 64 is the current value, 70 the default and 90 the
// factory value. Reset Defaults replaces 70 by 90 without touching the 64 on show, and Back to
// default then brings up 90.
TEST_F(CDynaChunkPropDlgTest, ResetThenBackToDefaultShowsTheBuiltInVolume)
{
    TDynaChunkDialog values;
    values.startLabel = "Volume";
    values.minimum = 10;
    values.maximum = 127;
    values.start = 64;
    values.defaultStart = 70;
    values.factoryStart = 90;
    values.hasText = true;
    values.applyToAll = true;
    EXPECT_EQ(Run(values, {[](CDynaChunkPropDlg& dialog) {
                               EXPECT_FALSE(Slider(dialog, false)->isVisible()) << "one value, in the end row";
                               EXPECT_FALSE(dialog.HandleWidget()->findChild<QLabel*>("labelEnd")->isVisible());
                               EXPECT_FALSE(Button(dialog, CDynaChunkPropDlg::kNoneId)->isVisible());
                               EXPECT_TRUE(Button(dialog, CDynaChunkPropDlg::kApplyToAllId)->isChecked());
                               DialogDriver::Click(dialog, CDynaChunkPropDlg::kResetDefaultsId);
                               EXPECT_EQ(Shown(dialog).second, 64) << "Reset Defaults alone shows nothing new";
                               // Ticked before Back to default is clicked, to prove that the click
                               // leaves this box alone; the tick comes back as setAsDefault.
                               Button(dialog, CDynaChunkPropDlg::kFutureFilesId)->click();
                               DialogDriver::Click(dialog, CDynaChunkPropDlg::kBackToDefaultId);
                               EXPECT_EQ(Shown(dialog).second, 90);
                               EXPECT_TRUE(Button(dialog, CDynaChunkPropDlg::kFutureFilesId)->isChecked())
                                   << "the future box keeps its tick";
                               DialogDriver::Click(dialog, IDOK);
                           }}),
              dialogResultOk);
    EXPECT_EQ(values.start, 90);
    EXPECT_EQ(values.defaultStart, 90);
    // The caller learns of the Reset Defaults click from this flag, in addition to the changed
    // defaultStart.
    EXPECT_TRUE(values.resetDefaults);
    EXPECT_TRUE(values.setAsDefault);
}

// The first run confirms the dialog unchanged and must keep the flag; the second cancels after a
// reset. Here the "None" box carries the text from backToDefaultText and is a different control
// from the Back to default button.
TEST_F(CDynaChunkPropDlgTest, ATempoWordAtZeroOpensTickedAndBackToDefaultFollowsTheReset)
{
    TDynaChunkDialog values = TempoWord(0, 150);
    EXPECT_EQ(Run(values, {[](CDynaChunkPropDlg& dialog) {
                               QAbstractButton* none = Button(dialog, CDynaChunkPropDlg::kNoneId);
                               EXPECT_EQ(none->text(), QString("Back to default"));
                               EXPECT_TRUE(none->isChecked());
                               EXPECT_FALSE(Slider(dialog, true)->isEnabled());
                               EXPECT_TRUE(Spin(dialog, true)->isEnabled()) << "the spin box stays open";
                               DialogDriver::Click(dialog, IDOK);
                           }}),
              dialogResultOk);
    EXPECT_TRUE(values.flag) << "the word keeps following the score's tempo";

    // The first run wrote into values, so the second starts from a fresh struct.
    values = TempoWord(0, 150);
    EXPECT_EQ(Run(values, {[](CDynaChunkPropDlg& dialog) {
                               DialogDriver::Click(dialog, CDynaChunkPropDlg::kResetDefaultsId);
                               // The order matters: the reset first makes 150 the default, so Back
                               // to default shows 150 and not 120. It also unticks the "None" box,
                               // which frees the slider.
                               DialogDriver::Click(dialog, CDynaChunkPropDlg::kBackToDefaultId);
                               EXPECT_EQ(Shown(dialog).second, 150);
                               EXPECT_FALSE(Button(dialog, CDynaChunkPropDlg::kNoneId)->isChecked());
                               EXPECT_TRUE(Slider(dialog, true)->isEnabled());
                               DialogDriver::Click(dialog, IDCANCEL);
                           }}),
              dialogResultCancel);
    EXPECT_FALSE(values.resetDefaults) << "a cancelled dialog hands back nothing";
}

// A hairpin has two rows like a tempo line, so TempoLine supplies the values and the fields that
// differ are overwritten afterwards.
TEST_F(CDynaChunkPropDlgTest, AHairpinShowsPercentWithoutAName)
{
    TDynaChunkDialog values = TempoLine(10, 200, true, 70, 130);
    values.title = "Hairpin Properties";
    values.startLabel = "Start:";
    values.endLabel = "Ending:";
    values.applyToAllText = "Apply this velocity range to all Hairpins?";
    // This switch hides the name field, even though both value rows stay in view.
    values.hasText = false;
    EXPECT_EQ(Run(values, {[](CDynaChunkPropDlg& dialog) {
                               EXPECT_EQ(dialog.HandleWidget()->windowTitle(), QString("Hairpin Properties"));
                               EXPECT_FALSE(dialog.GetDlgItem(CDynaChunkPropDlg::kNameId)->IsWindowVisible());
                               EXPECT_TRUE(dialog.HandleWidget()->findChild<QLabel*>("labelEnd")->isVisible());
                               DialogDriver::SaveScreenshot(dialog, "hairpin-properties.png");
                               DialogDriver::Click(dialog, IDOK);
                           }}),
              dialogResultOk);
}

} // namespace
} // namespace jx::test
