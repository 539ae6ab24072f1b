// The setup page of the SoundFont devices and the SoundFont library dialog,
// on an option store of their own, the dialog driven through its handlers
// with the file dialog answered.
#include "CFluidSynthPlaybackSetupWidget.h"
#include "CFluidSynthSettingsManager.h"
#include "CFluidSynthSoundfontsLibraryDlg.h"
#include "CFluidSynthSoundfontsManager.h"

#include "Controls/JXQtFileDialog.h"
#include "Options/IPropertiesOwner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Option ids of the store. The library is one semicolon-separated string, while each device has a
// settings option and a SoundFont option of its own; the second device's pair appears below as
// 8380 and 8379.
constexpr std::int32_t kSoundfontLibrary = 8392;
constexpr std::int32_t kDeviceSettings = 8364;
constexpr std::int32_t kDeviceSoundfont = 8363;
// The order counts: the dialog lists the files in it, so row 2 is GeneralUser_GS_v1.442.sf2.
// Built-in files stand here by bare name, other files by full path.
const std::string kBuiltInLibrary =
    "FluidR3_GM.sf2;SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2;GeneralUser_GS_v1.442.sf2";

// With MELVANE_SCREENSHOT_DIR set, the widget's picture is saved there.
void SaveSetupScreenshot(QWidget* widget, const char* name)
{
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (folder.isEmpty() || widget == nullptr)
        return;
    // The style belongs to the whole application, so it is switched only when another one is
    // active, and it stays in force for the tests that follow.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    widget->grab().save(folder + "/" + name, "PNG");
}

// Each test runs in a new fixture object and so starts from an empty store. Pages, dialogs and
// settings managers are handed no store; they reach this one through the application pointer,
// which SetUp redirects and TearDown puts back.
class FluidSynthSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = *GetSettingsApp();
        *GetSettingsApp() = &m_owner;
        // The defaults are registered without naming a store, so the pointer must already lead to
        // m_owner, and its main set must exist, before they run.
        m_owner.CreateMainSet(false);
        CFluidSynthSoundfontsManager::RegisterDefaults();
        CFluidSynthSettingsManager::RegisterDefaults(kDeviceSettings);
        CFluidSynthSettingsManager::RegisterDefaults(8380);
        // Stands in for the user in the file dialog: a set m_answer is the picked file, an empty
        // one gives no files, as when the user cancels. Each request's filter is kept for
        // checking.
        m_previous = JXQtFileDialog::SetAnswerer([this](const JXQtFileDialog::Request& request, QString&) {
            m_filters.push_back(request.filter);
            return m_answer.isEmpty() ? QStringList() : QStringList{m_answer};
        });
    }
    void TearDown() override
    {
        // The installed lambda holds this fixture's address, so it has to be replaced before the
        // fixture is destroyed.
        JXQtFileDialog::SetAnswerer(m_previous);
        *GetSettingsApp() = m_saved;
    }

    // Reads the store itself, so a test sees what was written and not what a page or dialog merely
    // shows.
    std::string Option(std::int32_t id) const { return static_cast<const char*>(m_owner.GetString(id)); }
    template <class Widget>
    static Widget* Child(QWidget& page, const char* name)
    {
        // Gives null when no child has both this type and this object name. The callers use the
        // result unchecked, so renaming a control in the form breaks these tests.
        return page.findChild<Widget*>(QLatin1String(name));
    }

    IPropertiesOwner m_owner;
    IPropertiesOwner* m_saved = nullptr;
    JXQtFileDialog::Answerer m_previous;
    QString m_answer;
    std::vector<QString> m_filters;
};

TEST_F(FluidSynthSetupTest, TheDefaultsShowTheBuiltInSoundfontAndEachBankChoiceOnce)
{
    CFluidSynthPlaybackSetupWidget page;
    page.Load();
    auto* bank = Child<QComboBox>(page, "comboBoxMidiBank");
    // Only the lower bound is fixed. The exact count serves as the baseline for the reload through
    // SetDevice, which must not append to the filled box.
    const int choices = bank->count();
    EXPECT_GE(choices, 4) << "gm, gs, xg, mma";
    EXPECT_EQ(bank->currentText(), QStringLiteral("gs"));
    page.SetDevice(8380, 8379);
    EXPECT_EQ(bank->count(), choices) << "loading again adds no choice twice";

    // Back to the first device, so that the later Apply writes to the options checked at the end.
    page.SetDevice(kDeviceSettings, kDeviceSoundfont);
    auto* list = Child<QListWidget>(page, "listWidgetSoundfonts");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("FluidR3_GM.sf2"));
    EXPECT_TRUE(list->currentItem()->toolTip().isEmpty()) << "built-in SoundFonts have no tool tip";
    EXPECT_TRUE(Child<QCheckBox>(page, "checkChorusEnable")->isChecked());
    SaveSetupScreenshot(&page, "fluidsynth-setup-page.png");

    Child<QCheckBox>(page, "checkChorusEnable")->setChecked(false);
    page.Apply();
    // A second manager loads the option afresh, which proves the values went through the store.
    // Only chorus was changed, so gain and bank show that Apply keeps untouched settings too.
    CFluidSynthSettingsManager settings(kDeviceSettings);
    settings.Load();
    EXPECT_EQ(settings.GetString("synth.chorus.active"), "0");
    EXPECT_EQ(settings.GetString("synth.gain"), "0.300000");
    EXPECT_EQ(settings.GetString("synth.midi-bank-select"), "gs");
    EXPECT_EQ(Option(kDeviceSoundfont), "FluidR3_GM.sf2") << "the built-in file is stored by name";
}

// The sound system a device plays through, chosen per device and kept with
// its settings; the file renderer is no choice for playback.
TEST_F(FluidSynthSetupTest, EachDeviceKeepsItsAudioDriver)
{
    CFluidSynthPlaybackSetupWidget page;
    page.SetDevice(kDeviceSettings, kDeviceSoundfont);
    auto* driver = Child<QComboBox>(page, "comboBoxAudioDriver");
    EXPECT_EQ(driver->currentText(), QStringLiteral("Default")) << "nothing stored: FluidSynth chooses";
    for (const char* shown : {"ALSA", "JACK", "PulseAudio"})
        EXPECT_GE(driver->findText(QLatin1String(shown)), 0) << shown;
    // findData answers -1 for a missing entry. The search goes by the stored driver name, not by
    // the text shown to the user.
    EXPECT_LT(driver->findData(QStringLiteral("file")), 0);

    // The entry is picked by its shown text, but its stored name is lower case: JACK here is read
    // back as jack below.
    driver->setCurrentIndex(driver->findText(QStringLiteral("JACK")));
    page.Apply();
    page.SetDevice(8380, 8379);
    EXPECT_EQ(driver->currentText(), QStringLiteral("Default")) << "the second device has its own";
    driver->setCurrentIndex(driver->findText(QStringLiteral("PulseAudio")));
    page.Apply();
    // Returning to the first device must bring JACK back, although the same combo box showed
    // PulseAudio a moment ago.
    page.SetDevice(kDeviceSettings, kDeviceSoundfont);
    EXPECT_EQ(driver->currentText(), QStringLiteral("JACK"));
    // Both options are read after both Apply calls, so a write that landed in the other device's
    // option would show.
    for (const auto& [option, stored] : {std::pair{kDeviceSettings, "jack"}, std::pair{8380, "pulseaudio"}}) {
        CFluidSynthSettingsManager settings(option);
        settings.Load();
        EXPECT_EQ(settings.GetString("audio.driver"), stored);
    }
    SaveSetupScreenshot(&page, "fluidsynth-setup-driver.png");
}

TEST_F(FluidSynthSetupTest, ASoundfontMissingFromTheLibrarySelectsAndStoresTheFirst)
{
    m_owner.SetString(kDeviceSoundfont, "/elsewhere/Missing.sf2");
    // Two entries, one bare built-in name and one full path, neither matching the stored
    // SoundFont. The page then falls back to row 0.
    m_owner.SetString(kSoundfontLibrary, "GeneralUser_GS_v1.442.sf2;/my/Own.sf2");
    CFluidSynthPlaybackSetupWidget page;
    page.Load();
    auto* list = Child<QListWidget>(page, "listWidgetSoundfonts");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(1)->toolTip(), QStringLiteral("/my/Own.sf2"));
    // Nothing was clicked: Apply stores the row the page fell back to, which replaces the missing
    // path.
    page.Apply();
    EXPECT_EQ(Option(kDeviceSoundfont), "GeneralUser_GS_v1.442.sf2");
}

TEST_F(FluidSynthSetupTest, TheLibraryDialogResetsAtOnceAndAddsOnlyOnOk)
{
    // Starts from a library unlike the built-in one, so that a reset can be told from no change.
    m_owner.SetString(kSoundfontLibrary, "/my/Own.sf2");
    {
        CFluidSynthSoundfontsLibraryDlg dialog;
        ASSERT_TRUE(dialog.Create(0u, nullptr));
        dialog.OnReset();
        dialog.OnCancel();
    }
    EXPECT_EQ(Option(kSoundfontLibrary), kBuiltInLibrary) << "Reset survives Cancel";

    m_answer = QStringLiteral("/my/Own.sf2");
    {
        CFluidSynthSoundfontsLibraryDlg dialog;
        ASSERT_TRUE(dialog.Create(0u, nullptr));
        dialog.OnAddSoundfont();
        // Three built-in files plus the added one. The list grows at once, while the option waits
        // for OnOK.
        EXPECT_EQ(dialog.GetList()->count(), 4);
        dialog.OnCancel();
    }
    EXPECT_EQ(Option(kSoundfontLibrary), kBuiltInLibrary) << "Add then Cancel changes nothing";
    EXPECT_EQ(m_filters.front(), QStringLiteral("Soundfont (*.sf2)"));

    m_answer = QStringLiteral("/downloads/GeneralUser_GS_v1.442.sf2");
    CFluidSynthSoundfontsLibraryDlg dialog;
    ASSERT_TRUE(dialog.Create(0u, nullptr));
    QListWidget* list = dialog.GetList();
    // Removing row 2 leaves two entries, and the added file becomes the third again. It has a
    // built-in file's name but comes from another folder.
    list->setCurrentRow(2);
    dialog.OnRemoveSoundfont();
    dialog.OnAddSoundfont();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("GeneralUser_GS_v1.442.sf2"));
    SaveSetupScreenshot(dialog.HandleWidget(), "soundfonts-library.png");
    dialog.OnOK();
    EXPECT_EQ(Option(kSoundfontLibrary), "FluidR3_GM.sf2;SGM-v2.01-YamahaGrand-Guit-Bass-v2.7.sf2;GeneralUser_GS_v1.442.sf2")
        << "a built-in name from another folder is stored bare";
}

} // namespace
} // namespace jx::test
