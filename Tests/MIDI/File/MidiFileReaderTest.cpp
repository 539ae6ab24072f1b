// The Standard MIDI File reader: wrappers and formats, notes, controllers,
// instruments and time signatures as a file gives them, and every refusal.
#include "CMidiControlEvent.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "File/MidiReadFixture.h"
#include "Tables/CMidiInstrumentList.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <ctime>

namespace jx::test {
namespace {

using MidiFileReader = MidiReadFixture;

const SmfData kEnd = {0x00, 0xFF, 0x2F, 0x00};

// A track of one note of the pitch from tick 0, 60 ticks long.
SmfData OneNote(int pitch)
{
    const auto key = static_cast<std::uint8_t>(pitch);
    return TrackChunk(Concat({{0x00, 0x90, key, 100, 60, 0x80, key, 0}, kEnd}));
}

SmfData RiffChunk(const char* id, const SmfData& body)
{
    const auto size = static_cast<std::uint32_t>(body.size());
    return Concat({{static_cast<std::uint8_t>(id[0]), static_cast<std::uint8_t>(id[1]),
                    static_cast<std::uint8_t>(id[2]), static_cast<std::uint8_t>(id[3]),
                    static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                    static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)},
                   body});
}

TEST_F(MidiFileReader, FormatsGiveTracksOfOnePartOrAPartPerChunk)
{
    ASSERT_TRUE(Read(SmfFileBytes(1, 120, {OneNote(60), OneNote(61), OneNote(62)})));
    ASSERT_EQ(midi.GetPartCount(), 1);
    const CMidiPart& part = *midi.GetPart(0);
    ASSERT_EQ(part.GetTrackCount(false), 3);
    EXPECT_TRUE(part.GetTrack(0)->IsMaster());
    EXPECT_FALSE(part.GetTrack(1)->IsMaster());
    EXPECT_EQ(AllNotes(), "60@0+60 | 61@0+60 | 62@0+60");
    EXPECT_EQ(midi.GetFileFormat(), 1);

    ASSERT_TRUE(Read(SmfFileBytes(2, 120, {OneNote(60), OneNote(61), OneNote(62)})));
    ASSERT_EQ(midi.GetPartCount(), 3);
    EXPECT_EQ(AllNotes(), "61@0+60 | 62@0+60 | 60@0+60") << "the part of chunk 0 ends up last";

    ASSERT_TRUE(Read(SmfFileBytes(0, 96, {OneNote(64)})));
    EXPECT_EQ(midi.GetFileFormat(), 0);
    EXPECT_EQ(midi.GetDivision(), 96);
}

TEST_F(MidiFileReader, LongerHeaderAndRiffWrapperAreSkippedExactly)
{
    SmfData file = SmfFileBytes(1, 120, {OneNote(60)});
    file[7] = 8;
    file.insert(file.begin() + 14, {0xAA, 0xBB});
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(AllNotes(), "60@0+60") << "the two extra header bytes are skipped";

    const SmfData midiFile = SmfFileBytes(1, 120, {OneNote(62)});
    const SmfData body = Concat({{'R', 'M', 'I', 'D'}, RiffChunk("LIST", {1, 2, 3}), RiffChunk("data", midiFile)});
    ASSERT_TRUE(Read(RiffChunk("RIFF", body)));
    EXPECT_EQ(AllNotes(), "62@0+60") << "an odd chunk is skipped by exactly its size";

    const SmfData padded = Concat({{'R', 'M', 'I', 'D'}, RiffChunk("LIST", {1, 2, 3}), {0}, RiffChunk("data", midiFile)});
    EXPECT_FALSE(Read(RiffChunk("RIFF", padded)));
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(AllNotes(), "62@0+60") << "a refused wrapper leaves the document";
}

TEST_F(MidiFileReader, NoteOffsEndTheLatestNoteOnOfTheirKey)
{
    // Two note-ons of one key, then two note-offs; a note-on of velocity 0
    // ends a note with release velocity 64.
    const SmfData events = {0x00, 0x90, 60, 100, 10, 0x90, 60, 90, 10, 0x80, 60, 30, 10, 0x80, 60, 40,
                            0x00, 0x90, 62, 80,  20, 0x90, 62, 0};
    ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(Concat({events, kEnd}))})));
    EXPECT_EQ(AllNotes(), "60@0+30 60@10+10 62@30+20");
    const CMidiTrack& track = *midi.GetPart(0)->GetTrack(0);
    const auto& events0 = track.GetFirstMeasure()->GetEvents();
    std::vector<int> releases;
    for (const CMidiTrackEvent* event : events0)
        if (const auto* note = dynamic_cast<const CMidiNote*>(event); note && note->GetStatusValue() == midiNoteOn)
            releases.push_back(note->GetReleaseVelocity());
    EXPECT_EQ(releases, (std::vector<int>{40, 30, 64}));
}

// A file that strikes a key again before the note-off of the note it
// follows, at one tick, ends the old note there: the new one plays on.
TEST_F(MidiFileReader, AKeyStruckAgainBeforeItsNoteOffEndsTheOldNote)
{
    const SmfData events = {0x00, 0x90, 60, 100, 0x78, 0x90, 60, 100, 0x00, 0x80, 60, 0,
                            0x78, 0x80, 60, 0,   0x00, 0x90, 62, 100, 0x00, 0x80, 62, 0};
    ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(Concat({events, kEnd}))})));
    EXPECT_EQ(AllNotes(), "60@0+120 60@120+120 62@240+0") << "a note alone at its tick still ends at once";
}

// 24 clocks a quarter is the standard click; this program once wrote 120.
// Either reads as the file's meter and stays as the file gave it.
TEST_F(MidiFileReader, AnyClickReadsTheSameMeter)
{
    for (const std::uint8_t clocks : {24, 120}) {
        SCOPED_TRACE(clocks);
        const SmfData events = Concat({{0x00, 0xFF, 0x58, 4, 3, 2, clocks, 8, 0x85, 0x50, 0x90, 60, 100, 60, 0x80, 60, 0}, kEnd});
        ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(events)})));
        const CMidiPart& part = *midi.GetPart(0);
        ASSERT_GE(part.GetSystemCount(), 3);
        EXPECT_EQ(part.GetSystem(0)->GetTimeSignature(), (MidiTimeSignature{3, 4, clocks, 8}));
        EXPECT_EQ(part.GetSystem(2)->GetStart(), 720);
        EXPECT_EQ(part.GetSystem(2)->GetNumerator(), 3);
        EXPECT_EQ(AllNotes(), "60@720+60");
    }
}

TEST_F(MidiFileReader, FineControllerOfTheSameTickJoinsItsCoarsePart)
{
    const SmfData events = {0x00, 0xB0, 7, 100, 0x00, 0xB0, 39, 5, 0x00, 0xB0, 1, 20, 0x10, 0xB0, 33, 9};
    ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(Concat({events, kEnd}))})));
    std::vector<std::pair<int, int>> controls;
    for (const CMidiTrackEvent* event : midi.GetPart(0)->GetTrack(0)->GetFirstMeasure()->GetEvents())
        if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event))
            controls.emplace_back(control->GetController(), control->GetValue());
    EXPECT_EQ(controls, (std::vector<std::pair<int, int>>{{7, 100 << 7 | 5}, {1, 20 << 7}, {33, 9}}));
}

TEST_F(MidiFileReader, TimeSignaturePastTheMiddleOfItsMeasureStartsTheNext)
{
    for (const auto& [tick, column] : {std::pair{1000, 2}, std::pair{1300, 3}}) {
        SCOPED_TRACE(tick);
        const SmfData events = Concat({VarLen(static_cast<std::uint32_t>(tick)), {0xFF, 0x58, 4, 3, 2, 24, 8}, kEnd});
        ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(events)})));
        const CMidiPart& part = *midi.GetPart(0);
        ASSERT_GT(part.GetSystemCount(), column);
        EXPECT_EQ(part.GetSystem(2)->GetStart(), 960);
        EXPECT_EQ(part.GetSystem(column)->GetNumerator(), 3);
        EXPECT_EQ(part.GetSystem(column - 1)->GetNumerator(), 4);
    }
}

TEST_F(MidiFileReader, ATimeSignatureMovesWhereAnotherTracksLaterEventsLand)
{
    // The second track's first event is read in the first 4/4 column; the
    // first track's 2/4 then halves that column, so the event at tick 300
    // lands in the next column, 60 ticks in.
    const SmfData meter = {0x0A, 0xFF, 0x58, 4, 2, 2, 24, 8};
    const SmfData controls = {0x00, 0xB0, 7, 1, 0x82, 0x2C, 0xB0, 7, 2};   // ticks 0 and 300
    ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(Concat({meter, kEnd})), TrackChunk(Concat({controls, kEnd}))})));
    const CMidiPart& part = *midi.GetPart(0);
    ASSERT_GE(part.GetSystemCount(), 2);
    EXPECT_EQ(part.GetSystem(1)->GetStart(), 240);
    std::vector<std::pair<int, int>> placed;   // (column, offset) of each controller
    for (int c = 0; c < 2; ++c)
        for (const CMidiTrackEvent* event : part.GetSystem(c)->GetTrackMeasure(*part.GetTrack(1))->GetEvents())
            if (dynamic_cast<const CMidiControlEvent*>(event))
                placed.emplace_back(c, event->GetOffset());
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{0, 0}, {1, 60}}));
}

TEST_F(MidiFileReader, ChannelsAndProgramChangesMakeInstruments)
{
    const SmfData events = {0x00, 0x99, 36, 100, 10, 0x89, 36, 0,  // channel 10
                            0x00, 0x90, 60, 100, 10, 0x80, 60, 0,  // channel 1, program 0
                            0x00, 0xC0, 40,                        // program 40
                            0x00, 0x90, 62, 100, 10, 0x80, 62, 0};
    ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(Concat({events, kEnd}))})));
    std::vector<const CMidiNote*> notes;
    for (const CMidiTrackEvent* event : midi.GetPart(0)->GetTrack(0)->GetFirstMeasure()->GetEvents())
        if (const auto* note = dynamic_cast<const CMidiNote*>(event); note && note->GetStatusValue() == midiNoteOn)
            notes.push_back(note);
    ASSERT_EQ(notes.size(), 3u);
    ASSERT_NE(notes[0]->GetInstrument(), nullptr);
    EXPECT_TRUE(notes[0]->GetInstrument()->IsPercussion());
    EXPECT_EQ(notes[0]->GetInstrument()->GetChannel(), 9);
    EXPECT_FALSE(notes[1]->GetInstrument()->IsPercussion());
    EXPECT_EQ(notes[1]->GetInstrument()->GetProgram(), 0) << "the earlier note keeps the first instrument";
    EXPECT_NE(notes[2]->GetInstrument(), notes[1]->GetInstrument());
    EXPECT_EQ(notes[2]->GetInstrument()->GetProgram(), 40);
    EXPECT_EQ(notes[2]->GetInstrument()->GetChannel(), 0);
}

TEST_F(MidiFileReader, EndOfTrackClosesHangingNotesAndEndsTheTrack)
{
    // Bytes after the end of track (a status that would be refused) are left.
    const SmfData events = {0x00, 0x90, 60, 100, 0x64, 0xFF, 0x2F, 0x00, 0x00, 0xF1, 0x00};
    ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(events)})));
    EXPECT_EQ(AllNotes(), "60@0+100");
    const CMidiTrack& track = *midi.GetPart(0)->GetTrack(0);
    ASSERT_NE(track.GetEndOfTrack(), nullptr);
    EXPECT_EQ(track.GetEndOfTrack()->GetTime(), 100);
}

TEST_F(MidiFileReader, ATrackReadsAllItsEventsOfATickBeforeAnother)
{
    const SmfData first = {0x00, 0xB0, 7, 1, 0x64, 0xB0, 7, 2, 0x00, 0xB0, 7, 3};
    const SmfData second = {0x32, 0xB1, 7, 4, 0x32, 0xB1, 7, 5, 0x00, 0xB1, 7, 6};
    ASSERT_TRUE(Read(SmfFileBytes(1, 120, {TrackChunk(Concat({first, kEnd})), TrackChunk(Concat({second, kEnd}))})));
    // Ids follow the order of reading.
    std::vector<std::pair<MidiId, int>> read;
    for (int t = 0; t < 2; ++t)
        for (const CMidiTrackEvent* event : midi.GetPart(0)->GetTrack(t)->GetFirstMeasure()->GetEvents())
            if (const auto* control = dynamic_cast<const CMidiControlEvent*>(event))
                read.emplace_back(control->GetId(), control->GetValue7());
    std::sort(read.begin(), read.end());
    std::vector<int> values;
    for (const auto& entry : read)
        values.push_back(entry.second);
    EXPECT_EQ(values, (std::vector<int>{1, 4, 5, 6, 2, 3}))
        << "the track that went on to tick 100 last stays in front of the one waiting there";
}

struct ErrorCase {
    const char* name;
    SmfData bytes;
    UINT text;   // 0: no text of its own
    bool read = false;
};

TEST_F(MidiFileReader, EveryRefusalHasItsText)
{
    const SmfData header = SmfFileBytes(1, 120, {});
    const auto withCount = [](SmfData bytes, int count) {
        bytes[10] = static_cast<std::uint8_t>(count >> 8);
        bytes[11] = static_cast<std::uint8_t>(count);
        return bytes;
    };
    const ErrorCase cases[] = {
        {"fewer than 8 bytes", {'M', 'T', 'h', 'd', 0, 0, 0}, 24668},
        {"no header chunk", TrackChunk(Concat({kEnd, kEnd})), 24674},
        {"header shorter than 6", Concat({{'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 1, 0, 1, 0}}), 24674},
        {"not a track chunk", Concat({withCount(header, 1), {'M', 'T', 'r', 'x', 0, 0, 0, 4}, kEnd}), 310},
        {"65,535 chunks announced", Concat({withCount(header, 65535), OneNote(60)}), 310},
        {"data byte without running status", SmfFileBytes(1, 120, {TrackChunk({0x00, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00})}), 311},
        {"system common status", SmfFileBytes(1, 120, {TrackChunk({0x00, 0xF1, 0x00, 0x00, 0xFF, 0x2F, 0x00})}), 311},
        {"meta length past the end", SmfFileBytes(1, 120, {TrackChunk({0x00, 0xFF, 0x01, 0x7F, 'a', 'b'})}), 312},
        {"five-byte length", SmfFileBytes(1, 120, {TrackChunk({0x00, 0xFF, 0x01, 0x81, 0x80, 0x80, 0x80, 0x00, 0x00, 0xFF, 0x2F, 0x00})}), 312},
        {"chunk longer than the file", Concat({withCount(header, 1), {'M', 'T', 'r', 'k', 0, 0, 0, 40}, {0x00, 0x90, 60, 100}}), 312},
        {"chunk past the file after its end of track",
         Concat({withCount(header, 1), {'M', 'T', 'r', 'k', 0, 0, 0, 40, 0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0}, kEnd}), 312},
        {"chunk cut inside an event", SmfFileBytes(1, 120, {TrackChunk({0x00, 0x90, 60}), OneNote(61)}), 312},
        {"chunk length short of its events",
         Concat({withCount(header, 2), {'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0x90, 60, 100, 0x10, 0x80, 60, 0}, kEnd, OneNote(61)}),
         310},
        {"last chunk shorter than its events", SmfFileBytes(1, 120, {TrackChunk({0x00, 0x90, 60})}), 312},
        {"division 0", SmfFileBytes(1, 0, {OneNote(60)}), 317},
        {"SMPTE division", SmfFileBytes(1, 0xE728, {OneNote(60)}), 318},
        {"time signature of 2^8", SmfFileBytes(1, 120, {TrackChunk(Concat({{0x00, 0xFF, 0x58, 4, 4, 8, 24, 8}, kEnd}))}), 0},
        {"RIFF without RMID", RiffChunk("RIFF", Concat({{'W', 'A', 'V', 'E'}, RiffChunk("data", {})})), 0},
        {"RIFF without data", RiffChunk("RIFF", Concat({{'R', 'M', 'I', 'D'}, RiffChunk("LIST", {1, 2})})), 0},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Read(SmfFileBytes(1, 120, {OneNote(70)})));
        const bool riff = c.bytes.size() > 4 && c.bytes[0] == 'R';
        const bool short8 = c.bytes.size() < 8;
        const std::size_t instruments = document.GetMidiInstruments().GetCount();
        EXPECT_FALSE(Read(c.bytes));
        EXPECT_EQ(error, c.text ? Text(c.text) : CString());
        EXPECT_EQ(midi.GetPartCount(), riff || short8 ? 1 : 0) << "refused before or after the parts went";
        EXPECT_EQ(document.GetMidiInstruments().GetCount(), instruments) << "the instruments of a refused file go with it";
        const CString expected = c.text ? Text(c.text) : Text(313);
        EXPECT_EQ(CString(static_cast<const char*>(message)).Left(expected.GetLength()), expected);
        EXPECT_NE(std::string(static_cast<const char*>(message)).find(" at position "), std::string::npos);
    }
}

TEST_F(MidiFileReader, MissingAndEmptyFilesAreRefusedEachWithItsOwnText)
{
    CMidiFileReader reader(CString(QDir::temp().filePath("none.mid").toUtf8().constData()));
    EXPECT_FALSE(reader.Read(&midi));
    EXPECT_EQ(reader.GetError(), Text(24668));
    const QString path = QDir::temp().filePath("empty.mid");
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    CMidiFileReader emptyReader(CString(path.toUtf8().constData()));
    EXPECT_FALSE(emptyReader.Read(&midi));
    EXPECT_EQ(emptyReader.GetError(), CString("The MIDI file is empty"));
}

// A file's notes may be held into a share of measures that grows with its
// notes: one note held for 2,100 measures is cut to its first measure, 400
// notes held for 8 measures each keep their lengths.
TEST_F(MidiFileReader, NotesHeldIntoMoreMeasuresThanTheFilesShareEndWithTheirFirst)
{
    constexpr std::uint32_t kMeasure = 480;   // 4/4 at 120 ticks a quarter
    const auto readCut = [this](const SmfData& events) {
        const SmfData bytes = SmfFileBytes(1, 120, {TrackChunk(Concat({events, kEnd}))});
        CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
        EXPECT_TRUE(BoundedRead(reader, midi));
        return reader.GetCutNotes();
    };
    EXPECT_EQ(readCut(Concat({{0x00, 0x90, 60, 100}, VarLen(2100 * kMeasure), {0x80, 60, 0}})), 1);
    EXPECT_EQ(AllNotes(), "60@0+480");

    SmfData held;
    for (int k = 0; k < 400; ++k)
        held = Concat({held, VarLen(k == 0 ? 0 : 1), {0x90, 60, 100}, VarLen(8 * kMeasure - 1), {0x80, 60, 0}});
    EXPECT_EQ(readCut(held), 0);
    const CMidiTrack& track = *midi.GetPart(0)->GetTrack(0);
    CMidiNote* last = nullptr;
    for (const CMidiMeasure* m = track.GetFirstMeasure(); m; m = m->GetNext())
        for (const CMidiTrackEvent* event : m->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(const_cast<CMidiTrackEvent*>(event));
                note && note->GetStatusValue() == midiNoteOn && !note->GetTiedFrom())
                last = note;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetTime(), 399 * 8 * kMeasure);
    EXPECT_EQ(last->GetTiedLength(0), 8 * kMeasure - 1);
}

TEST_F(MidiFileReader, ATrackBeyondTheTimeLimitIsDroppedAndTheOthersRead)
{
    // Each file, however far into time it reaches, is read within a second
    // of this thread's processor time, the sanitizers included (the clock
    // on the wall also counts what else a busy machine runs). A file that
    // fills the 100,000 measures a document may hold gets four: building
    // them takes over a second under the sanitizers, while a read that grew
    // with the square of its measures would take minutes.
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    // The quickest of up to three reads counts: a busy machine's cache and
    // memory contention add to processor time as well.
    const auto readQuickly = [this, &threadSeconds](const SmfData& bytes, double budget = 1.0) {
        double quickest = 1e9;
        bool read = false;
        for (int attempt = 0; attempt < 3 && quickest >= budget; ++attempt) {
            const double start = threadSeconds();
            read = Read(bytes);
            quickest = std::min(quickest, threadSeconds() - start);
        }
        EXPECT_LT(quickest, budget) << "processor seconds";
        return read;
    };
    // Deltas of 0x0FFFFFFF would overflow a 32-bit sum; the first already
    // lies past the 10,000 columns a piece may have.
    SmfData far;
    for (int k = 0; k < 20; ++k)
        far = Concat({far, VarLen(0x0FFFFFFF), {0x90, 60, 100}});
    // An event just past the 10,000th column of 480 ticks.
    const SmfData late = Concat({VarLen(10000 * 480), {0x90, 61, 100}, kEnd});
    ASSERT_TRUE(readQuickly(SmfFileBytes(1, 120, {TrackChunk(far), TrackChunk(late), OneNote(62)})));
    EXPECT_EQ(error, Text(316));
    EXPECT_EQ(AllNotes(), " |  | 62@0+60");
    EXPECT_LE(midi.GetPart(0)->GetSystemCount(), CMidiFileReader::kMaxColumns);

    // Measures of 255 whole notes hold ticks past 2^31 - 1 within the column
    // limit: such a tick drops its track too.
    SmfData beyond = {0x00, 0xFF, 0x58, 0x04, 0xFF, 0x00, 0x18, 0x08};
    for (int k = 0; k < 9; ++k)
        beyond = Concat({beyond, VarLen(0x0FFFFFFF), {0xB0, 7, 1}});
    ASSERT_TRUE(readQuickly(SmfFileBytes(1, 0x7FFF, {TrackChunk(beyond), OneNote(62)})));
    EXPECT_EQ(error, Text(316));
    EXPECT_EQ(AllNotes(), " | 62@0+60");
    int kept = 0;
    std::int64_t last = 0;
    for (const CMidiMeasure* m = midi.GetPart(0)->GetTrack(0)->GetFirstMeasure(); m; m = m->GetNext())
        for (const CMidiTrackEvent* event : m->GetEvents())
            if (dynamic_cast<const CMidiControlEvent*>(event)) {
                ++kept;
                last = event->GetTime();
            }
    EXPECT_EQ(kept, 8) << "the events before the tick past the range stay";
    EXPECT_EQ(last, std::int64_t{8} * 0x0FFFFFFF);

    // A part per chunk, each far into time: the measures of all parts
    // together stay within the limit; the chunks beyond it are dropped.
    SmfData far2;
    for (int k = 0; k < 12; ++k)
        far2 = Concat({far2, TrackChunk(Concat({VarLen(9000 * 480), {0x90, 61, 100}, kEnd}))});
    const SmfData many = Concat({SmfFileBytes(2, 120, {}, 12), far2});
    ASSERT_TRUE(readQuickly(many, 4.0));
    EXPECT_EQ(error, Text(316));
    int measures = 0;
    for (int p = 0; p < midi.GetPartCount(); ++p)
        measures += midi.GetPart(p)->GetSystemCount();
    EXPECT_LE(measures, 100000);
    EXPECT_GT(measures, 100000 - 9001);

    const SmfData inside = Concat({VarLen(9999 * 480), {0x90, 61, 100, 0x60, 0x80, 61, 0}, kEnd});
    ASSERT_TRUE(readQuickly(SmfFileBytes(1, 120, {TrackChunk(inside)})));
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(AllNotes(), "61@4799520+96");
}

} // namespace
} // namespace jx::test
