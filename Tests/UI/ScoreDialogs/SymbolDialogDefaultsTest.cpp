// The defaults the arpeggio, trill and note dialogs keep are program options
// that outlive the run: a new start reads what the dialogs wrote.
#include "CArpeggioPropDlg.h"
#include "CStemPropDlg.h"
#include "Controls/JXQtSpinBox.h"
#include "CTrillPropDlg.h"
#include "DialogDriver.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CTrillChunk.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"

#include <QAbstractButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Puts a new options owner in the application's slot for each test. Dialogs write through that
// owner, while the tests read through further owners registered later, which stand for the next
// start of the program.
class SymbolDialogDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slot's old owner is kept before it is overwritten. TearDown must put it back,
        // because `running` dies with the fixture and the slot would be left pointing at it.
        previous = *GetSettingsApp();
        RegisterProgramOptions(running);
        *GetSettingsApp() = &running;
    }
    void TearDown() override { *GetSettingsApp() = previous; }

    IPropertiesOwner running;
    IPropertiesOwner* previous = nullptr;
};

TEST_F(SymbolDialogDefaultsTest, TheTrillLevelAndTheArpeggioLengthSurviveARestart)
{
    DialogDriver driver;
    CTrillPropDlg trill;
    // The controls are reached from inside the steps, while the dialog is open. The first step
    // changes the level and marks it for future files; the second closes with OK.
    EXPECT_EQ(driver.Run(trill,
                         {[&] {
                              auto* slider = qobject_cast<QSlider*>(trill.GetDlgItem(CTrillPropDlg::kSliderId)->HandleWidget());
                              // An ASSERT inside a step returns from that lambda only. The next
                              // step still runs and closes the dialog.
                              ASSERT_NE(slider, nullptr);
                              // The level has to differ from CTrillChunkData::kDefaultValue, or
                              // the check below could not tell a stored level from the built-in
                              // one.
                              slider->setValue(17);
                              DialogDriver::Click(trill, CTrillPropDlg::kFutureFilesId);
                          },
                          [&] { DialogDriver::Click(trill, IDOK); }}),
              IDOK);
    // The arpeggio length is set straight through the option, without its dialog; only its reset
    // is tested through the dialog further down.
    SetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, 96);
    {
        // This owner has had nothing set on it, so 17 and 96 can only come from what was stored
        // outside `running`.
        IPropertiesOwner restarted;
        RegisterProgramOptions(restarted);
        EXPECT_EQ(restarted.GetInt(CTrillChunkData::kOptionDefaultTrillValue), 17);
        EXPECT_EQ(restarted.GetInt(CArpeggioChunk::kOptionDefaultPlayback), 96);
    }

    // Reset Defaults writes the built-in values through at once, even when
    // the dialog is cancelled.
    CArpeggioPropDlg arpeggio;
    EXPECT_EQ(driver.Run(arpeggio, {[&] { DialogDriver::Click(arpeggio, CArpeggioPropDlg::kResetDefaultsId); },
                                    [&] { DialogDriver::Click(arpeggio, IDCANCEL); }}),
              IDCANCEL);
    CTrillPropDlg again;
    EXPECT_EQ(driver.Run(again, {[&] { DialogDriver::Click(again, CTrillPropDlg::kResetDefaultsId); },
                                 [&] { DialogDriver::Click(again, IDCANCEL); }}),
              IDCANCEL);
    // A new owner is registered after both resets, so it reads the state they left. The values 17
    // and 96 from above must be gone although both dialogs ended with IDCANCEL.
    IPropertiesOwner restarted;
    RegisterProgramOptions(restarted);
    EXPECT_EQ(restarted.GetInt(CTrillChunkData::kOptionDefaultTrillValue), CTrillChunkData::kDefaultValue);
    EXPECT_EQ(restarted.GetInt(CArpeggioChunk::kOptionDefaultPlayback), CArpeggioChunk::kDefaultPlayback);
}

// A staccato amount kept "for all future files" is read by the next start.
TEST_F(SymbolDialogDefaultsTest, TheNoteDialogsFutureAmountSurvivesARestart)
{
    // Both are indices into m_values.articulations: slot 0 for the staccato itself and slot 10 for
    // its amount.
    constexpr int kStaccato = 0, kStaccatoAmount = 10;
    constexpr UINT kStaccatoOption = 1068;
    CStemPropDlg dialog;
    // The values are filled in before Run, because the steps start only once the dialog is already
    // open.
    dialog.m_values.hasChord = dialog.m_values.hasNote = true;
    dialog.m_values.durationCode = 4;
    dialog.m_values.durationIndex = 3;
    dialog.m_values.articulations[kStaccato] = -1;
    // The dialog opens with 50 and the step changes it to 65. Reading 65 after the restart
    // therefore shows that the edited amount was kept, not the one the dialog was given.
    dialog.m_values.articulations[kStaccatoAmount] = 50;
    DialogDriver driver;
    EXPECT_EQ(driver.Run(dialog, {[&] {
                                      // The spin box is found by its Qt object name, so renaming
                                      // it in the form makes this lookup return null and the step
                                      // stop here.
                                      auto* spin = dialog.HandleWidget()->findChild<JXQtSpinBox*>("spinBox");
                                      ASSERT_NE(spin, nullptr);
                                      spin->setValue(65);
                                      qobject_cast<QAbstractButton*>(
                                          dialog.GetDlgItem(CStemPropDlg::kFutureFilesId)->HandleWidget())
                                          ->click();
                                  },
                                  [&] { DialogDriver::Click(dialog, IDOK); }}),
              IDOK);
    IPropertiesOwner restarted;
    RegisterProgramOptions(restarted);
    EXPECT_EQ(restarted.GetInt(kStaccatoOption), 65);
}

} // namespace
} // namespace jx::test
