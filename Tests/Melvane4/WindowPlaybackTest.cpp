// The sample plays through the running program: the space bar plays,
// pauses and resumes, the comma stops and rewinds, the status bar shows
// where the score plays, and the Playback menu's commands follow their
// update rules.
#include "AudioAnalysis.h"
#include "CBlueTabBar.h"
#include "CEMFFrame.h"
#include "CMidi.h"
#include "CMidiDeviceDialog.h"
#include "CMidiMetronomeDialog.h"
#include "CMidiPlayRangeDialog.h"
#include "DialogDriver.h"
#include "CMidiOutputRouter.h"
#include "CNativeSoundsDeviceList.h"
#include "Commands/JXQtAction.h"
#include "CStatusBarMac.h"
#include "Controls/JXQtFileDialog.h"
#include "Document/CView.h"
#include "IWaveRecordingPlayback.h"
#include "Options/IPropertiesOwner.h"
#include "PlaybackRecordingSource.h"
#include "StartupEditingWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QAbstractButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include <thread>
#include <vector>

namespace jx::test {
namespace {

// A view of the document that only remembers the hints it was sent, as a
// MIDI view of the document would receive them.
class PlaybackHintRecorder : public CView {
public:
    void OnDraw(CDC* /*pDC*/) override {}
    void OnUpdate(CView* /*pSender*/, LPARAM lHint, CObject* /*pHint*/) override { hints.push_back(lHint); }
    std::vector<LPARAM> hints;
};

class WindowPlaybackTest : public StartupEditingWindowTest {
protected:
    // No output device: the clock and the hints run as they would, without
    // opening a synthesizer at every start. The devices come back after.
    struct SilentOutputs {
        SilentOutputs() { router.SetDevices(router.GetDevices(), 0); }
        ~SilentOutputs() { router.SetDevices(router.GetDevices(), mask); }
        CMidiOutputRouter& router = CMidiOutputRouter::Get();
        std::uint32_t mask = router.GetEnabledMask();
    };

    void TearDown() override
    {
        if (document != nullptr && recorder.GetDocument() != nullptr)
            document->RemoveView(&recorder);
        CloseEditedDocument();
    }

    bool Enabled(int command)
    {
        JXQtActionManager* registry = JXQtActionManager::Instance();
        registry->UpdateAllActions();
        JXQtAction* action = registry->FindAction(command);
        return action != nullptr && action->isEnabled();
    }

    CString PositionPane() const
    {
        CStatusBarMac* bar = view->GetStatusBar();
        QToolButton* pane = bar != nullptr ? bar->GetPane(CMelvane4View::kPanePosition) : nullptr;
        return pane != nullptr ? CString(pane->text()) : CString();
    }

    PlaybackHintRecorder recorder;
};

TEST_F(WindowPlaybackTest, SpacePlaysPausesAndResumesAndCommaStopsAndRewinds)
{
    OpenForEditing(QStringLiteral("playback.lnf"));
    ASSERT_NE(document->GetMidi(), nullptr) << "the opened score has its rendition";
    CMidi& midi = *document->GetMidi();
    document->AddView(&recorder);
    const SilentOutputs silent;
    for (int command : {32869, 32870, 32871})
        EXPECT_TRUE(Enabled(command)) << command;
    for (int command : {33134, 22442, 33176, 22459})
        EXPECT_FALSE(Enabled(command)) << command << " stays disabled";
    for (int command : {32794, 32800})
        EXPECT_TRUE(Enabled(command)) << command << " on a score";

    Press(Qt::Key_Space);
    ASSERT_TRUE(midi.IsPlaying()) << "the space bar plays the score";
    // Real time: the second beat comes after about half a second. On a
    // loaded machine the pane may show a later beat first.
    const auto pastFirstBeat = [&] {
        return PositionPane().Find(" Playing ") == 0 && PositionPane().Find(" Playing 1:1:") != 0;
    };
    StartupSettleUntil(pastFirstBeat, 5000);
    EXPECT_TRUE(pastFirstBeat()) << static_cast<const char*>(PositionPane());
    const QString screenshots = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
    if (!screenshots.isEmpty())
        Main()->grab().save(screenshots + "/playback-minuet.png", "PNG");
    // A plug-in's recording asks from its worker thread and sees the same.
    IWaveRecordingPlayback& recording = PlaybackRecordingSource();
    bool playing = false;
    bool positioned = false;
    double ticks = -1;
    std::int64_t end = 0;
    std::thread([&] {
        playing = recording.IsPlaying();
        positioned = recording.GetPerformancePosition(ticks);
        end = recording.GetPlayRangeEnd();
    }).join();
    EXPECT_TRUE(playing);
    ASSERT_TRUE(positioned);
    EXPECT_GT(ticks, 0.0) << "past the first beat";
    EXPECT_EQ(end, midi.GetPlayRangeEnd());
    EXPECT_GT(static_cast<double>(end), ticks);

    Press(Qt::Key_Space);
    EXPECT_FALSE(midi.IsPlaying()) << "again: paused";
    EXPECT_TRUE(midi.IsPaused());
    Press(Qt::Key_Space);
    EXPECT_TRUE(midi.IsPlaying()) << "and again: it goes on";

    recorder.hints.clear();
    Press(Qt::Key_Comma);
    EXPECT_FALSE(midi.IsPlaying());
    EXPECT_FALSE(midi.IsPaused()) << "stopped, not paused";
    EXPECT_FALSE(recording.IsPlaying()) << "a recording ends with playback";
    EXPECT_EQ(midi.GetPlayCursor(), -1);
    EXPECT_NE(std::find(recorder.hints.begin(), recorder.hints.end(), 12), recorder.hints.end())
        << "the document's views hear of the new position";
}

// The play range window starts playback, and while the score plays only
// applies the range, which stops it; the command again refreshes the one
// window. The metronome and device commands run their dialogs.
TEST_F(WindowPlaybackTest, PlayRangeWindowAndTheSetupDialogsRunFromTheirCommands)
{
    OpenForEditing(QStringLiteral("playback.lnf"));
    ASSERT_NE(document->GetMidi(), nullptr);
    CMidi& midi = *document->GetMidi();
    const SilentOutputs silent;
    JXQtActionManager* registry = JXQtActionManager::Instance();
    const auto trigger = [registry](int command) {
        registry->UpdateAllActions();
        JXQtAction* action = registry->FindAction(command);
        ASSERT_NE(action, nullptr) << command;
        EXPECT_TRUE(action->isEnabled()) << command;
        action->trigger();
    };

    trigger(32881);
    CMidiPlayRangeDialog* range = CMidiPlayRangeDialog::GetOpen();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetMidi(), &midi);
    const auto press = [range](const char* name) {
        range->HandleWidget()->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    };
    press("pushButtonPlay");
    EXPECT_TRUE(midi.IsPlaying()) << "Play starts playback";
    press("pushButtonPlay");
    EXPECT_FALSE(midi.IsPlaying()) << "while playing Play only applies the range, which stops playback";
    trigger(32881);
    EXPECT_EQ(CMidiPlayRangeDialog::GetOpen(), range) << "the command again refreshes the open window";
    press("pushButton4");
    EXPECT_EQ(CMidiPlayRangeDialog::GetOpen(), nullptr);
    EXPECT_TRUE(midi.IsWholePiece());

    DialogDriver driver;
    for (int command : {22474, 22433}) {
        bool ran = false;
        driver.RunCommand([&] { trigger(command); }, {[&] {
                              CDialog* dialog = DialogDriver::ModalDialog();
                              ASSERT_NE(dialog, nullptr);
                              ran = command == 22474 ? dynamic_cast<CMidiMetronomeDialog*>(dialog) != nullptr
                                                     : dynamic_cast<CMidiDeviceDialog*>(dialog) != nullptr;
                              DialogDriver::Click(*dialog, IDCANCEL);
                          }});
        EXPECT_TRUE(ran) << command;
    }
    EXPECT_EQ(Main()->GetRibbon()->GetCurrentTab(), CBlueTabBar::tabPlayback)
        << "Playback Setup ends on the Playback page";
}

// The open play range window shows the range of the score being edited:
// after every edit in the score view, and when another score's window
// becomes the active one.
TEST_F(WindowPlaybackTest, PlayRangeWindowFollowsEditsAndTheActiveScore)
{
    OpenForEditing(QStringLiteral("playback.lnf"));
    ASSERT_NE(document->GetMidi(), nullptr);
    CMidi& midi = *document->GetMidi();
    JXQtActionManager::Instance()->UpdateAllActions();
    JXQtActionManager::Instance()->FindAction(32881)->trigger();
    CMidiPlayRangeDialog* range = CMidiPlayRangeDialog::GetOpen();
    ASSERT_NE(range, nullptr);
    ASSERT_GE(midi.GetMeasureCount(), 3);
    EXPECT_EQ(range->m_nFrom, 1);

    midi.SetWholePiece(false);
    midi.SetPlayRange(1, 2);
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    StartupSettleFor(50);
    EXPECT_EQ(range->m_nFrom, 2) << "the release of a click in the score refills the window";
    EXPECT_EQ(range->m_nTo, 3);

    auto* first = dynamic_cast<CEMFFrame*>(view->GetParentFrame());
    const QString otherPath = StartupCopyOfSample(QStringLiteral("playback-other.lnf"));
    auto* other = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(CString(otherPath)));
    ASSERT_NE(other, nullptr);
    auto* otherFrame = dynamic_cast<CEMFFrame*>(StartupScorePane(other)->GetParentFrame());
    StartupSettleFor(100);
    EXPECT_EQ(range->GetMidi(), other->GetMidi()) << "the window that opened is the active score";
    // The user goes back to the first score's window, then to the other's.
    Main()->ActivateChildFrame(first);
    StartupSettleFor(100);
    Main()->ActivateChildFrame(otherFrame);
    StartupSettleFor(100);
    EXPECT_EQ(range->GetMidi(), other->GetMidi()) << "another score's window became active";
    EXPECT_EQ(range->m_nFrom, 1);
    Main()->ActivateChildFrame(first);
    StartupSettleFor(100);
    EXPECT_EQ(range->GetMidi(), &midi);
    EXPECT_EQ(range->m_nFrom, 2);

    range->OnClose();
    other->SetModifiedFlag(FALSE);
    other->OnCloseDocument();
    StartupSettleFor(50);
}

TEST_F(WindowPlaybackTest, MidiFileOpensThroughTheProgramWithoutSwingOrRandomizer)
{
    OpenForEditing(QStringLiteral("to-midi.lnf"));
    const QString midiPath = QFileInfo(path).absolutePath() + "/to-midi.mid";
    ASSERT_TRUE(document->SaveAsType(CString(midiPath), CMelvane4Doc::saveMidiFormat1, true));
    CloseEditedDocument();
    auto* midiDocument = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(CString(midiPath)));
    ASSERT_NE(midiDocument, nullptr);
    document = midiDocument;
    StartupSettleFor(100);
    ASSERT_TRUE(midiDocument->IsMidiOnly());
    EXPECT_TRUE(Enabled(32869)) << "MIDI data plays";
    EXPECT_TRUE(Enabled(33134)) << "a MIDI file's lyrics show as karaoke";
    for (int command : {32794, 32800})
        EXPECT_FALSE(Enabled(command)) << command << " needs a score";
    EXPECT_TRUE(Melvane4Boxes::Texts().empty());
}

TEST_F(WindowPlaybackTest, SaveAsMp3WritesTheRenderedSampleAndAFailedRenderWritesNothing)
{
    if (!HaveMpg123())
        GTEST_SKIP() << "mpg123 is not installed";
    OpenForEditing(QStringLiteral("mp3.export.lnf"));
    for (std::uint32_t slot = 0; slot < 5; ++slot)
        if (GetNativeSoundsDevices().GetAt(slot) != nullptr)
            GTEST_SKIP() << "a sound device is open; this run renders through the SoundFont writer";
    // Debian's small General MIDI SoundFont, as the audio export tests use.
    const NativeSoundsSlotOptions options = GetNativeSoundsSlotOptions(0);
    IPropertiesOwner& settings = **GetSettingsApp();
    const CString soundfonts = settings.GetString(static_cast<UINT>(options.soundfonts));
    settings.SetString(static_cast<UINT>(options.soundfonts), CString("/usr/share/sounds/sf2/TimGM6mb.sf2"));
    struct RestoreSoundfonts {
        IPropertiesOwner& settings;
        UINT id;
        CString value;
        ~RestoreSoundfonts() { settings.SetString(id, value); }
    } restore{settings, static_cast<UINT>(options.soundfonts), soundfonts};
    QTemporaryDir folder;
    const QString mp3 = folder.filePath("minuet.mp3");
    std::vector<JXQtFileDialog::Request> asked;
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request& request, QString&) {
        asked.push_back(request);
        return QStringList{mp3};
    });
    // The export renders into a temporary file of its own and deletes it
    // once encoded; a second link to it, made while the export runs, keeps
    // the rendered samples the MP3 must hold.
    const QString temporaryRoot = folder.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(temporaryRoot));
    const QString kept = folder.filePath("rendered.raw");
    struct RestoreTemporaryFolder {
        QByteArray value = qgetenv("TMPDIR");
        ~RestoreTemporaryFolder()
        {
            if (value.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", value);
        }
    } restoreTemporary;
    qputenv("TMPDIR", temporaryRoot.toUtf8());
    QTimer keeper;
    QObject::connect(&keeper, &QTimer::timeout, [&] {
        for (QDirIterator it(temporaryRoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString rendered = it.next();
            if (!rendered.endsWith(".mid") && !QFile::exists(kept))
                ::link(QFile::encodeName(rendered).constData(), QFile::encodeName(kept).constData());
        }
    });
    keeper.start(1);
    JXQtActionManager::Instance()->FindAction(64719)->trigger();
    keeper.stop();
    StartupSettleFor(50);
    ASSERT_EQ(asked.size(), 1u);
    // Only the file name's extension is replaced: "mp3.export.lnf" gives
    // "mp3.export.mp3", not "mp3.mp3".
    EXPECT_EQ(asked[0].folder, QFileInfo(path).absolutePath() + "/mp3.export.mp3");
    EXPECT_TRUE(Melvane4Boxes::Texts().empty());
    ASSERT_TRUE(QFile::exists(kept)) << "the export rendered into a temporary file";
    EXPECT_FALSE(QDirIterator(temporaryRoot, QDir::Files, QDirIterator::Subdirectories).hasNext())
        << "and deleted what it made";
    const std::string decoded = folder.filePath("decoded.wav").toStdString();
    ASSERT_TRUE(DecodeMp3(mp3.toStdString(), decoded));
    EXPECT_NEAR(static_cast<double>(WavFrameCount(decoded)), static_cast<double>(QFileInfo(kept).size() / 4), 1152);
    EXPECT_GT(QFileInfo(kept).size() / 4, 10 * 44100) << "the minuet plays for more than ten seconds";

    // Nowhere to render: the user is told, and no MP3 appears.
    const QString failed = folder.filePath("failed.mp3");
    JXQtFileDialog::SetAnswerer([&](const JXQtFileDialog::Request&, QString&) { return QStringList{failed}; });
    qputenv("TMPDIR", "/dev/null/no-folder");
    JXQtActionManager::Instance()->FindAction(64719)->trigger();
    JXQtFileDialog::SetAnswerer(nullptr);
    EXPECT_EQ(Melvane4Boxes::Texts(), std::vector<std::string>{"Exporting to MP3 failed"});
    EXPECT_FALSE(QFile::exists(failed));
    EXPECT_FALSE(QFile::exists(failed + ".part"));
}

} // namespace
} // namespace jx::test
