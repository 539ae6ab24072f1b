// The playback dialogs driven off-screen: the play range tool window (the
// range shown and written back, refused numbers, Cancel, the measure
// buttons, one window per process), the metronome settings (exclusive
// switches, Synchro against lead-in, ports and drum names, OK and Cancel)
// and the device dialog (letters and names, settings pages and label,
// Refresh, the stored names and the empty choice).
#include "AfxState.h"
#include "CMidiDeviceDialog.h"
#include "CMidiMetronomeDialog.h"
#include "CMidiNote.h"
#include "CMidiOutputRouter.h"
#include "CMidiPlayRangeDialog.h"
#include "CWinApp.h"
#include "DialogDriver.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionTables.h"
#include "Options/ProgramOptions.h"
#include "Playback/MetronomeOptions.h"
#include "Themes/CurrentTheme.h"
#include "Support/MidiEditFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include <cstring>

namespace jx::test {
namespace {

QLineEdit* Edit(CDialog& dialog, int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)->HandleWidget()); }

// The text replaces the selection through insert(), as a user's typing would. The play range edits
// take even a letter this way, and it is judged only when a button is pressed.
void Type(CDialog& dialog, int id, const char* text)
{
    QLineEdit* edit = Edit(dialog, id);
    edit->selectAll();
    edit->insert(QString::fromLatin1(text));
}

// Finds a child by its object name and widget type. The result is null if either differs, and the
// callers use it at once, so a widget renamed in the dialog must be renamed here too.
template <class Widget>
Widget* Child(CDialog& dialog, const char* name)
{
    return dialog.HandleWidget()->findChild<Widget*>(QString::fromLatin1(name));
}

CMidiPortInfo Device(int number, const char* name)
{
    // The structure starts zeroed and the copy leaves the last byte alone, so a name that is too
    // long is cut but still terminated.
    tagMIDIOUTCAPSA caps{};
    std::strncpy(caps.szPname, name, sizeof caps.szPname - 1);
    return CMidiPortInfo(number, caps);
}

// The driver's software devices, then ports.
std::vector<CMidiPortInfo> SoftwareDevicesAndPorts(int ports)
{
    // The mapper sits at index 0 with number -1, so each later device has a number one below its
    // index. Soundfont A is index 1 and number 0, VST is index 5 and number 4, and "Port 0" is
    // index 6 and number 5. The masks in the device tests count by index, the rows of the dialog's
    // list by number.
    std::vector<CMidiPortInfo> devices{Device(-1, "MIDI Mapper")};
    for (const char* name : {"Soundfont A", "Soundfont B", "Soundfont C", "Soundfont D", "VST"})
        devices.push_back(Device(static_cast<int>(devices.size()) - 1, name));
    for (int n = 0; n < ports; ++n)
        devices.push_back(Device(static_cast<int>(devices.size()) - 1, ("Port " + std::to_string(n)).c_str()));
    return devices;
}

// The program's options for the test's run, and the profile entry and the
// router as they were afterwards.
class MidiPlaybackDialogs : public MidiEditFixture {
protected:
    MidiPlaybackDialogs()
    {
        // The running owner is remembered before the global pointer is redirected to this
        // fixture's own options, so the settings changed by a test do not reach it.
        running = *GetSettingsApp();
        RegisterProgramOptions(program);
        *GetSettingsApp() = &program;
        // An already installed theme is left alone. The flag records that this fixture installed
        // one, so that the destructor releases only its own.
        if (GetCurrentTheme() == nullptr) {
            InstallApplicationTheme();
            installedTheme = true;
        }
        savedNames = AfxGetApp()->GetProfileString("Midi Devs", "OutDevNames");
        // Six measures: a note in the last column.
        AddNote(1, 5 * 480, 120, 60);
    }
    // The order matters. The settings pointer is put back while "program" still exists, since the
    // members are destroyed after this body. Widgets waiting for deletion are then destroyed
    // before the theme is released, so none of them outlives it.
    ~MidiPlaybackDialogs() override
    {
        AfxGetApp()->WriteProfileString("Midi Devs", "OutDevNames", savedNames);
        CMidiOutputRouter::Delete();
        *GetSettingsApp() = running;
        // Objects given to deleteLater() normally wait for an event loop. Sending the deferred
        // deletions explicitly destroys them now, before the theme goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (installedTheme)
            ReleaseApplicationTheme();
    }

    static void SetNames(const char* names) { AfxGetApp()->WriteProfileString("Midi Devs", "OutDevNames", names); }
    static CString Names() { return AfxGetApp()->GetProfileString("Midi Devs", "OutDevNames"); }

    IPropertiesOwner* running = nullptr;
    IPropertiesOwner program;
    CString savedNames;
    bool installedTheme = false;
    DialogDriver driver;
};

// ---- Play range ----------------------------------------------------------------------------------

class PlayRange : public MidiPlaybackDialogs {
protected:
    // The window is not modal, so the tests work on it directly instead of passing steps to the
    // driver. The reference is good only until the window closes.
    CMidiPlayRangeDialog& Open()
    {
        CMidiPlayRangeDialog::Open(midi);
        CMidiPlayRangeDialog* dialog = CMidiPlayRangeDialog::GetOpen();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    static void Press(CMidiPlayRangeDialog& dialog, const char* name) { Child<QAbstractButton>(dialog, name)->click(); }
    // The open window is forgotten as soon as it closes, while the object itself waits for its
    // deferred deletion. The pointer is checked first and the deletion is then carried out, so
    // that no window is left for the next test.
    void Closed()
    {
        EXPECT_EQ(CMidiPlayRangeDialog::GetOpen(), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(PlayRange, WholePieceShowsOneToTheCountAndApplyingItKeepsTheWholePiece)
{
    // The fixture's note starts at tick 5 * 480 = 2400, the first tick of the sixth measure.
    ASSERT_EQ(midi.GetMeasureCount(), 6);
    midi.SetWholePiece(true);
    CMidiPlayRangeDialog& dialog = Open();
    EXPECT_TRUE(dialog.HandleWidget()->windowFlags().testFlag(Qt::Tool));
    DialogDriver::SaveScreenshot(dialog, "midi-play-range.png");
    EXPECT_EQ(Edit(dialog, CMidiPlayRangeDialog::kFromEditId)->text(), "1");
    EXPECT_EQ(Edit(dialog, CMidiPlayRangeDialog::kToEditId)->text(), "6");
    Type(dialog, CMidiPlayRangeDialog::kFromEditId, "2");
    Type(dialog, CMidiPlayRangeDialog::kToEditId, "4");
    Child<QCheckBox>(dialog, "checkBox1")->setChecked(true);
    Press(dialog, "pushButtonPlay");
    EXPECT_EQ(CMidiPlayRangeDialog::GetOpen(), &dialog) << "Play leaves the window open";
    EXPECT_FALSE(midi.IsWholePiece());
    // The edits count measures from 1 and the model from 0, with both ends included: "2" to "4" is
    // stored as 1 and 3.
    EXPECT_EQ(midi.GetRangeBound1(), 1);
    EXPECT_EQ(midi.GetRangeBound2(), 3);
    EXPECT_TRUE(midi.IsLoop());

    Type(dialog, CMidiPlayRangeDialog::kFromEditId, "1");
    Type(dialog, CMidiPlayRangeDialog::kToEditId, "6");
    // This button applies the edits as Play does, but also closes the window. The full range is
    // stored as the whole-piece flag and not merely as the bounds 0 and 5.
    Press(dialog, "pushButton3");
    EXPECT_TRUE(midi.IsWholePiece()) << "1 to the count is the whole piece again";
    Closed();
}

TEST_F(PlayRange, StoredEndBeyondTheCountIsCutAndTheCommandAgainRefreshes)
{
    midi.SetWholePiece(false);
    midi.SetPlayRange(2, 40);
    CMidiPlayRangeDialog& dialog = Open();
    // The stored 2 and 40 would read as 3 and 41. The end is cut to the six measures there are,
    // while the start is shown as stored.
    EXPECT_EQ(Edit(dialog, CMidiPlayRangeDialog::kFromEditId)->text(), "3");
    EXPECT_EQ(Edit(dialog, CMidiPlayRangeDialog::kToEditId)->text(), "6");

    midi.SetPlayRange(0, 1);
    // A second call finds the open window and reloads its edits from the model, here 0 and 1 shown
    // as 1 and 2. The reference taken earlier therefore stays valid.
    CMidiPlayRangeDialog::Open(midi);
    EXPECT_EQ(CMidiPlayRangeDialog::GetOpen(), &dialog) << "no second window";
    EXPECT_EQ(Edit(dialog, CMidiPlayRangeDialog::kToEditId)->text(), "2");
    // Taking the model away closes the window, so it cannot go on using a model that is about to
    // be destroyed.
    dialog.SetMidi(nullptr);
    Closed();
}

TEST_F(PlayRange, MeasureButtonsTouchOnlyTheEditsAndCancelResetsToTheWholePiece)
{
    midi.SetWholePiece(false);
    midi.SetLoop(true);
    midi.SetPlayRange(2, 3);
    CMidiPlayRangeDialog& dialog = Open();
    // The two buttons set the start to the first measure and the end to the last one. They write
    // to the edits alone, so the model still holds 2 and 3 until a button applies them.
    Press(dialog, "toolButton1");
    Press(dialog, "toolButton2");
    EXPECT_EQ(Edit(dialog, CMidiPlayRangeDialog::kFromEditId)->text(), "1");
    EXPECT_EQ(Edit(dialog, CMidiPlayRangeDialog::kToEditId)->text(), "6");
    EXPECT_FALSE(midi.IsWholePiece()) << "nothing reaches the model yet";
    EXPECT_EQ(midi.GetRangeBound1(), 2);

    Type(dialog, CMidiPlayRangeDialog::kFromEditId, "4");
    // Cancel does not bring back the earlier range of 2 to 3 or the loop. It drops the typed 4,
    // turns the loop off and sets the whole piece, with the bounds 0 and 5.
    Press(dialog, "pushButton4");
    EXPECT_TRUE(midi.IsWholePiece());
    EXPECT_FALSE(midi.IsLoop());
    EXPECT_EQ(midi.GetRangeBound1(), 0);
    EXPECT_EQ(midi.GetRangeBound2(), 5);
    Closed();
}

TEST_F(PlayRange, RefusedNumbersKeepTheModelAndTheWindow)
{
    midi.SetWholePiece(true);
    CMidiPlayRangeDialog& dialog = Open();
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    // The start is checked against 1 to 6 and the end against the start to 6, which is why the
    // third message names 4 as its lower limit. A valid start with a bad end must not be stored
    // alone, so the model stays on the whole piece in that case too.
    for (const Case& c : {Case{"x", "6", "Please enter an integer"},
                          Case{"7", "6", "Please enter an integer between 1 and 6."},
                          Case{"4", "3", "Please enter an integer between 4 and 6."}}) {
        // The answer is queued before the button is pressed, because the message box blocks inside
        // click() until it is answered.
        driver.AnswerMessageBox(IDOK);
        Type(dialog, CMidiPlayRangeDialog::kFromEditId, c.from);
        Type(dialog, CMidiPlayRangeDialog::kToEditId, c.to);
        Press(dialog, "pushButton3");
        ASSERT_FALSE(driver.MessageBoxes().empty());
        EXPECT_EQ(driver.MessageBoxes().back(), c.message) << c.from << " " << c.to;
        EXPECT_EQ(CMidiPlayRangeDialog::GetOpen(), &dialog);
        EXPECT_TRUE(midi.IsWholePiece());
    }
    dialog.SetMidi(nullptr);
    Closed();
}

TEST_F(PlayRange, AModelWithoutMeasuresOpensAndCloses)
{
    // The window refers to this local model, so it has to be closed before the test returns. With
    // no measures there is no valid number to ask for, so both buttons must pass without a
    // message, and the second still closes the window.
    CMidi empty;
    CMidiPlayRangeDialog::Open(empty);
    CMidiPlayRangeDialog* dialog = CMidiPlayRangeDialog::GetOpen();
    ASSERT_NE(dialog, nullptr);
    Child<QAbstractButton>(*dialog, "pushButtonPlay")->click();
    Child<QAbstractButton>(*dialog, "pushButton3")->click();
    Closed();
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// ---- Metronome -----------------------------------------------------------------------------------

class Metronome : public MidiPlaybackDialogs {
protected:
    // Ports 1 and 3 enabled; channel 10 of port 1 is a percussion channel.
    void InstallRouter()
    {
        // Without extra ports the list holds the mapper, four soundfonts and VST, so index 1 is
        // Soundfont A, the first port. Its layout is added before the list is moved into the
        // router. Slots 0 and 2 then enable Soundfont A and C.
        std::vector<CMidiPortInfo> devices = SoftwareDevicesAndPorts(0);
        devices[1].Layouts().push_back(CMidiChannelLayout{});
        CMidiOutputRouter::Replace(std::make_unique<CMidiOutputRouter>(std::move(devices), SlotBit(0) | SlotBit(2)));
    }
    static QComboBox* Combo(CDialog& dialog, const char* name) { return Child<QComboBox>(dialog, name); }
    static QCheckBox* Check(CDialog& dialog, const char* name) { return Child<QCheckBox>(dialog, name); }
};

TEST_F(Metronome, StepAndMetronomeExcludeEachOtherAndSynchroMeansNoLeadIn)
{
    InstallRouter();
    // The three measures are stored together with Synchro, which overrides them: the dialog opens
    // with 0.
    SetLeadInMeasures(3);
    SetMetronomeSynchro(true);
    CMidiMetronomeDialog dialog;
    const INT_PTR result = driver.Run(dialog, {[&] {
        DialogDriver::SaveScreenshot(dialog, "midi-metronome.png");
        auto* leadIn = Child<QSpinBox>(dialog, "spinBoxLeadInMeas");
        EXPECT_EQ(leadIn->value(), 0) << "Synchro On opens with no lead-in";
        // click() is used because it emits clicked() as a user's press does, which setChecked()
        // does not. Checking one switch clears the other, while clearing one leaves both off. The
        // sequence ends with Metronome on and Step off, the state read back after OK.
        Check(dialog, "checkBoxStep")->click();
        EXPECT_FALSE(Check(dialog, "checkBoxMetronome")->isChecked());
        Check(dialog, "checkBoxStep")->click();
        EXPECT_FALSE(Check(dialog, "checkBoxMetronome")->isChecked()) << "unchecking leaves the other";
        Check(dialog, "checkBoxMetronome")->click();
        EXPECT_TRUE(Check(dialog, "checkBoxMetronome")->isChecked());
        Check(dialog, "checkBoxStep")->click();
        Check(dialog, "checkBoxMetronome")->click();
        EXPECT_FALSE(Check(dialog, "checkBoxStep")->isChecked());

        // The link works one way. A lead-in above 0 clears Synchro, but going back to 0 does not
        // set it, so OK stores Synchro off with a lead-in of 0.
        leadIn->setValue(3);
        EXPECT_FALSE(Check(dialog, "checkBoxSynchro")->isChecked());
        leadIn->setValue(0);
        EXPECT_FALSE(Check(dialog, "checkBoxSynchro")->isChecked()) << "0 does not check it again";
        DialogDriver::Click(dialog, IDOK);
    }});
    ASSERT_EQ(result, IDOK);
    EXPECT_FALSE(GetMetronomeSynchro());
    EXPECT_EQ(GetLeadInMeasures(0), 0);
    EXPECT_TRUE(GetMetronomeOn());
}

TEST_F(Metronome, PortsAreTheEnabledDevicesAndPercussionChannelsShowDrumNames)
{
    InstallRouter();
    // Only ports 1 and 3 are enabled, so 7 is not in the list. The dialog falls back to the first
    // entry, and OK stores that one even though the user never touched the box.
    SetMetronomePort(7);
    // Channels are stored from 0, so 9 is channel 10, the one with drum names.
    SetMetronomeChannel(9);
    SetPrimaryBeatPitch(42);
    CMidiMetronomeDialog dialog;
    driver.Run(dialog, {[&] {
        QComboBox* ports = Combo(dialog, "comboBoxMIDIPort");
        ASSERT_EQ(ports->count(), 2);
        EXPECT_EQ(ports->itemText(0), "A");
        EXPECT_EQ(ports->itemText(1), "C");
        EXPECT_EQ(ports->currentIndex(), 0) << "a port that is not listed selects the first";
        QComboBox* primary = Combo(dialog, "comboBoxPrimaryPitch");
        ASSERT_EQ(primary->count(), 128);
        // The pitches are listed from high to low, so a pitch sits in row 127 minus its number: 42
        // is in row 85 and 60 in row 67. The same formula turns the chosen row back into the pitch
        // that OK stores.
        EXPECT_EQ(primary->currentIndex(), 127 - 42);
        EXPECT_EQ(primary->itemText(127 - 42), "Closed Hi Hat");
        // Changing the channel renames the rows but must keep the selection, or a confirmed dialog
        // would silently store another pitch.
        Combo(dialog, "comboBoxMIDIChannel")->setCurrentIndex(0);
        EXPECT_EQ(primary->itemText(127 - 42), QString(FormatMidiPitch(42))) << "a melodic channel names notes";
        EXPECT_EQ(primary->currentIndex(), 127 - 42) << "the pitch stays";
        primary->setCurrentIndex(127 - 60);
        DialogDriver::Click(dialog, IDOK);
    }});
    EXPECT_EQ(GetMetronomePort(), 1) << "confirming stores the port shown";
    EXPECT_EQ(GetMetronomeChannel(), 0);
    EXPECT_EQ(GetPrimaryBeatPitch(), 60);
}

TEST_F(Metronome, CancelWritesNothingAndNoEnabledPortKeepsThePort)
{
    // The mask 0 enables no device, so the port box of both dialogs below is empty. OK then has no
    // port to store and has to leave the 3 as it is.
    CMidiOutputRouter::Replace(std::make_unique<CMidiOutputRouter>(SoftwareDevicesAndPorts(0), 0));
    SetMetronomePort(3);
    // The present volume is read instead of assumed, so the check does not depend on the option's
    // default.
    const int volume = GetPrimaryBeatVolume();
    {
        CMidiMetronomeDialog dialog;
        driver.Run(dialog, {[&] {
            Child<QSpinBox>(dialog, "spinBoxPrimaryVolume")->setValue(5);
            Check(dialog, "checkBoxMetronome")->click();
            DialogDriver::Click(dialog, IDCANCEL);
        }});
    }
    EXPECT_EQ(GetPrimaryBeatVolume(), volume);
    CMidiMetronomeDialog dialog;
    driver.Run(dialog, {[&] {
        EXPECT_EQ(Combo(dialog, "comboBoxMIDIPort")->count(), 0);
        DialogDriver::Click(dialog, IDOK);
    }});
    EXPECT_EQ(GetMetronomePort(), 3);
}

// ---- Devices -------------------------------------------------------------------------------------

class Devices : public MidiPlaybackDialogs {
protected:
    // The dialog over the given devices instead of the driver's.
    void UseDevices(CMidiDeviceDialog& dialog, int ports)
    {
        // The number is captured by value because the dialog keeps the function after this call
        // has returned. LoadDevices() must follow, so that the list and the enabled mask are built
        // from these devices before the dialog is shown.
        dialog.m_enumerateDevices = [ports] { return SoftwareDevicesAndPorts(ports); };
        dialog.LoadDevices();
    }
    static QListWidget* List(CDialog& dialog) { return Child<QListWidget>(dialog, "listOutput"); }
    static bool Checked(CDialog& dialog, int row) { return List(dialog)->item(row)->checkState() == Qt::Checked; }
};

TEST_F(Devices, LettersNamesAndTheEmptyProfilesDefaultDevices)
{
    SetNames("");
    CMidiDeviceDialog dialog;
    UseDevices(dialog, 30);
    // A bit stands for an index in the device list, where 0 is the mapper: 6 is bits 1 and 2. The
    // list widget leaves the mapper out, so its row 0 belongs to bit 1.
    EXPECT_EQ(dialog.m_nEnabledMask, 6) << "Soundfont A and B";
    driver.Run(dialog, {[&] {
        DialogDriver::SaveScreenshot(dialog, "midi-playback-setup.png");
        QListWidget* list = List(dialog);
        // Five software devices and 30 ports make 35, of which the first 31 are listed. They take
        // bits 1 to 31 of the mask, and the last four ports are dropped.
        ASSERT_EQ(list->count(), 31) << "at most 31 devices";
        const char* expected[] = {"A\tSoundfont", "B\tSoundfont", "C\tSoundfont", "D\tSoundfont", "E\tVST",
                                  "F\tPort 0"};
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(list->item(row)->text(), expected[row]) << row;
        // Ports begin at row 5, so row 24 shows Port 19. Row 25 takes the last letter, and the
        // rows after it repeat Z, so a letter alone does not identify a device.
        EXPECT_EQ(list->item(24)->text(), "Y\tPort 19");
        EXPECT_EQ(list->item(25)->text(), "Z\tPort 20");
        EXPECT_EQ(list->item(30)->text(), "Z\tPort 25");
        EXPECT_TRUE(Checked(dialog, 0));
        EXPECT_TRUE(Checked(dialog, 1));
        EXPECT_FALSE(Checked(dialog, 2));
        EXPECT_EQ(Child<QLabel>(dialog, "labelSettings")->text(), "Soundfont (Port A)");
        DialogDriver::Click(dialog, IDCANCEL);
    }});
    EXPECT_EQ(Names(), "") << "Cancel stores nothing";
}

TEST_F(Devices, NamesMatchExactlyAndThePagesFollowTheHighlight)
{
    struct Case {
        const char* saved;
        int mask;
    };
    // With two ports the indexes run from 1 for Soundfont A to 7 for Port 1. The first case finds
    // both names, at bits 3 and 7. The others differ from the device's name only in case or by one
    // extra space, match nothing and fall back to the last device, bit 7.
    for (const Case& c : {Case{"Soundfont C\nPort 1\n", (1 << 3) | (1 << 7)}, Case{"soundfont c\n", 1 << 7},
                          Case{"Soundfont  C\n", 1 << 7}}) {
        SetNames(c.saved);
        CMidiDeviceDialog dialog;
        UseDevices(dialog, 2);
        EXPECT_EQ(dialog.m_nEnabledMask, c.mask) << c.saved << ": no match enables the last device";
    }
    CMidiDeviceDialog dialog;
    UseDevices(dialog, 2);
    driver.Run(dialog, {[&] {
        auto* pages = Child<QStackedWidget>(dialog, "settingsWidget");
        // Selecting a row, without checking it, is enough to switch the settings page and the
        // label. Row 1 is a soundfont, row 4 is VST and row 5 is an ordinary port, which has no
        // settings and gets the empty page.
        List(dialog)->setCurrentRow(1);
        EXPECT_EQ(pages->currentIndex(), CMidiDeviceDialog::kSynthesizerPage);
        EXPECT_EQ(Child<QLabel>(dialog, "labelSettings")->text(), "Soundfont (Port B)");
        EXPECT_EQ(CMidiDeviceDialog::SynthOptions(1), std::make_pair(8380, 8379));
        List(dialog)->setCurrentRow(4);
        EXPECT_EQ(pages->currentIndex(), CMidiDeviceDialog::kVstPage);
        List(dialog)->setCurrentRow(5);
        EXPECT_EQ(pages->currentIndex(), CMidiDeviceDialog::kEmptyPage);
        EXPECT_EQ(Child<QLabel>(dialog, "labelSettings")->text(), "Port 0 (Port F)");
        DialogDriver::Click(dialog, IDCANCEL);
    }});
}

TEST_F(Devices, RefreshDropsUnsavedChecksAndOkWithNothingCheckedStoresTheFirstDevice)
{
    SetNames("Soundfont B\n");
    CMidiOutputRouter::Replace(std::make_unique<CMidiOutputRouter>(SoftwareDevicesAndPorts(1), 0));
    CMidiDeviceDialog dialog;
    UseDevices(dialog, 1);
    driver.Run(dialog, {[&] {
        // Row 1 is Soundfont B, which the stored names enable. Refresh reads those names again, so
        // the removed check returns.
        List(dialog)->item(1)->setCheckState(Qt::Unchecked);
        Child<QPushButton>(dialog, "btnRefresh")->click();
        EXPECT_TRUE(Checked(dialog, 1)) << "the profile's choice again";
        List(dialog)->item(1)->setCheckState(Qt::Unchecked);
        DialogDriver::Click(dialog, IDOK);
    }});
    // An empty choice is not stored. The first listed device takes its place, both in the profile
    // and in the mask, where 2 is bit 1. Each stored name ends with a line break.
    EXPECT_EQ(Names(), "Soundfont A\n");
    EXPECT_EQ(dialog.m_nEnabledMask, 2);
}

} // namespace
} // namespace jx::test
