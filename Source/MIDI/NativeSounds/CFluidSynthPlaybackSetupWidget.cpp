/*
 * Builds the setup page of a SoundFont device and moves values between its controls and the stored
 * options. The form class creates the controls under fixed object names, and the page's methods
 * find them again by those names. Load takes ranges and choices from a temporary FluidSynth
 * settings object, then fills in the stored values and selects the device's SoundFont in the
 * library list. Apply goes the other way and saves both options. Three managers hold the state:
 * one for the library and two for the device being edited.
 */
#include "CFluidSynthPlaybackSetupWidget.h"

#include "CFluidSynthSoundfontsLibraryDlg.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace jx {

namespace {

// The option pair the page starts with; SetDevice replaces both.
constexpr std::int32_t kFirstDeviceSettings = 8364;
constexpr std::int32_t kFirstDeviceSoundfonts = 8363;
constexpr const char* kAudioDriverSetting = "audio.driver";

// Creates the controls without values or ranges, which LoadRanges and Load supply. Object names
// and widget types here must match the findChild calls further down, because those use the result
// without a null check.
class FluidSynthSetupForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // The translation context is spelled out because this class is not the widget itself.
        // LoadRanges uses the same context for "Default".
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CFluidSynthPlaybackSetupWidget", text);
        };
        widget->setObjectName(QStringLiteral("CFluidSynthPlaybackSetupWidget"));
        widget->resize(411, 425);
        widget->setWindowTitle(tr("FluidSynth Playback Setup"));
        auto* outer = new QGridLayout(widget);
        auto* tabs = new QTabWidget(widget);
        tabs->setObjectName(QStringLiteral("tabWidget"));
        outer->addWidget(tabs, 0, 0);

        // Made without a parent; addTab below hands the page to the tab widget, which then owns
        // it.
        auto* synth = new QWidget();
        synth->setObjectName(QStringLiteral("synthTab"));
        auto* grid = new QGridLayout(synth);
        grid->addWidget(new QLabel(tr("Volume"), synth), 0, 0);
        auto* gain = new QDoubleSpinBox(synth);
        gain->setObjectName(QStringLiteral("spinBoxSynthGain"));
        grid->addWidget(gain, 0, 1);
        grid->addWidget(new QLabel(tr("Audio driver"), synth), 1, 0);
        auto* driver = new QComboBox(synth);
        driver->setObjectName(QStringLiteral("comboBoxAudioDriver"));
        grid->addWidget(driver, 1, 1);
        grid->addWidget(new QLabel(tr("Midi bank select"), synth), 2, 0);
        auto* bank = new QComboBox(synth);
        bank->setObjectName(QStringLiteral("comboBoxMidiBank"));
        grid->addWidget(bank, 2, 1);
        grid->addWidget(new QLabel(tr("Soundfont"), synth), 3, 0);
        auto* list = new QListWidget(synth);
        list->setObjectName(QStringLiteral("listWidgetSoundfonts"));
        grid->addWidget(list, 4, 0, 1, 2);
        grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 5, 0);
        auto* library = new QPushButton(tr("Open Soundfonts Library"), synth);
        library->setObjectName(QStringLiteral("btnSoundfontLibrary"));
        grid->addWidget(library, 5, 1);
        tabs->addTab(synth, tr("Synth settings"));

        auto* chorus = new QWidget();
        chorus->setObjectName(QStringLiteral("chorusTab"));
        auto* form = new QFormLayout(chorus);
        auto* enable = new QCheckBox(tr("Enable"), chorus);
        enable->setObjectName(QStringLiteral("checkChorusEnable"));
        form->addRow(enable);
        const char* const kValues[][2] = {
            {"spinBoxChorusDepth", "Depth"}, {"spinBoxChorusLevel", "Level"}, {"spinBoxChorusVoices", "Voices"},
            {"spinBoxChorusSpeed", "Speed"}};
        for (const auto& [name, text] : kValues) {
            // The number of voices is a whole number and gets a QSpinBox, the other three a
            // QDoubleSpinBox. Load and Apply look the boxes up by these exact types. The casts
            // give both branches of the conditional one common type.
            QAbstractSpinBox* box = std::string_view(name) == "spinBoxChorusVoices"
                                        ? static_cast<QAbstractSpinBox*>(new QSpinBox(chorus))
                                        : static_cast<QAbstractSpinBox*>(new QDoubleSpinBox(chorus));
            box->setObjectName(QLatin1String(name));
            form->addRow(tr(text), box);
        }
        form->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        tabs->addTab(chorus, tr("Chorus"));
        tabs->setCurrentIndex(0);
    }
};

// Callback for fluid_settings_foreach_option, which calls it once per option; data is the combo
// box to fill. The option's text is also the value stored, so it is shown untranslated.
void AddBankChoice(void* data, const char*, const char* option)
{
    static_cast<QComboBox*>(data)->addItem(QString::fromUtf8(option));
}

// The names people know the sound systems by; others show as FluidSynth
// names them.
QString DriverTitle(const char* driver)
{
    const std::pair<const char*, const char*> kTitles[] = {
        {"alsa", "ALSA"}, {"pulseaudio", "PulseAudio"}, {"jack", "JACK"}, {"pipewire", "PipeWire"},
        {"oss", "OSS"},   {"sdl2", "SDL2"},             {"portaudio", "PortAudio"}};
    for (const auto& [name, title] : kTitles)
        if (std::string_view(name) == driver)
            return QString::fromLatin1(title);
    return QString::fromUtf8(driver);
}

// The drivers that play live; "file" only writes what is rendered.
void AddDriverChoice(void* data, const char*, const char* option)
{
    if (std::string_view(option) != "file")
        static_cast<QComboBox*>(data)->addItem(DriverTitle(option), QString::fromUtf8(option));
}

// Text that does not start with a number reads as 0 in both helpers, and ReadInteger stops at the
// first character that is no digit, so "3.7" gives 3.
double ReadNumber(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
int ReadInteger(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// Writes six decimals, so 0.2 is stored as "0.200000".
std::string FormatNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

} // namespace

// Reloads the manager first, so the list shows what is stored now and changes not yet saved in the
// manager do not count. Clearing the list also drops its selection, which is why the callers
// select a row again afterwards.
void FillSoundfontList(QListWidget* list, CFluidSynthSoundfontsManager& manager)
{
    manager.Load();
    list->clear();
    for (std::uint32_t i = 0; i < manager.GetCount(); ++i) {
        const QString path = QString::fromStdString(manager.GetPath(i));
        // For "/a/b.sf2" the last slash is at 2 and the text starts at 3, giving "b.sf2". Without
        // a slash lastIndexOf returns -1, so the text starts at 0 and is the whole path. Passing
        // the list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), list);
        item->setData(Qt::UserRole, path);
        if (!manager.IsBuiltIn(i))
            item->setToolTip(path);
    }
}

// The form must exist before the body runs, since findChild looks for its button. The controls
// stay without stored values until Load or SetDevice is called.
CFluidSynthPlaybackSetupWidget::CFluidSynthPlaybackSetupWidget(QWidget* parent)
    : QWidget(parent), JXQtFormWidgetBase(new FluidSynthSetupForm, this), m_library(CFluidSynthSoundfontsLibraryDlg::kSoundfontLibrary),
      m_settings(kFirstDeviceSettings), m_soundfonts(kFirstDeviceSoundfonts)
{
    connect(findChild<QPushButton*>(QStringLiteral("btnSoundfontLibrary")), &QPushButton::clicked, this,
            [this] { OpenLibrary(); });
}

// Replaces both device managers and reloads the page, so edits not yet applied to the previous
// device are lost. The library manager stays, as it does not depend on the device.
void CFluidSynthPlaybackSetupWidget::SetDevice(std::int32_t settingsOption, std::int32_t soundfontOption)
{
    m_settings = CFluidSynthSettingsManager(settingsOption);
    m_soundfonts = CFluidSynthSoundfontsManager(soundfontOption);
    Load();
}

// The settings object made here serves only to ask the linked FluidSynth for its ranges, types and
// options; it holds FluidSynth's defaults, not the device's values, and is deleted at the end.
void CFluidSynthPlaybackSetupWidget::LoadRanges()
{
    fluid_settings_t* settings = new_fluid_settings();
    const std::pair<const char*, const char*> kNumbers[] = {{"spinBoxSynthGain", "synth.gain"},
                                                            {"spinBoxChorusDepth", "synth.chorus.depth"},
                                                            {"spinBoxChorusLevel", "synth.chorus.level"},
                                                            {"spinBoxChorusSpeed", "synth.chorus.speed"}};
    for (const auto& [box, name] : kNumbers) {
        // Starting values that give the box a valid range should the query supply none.
        double low = 0, high = 1;
        fluid_settings_getnum_range(settings, name, &low, &high);
        auto* spin = findChild<QDoubleSpinBox*>(QLatin1String(box));
        spin->setRange(low, high);
        // A chorus setting this FluidSynth does not know leaves its box disabled; the gain box is
        // not subject to that check.
        if (std::string_view(box) != "spinBoxSynthGain")
            spin->setEnabled(fluid_settings_get_type(settings, name) != FLUID_NO_TYPE);
    }
    int low = 0, high = 1;
    fluid_settings_getint_range(settings, "synth.chorus.nr", &low, &high);
    auto* voices = findChild<QSpinBox*>(QStringLiteral("spinBoxChorusVoices"));
    voices->setRange(low, high);
    voices->setEnabled(fluid_settings_get_type(settings, "synth.chorus.nr") != FLUID_NO_TYPE);
    auto* bank = findChild<QComboBox*>(QStringLiteral("comboBoxMidiBank"));
    // Load can run repeatedly on the same page, so both combo boxes are emptied before they are
    // filled; otherwise the choices would pile up.
    bank->clear();
    fluid_settings_foreach_option(settings, "synth.midi-bank-select", bank, &AddBankChoice);
    auto* driver = findChild<QComboBox*>(QStringLiteral("comboBoxAudioDriver"));
    driver->clear();
    // FluidSynth's own choice of a driver, stored as the empty text.
    driver->addItem(QCoreApplication::translate("CFluidSynthPlaybackSetupWidget", "Default"), QString());
    fluid_settings_foreach_option(settings, "audio.driver", driver, &AddDriverChoice);
    delete_fluid_settings(settings);
}

// The ranges have to come first: a spin box clamps setValue to its current range, and a combo box
// can only select an entry it already holds.
void CFluidSynthPlaybackSetupWidget::Load()
{
    LoadRanges();
    m_settings.Load();
    // The double spin boxes keep Qt's default of two decimals, so a stored 0.256 is shown as 0.26,
    // and Apply would then write "0.260000".
    findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxSynthGain"))
        ->setValue(ReadNumber(m_settings.GetString("synth.gain")));
    // The box is not editable, so a stored text that matches no entry leaves the current choice in
    // place.
    findChild<QComboBox*>(QStringLiteral("comboBoxMidiBank"))
        ->setCurrentText(QString::fromStdString(m_settings.GetString("synth.midi-bank-select")));
    auto* driver = findChild<QComboBox*>(QStringLiteral("comboBoxAudioDriver"));
    // findData gives -1 for a driver that is not offered here, and max turns that into row 0,
    // "Default". A later Apply stores that choice.
    driver->setCurrentIndex(
        std::max(driver->findData(QString::fromStdString(m_settings.GetString(kAudioDriverSetting))), 0));
    findChild<QCheckBox*>(QStringLiteral("checkChorusEnable"))
        ->setChecked(ReadInteger(m_settings.GetString("synth.chorus.active")) > 0);
    findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxChorusDepth"))
        ->setValue(ReadNumber(m_settings.GetString("synth.chorus.depth")));
    findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxChorusLevel"))
        ->setValue(ReadNumber(m_settings.GetString("synth.chorus.level")));
    findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxChorusSpeed"))
        ->setValue(ReadNumber(m_settings.GetString("synth.chorus.speed")));
    findChild<QSpinBox*>(QStringLiteral("spinBoxChorusVoices"))
        ->setValue(ReadInteger(m_settings.GetString("synth.chorus.nr")));
    FillSoundfontList(findChild<QListWidget*>(QStringLiteral("listWidgetSoundfonts")), m_library);
    SelectDeviceSoundfont();
}

// Compares the device's first SoundFont with the path kept in each row's data, not with the
// visible file name, so equal file names in different folders stay apart. The first row is
// selected when no path matches, and an empty list is left without a selection.
void CFluidSynthPlaybackSetupWidget::SelectDeviceSoundfont()
{
    m_soundfonts.Load();
    const QString path = QString::fromStdString(m_soundfonts.GetPath(0));
    auto* list = findChild<QListWidget*>(QStringLiteral("listWidgetSoundfonts"));
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == path) {
            list->setCurrentRow(row);
            return;
        }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// Saves the synthesizer settings first and the SoundFont after them, so the settings are stored
// even when no SoundFont is selected. The values go into the manager one by one and are written
// together by Save.
void CFluidSynthPlaybackSetupWidget::Apply()
{
    m_settings.SetString("synth.gain", FormatNumber(findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxSynthGain"))->value()));
    m_settings.SetString("synth.midi-bank-select",
                         findChild<QComboBox*>(QStringLiteral("comboBoxMidiBank"))->currentText().toStdString());
    // Takes the item's data, not its text: "jack" is stored, not the title "JACK".
    m_settings.SetString(
        kAudioDriverSetting,
        findChild<QComboBox*>(QStringLiteral("comboBoxAudioDriver"))->currentData().toString().toStdString());
    m_settings.SetInt("synth.chorus.active",
                      findChild<QCheckBox*>(QStringLiteral("checkChorusEnable"))->isChecked() ? 1 : 0);
    m_settings.SetString("synth.chorus.depth",
                         FormatNumber(findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxChorusDepth"))->value()));
    m_settings.SetString("synth.chorus.level",
                         FormatNumber(findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxChorusLevel"))->value()));
    m_settings.SetString("synth.chorus.nr",
                         std::to_string(findChild<QSpinBox*>(QStringLiteral("spinBoxChorusVoices"))->value()));
    m_settings.SetString("synth.chorus.speed",
                         FormatNumber(findChild<QDoubleSpinBox*>(QStringLiteral("spinBoxChorusSpeed"))->value()));
    m_settings.Save();
    const QList<QListWidgetItem*> selected =
        findChild<QListWidget*>(QStringLiteral("listWidgetSoundfonts"))->selectedItems();
    // Without a selection, as with an empty library, the device's SoundFont option keeps its
    // content.
    if (selected.isEmpty())
        return;
    // The selected SoundFont becomes the device's whole list, replacing whatever entries it had.
    // SelectDeviceSoundfont reads it back as entry 0.
    m_soundfonts.Clear();
    m_soundfonts.Add(selected.front()->data(Qt::UserRole).toString().toStdString());
    m_soundfonts.Save();
}

// Leaving the dialog without OK changes nothing on the page. After OK only the SoundFont list is
// rebuilt, so edits in the other controls survive, but a row picked and not yet applied gives way
// to the device's stored SoundFont.
void CFluidSynthPlaybackSetupWidget::OpenLibrary()
{
    CFluidSynthSoundfontsLibraryDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    FillSoundfontList(findChild<QListWidget*>(QStringLiteral("listWidgetSoundfonts")), m_library);
    SelectDeviceSoundfont();
}

} // namespace jx
