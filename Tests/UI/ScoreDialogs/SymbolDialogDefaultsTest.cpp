// The defaults the arpeggio and trill dialogs keep are program options that
// outlive the run: a new start reads what the dialogs wrote.
#include "CArpeggioPropDlg.h"
#include "CTrillPropDlg.h"
#include "DialogDriver.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CTrillChunk.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"

#include <QSlider>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

class SymbolDialogDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    EXPECT_EQ(driver.Run(trill,
                         {[&] {
                              auto* slider = qobject_cast<QSlider*>(trill.GetDlgItem(CTrillPropDlg::kSliderId)->HandleWidget());
                              ASSERT_NE(slider, nullptr);
                              slider->setValue(17);
                              DialogDriver::Click(trill, CTrillPropDlg::kFutureFilesId);
                          },
                          [&] { DialogDriver::Click(trill, IDOK); }}),
              IDOK);
    SetProgramOption(CArpeggioChunk::kOptionDefaultPlayback, 96);
    {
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
    IPropertiesOwner restarted;
    RegisterProgramOptions(restarted);
    EXPECT_EQ(restarted.GetInt(CTrillChunkData::kOptionDefaultTrillValue), CTrillChunkData::kDefaultValue);
    EXPECT_EQ(restarted.GetInt(CArpeggioChunk::kOptionDefaultPlayback), CArpeggioChunk::kDefaultPlayback);
}

} // namespace
} // namespace jx::test
