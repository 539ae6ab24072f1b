// The real player and driver with the hand-moved clock and recording
// devices, short MIDI files written by the program's MIDI file writer, and
// message boxes answered and remembered, for the jukebox and its windows.
#pragma once

#include "AfxMessageBox.h"
#include "CJukebox.h"
#include "CMelvane4Doc.h"
#include "CMidi.h"
#include "CMidiOutputRouter.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiNote.h"
#include "CMidiMeasure.h"
#include "Core/CScoreDocumentCore.h"
#include "DriverClock.h"
#include "FakeDriverClock.h"
#include "File/CMidiFileWriter.h"
#include "GlobalEventFilter.h"
#include "Playback/CMidiPlayback.h"
#include "RecordingDevices.h"
#include "Timer16.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace jx::test {

// Starts and stops of the playback window, with the clock's time and the
// wall-clock time.
class PlaybackLog : public CMidiPlaybackListener {
public:
    struct Entry {
        bool started;
        int clockMs;
        qint64 wallMs;
    };
    void OnPlaybackStarted(bool started) override { entries.push_back({started, *now, wall.elapsed()}); }
    void OnPlaybackStopped() override { entries.push_back({false, *now, wall.elapsed()}); }

    const int* now = nullptr;
    QElapsedTimer wall;
    std::vector<Entry> entries;
};

class JukeboxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("JX_NOT_IMPLEMENTED", "ignore", 1);
        // The driver's notifications, the listeners' calls and the window
        // timers' ticks are posted tasks.
        static GlobalEventFilter tasks;
        QCoreApplication::instance()->installEventFilter(&tasks);
        RecordingDevices::Register(2);
        RecordingDevices::ResetDriver();
        InstallDriverClock(&clock);
        CMidiPlayback::InitializeDriver();
        CMidiOutputRouter::Get().SetDevices(CMidiOutputRouter::Get().GetDevices(), 0x2);
        Boxes().clear();
        previousBox = AfxSetMessageBoxHandler([](const char* text, UINT, UINT) {
            Boxes().emplace_back(text);
            return IDOK;
        });
        previousCaptioned = CMelvane4Doc::SetCaptionedMessageBox([](const CString& text, const CString&, UINT) {
            Boxes().emplace_back(static_cast<const char*>(text));
            return IDOK;
        });
        log.now = &now;
        log.wall.start();
        CMidiPlayback::Get().AddListener(&log);
    }

    void TearDown() override
    {
        DestroyJukebox();
        CMidiPlayback::Get().RemoveListener(&log);
        CMidiPlayback::Get().Stop();
        CMidiPlayback::Get().SetPlayer(nullptr);
        QCoreApplication::sendPostedEvents();
        SetMidiPlaybackService(nullptr);
        StopTimer16();
        RecordingDevices::ResetDriver();
        InstallDriverClock(nullptr);
        CMelvane4Doc::SetCaptionedMessageBox(previousCaptioned);
        AfxSetMessageBoxHandler(previousBox);
        unsetenv("JX_NOT_IMPLEMENTED");
    }

    static std::vector<std::string>& Boxes()
    {
        static std::vector<std::string> boxes;
        return boxes;
    }

    // A format 1 file of one note of the pitch, `ticks` long at 120 ticks a
    // quarter, written by the program's writer.
    CString WriteMidiFile(const char* name, int pitch, int ticks = 120)
    {
        CScoreDocumentCore core;
        CMidi midi;
        midi.SetDocument(&core);
        CMidiPart& part = *midi.InsertNewPart(0);
        const int measures = (ticks + 479) / 480;
        CMidiSystem& system = *part.AppendSystem(true);
        system.SetMeter(4, 4, 120, 8);
        system.SetMeasureCount(measures);
        part.GetFirstTrack()->GetMeasure(0)->AddEvent(new CMidiNote(midi.NewObjectId(), pitch, 100, 0, ticks));
        const CString path(folder.filePath(QString::fromUtf8(name)).toUtf8().constData());
        CMidiFileWriter writer(&midi);
        EXPECT_TRUE(writer.Save(0, path));
        return path;
    }

    CString WriteBytes(const char* name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return CString(path.toUtf8().constData());
    }

    CString MissingFile(const char* name) { return CString(folder.filePath(QString::fromUtf8(name)).toUtf8().constData()); }

    // Runs the posted tasks and, while the playback window plays, the clock
    // in 5 ms steps; otherwise real time passes for the window timers. Ends
    // when `done` answers true or after `wallLimitMs`.
    bool RunUntil(const std::function<bool()>& done, int wallLimitMs = 20000)
    {
        QElapsedTimer wall;
        wall.start();
        while (!done()) {
            if (wall.elapsed() > wallLimitMs)
                return false;
            if (CMidiPlayback::Get().IsRunning()) {
                now += 5;
                clock.TickAt(now);
            } else {
                QThread::msleep(2);
            }
            Pump();
        }
        Pump();
        return true;
    }

    void Pump()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // The pitches of the note-ons the devices heard, in order.
    static std::vector<int> HeardPitches()
    {
        std::vector<int> pitches;
        for (const RecordedMessage& m : RecordingDevices::Sent())
            if ((m.message & 0xF0) == 0x90 && (m.message >> 16 & 0x7F) != 0)
                pitches.push_back(static_cast<int>(m.message >> 8 & 0x7F));
        return pitches;
    }

    FakeDriverClock clock;
    int now = 0;
    PlaybackLog log;
    QTemporaryDir folder;
    AfxMessageBoxHandler previousBox = nullptr;
    CMelvane4Doc::CaptionedMessageBox previousCaptioned;
};

} // namespace jx::test
