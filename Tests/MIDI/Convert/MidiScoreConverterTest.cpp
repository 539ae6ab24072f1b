// MIDI documents converted into scores: voices shared out among the notes
// of a measure, clefs from the mean keys, drum staves, hidden empty
// measures, voice-table templates, held notes written as ties, files the
// writer made read back into the same notes, and cancelling.
#include "CMidiPart.h"
#include "CMidiScoreConverter.h"
#include "CVoiceAllocator.h"
#include "Convert/MidiToScoreOptions.h"
#include "ConvertFixture.h"
#include "File/MidiReadFixture.h"
#include "Items/CClefChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CSystemManager.h"
#include "Threads/CMacProgressThread.h"

#include <QFile>

namespace jx::test {
namespace {

// Runs tasks on the calling thread for the length of a test.
class InlineProgress {
public:
    // The old value is saved before the flag is set, so the destructor can put back whatever was
    // there; nested guards and later tests then see the flag as they left it.
    InlineProgress() : m_bWas(g_bProgressInline) { g_bProgressInline = true; }
    ~InlineProgress() { g_bProgressInline = m_bWas; }

private:
    bool m_bWas;
};

// A progress row that asks to cancel from the first poll on.
class CancellingProgress : public CProgressInterface {
public:
    void BeginRange(int) override {}
    void EndRange() override {}
    double SetStep(int) override { return 0; }
    double Step(int) override { return 0; }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override {}
    // Answers TRUE whatever was called before, so neither Reset() nor a new range clears the
    // request.
    BOOL IsCancelled() override { return TRUE; }
    void Reset() override {}
};

// Each staff's measures of the converted score's first part: "|" between
// measures, "[hidden]" for a hidden one and "clef<kind>" where the clef
// that starts the measure is its own.
std::string DescribeScore(const CScore& score)
{
    std::string text;
    // Reads part 0 alone; the score must already have that part, so this is called after a
    // conversion.
    const CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
    // Staves are the outer loop and systems the inner one, so each staff gives one line of text
    // with its measures in playing order.
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        text += "staff" + std::to_string(s) + ":";
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
            const CMeasure& measure = *manager.GetSystem(k)->GetMeasure(s);
            text += " |";
            if (!measure.IsShown())
                text += "[hidden]";
            // The clef in force at the start may belong to another measure. Comparing its owner
            // prints a clef just where it changes: with keys 55, 65 and 70 in three measures, the
            // middle one shows none.
            if (const CClefChunk* clef = measure.GetStartClef(); clef && clef->GetMeasure() == &measure)
                text += "clef" + std::to_string(clef->GetKind()) + " ";
            text += DescribeMeasure(measure);
        }
        text += "\n";
    }
    return text;
}

class MidiToScore : public MidiEventFixture {
protected:
    MidiToScore() { newScore.SetDocument(&newDocument); }

    // Appends a track behind those the part has and lists an instrument for it. The document takes
    // ownership of the instrument; the vector keeps a plain pointer for Note() to use.
    CMidiTrack& AddTrack(const char* name, int program, int channel)
    {
        CMidiTrack& added = *CMidiTrack::AddMidiTrack(transaction, part, part.GetTrackCount(false), CString(name));
        auto listed = std::make_unique<TListedInstrument>();
        listed->SetProgram(program);
        listed->SetChannel(channel);
        instruments.push_back(&document.GetMidiInstruments().Add(std::move(listed)));
        return added;
    }

    // The note gets the instrument added last, whatever track is passed, so a track's notes must
    // be made before the next AddTrack() call, and at least one call must come first. Offset and
    // length are in ticks, 120 to a quarter and 480 to a 4/4 measure. The length is set through
    // the track once the note is in its measure, and may reach past the barline.
    CMidiNote* Note(CMidiTrack& onTrack, int measure, int offset, int length, int pitch)
    {
        auto* note = new CMidiNote(midi.NewObjectId(), pitch, 100, offset, 0);
        note->SetInstrument(instruments.back());
        onTrack.GetMeasure(measure)->AddEvent(note);
        onTrack.SetNoteLength(note, length);
        return note;
    }

    // The guard stands for the whole of Run(), which keeps the work on this thread, and is gone
    // again when the result is returned.
    bool Convert(int voiceLimit = 3)
    {
        InlineProgress inline_;
        CMidiScoreConverter converter(midi);
        converter.SetVoiceLimit(voiceLimit);
        return converter.Run(newScore);
    }

    std::vector<TListedInstrument*> instruments;
    // Declared before the score that points to it, so it is destroyed after it.
    CScoreDocumentCore newDocument;
    CScore newScore;
};

TEST_F(MidiToScore, VoicesOfOverlappingNotes)
{
    // A chord of three, then in the second half notes that need three voices.
    for (int pitch : {60, 64, 67})
        AddNote(Measure(0), 0, 120, pitch);
    // The three notes start together at 240 but end at 480, 360 and 300. With three different ends
    // no two can share a chord, so 72, 74 and 76 are expected in voices 0, 1 and 2.
    AddNote(Measure(0), 240, 240, 72);
    AddNote(Measure(0), 240, 120, 74);
    AddNote(Measure(0), 240, 60, 76);
    CVoiceAllocator(3).AssignMeasure(Measure(0));
    std::string voices;
    // A measure's events need not be notes, so the cast picks those out. The text follows the
    // order of the events, which the expected string relies on.
    for (CMidiTrackEvent* event : Measure(0).GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            voices += std::to_string(note->GetPitch()) + ":" + std::to_string(note->GetVoice()) + " ";
    EXPECT_EQ(voices, "60:0 64:1 67:2 72:0 74:1 76:2 ") << "voices 1 and 2 rest under the chord";

    AddNote(Measure(1), 0, 240, 60);
    AddNote(Measure(1), 0, 120, 60);
    CVoiceAllocator(3).AssignMeasure(Measure(1));
    std::vector<int> same;
    for (CMidiTrackEvent* event : Measure(1).GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            same.push_back(note->GetVoice());
    EXPECT_EQ(same, (std::vector<int>{0, 1})) << "one key, two ends: two voices";
    // The same measure is assigned a second time, so this also checks that voices from the earlier
    // run are replaced: the note that had voice 1 must come back to 0. A limit of 0 still leaves
    // one voice to use.
    CVoiceAllocator(0).AssignMeasure(Measure(1));
    same.clear();
    for (CMidiTrackEvent* event : Measure(1).GetEvents())
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            same.push_back(note->GetVoice());
    EXPECT_EQ(same, (std::vector<int>{0, 0})) << "with one voice both stay in voice 0";
}

TEST_F(MidiToScore, ClefsFollowTheMeanKeys)
{
    CMidiTrack& melody = AddTrack("Melody", 0, 0);
    Note(melody, 0, 0, 480, 55);
    Note(melody, 1, 0, 480, 65);
    Note(melody, 2, 0, 480, 70);
    ASSERT_TRUE(Convert());
    // A mean of 55 takes clef2, 65 is not high enough to leave it, and 70 changes to clef1. The
    // fourth measure has no notes and is expected hidden, with a whole-measure rest.
    EXPECT_EQ(DescribeScore(newScore),
              "staff0: |clef2 t=0 v0:n2,55 |t=0 v0:n2,65 |clef1 t=0 v0:n2,70 |[hidden]t=0 v0:r2\n");
    EXPECT_EQ(newScore.GetPart(0)->GetSystemManager()->GetStaff(0)->GetName(), CString("Melody"));
}

TEST_F(MidiToScore, DrumChannelGivesAPercussionStaff)
{
    CMidiTrack& drums = AddTrack("Drums", 0, 9);
    // Keys 36 and 80 lie far enough apart that a melodic staff would be pulled from one clef to
    // another; on channel 9, the General MIDI drum channel counted from 0, they must not be.
    Note(drums, 0, 0, 480, 36);
    Note(drums, 1, 0, 480, 80);
    ASSERT_TRUE(Convert());
    const CSystemManager& manager = *newScore.GetPart(0)->GetSystemManager();
    EXPECT_TRUE(manager.GetStaff(0)->IsPercussion());
    EXPECT_EQ(manager.GetStaff(0)->VoiceInstrument(0).m_nChannel, 9);
    const std::string text = DescribeScore(newScore);
    // The space after the number matters: a drum staff is described as "clef10 ", and a search for
    // "clef1" without it would match that too.
    EXPECT_EQ(text.find("clef1 "), std::string::npos) << text;
    EXPECT_EQ(text.find("clef2 "), std::string::npos) << text;
}

// The staff has the lines the keys played need: two keys two lines (drawn
// as three with the middle one hidden), three keys three.
TEST_F(MidiToScore, DrumStaffHasTheLinesItsKeysNeed)
{
    CMidiTrack& drums = AddTrack("Drums", 0, 9);
    Note(drums, 0, 0, 240, 36);
    Note(drums, 0, 240, 240, 38);
    Note(drums, 1, 0, 480, 36);
    // Added after the notes of the first track, since Note() takes the newest instrument.
    CMidiTrack& kit = AddTrack("Kit", 0, 9);
    for (int key : {36, 38, 42})
        Note(kit, 0, 0, 480, key);
    ASSERT_TRUE(Convert());
    const CSystemManager& manager = *newScore.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager.GetStaffCount(), 2u);
    // Both measures are checked because the line count belongs to the staff, not to what one
    // measure plays: the first staff has only key 36 in its second measure and the other staff has
    // nothing there, yet they keep two and three lines.
    for (std::size_t system = 0; system < 2; ++system) {
        EXPECT_EQ(manager.GetSystem(system)->GetMeasure(0)->GetVisibleLineCount(), 2) << system;
        EXPECT_EQ(manager.GetSystem(system)->GetMeasure(1)->GetVisibleLineCount(), 3) << system;
    }
    const CPercussionMap& map = manager.GetStaff(0)->PercussionMap();
    // The two keys must get places of their own, four steps apart, with the lower key at the
    // smaller position.
    EXPECT_EQ(map.FindPosition(2, 36), 0x87FF8 + 10);
    EXPECT_EQ(map.FindPosition(2, 38), 0x87FF8 + 14);
}

TEST_F(MidiToScore, VoiceTableEntryTransposesBack)
{
    const CScoreVoiceTable& table = newScore.GetVoiceTable();
    int entry = -1;
    // Stops at the first entry that has both a transposition and a name, as the condition on entry
    // ends the loop once one is found.
    for (int k = 0; k < table.GetCount() && entry < 0; ++k)
        if (table.GetEntry(k).transposition != 0 && !table.GetEntry(k).GetName().IsEmpty())
            entry = k;
    // The skip leaves the test here, so the index is valid for the lines below.
    if (entry < 0)
        GTEST_SKIP() << "the voice table holds no transposing instrument";
    const ScoreVoiceEntry& voice = table.GetEntry(entry);
    const std::string name(voice.GetName());
    // The track carries the entry's own name and program, so that the converter can find its way
    // back to that entry.
    CMidiTrack& played = AddTrack(name.c_str(), voice.program, 0);
    Note(played, 0, 0, 480, 67);
    ASSERT_TRUE(Convert());
    const CStaff& staff = *newScore.GetPart(0)->GetSystemManager()->GetStaff(0);
    EXPECT_EQ(staff.GetVoiceTableIndex(), entry);
    // The MIDI key is the sounding one, and the written key is that minus the transposition: for
    // an entry of -2, a played 67 is written as 69.
    EXPECT_NE(DescribeScore(newScore).find("v0:n2," + std::to_string(67 - voice.transposition)), std::string::npos)
        << DescribeScore(newScore);
}

TEST_F(MidiToScore, HeldNoteBecomesTiedNotes)
{
    CMidiTrack& melody = AddTrack("Melody", 0, 0);
    // Starts at the half measure and lasts 480 ticks, so 240 fall on each side of the barline.
    Note(melody, 0, 240, 480, 71);
    ASSERT_TRUE(Convert());
    // Score time runs at 43008 to a quarter, so tick 240 becomes 86016. The "~" marks the half
    // note that is tied on into the next measure; the half rests fill what the note leaves open,
    // and the two measures it does not reach are hidden.
    EXPECT_EQ(DescribeScore(newScore),
              "staff0: |clef1 t=0 v0:r3 t=86016 v0:n3,71~ |t=0 v0:n3,71 t=86016 v0:r3 |[hidden]t=0 v0:r2 "
              "|[hidden]t=0 v0:r2\n");
}

TEST_F(MidiToScore, CancelledConversionFails)
{
    CMidiTrack& melody = AddTrack("Melody", 0, 0);
    Note(melody, 0, 0, 480, 60);
    CMidiScoreConverter converter(midi);
    CancellingProgress progress;
    // ConvertParts() is called directly instead of Run(), so that the test can pass in its own
    // progress row.
    EXPECT_FALSE(converter.ConvertParts(newScore, &progress));
    // A failed conversion leaves the converter current for as long as the object lives.
    EXPECT_EQ(CMidiScoreConverter::GetCurrent(), &converter);
}

class MidiFileToScore : public MidiReadFixture {
protected:
    std::string ConvertFile(const char* name)
    {
        QFile file(QString(MELVANE_SOURCE_DIR) + "/Tests/MIDI/File/fixtures/" + name);
        // EXPECT is used because a function that returns a value cannot use ASSERT; if the file
        // does not open, the run goes on with no bytes and fails again at the read.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        return ConvertBytes(SmfData(bytes.begin(), bytes.end()));
    }

    // Converts the notes just as the reader left them, without the preparation step, under a fixed
    // limit of three voices. The result stays in newScore for tests that look beyond the text.
    std::string ConvertBytes(const SmfData& bytes)
    {
        EXPECT_TRUE(Read(bytes));
        newScore.SetDocument(&newDocument);
        InlineProgress inline_;
        CMidiScoreConverter converter(midi);
        converter.SetVoiceLimit(3);
        EXPECT_TRUE(converter.Run(newScore));
        return DescribeScore(newScore);
    }

    // Read, made ready with the dialog's first choices, and converted, as
    // the convert command does.
    std::string ConvertPrepared(const SmfData& bytes)
    {
        EXPECT_TRUE(Read(bytes));
        // Works on the MIDI in place and also yields the voice limit, so it has to come after the
        // read and before the conversion.
        const int voiceLimit = PrepareMidiForScore(midi, MidiToScoreOptions{});
        newScore.SetDocument(&newDocument);
        InlineProgress inline_;
        CMidiScoreConverter converter(midi);
        converter.SetVoiceLimit(voiceLimit);
        EXPECT_TRUE(converter.Run(newScore));
        return DescribeScore(newScore);
    }

    // The notes the converted score strikes: ties go on sounding.
    int StruckNotes() const
    {
        int count = 0;
        const CSystemManager& manager = *newScore.GetPart(0)->GetSystemManager();
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k)
            for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
                const CMeasure& measure = *manager.GetSystem(k)->GetMeasure(s);
                // Chunks that are no vertical events are passed over, and the inner cast drops
                // voice slots that are empty or hold a rest. A note counts only if no tie leads
                // into it, so a 71 held over a barline and written twice counts once.
                for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
                    if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)))
                        for (int slot = 0; slot < 4; ++slot)
                            if (const auto* chord = dynamic_cast<const CStemChunk*>(event->GetDurationVoice(slot)))
                                for (CNoteChunk* note = chord->GetFirstNote(); note; note = chord->GetNextNote(note))
                                    count += note->GetPrevTiedNote() ? 0 : 1;
            }
        return count;
    }

    CScoreDocumentCore newDocument;
    CScore newScore;
};

// A track chunk of events at absolute ticks, in order, with its end.
SmfData TimedTrack(const std::vector<std::pair<std::uint32_t, SmfData>>& events)
{
    SmfData bytes;
    std::uint32_t now = 0;
    for (const auto& [tick, event] : events) {
        const SmfData delta = VarLen(tick - now);
        bytes.insert(bytes.end(), delta.begin(), delta.end());
        bytes.insert(bytes.end(), event.begin(), event.end());
        now = tick;
    }
    // The end of track has a delta of 0, so the track ends at its last event; an empty list gives
    // a track with nothing but its end.
    return TrackChunk(Concat({bytes, {0x00, 0xFF, 0x2F, 0x00}}));
}

// Twelve quarters in each of two tracks: the first track holds the tempo and
// the melody, which strikes a key again at the tick its note lets go (the
// note-on first) and plays one staccato note shorter than half the grid;
// every note reaches the score.
TEST_F(MidiFileToScore, EveryNoteOfATwoTrackFileIsWritten)
{
    std::vector<std::pair<std::uint32_t, SmfData>> melody = {{0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}},
                                                            {0, {0xC0, 0}}};
    std::vector<std::pair<std::uint32_t, SmfData>> bass = {{0, {0xC1, 32}}};
    const std::uint8_t keys[] = {60, 62, 64, 64, 65, 67, 69, 71, 72, 74, 76, 77};
    for (std::uint32_t k = 0; k < 12; ++k) {
        const std::uint32_t at = 120 * k;
        // The second 64 is struck before the first one's note-off.
        if (k == 3) {
            // At k = 3 the last entry is the note-off of the first 64, at tick 360. Inserting in
            // front of it puts the new note-on, also at 360, first, and the ticks still do not
            // fall.
            melody.insert(melody.end() - 1, {at, {0x90, keys[k], 90}});
        } else {
            melody.push_back({at, {0x90, keys[k], 90}});
        }
        // The fifth note, at 480, ends at 500 instead of 600; it is the one that rounding to the
        // grid could shrink to nothing.
        melody.push_back({at + (k == 4 ? 20 : 120), {0x80, keys[k], 0}});
        bass.push_back({at, {0x91, static_cast<std::uint8_t>(36 + k), 90}});
        bass.push_back({at + 120, {0x81, static_cast<std::uint8_t>(36 + k), 0}});
    }
    ConvertPrepared(SmfFileBytes(1, 120, {TimedTrack(melody), TimedTrack(bass)}));
    EXPECT_EQ(newScore.GetPart(0)->GetSystemManager()->GetStaffCount(), 2u) << "the first track's notes make a staff";
    // Twelve notes from each track. A lost staccato or restruck note would give fewer, and a note
    // split without a tie would give more.
    EXPECT_EQ(StruckNotes(), 24) << DescribeScore(newScore);
}

// Drum hits a sixteenth long every eighth, kick and snare on the beats: the
// hits are written as the eighths they are, without rests between them.
TEST_F(MidiFileToScore, DrumHitsLastToTheNextHitWithinTheirBeat)
{
    std::vector<std::pair<std::uint32_t, SmfData>> hits;
    for (std::uint32_t eighth = 0; eighth < 8; ++eighth) {
        const std::uint32_t at = 60 * eighth;
        const std::uint8_t key = eighth % 4 == 0 ? 36 : 38;
        hits.push_back({at, {0x99, 42, 100}});
        // The hi-hat, key 42, sounds on all eight eighths. Of the even ones, 0 and 4 add key 36,
        // and 2 and 6 add key 38.
        if (eighth % 2 == 0)
            hits.push_back({at, {0x99, key, 100}});
        hits.push_back({at + 30, {0x89, 42, 0}});
        if (eighth % 2 == 0)
            hits.push_back({at + 30, {0x89, key, 0}});
    }
    const std::string text = ConvertPrepared(SmfFileBytes(1, 120, {TimedTrack({}), TimedTrack(hits)}));
    // Each hit lasts 30 ticks but is written as an eighth of 60, or 21504 in score time, so the
    // next hit starts where it ends and no rest is left.
    EXPECT_EQ(text, "staff0: |clef10 t=0 v0:n5,36,42 t=21504 v0:n5,42 t=43008 v0:n5,38,42 t=64512 v0:n5,42 "
                    "t=86016 v0:n5,36,42 t=107520 v0:n5,42 t=129024 v0:n5,38,42 t=150528 v0:n5,42\n");
}

TEST_F(MidiFileToScore, WrittenScoreReadsBackIntoTheSameNotes)
{
    EXPECT_EQ(ConvertFile("score-two-staves.mid"),
              "staff0: |clef1 t=0 v0:n4,64 t=43008 v0:n4,65 t=86016 v0:n4,67 t=129024 v0:n4,69 "
              "|t=0 v0:n4,64 t=43008 v0:n4,65 t=86016 v0:n4,67 t=129024 v0:n4,69\n"
              "staff1: |clef1 t=0 v0:n4,67 t=43008 v0:n4,69 t=86016 v0:n4,71 t=129024 v0:n4,72 "
              "|t=0 v0:n4,67 t=43008 v0:n4,69 t=86016 v0:n4,71 t=129024 v0:n4,72\n")
        << "notes and the end of track at the last barline open no measure after it";
}

TEST_F(MidiFileToScore, AProgramChangeInsideATrackBecomesAnItemWhereItWas)
{
    // Program 0 and a note in the first measure, program 40 on the second
    // beat of the second measure and a note there.
    const SmfData track = {0x00, 0xC0, 0x00,       0x00, 0x90, 60,  100, 0x83, 0x60, 0x80, 60, 0,
                           0x78, 0xC0, 40,         0x00, 0x90, 62,  100, 0x78, 0x80, 62,   0,  0x00,
                           0xFF, 0x2F, 0x00};
    // The delta 0x83 0x60 is 3 * 128 + 96 = 480, so the first note fills its measure. The 0x78
    // after it adds 120, which puts the program change at tick 600, one quarter into the second
    // measure.
    ConvertBytes(SmfFileBytes(1, 120, {TrackChunk({0x00, 0xFF, 0x2F, 0x00}), TrackChunk(track)}));
    const CSystemManager& manager = *newScore.GetPart(0)->GetSystemManager();
    // Must hold before the second system is asked for below.
    ASSERT_EQ(manager.GetSystemCount(), 2u);
    EXPECT_EQ(manager.GetSystem(0)->GetMeasure(0)->FindChunkByTag(CProgramChangeChunk::kTag), nullptr)
        << "the staff's own sound needs no item";
    const auto* change =
        dynamic_cast<const CProgramChangeChunk*>(manager.GetSystem(1)->GetMeasure(0)->FindChunkByTag(CProgramChangeChunk::kTag));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetProgram(), 40);
    // The time counts from the start of the measure: 120 ticks in, at 43008 to a quarter.
    EXPECT_EQ(change->GetMidiData().time, 43008) << "on the second beat";
}

TEST_F(MidiFileToScore, TieAcrossTheBarlineReadsBackAsATie)
{
    // The "~" on the first 71 tells the tie from a second stroke of the same key.
    EXPECT_EQ(ConvertFile("score-ties.mid"),
              "staff0: |clef1 t=0 v0:n3,64 t=86016 v0:n3,71~ |t=0 v0:n3,71 t=86016 v0:n3,67\n");
}

// One note held for the reader's 10,000 measures: the score stops where the
// few notes of the file could fill it, and says so.
TEST_F(MidiFileToScore, ATinyFileOfAHugePieceIsCutToWhatItsNotesFill)
{
    QFile file(QString(MELVANE_SOURCE_DIR) + "/fuzz/regression/miditoscore/one-note-huge-delta.mid");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(Read(SmfData(bytes.begin(), bytes.end())));
    // Makes sure the reader really delivered the full length; otherwise the cut below would prove
    // nothing.
    ASSERT_EQ(midi.GetPart(0)->GetSystemCount(), CMidiFileReader::kMaxColumns);
    newScore.SetDocument(&newDocument);
    CMidiScoreConverter converter(midi);
    // Runs without a progress row, which the converter accepts as null.
    ASSERT_TRUE(converter.ConvertParts(newScore, nullptr));
    // One note in the file, so the per-note allowance is added once.
    const int limit = CMidiScoreConverter::kBaseMeasures + CMidiScoreConverter::kMeasuresPerNote;
    EXPECT_EQ(converter.GetMeasureLimit(), limit);
    EXPECT_TRUE(converter.WasCut());
    // The length of the source is still reported in full after the cut, so a caller can tell how
    // much was left out.
    EXPECT_EQ(converter.GetMidiMeasures(), CMidiFileReader::kMaxColumns);
    EXPECT_EQ(newScore.GetPart(0)->GetSystemManager()->GetSystemCount(), static_cast<std::size_t>(limit));
}

} // namespace
} // namespace jx::test

