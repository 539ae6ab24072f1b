// "Properties" of a note or a rest run through the view's dialog factory:
// what it shows for rests, whole, quarter and eighth notes, the tabs of the
// articulations and the fermata with their amounts and defaults, and the
// ornament accidentals.
#include "CStemPropDlg.h"

#include "CScoreDialogFactory.h"
#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"
#include "PropertyDialogOptions.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

namespace jx::test {
namespace {

// Articulation bytes: the marks and the amounts.
constexpr int kStaccato = 0, kAccent = 1, kTurn = 3, kTenuto = 4, kUpperOrnament = 5, kLowerOrnament = 6;
// Amounts share one array with the marks but have their own places, so setting a mark leaves its
// amount alone.
constexpr int kStaccatoAmount = 10, kTenutoAmount = 11, kAccentAmount = 12;

// The tests put values into a TStemDialog, let the factory show the dialog on it, and read the
// outcome from the same structure. The static helpers take the open dialog, which exists only
// while a step runs.
class CStemPropDlgTest : public PropertyDialogOptionsTest {
protected:
    using Step = std::function<void(CStemPropDlg&)>;

    // Returns the factory's result once the dialog has closed, so the last step must press OK or
    // Cancel.
    int Run(TStemDialog& values, const std::vector<Step>& steps)
    {
        CScoreDialogFactory factory(nullptr);
        std::vector<DialogDriver::Step> posted;
        // The factory creates the dialog inside its own call and hands out no pointer, so each
        // wrapped step looks up the modal dialog when it runs. The step is copied into its
        // closure.
        for (const Step& step : steps)
            posted.push_back([step] {
                auto* dialog = dynamic_cast<CStemPropDlg*>(DialogDriver::ModalDialog());
                // The assertion leaves only this lambda. The step is skipped, and the test fails
                // without a null dereference.
                ASSERT_NE(dialog, nullptr) << "no Properties dialog is open";
                step(*dialog);
            });
        int result = 0;
        DialogDriver driver;
        // The result is written inside the command, which blocks while the dialog is open and the
        // posted steps work on it.
        driver.RunCommand([&] { result = factory.RunStemDialog(values); }, std::move(posted));
        return result;
    }

    // A chord of the code with the usual amounts and no marks.
    static TStemDialog Chord(int code, bool beamed = false)
    {
        TStemDialog values;
        values.hasChord = true;
        // In these tests 2 is a whole note, 4 a quarter and 5 an eighth, so a whole note leaves
        // hasNote off.
        values.hasNote = code >= 3;
        values.durationCode = code;
        // The index runs one below the code: a quarter has code 4 and index 3, the pair the rest
        // test sets by hand.
        values.durationIndex = code - 1;
        values.beamed = beamed;
        values.articulations[kStaccatoAmount] = 50;
        values.articulations[kTenutoAmount] = 30;
        values.articulations[kAccentAmount] = 15;
        return values;
    }

    // Gives null if the control is of another widget type. Callers use the result at once, so the
    // type has to match the id.
    template <class Widget>
    static Widget* Item(CStemPropDlg& dialog, int id)
    {
        return qobject_cast<Widget*>(dialog.GetDlgItem(id)->HandleWidget());
    }
    static bool Visible(CStemPropDlg& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowVisible() != FALSE; }
    static bool Enabled(CStemPropDlg& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static QSlider* Slider(CStemPropDlg& dialog) { return Item<QSlider>(dialog, CStemPropDlg::kSliderId); }
    // The spin box is found by its object name and not by a control id, so renaming it in the form
    // breaks these tests.
    static JXQtSpinBox* Spin(CStemPropDlg& dialog)
    {
        return dialog.HandleWidget()->findChild<JXQtSpinBox*>("spinBox");
    }
    static QTabWidget* Tabs(CStemPropDlg& dialog) { return Item<QTabWidget>(dialog, CStemPropDlg::kTabsId); }
    static QStringList TabTexts(CStemPropDlg& dialog)
    {
        QStringList texts;
        for (int i = 0; i < Tabs(dialog)->count(); ++i)
            texts << Tabs(dialog)->tabText(i);
        return texts;
    }
    // Tabs are chosen by their text because positions vary: Fermata is the only tab of a rest, at
    // 0, but the fourth of a chord, at 3.
    static void ChooseTab(CStemPropDlg& dialog, const QString& text)
    {
        Tabs(dialog)->setCurrentIndex(TabTexts(dialog).indexOf(text));
    }
    static void Ok(CStemPropDlg& dialog) { DialogDriver::Click(dialog, IDOK); }
};

TEST_F(CStemPropDlgTest, ARestShowsItsLengthAndOneFermataTab)
{
    // No chord is set, and that is what makes the dialog treat the values as a rest.
    TStemDialog values;
    values.durationCode = 4;
    values.durationIndex = 3;
    values.dots = 1;
    EXPECT_EQ(Run(values, {[](CStemPropDlg& dialog) {
                               EXPECT_TRUE(Visible(dialog, CStemPropDlg::kDurationId));
                               EXPECT_TRUE(Visible(dialog, CStemPropDlg::kDotsId));
                               for (int id : {CStemPropDlg::kHeadGroupId, CStemPropDlg::kHalfBeamId,
                                              CStemPropDlg::kHalfBeamLabelId, CStemPropDlg::kAccidentalGroupId})
                                   EXPECT_FALSE(Visible(dialog, id)) << id;
                               EXPECT_EQ(TabTexts(dialog), QStringList{"Fermata"});
                               EXPECT_FALSE(Enabled(dialog, CStemPropDlg::kSliderId)) << "no fermata on the rest";
                               EXPECT_FALSE(Spin(dialog)->isEnabled());
                               EXPECT_FALSE(Enabled(dialog, CStemPropDlg::kBackToDefaultId));
                               // The number of dots serves directly as the index in the list.
                               EXPECT_EQ(Item<QComboBox>(dialog, CStemPropDlg::kDotsId)->currentIndex(), 1);
                               Ok(dialog);
                           }}),
              dialogResultOk);
    // OK on a rest without a fermata must not report one.
    EXPECT_FALSE(values.present[TStemDialog::kFermata]);
}

TEST_F(CStemPropDlgTest, TheLeftColumnFollowsTheChord)
{
    // Each row pairs a duration and its beaming with the controls expected. An unbeamed eighth and
    // a beamed one differ only in whether the half-beam list can be used.
    const struct {
        int code;
        bool beamed;
        bool heads, halfBeamShown, halfBeamEnabled;
    } cases[] = {
        {2, false, false, false, false},   // whole note: no head group
        {4, false, true, false, false},    // quarter: no half-beam side
        {5, false, true, true, false},     // unbeamed eighth: shown, disabled
        {5, true, true, true, true},
    };
    for (const auto& c : cases) {
        TStemDialog values = Chord(c.code, c.beamed);
        Run(values, {[&](CStemPropDlg& dialog) {
                EXPECT_EQ(Visible(dialog, CStemPropDlg::kHeadGroupId), c.heads) << c.code;
                EXPECT_EQ(Visible(dialog, CStemPropDlg::kHalfBeamId), c.halfBeamShown) << c.code;
                EXPECT_EQ(Visible(dialog, CStemPropDlg::kHalfBeamLabelId), c.halfBeamShown) << c.code;
                // The enabled state is checked only where the control is shown.
                if (c.halfBeamShown)
                    EXPECT_EQ(Enabled(dialog, CStemPropDlg::kHalfBeamId), c.halfBeamEnabled) << c.code;
                // The chord has no marks at all, yet it gets the four tabs. They depend on there
                // being a chord, not on what it carries.
                EXPECT_EQ(TabTexts(dialog), (QStringList{"Staccato", "Tenuto", "Accents", "Fermata"}));
                Ok(dialog);
            }});
    }
}

TEST_F(CStemPropDlgTest, WithoutArticulationsItOpensOnStaccatoDisabledAndChangesNoAmount)
{
    TStemDialog values = Chord(4);
    EXPECT_EQ(Run(values, {[](CStemPropDlg& dialog) {
                               EXPECT_EQ(Tabs(dialog)->currentIndex(), 0);
                               // With no mark to act on, the amount controls and their buttons are
                               // all off.
                               for (int id : {CStemPropDlg::kSliderId, CStemPropDlg::kDontUseId,
                                              CStemPropDlg::kApplyToAllId, CStemPropDlg::kFutureFilesId,
                                              CStemPropDlg::kResetDefaultsId, CStemPropDlg::kBackToDefaultId})
                                   EXPECT_FALSE(Enabled(dialog, id)) << id;
                               Ok(dialog);
                           }}),
              dialogResultOk);
    // Pressing OK must leave every kind reported as absent, so that the caller changes no amount.
    for (bool present : values.present)
        EXPECT_FALSE(present);
}

TEST_F(CStemPropDlgTest, TenutoShowsItsAmountAboveAHundredAndStoresItBack)
{
    TStemDialog values = Chord(5, true);
    values.articulations[kTenuto] = -1;
    EXPECT_EQ(Run(values, {[](CStemPropDlg& dialog) {
                               EXPECT_EQ(Tabs(dialog)->tabText(Tabs(dialog)->currentIndex()), QString("Tenuto"))
                                   << "the first tab whose mark the chord carries";
                               // The stored amount is what goes beyond 100: 30 shows as 130, and
                               // OK turns 130 back into 30.
                               EXPECT_EQ(Slider(dialog)->value(), 130);
                               EXPECT_EQ(Spin(dialog)->value(), 130);
                               Ok(dialog);
                           }}),
              dialogResultOk);
    EXPECT_TRUE(values.present[TStemDialog::kTenuto]);
    EXPECT_EQ(values.result[TStemDialog::kTenuto], 30);

    // Filled afresh, because the first run wrote its results into the same structure.
    values = Chord(5, true);
    values.articulations[kTenuto] = -1;
    Run(values, {[](CStemPropDlg& dialog) {
            Item<QAbstractButton>(dialog, CStemPropDlg::kDontUseId)->click();
            EXPECT_FALSE(Slider(dialog)->isEnabled());
            EXPECT_FALSE(Spin(dialog)->isEnabled());
            Ok(dialog);
        }});
    // With the box ticked the result is 158 and not the 30 that the slider's place would give, and
    // the flag is set as well.
    EXPECT_EQ(values.result[TStemDialog::kTenuto], 158);
    EXPECT_EQ(values.flags[TStemDialog::kTenuto][TStemDialog::kDontUse], 1);
}

TEST_F(CStemPropDlgTest, ResetDefaultsWritesTheOptionAndBackToDefaultReadsIt)
{
    // The option starts at 40, the chord has 25 and the reset writes 15, so each number seen below
    // has just one possible source.
    options.SetInt(1065, 40);
    TStemDialog values = Chord(4);
    values.articulations[kAccent] = 1;
    values.articulations[kAccentAmount] = 25;
    Run(values, {[](CStemPropDlg& dialog) {
            EXPECT_EQ(Tabs(dialog)->tabText(Tabs(dialog)->currentIndex()), QString("Accents"));
            EXPECT_EQ(Slider(dialog)->value(), 125);
            // The reset changes the stored default only. The chord's own 25 stays on the slider as
            // 125.
            DialogDriver::Click(dialog, CStemPropDlg::kResetDefaultsId);
            EXPECT_EQ(Slider(dialog)->value(), 125) << "the slider stays";
            // Reads the option just written: 100 plus 15 puts the slider at 115. The old 40 would
            // have given 140.
            DialogDriver::Click(dialog, CStemPropDlg::kBackToDefaultId);
            EXPECT_EQ(Slider(dialog)->value(), 115);
            DialogDriver::Click(dialog, IDCANCEL);
        }});
    EXPECT_EQ(options.GetInt(1065), 15) << "written at once, kept after Cancel";
}

TEST_F(CStemPropDlgTest, TheFermataSliderAgreesWithItsSpinBoxBothWays)
{
    TStemDialog values = Chord(4);
    values.fermata = true;
    // A fermata shows its amount as it is, 40 for 40, without the 100 added for tenuto and
    // accents.
    values.fermataAmount = 40;
    Run(values, {[](CStemPropDlg& dialog) {
            EXPECT_EQ(Tabs(dialog)->tabText(Tabs(dialog)->currentIndex()), QString("Fermata"));
            QSlider* slider = Slider(dialog);
            EXPECT_TRUE(slider->invertedAppearance()) << "a longer hold to the left";
            EXPECT_EQ(slider->value(), 40);
            EXPECT_EQ(Spin(dialog)->value(), 40);
            slider->setSliderPosition(70);
            EXPECT_EQ(Spin(dialog)->value(), 70);
            // The size of a step is left open, so the two controls are compared with each other
            // and not with a number.
            slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            EXPECT_EQ(Spin(dialog)->value(), slider->value());
            // The old number is selected first, so that the typed digits replace it and are not
            // added to it.
            Spin(dialog)->selectAll();
            QTest::keyClicks(Spin(dialog), "33");
            EXPECT_EQ(slider->value(), 33);
            // The tabs share one slider. Leaving and coming back shows that its direction changes
            // with the tab and that the value is put back.
            ChooseTab(dialog, "Staccato");
            EXPECT_FALSE(slider->invertedAppearance());
            ChooseTab(dialog, "Fermata");
            EXPECT_EQ(slider->value(), 33) << "the tab keeps its value";
            Ok(dialog);
        }});
    EXPECT_EQ(values.result[TStemDialog::kFermata], 33);
}

TEST_F(CStemPropDlgTest, OrnamentsShowTheirAccidentalRows)
{
    // The byte chooses the ornament. The two mordents show one accidental row each, upper or
    // lower, and the turn shows both.
    const struct {
        int byte;
        const char* title;
        bool up, down;
    } cases[] = {{kUpperOrnament, "Mordent accidental:", true, false},
                 {kLowerOrnament, "Mordent accidental:", false, true},
                 {kTurn, "Turn accidentals:", true, true}};
    for (const auto& c : cases) {
        TStemDialog values = Chord(4);
        // One mark is set per run, so the title and the rows can come only from that ornament.
        values.articulations[c.byte] = -1;
        Run(values, {[&](CStemPropDlg& dialog) {
                EXPECT_EQ(Item<QGroupBox>(dialog, CStemPropDlg::kAccidentalGroupId)->title(), QString(c.title));
                EXPECT_EQ(Visible(dialog, CStemPropDlg::kUpId), c.up) << c.byte;
                EXPECT_EQ(Visible(dialog, CStemPropDlg::kUpLabelId), c.up) << c.byte;
                EXPECT_EQ(Visible(dialog, CStemPropDlg::kDownId), c.down) << c.byte;
                if (c.up)
                    Item<QComboBox>(dialog, CStemPropDlg::kUpId)->setCurrentIndex(3);
                Ok(dialog);
            }});
        // Index 3 was picked in the upper list and must come back in upIndex. The lower mordent
        // has no upper list to pick from, so it is left out.
        if (c.up)
            EXPECT_EQ(CStemPropDlg::AccidentalFromIndex(values.upIndex), 8) << "Natural";
    }
    EXPECT_EQ(CStemPropDlg::AccidentalFromIndex(1), 128);
    EXPECT_EQ(CStemPropDlg::AccidentalFromIndex(2), 32);
    // Index 7 has no accidental and gives 0, unlike the three indexes with values above.
    EXPECT_EQ(CStemPropDlg::AccidentalFromIndex(7), 0);
}

TEST_F(CStemPropDlgTest, TheBeamedEighthWithStaccatoAndTenuto)
{
    // Differs from the chord's staccato amount of 50, so finding 50 in the option at the end
    // proves that the dialog wrote it.
    options.SetInt(1068, 60);
    TStemDialog values = Chord(5, true);
    // With both marks set the dialog opens on Staccato, the first tab whose mark is there, so the
    // click on the future box below belongs to that tab.
    values.articulations[kStaccato] = -1;
    values.articulations[kTenuto] = -1;
    values.noteSelected = true;
    Run(values, {[](CStemPropDlg& dialog) {
            // The selected note makes the dialog open with this choice already ticked.
            EXPECT_TRUE(Item<QAbstractButton>(dialog, CStemPropDlg::kApplySelectedId)->isChecked());
            EXPECT_TRUE(Enabled(dialog, CStemPropDlg::kHalfBeamId));
            Item<QAbstractButton>(dialog, CStemPropDlg::kFutureFilesId)->click();
            DialogDriver::SaveScreenshot(dialog, "stem-properties-beamed-eighth.png");
            Ok(dialog);
        }});
    EXPECT_EQ(values.flags[TStemDialog::kStaccato][TStemDialog::kFutureFiles], 1);
    EXPECT_EQ(options.GetInt(1068), 50) << "the future box stores the amount";
    EXPECT_EQ(values.result[TStemDialog::kStaccato], 50);
    // The tenuto tab was not opened, and its amount still comes back unchanged.
    EXPECT_EQ(values.result[TStemDialog::kTenuto], 30);
}

} // namespace
} // namespace jx::test
