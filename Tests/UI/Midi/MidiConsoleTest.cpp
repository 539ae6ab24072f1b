// The playback console on a score of the samples (and the shared MIDI file
// for MIDI data alone): opening and closing through the document, the
// master volume of the enabled devices down to the bytes a device gets,
// the position fader, the transposition of all, the hints of the view
// list, and the track rows with their edits.
#include "CMidi.h"
#include "CMidiConsole.h"
#include "CMidiConsoleViewProxy.h"
#include "CMidiInstrumentRef.h"
#include "CMidiOutputRouter.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "CTrPlDlg.h"
#include "IMidiConsoleNotifier.h"
#include "IMidiTrackEvents.h"
#include "DriverNotifications.h"
#include "DialogDriver.h"
#include "JXQtMidiConsoleChannelsWidget.h"
#include "Options/ProgramOptions.h"
#include "Themes/CurrentTheme.h"
#include "Playback/CMidiPlayer.h"
#include "ScoreFrameTestSupport.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/CScoreVoiceTable.h"
#include "Tables/InstrumentNameSets.h"
#include "Tables/TListedInstrument.h"
#include "Timer/RecordingDevices.h"
#include "Support/InstrumentFakes.h"
#include "Support/MidiRecorders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <set>

// The driver's state names a member after Qt's "slots" keyword.
#undef slots
#include "DriverState.h"
#define slots Q_SLOTS

namespace jx::test {
namespace {

const QString kConsoleScore = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");
const QString kConsoleMidi = QStringLiteral(MELVANE_SOURCE_DIR "/Tests/UI/Midi/fixtures/shared.mid");

// Sees what reaches the console interface.
class SpyConsole : public IMidiConsole {
public:
    void Notify(CDocument*, int code, const void* data) override { seen.emplace_back(code, data); }
    void UpdatePosition(CMidi*) override {}
    CMidi* GetConsoleMidi() const override { return midi; }
    void ForgetMidi(CMidi*) override {}
    void CloseConsole() override {}
    std::vector<std::pair<int, const void*>> seen;
    CMidi* midi = nullptr;
};

class MidiConsoleTest : public ScoreFrameTest {
protected:
    void SetUp() override
    {
        ScoreFrameTest::SetUp();
        // The console as the program shows it: pictures and stripes of the
        // theme, and the window's place among the options.
        if (GetCurrentTheme() == nullptr) {
            InstallApplicationTheme();
            installedTheme = true;
        }
        options.AddInt(CMidiConsole::kOptionLeft, true, 100);
        options.AddInt(CMidiConsole::kOptionTop, true, 100);
        previousOpener = CMelvane4Doc::SetMidiConsoleOpener(&CMidiConsole::ShowFor);
        document = OpenDocument(kConsoleScore);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->GetMidi(), nullptr);
    }
    void TearDown() override
    {
        if (CMidiConsole* console = CMidiConsole::Get()) {
            console->m_bNotifyDocumentOnClose = 0;
            console->Close();
        }
        Settle();
        CMelvane4Doc::SetMidiConsoleOpener(previousOpener);
        if (savedPorts) {
            CMidiOutputRouter::Get().SetDevices(savedDevices, savedMask);
            RecordingDevices::ResetDriver();
        }
        if (installedTheme)
            ReleaseApplicationTheme();
        ScoreFrameTest::TearDown();
    }

    // Recording output ports in place of the machine's, those of the mask
    // enabled; the router's own come back after the test.
    void UseRecordingPorts(std::uint32_t count, std::uint32_t mask)
    {
        CMidiOutputRouter& router = CMidiOutputRouter::Get();
        if (!savedPorts) {
            savedDevices = router.GetDevices();
            savedMask = router.GetEnabledMask();
            savedPorts = true;
        }
        RecordingDevices::Register(count);
        RecordingDevices::ResetDriver();
        router.SetDevices(EnumerateMidiOutDevices(), mask);
    }

    CMidiConsole* Open()
    {
        document->OnToggleMidiConsole();
        Settle();
        return CMidiConsole::Get();
    }
    static QWidget* Window() { return CMidiConsole::Get()->HandleWidget(); }
    static JXQtMidiConsoleChannelsWidget* Channels()
    {
        return Window()->findChild<JXQtMidiConsoleChannelsWidget*>(QStringLiteral("channelsWidget"));
    }
    static QString Text(const char* name) { return Window()->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
    static const std::vector<CTrPlRow*>& Rows() { return CMidiConsole::Get()->GetTrackList().GetRows(); }
    // The controller's value stored at tick 0 for the instrument, or -1.
    static int ControllerAtStart(const CMidiTrack& track, const TListedInstrument& instrument, int controller)
    {
        int value = -1;
        GetMidiTrackEvents().VisitFrom(track, 0, kMidiStatusController, controller,
                                       [&](const MidiChannelEventValue& event) {
                                           if (event.tick == 0 && event.instrument == &instrument)
                                               value = event.value;
                                           return event.tick == 0;
                                       });
        return value;
    }

    CMelvane4Doc* document = nullptr;
    CMelvane4Doc::MidiConsoleOpener previousOpener;
    bool installedTheme = false;
    bool savedPorts = false;
    std::vector<CMidiPortInfo> savedDevices;
    std::uint32_t savedMask = 0;
};

TEST_F(MidiConsoleTest, TheCommandOpensClosesAndMovesTheConsoleBetweenDocuments)
{
    CMidiConsole* console = Open();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetMidi(), document->GetMidi());
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->windowTitle(), QStringLiteral("Midi Console"));
    EXPECT_EQ(console->GetProxy()->GetDocument(), document) << "a view of the document";
    EXPECT_EQ(console->GetProxy()->GetMidi(), document->GetMidi());
    EXPECT_FALSE(Rows().empty());
    document->OnToggleMidiConsole();
    Settle();
    EXPECT_EQ(CMidiConsole::Get(), nullptr) << "the second time closes it";

    Open();
    CMelvane4Doc* midiOnly = OpenDocument(kConsoleMidi);
    ASSERT_NE(midiOnly, nullptr);
    Settle();
    // The window that opened is the active one: the console came along.
    console = CMidiConsole::Get();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetMidi(), midiOnly->GetMidi());
    EXPECT_EQ(console->GetProxy()->GetDocument(), midiOnly);
    for (const CTrPlRow* row : Rows())
        EXPECT_EQ(row->track->GetPart()->GetMidi(), midiOnly->GetMidi());
    // MIDI data alone: no lock column and no lock button.
    EXPECT_FALSE(Channels()->btnLock()->isVisible());
    EXPECT_FALSE(Channels()->frameLock()->isVisible());
    EXPECT_EQ(Channels()->Grid()->columnMinimumWidth(JXQtMidiConsoleChannelsWidget::kLockColumn), 0);
    for (const CTrPlRow* row : Rows())
        EXPECT_TRUE(row->checkBoxLock.HandleWidget() == nullptr || row->checkBoxLock.HandleWidget()->isHidden());
    // Each column title stands over its column.
    JXQtMidiConsoleChannelsWidget* channels = Channels();
    for (int column = 0; column < JXQtMidiConsoleChannelsWidget::kColumns; ++column) {
        if (channels->Grid()->itemAtPosition(0, column) == nullptr)
            continue;
        const QRect cell = channels->Grid()->cellRect(0, column);
        const QWidget* title = channels->HeaderWidget(column);
        EXPECT_EQ(title->mapTo(channels, QPoint(0, 0)).x(), channels->Content()->mapTo(channels, cell.topLeft()).x())
            << column;
        EXPECT_EQ(title->width(), cell.width()) << column;
    }

    // Closing its document lets go of its rendition.
    midiOnly->SetModifiedFlag(FALSE);
    midiOnly->OnCloseDocument();
    Settle();
    ASSERT_EQ(CMidiConsole::Get(), console);
    EXPECT_EQ(console->GetMidi(), nullptr);
    // Nothing of the closed document is shown.
    for (const char* label : {"labelMeasureBeatValue", "labelTempoValue"})
        EXPECT_EQ(Window()->findChild<QWidget*>(QLatin1String(label))->property("text").toString(), QString()) << label;
}

TEST_F(MidiConsoleTest, ActivatingAnotherDocumentMovesTheConsoleUnlessItStays)
{
    CMelvane4Doc* midiOnly = OpenDocument(kConsoleMidi);
    ASSERT_NE(midiOnly, nullptr);
    ASSERT_NE(Open(), nullptr);
    CMidiConsole::FollowDocument(*document);
    Settle();
    ASSERT_NE(CMidiConsole::Get(), nullptr);
    EXPECT_EQ(CMidiConsole::Get()->GetMidi(), document->GetMidi()) << "its own document leaves it open";

    CMidiConsole::FollowDocument(*midiOnly);
    Settle();
    ASSERT_NE(CMidiConsole::Get(), nullptr);
    EXPECT_EQ(CMidiConsole::Get()->GetMidi(), midiOnly->GetMidi());
    EXPECT_TRUE(Window()->isVisible());
    for (const CTrPlRow* row : Rows())
        EXPECT_EQ(row->track->GetPart()->GetMidi(), midiOnly->GetMidi());

    CMidiConsole::Get()->m_bFollowActiveDocument = 0;
    CMidiConsole::FollowDocument(*document);
    Settle();
    ASSERT_NE(CMidiConsole::Get(), nullptr);
    EXPECT_EQ(CMidiConsole::Get()->GetMidi(), midiOnly->GetMidi()) << "told to stay";
}

TEST_F(MidiConsoleTest, PlaybackNotificationsGoToThePlaybackWindowAndRangeNewsToItsOwnConsole)
{
    CMidiConsole* console = Open();
    MSG message{};
    message.message = WM_BUFFEREMPTY;
    EXPECT_TRUE(console->PreTranslateMessage(&message)) << "taken by the playback window";
    message.message = WM_CHANGETIME;
    EXPECT_FALSE(console->PreTranslateMessage(&message));

    // The console shows other data: the range of this document is not its news.
    CMelvane4Doc* midiOnly = OpenDocument(kConsoleMidi);
    ASSERT_NE(midiOnly, nullptr);
    CMidiConsole::ShowFor(*midiOnly);
    SpyConsole spy;
    spy.midi = midiOnly->GetMidi();
    SetMidiConsole(&spy);
    document->OnPlayRangeChanged();
    EXPECT_TRUE(spy.seen.empty()) << "a console on other data hears nothing";
    spy.midi = document->GetMidi();
    document->OnPlayRangeChanged();
    SetMidiConsole(CMidiConsole::Get());
    EXPECT_TRUE(std::any_of(spy.seen.begin(), spy.seen.end(), [](const auto& seen) { return seen.first == 12; }));
}

TEST_F(MidiConsoleTest, HintsOfTheDocumentReachTheConsoleAsTheyWereSent)
{
    Open();
    SpyConsole spy;
    spy.midi = document->GetMidi();
    SetMidiConsole(&spy);
    CMidiConsoleViewProxy hint;
    document->UpdateAllViews(nullptr, 11, &hint);
    SetMidiConsole(CMidiConsole::Get());
    ASSERT_EQ(spy.seen.size(), 1u);
    EXPECT_EQ(spy.seen[0].first, 11);
    EXPECT_EQ(spy.seen[0].second, static_cast<CObject*>(&hint));
    EXPECT_EQ(hint.GetMidi(), nullptr) << "a stand-in without document";
}

TEST_F(MidiConsoleTest, MasterVolumeGoesToEveryEnabledDeviceAndItsNotes)
{
    CMidiOutputRouter& router = CMidiOutputRouter::Get();
    UseRecordingPorts(3, 0);
    CMidiConsole* console = Open();
    CMidi& midi = *document->GetMidi();

    // None enabled: nothing to set, and nothing shown.
    const auto volumes = [&] {
        std::vector<std::int64_t> values;
        for (std::size_t d = 0; d < router.GetDevices().size(); ++d)
            values.insert(values.end(), {midi.GetMasterVolumeA(static_cast<int>(d)),
                                         midi.GetMasterVolumeB(static_cast<int>(d)),
                                         router.GetDevices()[d].m_nLeftVolume, Driver().volumes[d].percentage});
        return values;
    };
    const std::vector<std::int64_t> before = volumes();
    console->SetMasterVolume(70);
    EXPECT_EQ(Text("labelVolValue"), QStringLiteral("0%"));
    EXPECT_EQ(volumes(), before);

    router.SetDevices(router.GetDevices(), 0x6);
    console = CMidiConsole::Get();
    ASSERT_NE(console, nullptr) << "the console opens again for the new devices";
    EXPECT_EQ(console->GetMidi(), &midi);
    EnableSound16(0xF);
    RecordingDevices::Sent().clear();
    console->SetMasterVolume(50);
    EXPECT_EQ(Text("labelVolValue"), QStringLiteral("50%"));
    for (int slot : {1, 2}) {
        EXPECT_EQ(midi.GetMasterVolumeA(slot), 32767) << slot;
        EXPECT_EQ(midi.GetMasterVolumeB(slot), 32767) << slot;
        EXPECT_EQ(router.GetDevices()[static_cast<std::size_t>(slot)].m_nLeftVolume, 32767);
    }
    EXPECT_NE(midi.GetMasterVolumeA(3), 32767) << "a device not enabled keeps its volume";
    // The driver took the percentage of each device from its command.
    for (int slot : {1, 2})
        EXPECT_EQ(Driver().volumes[slot].percentage, 50) << slot;
    EXPECT_NE(Driver().volumes[3].percentage, 50);
    // What the devices get: a note of velocity 100 comes out at 50 on the
    // two enabled devices and as it was on the third.
    RecordingDevices::Sent().clear();
    for (std::uint32_t slot : {1u, 2u, 3u})
        DispatchChannelMessage(slot << 24 | 0x643C90);
    for (auto [slot, velocity] : {std::pair{1u, 50u}, std::pair{2u, 50u}, std::pair{3u, 100u}})
        EXPECT_EQ(RecordingDevices::SentTo(slot - 1), std::vector<std::uint32_t>{velocity << 16 | 0x3C90}) << slot;
}

TEST_F(MidiConsoleTest, DraggingThePositionShowsItAndOnlyTheReleaseLocates)
{
    // Real players under a playback service that never starts the clock.
    struct PlayerService : CRecordingMidiPlayback {
        std::unique_ptr<IMidiPlayer> CreatePlayer(CMidi& midi) override { return std::make_unique<CMidiPlayer>(&midi); }
    } service;
    document->GetMidi()->DetachPlayer();
    CMidiConsole* console = Open();
    CMidi& midi = *document->GetMidi();
    auto* player = dynamic_cast<CMidiPlayer*>(midi.GetPlayer(false));
    ASSERT_NE(player, nullptr);
    CScrollBar* position = &console->GetPositionBar();
    ASSERT_EQ(position->GetDlgCtrlID(), CMidiConsole::kPositionFaderId) << "the fader doubled the bar's id";
    const int division = midi.GetDivision();
    const int before = player->GetPlayTime();
    const int tick = static_cast<int>(midi.MeasureBeatToTime(3, 1, 0)) + division / 2;
    console->OnHScroll(5, static_cast<UINT>(tick), position);
    EXPECT_TRUE(console->IsDragging());
    EXPECT_EQ(Text("labelMeasureBeatValue"), QStringLiteral("4:2"));
    EXPECT_EQ(player->GetPlayTime(), before) << "dragging moves nothing";
    console->UpdatePosition(&midi);
    EXPECT_EQ(CMidiConsole::GetHoldCounter(), 2);

    console->OnHScroll(4, static_cast<UINT>(tick), position);
    EXPECT_FALSE(console->IsDragging());
    EXPECT_EQ(player->GetPlayTime(), tick - division / 2) << "off the beat: the beat before";
    EXPECT_EQ(position->GetScrollPos(), tick - division / 2);
    // The two player updates after the drag are skipped (the locate's own
    // reports among them); each one skipped counts down.
    const int held = CMidiConsole::GetHoldCounter();
    EXPECT_EQ(held, 2) << "the locate reports while the drag still holds";
    if (held > 0) {
        console->UpdatePosition(&midi);
        EXPECT_EQ(CMidiConsole::GetHoldCounter(), held - 1);
    }
    console->UpdatePosition(&midi);
    EXPECT_EQ(CMidiConsole::GetHoldCounter(), 0);
    EXPECT_EQ(position->GetScrollPos(), player->GetPlayTime()) << "then the fader follows the player again";
    midi.DetachPlayer();
}

TEST_F(MidiConsoleTest, TranspositionListsTwoOctavesAndStoresItClamped)
{
    UseRecordingPorts(1, 0x2);
    CMidiConsole* console = Open();
    auto* combo = Window()->findChild<QComboBox*>(QStringLiteral("comboBoxTransposition"));
    ASSERT_EQ(combo->count(), 49);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("24"));
    EXPECT_EQ(combo->itemText(48), QStringLiteral("-24"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("0"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("-5")));
    Settle();
    EXPECT_EQ(document->GetMidi()->GetTransposition(), -5) << "through the posted task";
    // The driver plays every channel five steps lower.
    EnableSound16(0x3);
    RecordingDevices::Sent().clear();
    DispatchChannelMessage(0x01643C90);
    DispatchChannelMessage(0x01643C95);
    EXPECT_EQ(RecordingDevices::SentTo(0), (std::vector<std::uint32_t>{0x643790, 0x643795}));
    document->GetMidi()->SetTransposition(40);
    EXPECT_EQ(document->GetMidi()->GetTransposition(), 24);
    console->Refresh();
    EXPECT_EQ(combo->currentText(), QStringLiteral("24"));
    document->GetMidi()->SetTransposition(0);
}

TEST_F(MidiConsoleTest, ConsoleDeletedBeforeItsPostedTasksRunLeavesThemHarmless)
{
    CMidiConsole* console = Open();
    console->Refresh();   // posts its size adjustment
    console->m_bNotifyDocumentOnClose = 0;
    console->Close();
    EXPECT_EQ(CMidiConsole::Get(), nullptr);
    Settle();
    EXPECT_EQ(GetMidiConsole(), nullptr);
}

// ---- Track rows -----------------------------------------------------------------------------------

TEST_F(MidiConsoleTest, RowsFollowTheStaffVoicesThenTheFreeInstrumentsByDevice)
{
    CMidi& midi = *document->GetMidi();
    CMidiTrack* track = midi.GetFirstTrack();
    while (track != nullptr && track->GetStaff() == nullptr)
        track = midi.GetNextTrack(track);
    ASSERT_NE(track, nullptr);
    CMidiInstrumentList& list = *midi.GetInstrumentList();
    CStaff& staff = *track->GetStaff();
    TListedInstrument* voice2 = list.GetStaffInstrument(staff, 2);
    TListedInstrument* voice1 = list.GetStaffInstrument(staff, 1);
    TListedInstrument* late = list.NewInstrument();
    TListedInstrument* early = list.NewInstrument();
    ASSERT_TRUE(voice1 && voice2 && late && early);
    late->SetPort(2);
    late->SetChannel(3);
    early->SetPort(1);
    early->SetChannel(9);
    for (TListedInstrument* added : {voice2, late, early, voice1})
        track->AddEventUse(added);
    Open();
    std::vector<const TListedInstrument*> order;
    for (const CTrPlRow* row : Rows())
        if (row->track == track)
            order.push_back(row->instrument);
    ASSERT_GE(order.size(), 4u);
    const std::size_t n = order.size();
    EXPECT_EQ(order[n - 4], voice1);
    EXPECT_EQ(order[n - 3], voice2);
    // The free ones by the device and channel the console allocated them.
    const std::set<const TListedInstrument*> free{order[n - 2], order[n - 1]};
    EXPECT_EQ(free, (std::set<const TListedInstrument*>{early, late}));
    EXPECT_LE(std::pair(order[n - 2]->GetPort(), order[n - 2]->GetChannel()),
              std::pair(order[n - 1]->GetPort(), order[n - 1]->GetChannel()));
    for (std::size_t i = 0; i + 4 < n; ++i)
        EXPECT_LT(order[i]->voice, 1) << "the staff's first voice leads";
    // Two parts or fewer: the track's number alone.
    const CTrPlRow& row = *Rows().front();
    EXPECT_EQ(row.labelTrack.HandleWidget()->property("text").toString(),
              QString::number(row.track->GetPart()->GetTrackIndex(row.track)));
    for (TListedInstrument* added : {voice2, late, early, voice1})
        track->RemoveEventUse(added);
}

TEST_F(MidiConsoleTest, SixtyFourFreeInstrumentsGiveARowEachByDeviceAndChannel)
{
    CMelvane4Doc* midiOnly = OpenDocument(kConsoleMidi);
    ASSERT_NE(midiOnly, nullptr);
    CMidi& midi = *midiOnly->GetMidi();
    CMidiTrack* track = midi.GetFirstTrack();
    ASSERT_NE(track, nullptr);
    std::vector<TListedInstrument*> added;
    for (int i = 63; i >= 0; --i) {
        TListedInstrument* instrument = midi.GetInstrumentList()->NewInstrument();
        instrument->SetPort(1 + i / 16);
        instrument->SetChannel(i % 16);
        track->AddEventUse(instrument);
        added.push_back(instrument);
    }
    midiOnly->OnToggleMidiConsole();
    Settle();
    std::vector<std::pair<int, int>> places;
    for (const CTrPlRow* row : Rows())
        if (std::find(added.begin(), added.end(), row->instrument) != added.end())
            places.emplace_back(row->instrument->GetPort(), row->instrument->GetChannel());
    ASSERT_EQ(places.size(), 64u);
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    for (TListedInstrument* instrument : added)
        track->RemoveEventUse(instrument);
}

TEST_F(MidiConsoleTest, ADrumRowNamesItsProgramsFromTheDrumTable)
{
    CMelvane4Doc* midiOnly = OpenDocument(kConsoleMidi);
    ASSERT_NE(midiOnly, nullptr);
    midiOnly->OnToggleMidiConsole();
    Settle();
    int drumRows = 0;
    for (const CTrPlRow* row : Rows()) {
        const auto* programs = qobject_cast<QComboBox*>(row->cbInstrument.HandleWidget());
        ASSERT_EQ(programs->count(), 128);
        const int set = row->instrument->IsPercussion() ? kNameSetGeneralMidiDrums : kNameSetGeneralMidi;
        drumRows += row->instrument->IsPercussion() ? 1 : 0;
        for (int program : {0, 35, 127})
            EXPECT_EQ(programs->itemText(program), static_cast<QString>(GetMidiProgramName(program, set))) << program;
    }
    EXPECT_EQ(drumRows, 1) << "the drums on channel 10";
}

TEST_F(MidiConsoleTest, VolumeStoresItsControllerAtTheStartAndBalanceStepsStopAtTheEnds)
{
    // The track's channel events as the MIDI tests' stand-in keeps them.
    CFakeTrackEvents events;
    Open();
    CTrPlRow& row = *Rows().front();
    events.Add(*row.track, {480, 144, 60, 90, row.instrument, false});
    CMidiInstrumentRef(*row.instrument).SetVolume(64);
    row.Update(trplVolume, trplVolumeText);
    auto* slider = qobject_cast<QSlider*>(row.sliderVolume.HandleWidget());
    slider->setValue(100);
    EXPECT_EQ(ControllerAtStart(*row.track, *row.instrument, 7), 12800);
    EXPECT_EQ(row.instrument->GetVolume(), 100);
    EXPECT_EQ(row.labelVolume.HandleWidget()->property("text").toString(), QStringLiteral("100"));

    for (auto [from, code, expected] : {std::tuple{120, 3, 127}, std::tuple{5, 2, 0}, std::tuple{127, 3, 127},
                                        std::tuple{0, 2, 0}, std::tuple{64, 0, 63}, std::tuple{64, 7, 127}}) {
        CMidiInstrumentRef(*row.instrument).SetPan(from);
        row.OnChange(trplPan, code, 0, false);
        EXPECT_EQ(row.faderPan.GetScrollPos(), expected) << from << " code " << code;
        EXPECT_EQ(row.labelPan.HandleWidget()->property("text").toString(), QString::number(expected - 64));
    }
}

TEST_F(MidiConsoleTest, LockBoxSwallowsClicksAndKeys)
{
    Open();
    CTrPlRow& row = *Rows().front();
    auto* lock = qobject_cast<QCheckBox*>(row.checkBoxLock.HandleWidget());
    ASSERT_NE(lock, nullptr);
    const bool before = lock->isChecked();
    QTest::mouseClick(lock, Qt::LeftButton);
    QTest::keyClick(lock, Qt::Key_Space);
    EXPECT_EQ(lock->isChecked(), before);
}

TEST_F(MidiConsoleTest, SoloMutesTheOtherChannelsAndMuteEndsTheSolo)
{
    // A port to allocate channels on: each staff gets its own.
    UseRecordingPorts(1, 0x2);
    CMidiOutputRouter::Get().AssignChannels(*document->GetMidi());
    Open();
    ASSERT_GE(Rows().size(), 2u);
    CTrPlRow* solo = Rows().front();
    const auto sameChannel = [solo](const CTrPlRow* row) {
        return TListedInstrument::SameChannelAndPort(*row->instrument, solo->instrument);
    };
    ASSERT_TRUE(std::any_of(Rows().begin(), Rows().end(), [&](const CTrPlRow* r) { return !sameChannel(r); }));
    QTest::mouseClick(qobject_cast<QCheckBox*>(solo->checkBoxSolo.HandleWidget()), Qt::LeftButton);
    for (const CTrPlRow* row : Rows())
        EXPECT_EQ(row->checkBoxMute.GetCheck(), sameChannel(row) ? 0 : 1) << row->rowNumber;
    EXPECT_EQ(solo->checkBoxSolo.GetCheck(), 1);

    CTrPlRow* other = *std::find_if(Rows().begin(), Rows().end(), [&](const CTrPlRow* r) { return !sameChannel(r); });
    // Mute first writes the instrument's level at the start (the track's
    // events as the MIDI tests' stand-in keeps them).
    CFakeTrackEvents events;
    events.Add(*other->track, {480, 144, 60, 90, other->instrument, false});
    other->instrument->StoreVolume(90, true);
    QTest::mouseClick(qobject_cast<QCheckBox*>(other->checkBoxMute.HandleWidget()), Qt::LeftButton);
    EXPECT_EQ(solo->instrument->list->GetSolo(), nullptr) << "mute ends the solo";
    EXPECT_EQ(ControllerAtStart(*other->track, *other->instrument, 7), 90 << 7);
    for (const CTrPlRow* row : Rows())
        EXPECT_EQ(row->checkBoxSolo.GetCheck(), 0);
}

// A track name typed into a row: a name of the instrument table takes the
// entry's spelling and sound; another staff's name brings that staff's
// voice programs and transpositions; any other name is only a name.
TEST_F(MidiConsoleTest, ATrackNameOfTheInstrumentTableOrOfAnotherStaffBringsItsSound)
{
    Open();
    CScore& score = *document->GetMidi()->GetScore();
    const CScoreVoiceTable& table = score.GetVoiceTable();
    ASSERT_GT(table.GetCount(), 0);
    ASSERT_GE(Rows().size(), 2u);
    const auto type = [](std::size_t row, const QString& text) {
        qobject_cast<QComboBox*>(Rows()[row]->cbPartName.HandleWidget())->setCurrentText(text);
    };
    CStaff& first = *Rows()[0]->track->GetStaff();
    CStaff& second = *Rows()[1]->track->GetStaff();
    ASSERT_NE(&first, &second);
    const CString firstName = first.GetName();

    type(1, QStringLiteral("Left Hand"));
    EXPECT_EQ(second.GetName(), CString("Left Hand"));
    EXPECT_EQ(document->GetHistory().GetStepNames(kIdEditUndo).front(), CString("Change staff name"));
    EXPECT_EQ(first.GetName(), firstName) << "the other rows' lists are rebuilt, their names kept";

    second.VoiceInstrument(0).m_nProgram = 33;
    second.VoiceInstrument(0).m_nTransposition = -12;
    type(0, QStringLiteral("left hand"));
    EXPECT_EQ(first.GetName().CompareNoCase("Left Hand"), 0);
    EXPECT_EQ(first.GetVoiceProgram(0), 33);
    EXPECT_EQ(Rows()[0]->instrument->GetTransposition(), -12);

    first.VoiceInstrument(1).m_nProgram = 50;
    first.VoiceInstrument(1).m_nTransposition = 7;
    const int last = table.GetCount() - 1;
    const CString entry = table.GetEntry(last).GetName();
    type(0, QString::fromUtf8(static_cast<const char*>(entry)).toUpper());
    EXPECT_EQ(first.GetName(), entry);
    EXPECT_EQ(first.GetVoiceTableIndex(), last);
    for (int voice = 0; voice < CStaff::kVoiceCount; ++voice) {
        EXPECT_TRUE(first.UsesDefaultProgram(voice)) << voice;
        EXPECT_EQ(first.VoiceInstrument(voice).m_nTransposition, CMidiInstrument::kTranspositionAsStaff) << voice;
    }
    EXPECT_EQ(Rows()[0]->instrument->currentProgram, TListedInstrument::kNoCurrentProgram);
    EXPECT_EQ(second.GetName(), CString("Left Hand"));
}

// Values changed behind the console's back: each notification shows the
// fields it concerns and leaves the others as they were.
TEST_F(MidiConsoleTest, EachNotificationShowsTheFieldsItConcerns)
{
    Open();
    CTrPlRow& row = *Rows().front();
    TListedInstrument& instrument = *row.instrument;
    const auto text = [](const CWnd& control) { return control.HandleWidget()->property("text").toString(); };
    const int program = instrument.GetProgram();
    const int transposition = instrument.GetTransposition();
    const struct {
        int code;
        bool levels, pan, transposition, program;
    } cases[] = {{0, true, true, true, true},      {12, false, false, false, false},
                 {13, true, true, true, true},     {14, false, false, false, false},
                 {15, true, false, false, false},  {16, false, true, false, false},
                 {17, false, false, true, false},  {18, false, false, false, true},
                 {20, false, false, false, false}, {-1, false, false, false, false}};
    for (const auto& c : cases) {
        instrument.StoreVolume(100, true);
        instrument.StorePan(64, true);
        instrument.Sound().m_nTransposition = transposition;
        instrument.SetProgram(program);
        row.Update(trplTrack, trplTransposition);
        instrument.StoreVolume(90, true);
        instrument.StorePan(74, true);
        instrument.Sound().m_nTransposition = transposition + 3;
        instrument.SetProgram((program + 1) % 128);
        NotifyMidiConsole(document, c.code, nullptr);
        EXPECT_EQ(text(row.labelVolume), c.levels ? QStringLiteral("90") : QStringLiteral("100")) << c.code;
        EXPECT_EQ(row.faderVolume.GetScrollPos(), c.levels ? 90 : 100) << c.code;
        EXPECT_EQ(text(row.labelPan), c.pan ? QStringLiteral("10") : QStringLiteral("0")) << c.code;
        EXPECT_EQ(row.cbTransp.HandleWidget()->property("currentText").toString(),
                  QString::number(c.transposition ? transposition + 3 : transposition))
            << c.code;
        EXPECT_EQ(row.cbInstrument.GetCurSel(), c.program ? (program + 1) % 128 : program) << c.code;
    }
    instrument.StoreVolume(100, true);
    instrument.StorePan(64, true);
    instrument.Sound().m_nTransposition = transposition;
    instrument.SetProgram(program);
}

// The transport buttons show the player's state after each play-state
// notification: stop offered while playing or paused, play showing which.
TEST_F(MidiConsoleTest, TransportButtonsShowThePlayState)
{
    struct StatePlayer : IMidiPlayer {
        bool IsRunning() const override { return running; }
        bool WasStarted() const override { return started; }
        bool running = false;
        bool started = false;
    };
    struct StateService : CRecordingMidiPlayback {
        std::unique_ptr<IMidiPlayer> CreatePlayer(CMidi&) override
        {
            auto player = std::make_unique<StatePlayer>();
            made = player.get();
            return player;
        }
        StatePlayer* made = nullptr;
    } service;
    CMidi& midi = *document->GetMidi();
    midi.DetachPlayer();
    Open();
    midi.GetPlayer(false);
    ASSERT_NE(service.made, nullptr);
    service.current = service.made;
    const auto state = [](const char* name) {
        auto* button = dynamic_cast<CMCButton*>(CWnd::FromHandle(Window()->findChild<QToolButton*>(name)));
        return button != nullptr ? button->GetState() : -1;
    };
    const struct {
        bool running, started;
        int stop, play;
    } cases[] = {{true, true, 1, 2}, {false, true, 1, 1}, {false, false, 0, 0}};
    for (const auto& c : cases) {
        service.made->running = c.running;
        service.made->started = c.started;
        NotifyMidiConsole(document, 13, nullptr);
        EXPECT_EQ(state("btnStop"), c.stop) << c.running << c.started;
        EXPECT_EQ(state("btnPlay"), c.play) << c.running << c.started;
    }
    midi.DetachPlayer();
}

TEST_F(MidiConsoleTest, LockButtonFixesEveryInstrumentAndTheRowsShowIt)
{
    Open();
    QToolButton* lock = Channels()->btnLock();
    ASSERT_TRUE(lock->isVisible()) << "a score's data has the lock";
    for (bool locked : {!lock->isChecked(), lock->isChecked()}) {
        QTest::mouseClick(lock, Qt::LeftButton);
        EXPECT_EQ(document->GetMidi()->IsLocked(), locked);
        for (const CTrPlRow* row : Rows())
            EXPECT_EQ(row->checkBoxLock.GetCheck(), locked ? 1 : 0) << row->rowNumber;
    }
}

// The channel, port, program and transposition combos of a row: what the
// user picks is what the instrument plays.
TEST_F(MidiConsoleTest, RowCombosGiveTheInstrumentWhatIsPicked)
{
    UseRecordingPorts(2, 0x6);
    CMidiOutputRouter::Get().AssignChannels(*document->GetMidi());
    Open();
    CTrPlRow* row = Rows().front();
    TListedInstrument* instrument = row->instrument;
    const auto combo = [](const CComboBox& control) { return qobject_cast<QComboBox*>(control.HandleWidget()); };
    const int channel = instrument->GetChannel() == 14 ? 13 : 14;
    combo(row->cbChan)->setCurrentIndex(channel);
    EXPECT_EQ(instrument->GetChannel(), channel);
    // The rows are those of the build: the same row shows the new channel.
    EXPECT_EQ(combo(row->cbChan)->currentIndex(), channel);
    const int port = instrument->GetPort() == 2 ? 1 : 2;
    combo(row->cbPort)->setCurrentText(QString(QChar('@' + port)));
    EXPECT_EQ(instrument->GetPort(), port);
    EXPECT_EQ(instrument->GetChannel(), channel) << "the channel stays";

    const int steps = document->GetHistory().GetUndoCount();
    const int program = instrument->GetProgram() == 40 ? 41 : 40;
    combo(row->cbInstrument)->setCurrentIndex(program);
    EXPECT_EQ(instrument->GetProgram(), program);
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps + 1) << "a program change is a step";

    combo(row->cbTransp)->setCurrentText(QStringLiteral("-3"));
    EXPECT_EQ(instrument->GetTransposition(), -3);
    combo(row->cbTransp)->setCurrentText(QStringLiteral("0"));
}

// A port and channel picked in a row stay at the next Play, which assigns
// the channels again, unless the device picked no longer plays then.
TEST_F(MidiConsoleTest, APickedPortAndChannelStayAtTheNextPlayUnlessTheDeviceFails)
{
    UseRecordingPorts(2, 0x6);
    CMidi& midi = *document->GetMidi();
    CMidiOutputRouter& router = CMidiOutputRouter::Get();
    router.AssignChannels(midi);
    Open();
    CTrPlRow* row = Rows().front();
    TListedInstrument* instrument = row->instrument;
    const auto combo = [](const CComboBox& control) { return qobject_cast<QComboBox*>(control.HandleWidget()); };
    const int port = instrument->GetPort() == 2 ? 1 : 2;
    combo(row->cbPort)->setCurrentText(QString(QChar('@' + port)));
    combo(row->cbChan)->setCurrentIndex(12);
    ASSERT_EQ(instrument->GetPort(), port);
    ASSERT_EQ(instrument->GetChannel(), 12);
    EXPECT_EQ(row->checkBoxLock.GetCheck(), 1) << "the row shows the instrument as placed";

    // Play, after anything that leaves the channels to be assigned again.
    const auto play = [&] {
        midi.GetInstrumentList()->MarkAllForAllocation();
        EXPECT_TRUE(router.RegisterInstruments(midi));
        router.ReleaseInstruments(midi);
    };
    play();
    EXPECT_EQ(instrument->GetPort(), port);
    EXPECT_EQ(instrument->GetChannel(), 12);
    for (std::size_t i = 0; i < midi.GetInstrumentList()->GetCount(); ++i) {
        const TListedInstrument& other = midi.GetInstrumentList()->GetAt(i);
        if (&other != instrument && other.eventUses > 0 && !other.IsPercussion())
            EXPECT_FALSE(other.GetPort() == port && other.GetChannel() == 12) << "no other takes its channel";
    }

    // The port and channel are the staff's, saved with the score as the
    // channel its part asks for on its port, and dealt to it again when the
    // file opens (the channel is free on the first device as well).
    EXPECT_TRUE(document->IsModified());
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("placed.lnf"));
    ASSERT_TRUE(document->OnSaveDocument(saved.toUtf8().constData()));
    CMelvane4Doc* reopened = OpenDocument(saved);
    ASSERT_NE(reopened, nullptr);
    CMidiInstrumentList& list = *reopened->GetMidi()->GetInstrumentList();
    TListedInstrument* same = nullptr;
    for (std::size_t i = 0; i < list.GetCount() && !same; ++i)
        if (list.GetAt(i).staff == instrument->staff && list.GetAt(i).voice == instrument->voice)
            same = &list.GetAt(i);
    ASSERT_NE(same, nullptr);
    list.MarkAllForAllocation();
    EXPECT_TRUE(router.RegisterInstruments(*reopened->GetMidi()));
    router.ReleaseInstruments(*reopened->GetMidi());
    EXPECT_EQ(same->GetAskedChannel(), 12);
    EXPECT_EQ(same->GetChannel(), 12);
    EXPECT_EQ(same->GetPort(), port);
    reopened->OnCloseDocument();
    Settle();
    // The console followed the document that opened; it opens again on the first.
    if (CMidiConsole* console = CMidiConsole::Get()) {
        console->m_bNotifyDocumentOnClose = 0;
        console->Close();
        Settle();
    }
    Open();
    row = Rows().front();
    ASSERT_EQ(row->instrument, instrument);

    RecordingDevices::SetFailing(1u << (port - 1));
    router.SetDevices(EnumerateMidiOutDevices(), 0x6);
    play();
    EXPECT_EQ(instrument->GetPort(), port == 2 ? 1 : 2) << "a device that failed plays nothing";
    RecordingDevices::SetFailing(0);

    // Restore Defaults lets the program place it again.
    QTest::mouseClick(Window()->findChild<QToolButton*>(QStringLiteral("btnRestoreDefault")), Qt::LeftButton);
    EXPECT_FALSE(instrument->IsFixed());
    EXPECT_EQ(row->checkBoxLock.GetCheck(), 0);
}

// Playback Setup's new devices reach the open document at once: its
// instruments move to the devices that play, and keep their places only
// with the plug-in device (none here) or the console's lock.
TEST_F(MidiConsoleTest, NewDevicesPlaceTheDocumentsInstrumentsOnThoseThatPlay)
{
    UseRecordingPorts(2, 0x2);
    CMidi& midi = *document->GetMidi();
    CMidiInstrumentList& list = *midi.GetInstrumentList();
    list.MarkAllForAllocation();
    ASSERT_TRUE(midi.AllocateChannels());
    std::vector<TListedInstrument*> used;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i).eventUses > 0) {
            used.push_back(&list.GetAt(i));
            used.back()->SetVstFlag(true);
            ASSERT_EQ(used.back()->GetPort(), 1);
        }
    ASSERT_FALSE(used.empty());

    UseRecordingPorts(2, 0x4);
    document->RefreshMidiOutputs();
    for (const TListedInstrument* instrument : used) {
        EXPECT_EQ(instrument->GetPort(), 2) << instrument->name;
        EXPECT_FALSE(instrument->vst) << instrument->name;
    }
    midi.SetLock(true);
    document->RefreshMidiOutputs();
    for (const TListedInstrument* instrument : used)
        EXPECT_TRUE(instrument->vst) << "a locked document keeps its places";
    midi.SetLock(false);
}

// The voice button chooses the colour of the staff's part only in the
// part-colour mode; otherwise it says why not. The colour dialog is
// answered as it opens.
TEST_F(MidiConsoleTest, VoiceColourIsChosenOnlyInThePartColourMode)
{
    Open();
    CTrPlRow* row = *std::find_if(Rows().begin(), Rows().end(), [](const CTrPlRow* r) { return r->track->GetStaff(); });
    auto* button = qobject_cast<QPushButton*>(row->btnVoice.HandleWidget());
    const COLORREF before = row->instrument->GetVoiceEntry()->colour;
    button->click();
    ASSERT_EQ(ScoreFrameBoxes::Texts().size(), 1u);
    EXPECT_EQ(ScoreFrameBoxes::Texts()[0],
              "Changing of voice color is available only when current color mode is Part/Color.");
    EXPECT_EQ(row->instrument->GetVoiceEntry()->colour, before);

    SetProgramOption(160, 0x12);
    const int steps = document->GetHistory().GetUndoCount();
    document->SetModifiedFlag(FALSE);
    DialogDriver::AcceptColour(QColor(0, 128, 255));
    button->click();
    EXPECT_EQ(row->instrument->GetVoiceEntry()->colour, RGB(0, 128, 255));
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("background: rgb(0, 128, 255);")))
        << button->styleSheet().toStdString();
    EXPECT_EQ(ScoreFrameBoxes::Texts().size(), 1u);
    // A step of its own, which a close without saving would ask about.
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps + 1);
    EXPECT_TRUE(document->IsModified());
    ASSERT_TRUE(document->GetHistory().Undo());
    EXPECT_EQ(row->instrument->GetVoiceEntry()->colour, before);
    SetProgramOption(160, 0x10);
}

// An instrument whose device is not enabled shows the first enabled device
// before its own, not the nearest one.
TEST_F(MidiConsoleTest, ARowOnADisabledDeviceShowsTheFirstEnabledOneBeforeIt)
{
    UseRecordingPorts(4, 0x6);
    Open();
    CTrPlRow* row = Rows().front();
    row->instrument->SetPort(4);
    row->Update(trplPort, trplPort);
    EXPECT_EQ(qobject_cast<QComboBox*>(row->cbPort.HandleWidget())->currentText(), QStringLiteral("A"));
}

// Tracks are numbered within their part; from three parts on the part's
// number comes first. A part inserted while the console is open rebuilds
// its rows.
TEST_F(MidiConsoleTest, TrackLabelsNameThePartFromThreePartsOn)
{
    CMelvane4Doc* midiOnly = OpenDocument(kConsoleMidi);
    ASSERT_NE(midiOnly, nullptr);
    CMidi& midi = *midiOnly->GetMidi();
    ASSERT_EQ(midi.GetPartCount(), 1);
    midiOnly->OnToggleMidiConsole();
    Settle();
    for (int parts : {1, 3}) {
        while (midi.GetPartCount() < parts)
            midi.InsertNewPart(midi.GetPartCount());
        ASSERT_FALSE(Rows().empty());
        for (const CTrPlRow* row : Rows()) {
            const CMidiPart& part = *row->track->GetPart();
            const int track = part.GetTrackIndex(row->track);
            const QString expected = parts >= 3 ? QStringLiteral("%1:%2").arg(part.GetPartIndex() + 1).arg(track)
                                                : QString::number(track);
            EXPECT_EQ(row->labelTrack.HandleWidget()->property("text").toString(), expected) << parts;
        }
    }
}

// Where the user leaves the window is kept for the next time; Restore
// Defaults keeps it too and gives the instruments their channels anew;
// Escape closes the console through the document's command.
TEST_F(MidiConsoleTest, TheWindowKeepsItsPlaceRestoresChannelsAndClosesOnEscape)
{
    UseRecordingPorts(1, 0x2);
    Open();
    Window()->move(140, 90);
    Settle();
    EXPECT_EQ(GetProgramOption(CMidiConsole::kOptionLeft, -1), Window()->x());
    EXPECT_EQ(GetProgramOption(CMidiConsole::kOptionTop, -1), Window()->y());
    document->OnToggleMidiConsole();
    Settle();
    ASSERT_EQ(CMidiConsole::Get(), nullptr);
    Open();
    // Placed before it is shown: the platform decides whether the frame is
    // part of the place.
    EXPECT_TRUE(Window()->pos() == QPoint(140, 90) || Window()->geometry().topLeft() == QPoint(140, 90))
        << "opened where it was left";

    CTrPlRow* row = Rows().front();
    const int channel = row->instrument->GetChannel();
    qobject_cast<QComboBox*>(row->cbChan.HandleWidget())->setCurrentIndex(channel == 14 ? 13 : 14);
    ASSERT_NE(row->instrument->GetChannel(), channel);
    QTest::mouseClick(Window()->findChild<QToolButton*>(QStringLiteral("btnRestoreDefault")), Qt::LeftButton);
    EXPECT_EQ(row->instrument->GetChannel(), channel);
    EXPECT_EQ(qobject_cast<QComboBox*>(row->cbChan.HandleWidget())->currentIndex(), channel);

    QTest::keyClick(Window(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(CMidiConsole::Get(), nullptr);
}

// A staff whose file asked for a channel gets it back from Restore Defaults
// after the user picked another in its row; no other row is dealt it.
TEST_F(MidiConsoleTest, RestoreDefaultsGivesAPartTheChannelItsFileAskedFor)
{
    UseRecordingPorts(1, 0x2);
    Open();
    CTrPlRow* row = Rows().front();
    const int asked = row->instrument->GetChannel() == 5 ? 6 : 5;
    row->instrument->Sound().m_nAskedChannel = static_cast<std::int8_t>(asked);
    const auto restore = [] {
        QTest::mouseClick(Window()->findChild<QToolButton*>(QStringLiteral("btnRestoreDefault")), Qt::LeftButton);
    };
    restore();
    ASSERT_EQ(row->instrument->GetChannel(), asked);
    qobject_cast<QComboBox*>(row->cbChan.HandleWidget())->setCurrentIndex(11);
    ASSERT_EQ(row->instrument->GetChannel(), 11);
    ASSERT_TRUE(row->instrument->IsFixed());

    restore();
    EXPECT_EQ(row->instrument->GetChannel(), asked);
    EXPECT_FALSE(row->instrument->IsFixed());
    EXPECT_EQ(qobject_cast<QComboBox*>(row->cbChan.HandleWidget())->currentIndex(), asked);
    for (const CTrPlRow* other : Rows())
        if (other->instrument->GetStaff() != row->instrument->GetStaff() && other->instrument->eventUses > 0)
            EXPECT_NE(other->instrument->GetChannel(), asked) << "the channel is the asking staff's alone";
}

// The console as the user sees it, on the sample score with every staff
// playing four voices: eight rows in the theme. Saved when
// MELVANE_SCREENSHOT_DIR names a folder.
TEST_F(MidiConsoleTest, Screenshot)
{
    // Two output ports, the first one enabled, as a machine with a synthesizer has.
    UseRecordingPorts(2, 0x2);
    CMidi& midi = *document->GetMidi();
    CMidiInstrumentList& list = *midi.GetInstrumentList();
    std::vector<std::pair<CMidiTrack*, TListedInstrument*>> added;
    for (CMidiTrack* track = midi.GetFirstTrack(); track != nullptr; track = midi.GetNextTrack(track))
        if (CStaff* staff = track->GetStaff())
            for (int voice = 1; voice < CStaff::kVoiceCount; ++voice)
                if (TListedInstrument* instrument = list.GetStaffInstrument(*staff, voice)) {
                    track->AddEventUse(instrument);
                    added.emplace_back(track, instrument);
                }
    Open();
    ASSERT_GE(Rows().size(), 8u);
    Settle();
    // Every row is shown whole: the window grew to its rows.
    const QRect last = Channels()->Grid()->cellRect(static_cast<int>(Rows().size()) - 1, 0);
    EXPECT_LE(Channels()->Content()->mapTo(Window(), last.bottomLeft()).y(), Window()->height());
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        Window()->grab().save(folder + QStringLiteral("/midi-console-voices.png"), "PNG");
    for (auto [track, instrument] : added)
        track->RemoveEventUse(instrument);
}

} // namespace
} // namespace jx::test
