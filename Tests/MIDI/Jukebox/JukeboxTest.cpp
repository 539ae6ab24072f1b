// The jukebox plays its list one file after another through the real
// player: in order, with the next file loaded while one plays, the pause
// between files, skipped entries, the user's pause and the end of the list.
#include "JukeboxFixture.h"

#include <string>
#include <vector>

namespace jx::test {
namespace {

// Every notification with the names the panel would show at that moment.
class NotificationLog : public CJukeboxListener {
public:
    explicit NotificationLog(CJukebox& jukebox) : m_jukebox(jukebox) {}
    // Each entry is built while the notification is being handled, so it keeps the names as they
    // stood then. The jukebox gives an empty name for an index past the list, which becomes
    // "----": while the last of three files plays, the entry reads "1029 three.mid|----".
    void OnNowPlayingChanged() override
    {
        const std::uint32_t current = m_jukebox.GetCurrentIndex();
        const auto name = [&](std::uint32_t index) {
            const CString text = m_jukebox.GetFileName(index);
            return text.IsEmpty() ? std::string("----") : std::string(text);
        };
        events.push_back("1029 " + name(current) + "|" + name(current + 1));
    }
    void OnLoadingBegins() override { events.push_back("1030"); }
    void OnLoadingEnded() override { events.push_back("1031"); }
    std::vector<std::string> events;

private:
    CJukebox& m_jukebox;
};

class JukeboxTest : public JukeboxFixture {
protected:
    CJukebox& Jukebox(std::vector<CString> entries, int pause)
    {
        // The list and the pause are set before AddListenerAndPlay, so the playing finds both in
        // place. A test sets its list through this one call.
        CJukebox& jukebox = *GetJukebox(true);
        jukebox.GetPlaylist() = std::move(entries);
        jukebox.SetPauseBetweenFiles(pause);
        return jukebox;
    }

    // Plays the list to its end.
    bool PlayToTheEnd(CJukebox& jukebox, NotificationLog& notes)
    {
        // The same call adds the listener and starts the list, so the log also catches the loading
        // of the first file. The log must outlive the playing, as the jukebox is given its
        // address.
        jukebox.AddListenerAndPlay(&notes);
        // Both conditions are needed. Between two files there is no current document either, so
        // that alone would end the wait too early. The rfind with position 0 tests for a prefix,
        // so whatever follows the first "----" does not matter.
        return RunUntil([&] {
            return !notes.events.empty() && notes.events.back().rfind("1029 ----", 0) == 0
                   && jukebox.GetCurrentDocument() == nullptr;
        });
    }

    // Clock times of the stops and the starts after them.
    std::vector<std::pair<int, int>> StopToStartClock() const
    {
        // Pairs neighbouring log entries and keeps those where a stop is followed directly by a
        // start. Start, stop, start, stop of two files gives one pair; the first start and the
        // last stop give none.
        std::vector<std::pair<int, int>> gaps;
        for (std::size_t k = 1; k < log.entries.size(); ++k)
            if (!log.entries[k - 1].started && log.entries[k].started)
                gaps.emplace_back(log.entries[k - 1].clockMs, log.entries[k].clockMs);
        return gaps;
    }
};

TEST_F(JukeboxTest, ThreeFilesPlayInOrderEachNextLoadedWhileOnePlays)
{
    CJukebox& jukebox = Jukebox({WriteMidiFile("one.mid", 60), WriteMidiFile("two.mid", 62),
                                 WriteMidiFile("three.mid", 64)},
                                0);
    NotificationLog notes(jukebox);
    ASSERT_TRUE(PlayToTheEnd(jukebox, notes));

    EXPECT_EQ(HeardPitches(), (std::vector<int>{60, 62, 64}));
    // A 1031 follows each load, but 1030 comes once, before the first file: the loads made while a
    // file plays are not announced at their beginning. A 1031 also comes during the last file,
    // when no entry is left to load.
    EXPECT_EQ(notes.events, (std::vector<std::string>{"1030", "1031", "1029 one.mid|two.mid", "1031",
                                                      "1029 two.mid|three.mid", "1031", "1029 three.mid|----",
                                                      "1031", "1029 ----|----"}))
        << "the next file is named as soon as its predecessor starts";
    const auto gaps = StopToStartClock();
    // Three files have two gaps. The assertion comes first because the loop below would pass
    // without checking a thing if the list were empty.
    ASSERT_EQ(gaps.size(), 2u);
    // The start is heard by the time of the clock step after the stop.
    for (const auto& [stopped, started] : gaps)
        EXPECT_LE(started - stopped, 5) << "with no pause the next file starts as the previous one stops";
    EXPECT_FALSE(IsJukeboxPlaying());
    // The document loaded ahead must be gone as well, not just the one that played.
    EXPECT_EQ(jukebox.GetNextDocument(), nullptr);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(JukeboxTest, APauseOfTwoSecondsPassesBetweenTwoFiles)
{
    // The pause is given in seconds, the waits below are measured in milliseconds.
    CJukebox& jukebox = Jukebox({WriteMidiFile("one.mid", 60), WriteMidiFile("two.mid", 62)}, 2);
    NotificationLog notes(jukebox);
    ASSERT_TRUE(PlayToTheEnd(jukebox, notes));

    EXPECT_EQ(HeardPitches(), (std::vector<int>{60, 62}));
    // Takes the same stop and start pairs as StopToStartClock, but by wall time instead of the
    // clock the notes are played by, since the pause has to last two real seconds.
    std::vector<qint64> waits;
    for (std::size_t k = 1; k < log.entries.size(); ++k)
        if (!log.entries[k - 1].started && log.entries[k].started)
            waits.push_back(log.entries[k].wallMs - log.entries[k - 1].wallMs);
    ASSERT_EQ(waits.size(), 1u);
    // Never early; late by at most a few steps of the test's clock and
    // event loop, with room for a loaded machine.
    EXPECT_GE(waits[0], 1995);
    EXPECT_LE(waits[0], 2150);
}

TEST_F(JukeboxTest, EntriesThatCannotBeOpenedAreReportedAndSkipped)
{
    // The two bad entries stand next to each other and fail differently: one file does not exist,
    // the other begins like a MIDI file and then breaks off. The jukebox has to get past both in a
    // row to reach the fourth.
    CJukebox& jukebox = Jukebox({WriteMidiFile("one.mid", 60), MissingFile("gone.mid"),
                                 WriteBytes("damaged.mid", QByteArray("MThd but nothing more")),
                                 WriteMidiFile("four.mid", 64)},
                                0);
    NotificationLog notes(jukebox);
    ASSERT_TRUE(PlayToTheEnd(jukebox, notes));

    EXPECT_EQ(HeardPitches(), (std::vector<int>{60, 64}));
    EXPECT_EQ(Boxes().size(), 2u) << "each file that failed was reported by its opening";
    // Looks for this one entry instead of comparing the whole log, so the test does not depend on
    // how many notifications the failed entries cause.
    EXPECT_NE(std::find(notes.events.begin(), notes.events.end(), "1029 four.mid|----"), notes.events.end());
}

TEST_F(JukeboxTest, AListWhereNothingOpensEndsAtOnce)
{
    // The pause is two seconds, yet the test never waits for it: a list in which each entry fails
    // has to end without passing a pause.
    CJukebox& jukebox = Jukebox({MissingFile("gone.mid"), WriteBytes("empty.lnf", QByteArray())}, 2);
    NotificationLog notes(jukebox);
    jukebox.AddListenerAndPlay(&notes);
    // AddListenerAndPlay notifies nobody by itself; the work is done when the event queue is run.
    Pump();
    Pump();
    // The two failed openings share one pair of 1030 and 1031, and the end is announced although
    // no file was ever named.
    EXPECT_EQ(notes.events, (std::vector<std::string>{"1030", "1031", "1029 ----|----"}));
    EXPECT_EQ(jukebox.GetCurrentDocument(), nullptr);
    EXPECT_TRUE(log.entries.empty()) << "nothing started";
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(JukeboxTest, PausingHoldsTheFileAndItsStopDoesNotAdvanceTheList)
{
    // A whole note, so that the pause falls inside it.
    CJukebox& jukebox = Jukebox({WriteMidiFile("long.mid", 60, 480), WriteMidiFile("two.mid", 62)}, 0);
    NotificationLog notes(jukebox);
    jukebox.AddListenerAndPlay(&notes);
    // Waits until the next file is loaded and some of the note has sounded. With two.mid ready and
    // no pause between files, a stop mistaken for the end of the file would start it at once and
    // be seen below.
    ASSERT_TRUE(RunUntil([&] { return jukebox.GetNextDocument() != nullptr && now >= 100; }));
    // Kept to compare the identity later: the paused document must stay the same object, not be
    // loaded again.
    CMelvane4Doc* playing = jukebox.GetCurrentDocument();

    // The return value tells the state before the toggle. The player itself stops later, which is
    // why the next line waits for it.
    EXPECT_TRUE(jukebox.RequestTogglePause()) << "was playing";
    ASSERT_TRUE(RunUntil([&] { return !CMidiPlayback::Get().IsRunning(); }));
    // Real time passes: nothing may move on while paused.
    QElapsedTimer held;
    held.start();
    // The result is ignored on purpose: the condition is just the passing of 300 ms, during which
    // the event loop keeps running and could move the list on.
    RunUntil([&] { return held.elapsed() > 300; });
    EXPECT_EQ(jukebox.GetCurrentDocument(), playing);
    EXPECT_EQ(jukebox.GetCurrentIndex(), 0u);
    // IsWaiting is true for the user's pause as well as for the pause between files; what tells
    // them apart here is that the document is still held.
    EXPECT_TRUE(jukebox.IsWaiting());
    EXPECT_EQ(HeardPitches(), (std::vector<int>{60}));

    EXPECT_FALSE(jukebox.RequestTogglePause()) << "was paused";
    ASSERT_TRUE(RunUntil([&] {
        return !notes.events.empty() && notes.events.back() == "1029 ----|----" && jukebox.GetCurrentDocument() == nullptr;
    }));
    EXPECT_EQ(HeardPitches(), (std::vector<int>{60, 62})) << "the held note sounds on after resuming";
}

TEST_F(JukeboxTest, ResumingDuringThePauseBetweenFilesPlaysTheNextAtOnce)
{
    // A pause of five seconds against the limit of 2000 ms below: the second file can be heard in
    // time only if the toggle cuts the pause short.
    CJukebox& jukebox = Jukebox({WriteMidiFile("one.mid", 60), WriteMidiFile("two.mid", 62)}, 5);
    NotificationLog notes(jukebox);
    jukebox.AddListenerAndPlay(&notes);
    // Waiting without a current document is the state between two files.
    ASSERT_TRUE(RunUntil([&] { return jukebox.IsWaiting() && jukebox.GetCurrentDocument() == nullptr; }));
    jukebox.RequestTogglePause();
    ASSERT_TRUE(RunUntil([&] { return HeardPitches().size() == 2; }, 2000));
    EXPECT_EQ(HeardPitches(), (std::vector<int>{60, 62}));
}

// The panel's Next File: the file playing (or paused) is left for the next
// one at once, without the pause between files.
TEST_F(JukeboxTest, NextFileLeavesTheFileForTheNextOneAtOnce)
{
    CJukebox& jukebox = Jukebox({WriteMidiFile("long.mid", 60, 1920), WriteMidiFile("two.mid", 62, 1920),
                                 WriteMidiFile("three.mid", 64)},
                                5);
    NotificationLog notes(jukebox);
    jukebox.AddListenerAndPlay(&notes);
    // The next file must already be loaded, so that the limit of 1000 ms below measures the change
    // of files and not the loading.
    ASSERT_TRUE(RunUntil([&] { return jukebox.GetNextDocument() != nullptr && now >= 100; }));
    jukebox.PlayNextNow();
    ASSERT_TRUE(RunUntil([&] { return HeardPitches().size() == 2; }, 1000)) << "no five seconds' pause";
    EXPECT_EQ(jukebox.GetCurrentIndex(), 1u);

    // The same wait for three.mid, so that the second change also starts from a file loaded ahead,
    // this time out of the user's pause.
    ASSERT_TRUE(RunUntil([&] { return jukebox.GetNextDocument() != nullptr && now >= 300; }));
    jukebox.TogglePause();
    ASSERT_TRUE(RunUntil([&] { return !CMidiPlayback::Get().IsRunning(); }));
    jukebox.PlayNextNow();
    ASSERT_TRUE(RunUntil([&] { return HeardPitches().size() == 3; }, 1000)) << "a paused file is left as well";
    EXPECT_EQ(HeardPitches(), (std::vector<int>{60, 62, 64}));
}

// The transport's Stop, pressed in another document's window while the
// list plays, stops the list; the panel shows nothing playing.
TEST_F(JukeboxTest, StopInAnotherDocumentStopsTheJukebox)
{
    CJukebox& jukebox = Jukebox({WriteMidiFile("long.mid", 60, 1920), WriteMidiFile("two.mid", 62)}, 0);
    NotificationLog notes(jukebox);
    jukebox.AddListenerAndPlay(&notes);
    ASSERT_TRUE(RunUntil([&] { return IsJukeboxPlaying() && now >= 100; }));
    // This document has no part in the list; its Stop reaches the jukebox because both use the one
    // player behind CMidiPlayback::Get().
    CMelvane4Doc other;
    other.OnStop();
    Pump();
    EXPECT_FALSE(IsJukeboxPlaying());
    EXPECT_EQ(jukebox.GetCurrentDocument(), nullptr);
    EXPECT_FALSE(CMidiPlayback::Get().IsRunning());
    ASSERT_FALSE(notes.events.empty());
    // A stopped list ends with the same entry as one played through, although two.mid was never
    // heard.
    EXPECT_EQ(notes.events.back(), "1029 ----|----");
    EXPECT_EQ(HeardPitches(), (std::vector<int>{60}));
}

TEST_F(JukeboxTest, AFileOfAnotherKindIsSkippedWithItsName)
{
    CJukebox& jukebox = Jukebox({WriteBytes("notes.txt", QByteArray("a list")), WriteMidiFile("one.mid", 60)}, 0);
    NotificationLog notes(jukebox);
    ASSERT_TRUE(PlayToTheEnd(jukebox, notes));
    EXPECT_EQ(HeardPitches(), (std::vector<int>{60}));
    ASSERT_EQ(Boxes().size(), 1u);
    // The whole message is compared, so a new file kind or another wording has to be entered here
    // too.
    EXPECT_EQ(Boxes()[0], "\u201cnotes.txt\u201d is skipped: the jukebox plays score files (.lnf), MIDI files "
                          "(.mid, .midi, .rmi) and MusicXML files (.xml, .musicxml).");
}

TEST_F(JukeboxTest, PostedCallsDoNothingOnceTheJukeboxIsGone)
{
    CJukebox& jukebox = Jukebox({WriteMidiFile("one.mid", 60)}, 0);
    NotificationLog notes(jukebox);
    jukebox.AddListenerAndPlay(&notes);
    // Neither call may be followed by a Pump before the jukebox is destroyed: both have to be
    // still in the queue when it goes, so that the Pump afterwards delivers them to nothing.
    jukebox.RequestTogglePause();
    // From here on the reference jukebox dangles and must not be used; the last check asks
    // GetJukebox instead.
    DestroyJukebox();
    Pump();
    EXPECT_TRUE(notes.events.empty());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(GetJukebox(false), nullptr);
}

TEST_F(JukeboxTest, FileNamesAreTheTextAfterTheLastSlash)
{
    // A path ending in a slash has no text after it and is given back whole, and an empty entry
    // stays empty. Index 4 is the first one past these four entries.
    CJukebox& jukebox = Jukebox({"/music/list/one.mid", "plain.lnf", "/music/folder/", ""}, 0);
    EXPECT_EQ(std::string(jukebox.GetFileName(0)), "one.mid");
    EXPECT_EQ(std::string(jukebox.GetFileName(1)), "plain.lnf");
    EXPECT_EQ(std::string(jukebox.GetFileName(2)), "/music/folder/");
    EXPECT_EQ(std::string(jukebox.GetFileName(3)), "");
    EXPECT_EQ(std::string(jukebox.GetFileName(4)), "") << "past the list";
}

} // namespace
} // namespace jx::test
