// "Tempo": the number field, the slider in steps of ten, the beat note
// that keeps the speed of the music, and the preview.
#include "CTempoDlg.h"

#include "Controls/JXQtSpinBox.h"
#include "DialogDriver.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// GetDlgItem answers the dialog's own control object; the Qt widget behind it is what the tests
// move and read. The cast gives null if the control is of another class.
QSlider* TempoSlider(CTempoDlg& dialog)
{
    return qobject_cast<QSlider*>(dialog.GetDlgItem(CTempoDlg::kSliderId)->HandleWidget());
}
QComboBox* TempoCombo(CTempoDlg& dialog)
{
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(CTempoDlg::kBaseNoteId)->HandleWidget());
}
JXQtSpinBox* TempoSpin(CTempoDlg& dialog)
{
    return dynamic_cast<JXQtSpinBox*>(dialog.GetDlgItem(CTempoDlg::kSpinId)->HandleWidget());
}
// Reads the text as the field shows it, which may differ from m_nTempo while a number is
// unfinished.
QString TempoField(CTempoDlg& dialog)
{
    CString text;
    dialog.GetDlgItemText(CTempoDlg::kTempoEditId, text);
    return QString::fromUtf8(static_cast<const char*>(text));
}
// As the user types into the spin box.
void TypeTempo(CTempoDlg& dialog, const char* text)
{
    JXQtSpinBox* spin = TempoSpin(dialog);
    // With everything selected, the first key replaces the old number. The keys arrive one at a
    // time, so typing "124" passes through "1" and "12".
    spin->selectAll();
    QTest::keyClicks(spin, QString::fromLatin1(text));
}

// Runs the dialog opened with the values, the steps, then OK.
INT_PTR RunTempo(CTempoDlg& dialog, int beatNote, int dots, int tempo,
                 const std::function<void(CTempoDlg&)>& steps, int button = IDOK)
{
    // The members are set before the run because the dialog places its controls from them when it
    // opens.
    dialog.m_nBaseNote = beatNote;
    dialog.m_nDots = dots;
    dialog.m_nTempo = tempo;
    DialogDriver driver;
    // The steps run while the dialog is open and the click on the button closes it, so callers can
    // check the members once Run has returned.
    return driver.Run(dialog, {[&] {
                          steps(dialog);
                          DialogDriver::Click(dialog, button);
                      }});
}

TEST(CTempoDlgTest, AnUnfinishedNumberCountsAsThirtyWhileTheFieldKeepsIt)
{
    CTempoDlg dialog;
    EXPECT_EQ(RunTempo(dialog, 4, 0, 120,
                       [](CTempoDlg& d) {
                           EXPECT_EQ(TempoSlider(d)->value(), 12);
                           TypeTempo(d, "5");
                           // 5 is below the lower limit, so the tempo counts as 30 and the slider
                           // stands at 30 / 10 = 3. The field still says 5, so a user on the way
                           // to 50 can go on typing.
                           EXPECT_EQ(d.m_nTempo, 30);
                           EXPECT_EQ(TempoSlider(d)->value(), 3);
                           EXPECT_EQ(TempoField(d), QString("5"));
                       }),
              IDOK);
    EXPECT_EQ(dialog.m_nTempo, 30);
}

TEST(CTempoDlgTest, TheSliderStepsByTenAndTheFieldPlacesTheSliderRounded)
{
    const struct {
        const char* typed;
        int tempo, step;
    } typed[] = {{"124", 124, 12}, {"125", 125, 13}, {"200", 200, 20}, {"25", 30, 3}};
    CTempoDlg dialog;
    RunTempo(dialog, 4, 0, 120, [&](CTempoDlg& d) {
        // In this direction the slider sets the tempo: step 13 becomes 130 in the field and in the
        // member.
        TempoSlider(d)->setSliderPosition(13);
        EXPECT_EQ(TempoField(d), QString("130"));
        EXPECT_EQ(d.m_nTempo, 130);
        for (const auto& c : typed) {
            TypeTempo(d, c.typed);
            // Placing the slider must not write back to the tempo: 125 puts it on step 13, and a
            // write-back would turn the tempo into 130.
            EXPECT_EQ(d.m_nTempo, c.tempo) << c.typed;
            EXPECT_EQ(TempoSlider(d)->value(), c.step) << c.typed;
        }
    });
    // The last number typed was "25", which OK stores as 30.
    EXPECT_EQ(dialog.m_nTempo, 30);
}

TEST(CTempoDlgTest, ANewBeatKeepsTheSpeedOfTheMusic)
{
    // The new tempo is the old one times the old beat's length, divided by the new beat's length.
    // In the last case 120 quarters become 120 / 1.5 = 80 dotted quarters, and these become 80 *
    // 1.5 / 2 = 60 halves.
    const struct {
        int note, dots, tempo;
        std::vector<int> items;      // chosen in turn
        std::vector<int> tempos;     // shown after each
    } cases[] = {
        {4, 0, 120, {0, 1}, {200, 100}},   // eighths are limited to 200; back to quarters gives 100
        {4, 1, 80, {3}, {60}},             // 80 dotted quarters are 60 halves
        {4, 1, 41, {1}, {61}},             // 61.5 quarters go down to 61
        {4, 0, 120, {2, 3}, {80, 60}},
    };
    for (const auto& c : cases) {
        CTempoDlg dialog;
        RunTempo(dialog, c.note, c.dots, c.tempo, [&](CTempoDlg& d) {
            for (std::size_t i = 0; i < c.items.size(); ++i) {
                // Each change starts from the tempo shown at that moment, not from the first one.
                // After the limit has cut 240 eighths to 200, going back to quarters therefore
                // gives 100 and not 120.
                TempoCombo(d)->setCurrentIndex(c.items[i]);
                EXPECT_EQ(d.m_nTempo, c.tempos[i]) << c.tempo << " to item " << c.items[i];
                EXPECT_EQ(TempoField(d).toInt(), c.tempos[i]);
            }
        });
        EXPECT_EQ(dialog.m_nTempo, c.tempos.back());
    }
}

TEST(CTempoDlgTest, ABeatWithoutItemShowsQuarterAndKeepsItsValuesUntilTheComboChanges)
{
    CTempoDlg dialog;
    RunTempo(
        dialog, 2, 0, 90,
        [](CTempoDlg& d) {
            // The combo has no item for beat 2 and falls back to the quarter, but this is display
            // alone: the members keep the values they were given.
            EXPECT_EQ(TempoCombo(d)->currentText(), QString("quarter"));
            EXPECT_EQ(d.m_nBaseNote, 2);
            EXPECT_EQ(d.m_nDots, 0);
            EXPECT_EQ(d.m_nTempo, 90);
        },
        IDCANCEL);
    EXPECT_EQ(dialog.m_nBaseNote, 2) << "cancel keeps the members";

    // The same opening, confirmed without a step. The quarter shown replaces beat 2, and the tempo
    // stays 90 because no change of the combo has converted it.
    RunTempo(dialog, 2, 0, 90, [](CTempoDlg&) {});
    EXPECT_EQ(dialog.m_nBaseNote, 4) << "OK stores the chosen quarter";
    EXPECT_EQ(dialog.m_nDots, 0);
    EXPECT_EQ(dialog.m_nTempo, 90);
}

TEST(CTempoDlgTest, ThePreviewDrawsTheMarkAtDottedQuarterEighty)
{
    CTempoDlg dialog;
    RunTempo(dialog, 4, 1, 80, [](CTempoDlg& d) {
        EXPECT_EQ(TempoCombo(d)->currentText(), QString("dotted quarter"));
        // The preview holds its own copies of the tempo and the dots, which must match the
        // dialog's from the start.
        EXPECT_EQ(d.m_preview.m_nTempo, 80);
        EXPECT_EQ(d.m_preview.m_nDots, 1);
        QWidget* preview = d.GetDlgItem(CTempoDlg::kPreviewId)->HandleWidget();
        const QImage picture = preview->grab().toImage();
        int dark = 0;
        // Counts dark pixels in the left half of the picture. A lower bound is enough to tell a
        // drawn mark from an empty preview, and it does not tie the test to one font or rendering.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width() / 2; ++x)
                dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 50) << "the note and its number are drawn";
        DialogDriver::SaveScreenshot(d, "tempo-dotted-quarter-80.png");
    });
    EXPECT_EQ(dialog.m_nBaseNote, 4);
    EXPECT_EQ(dialog.m_nDots, 1);
    EXPECT_EQ(dialog.m_nTempo, 80);
}

} // namespace
} // namespace jx::test
