// MIDI documents converted into scores: voices shared out among the notes
// of a measure, clefs from the mean keys, drum staves, hidden empty
// measures, voice-table templates, held notes written as ties, files the
// writer made read back into the same notes, and cancelling.
#include "CMidiPart.h"
#include "CMidiScoreConverter.h"
#include "CVoiceAllocator.h"
#include "ConvertFixture.h"
#include "File/MidiReadFixture.h"
#include "Items/CClefChunk.h"
#include "Items/CMidiChunk.h"
#include "Skeleton/CSystemManager.h"
#include "Threads/CMacProgressThread.h"

#include <QFile>

namespace jx::test {
namespace {

// Runs tasks on the calling thread for the length of a test.
class InlineProgress {
public:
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
    BOOL IsCancelled() override { return TRUE; }
    void Reset() override {}
};

// Each staff's measures of the converted score's first part: "|" between
// measures, "[hidden]" for a hidden one and "clef<kind>" where the clef
// that starts the measure is its own.
std::string DescribeScore(const CScore& score)
{
    std::string text;
    const CSystemManager& manager = *score.GetPart(0)->GetSystemManager();
    for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
        text += "staff" + std::to_string(s) + ":";
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
            const CMeasure& measure = *manager.GetSystem(k)->GetMeasure(s);
            text += " |";
            if (!measure.IsShown())
                text += "[hidden]";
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

    CMidiTrack& AddTrack(const char* name, int program, int channel)
    {
        CMidiTrack& added = *CMidiTrack::AddMidiTrack(transaction, part, part.GetTrackCount(false), CString(name));
        auto listed = std::make_unique<TListedInstrument>();
        listed->SetProgram(program);
        listed->SetChannel(channel);
        instruments.push_back(&document.GetMidiInstruments().Add(std::move(listed)));
        return added;
    }

    CMidiNote* Note(CMidiTrack& onTrack, int measure, int offset, int length, int pitch)
    {
        auto* note = new CMidiNote(midi.NewObjectId(), pitch, 100, offset, 0);
        note->SetInstrument(instruments.back());
        onTrack.GetMeasure(measure)->AddEvent(note);
        onTrack.SetNoteLength(note, length);
        return note;
    }

    bool Convert(int voiceLimit = 3)
    {
        InlineProgress inline_;
        CMidiScoreConverter converter(midi);
        converter.SetVoiceLimit(voiceLimit);
        return converter.Run(newScore);
    }

    std::vector<TListedInstrument*> instruments;
    CScoreDocumentCore newDocument;
    CScore newScore;
};

TEST_F(MidiToScore, VoicesOfOverlappingNotes)
{
    // A chord of three, then in the second half notes that need three voices.
    for (int pitch : {60, 64, 67})
        AddNote(Measure(0), 0, 120, pitch);
    AddNote(Measure(0), 240, 240, 72);
    AddNote(Measure(0), 240, 120, 74);
    AddNote(Measure(0), 240, 60, 76);
    CVoiceAllocator(3).AssignMeasure(Measure(0));
    std::string voices;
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
    EXPECT_EQ(DescribeScore(newScore),
              "staff0: |clef2 t=0 v0:n2,55 |t=0 v0:n2,65 |clef1 t=0 v0:n2,70 |[hidden]t=0 v0:r2\n");
    EXPECT_EQ(newScore.GetPart(0)->GetSystemManager()->GetStaff(0)->GetName(), CString("Melody"));
}

TEST_F(MidiToScore, DrumChannelGivesAPercussionStaff)
{
    CMidiTrack& drums = AddTrack("Drums", 0, 9);
    Note(drums, 0, 0, 480, 36);
    Note(drums, 1, 0, 480, 80);
    ASSERT_TRUE(Convert());
    const CSystemManager& manager = *newScore.GetPart(0)->GetSystemManager();
    EXPECT_TRUE(manager.GetStaff(0)->IsPercussion());
    EXPECT_EQ(manager.GetStaff(0)->VoiceInstrument(0).m_nChannel, 9);
    const std::string text = DescribeScore(newScore);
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
    CMidiTrack& kit = AddTrack("Kit", 0, 9);
    for (int key : {36, 38, 42})
        Note(kit, 0, 0, 480, key);
    ASSERT_TRUE(Convert());
    const CSystemManager& manager = *newScore.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager.GetStaffCount(), 2u);
    for (std::size_t system = 0; system < 2; ++system) {
        EXPECT_EQ(manager.GetSystem(system)->GetMeasure(0)->GetVisibleLineCount(), 2) << system;
        EXPECT_EQ(manager.GetSystem(system)->GetMeasure(1)->GetVisibleLineCount(), 3) << system;
    }
    const CPercussionMap& map = manager.GetStaff(0)->PercussionMap();
    EXPECT_EQ(map.FindPosition(2, 36), 0x87FF8 + 10);
    EXPECT_EQ(map.FindPosition(2, 38), 0x87FF8 + 14);
}

TEST_F(MidiToScore, VoiceTableEntryTransposesBack)
{
    const CScoreVoiceTable& table = newScore.GetVoiceTable();
    int entry = -1;
    for (int k = 0; k < table.GetCount() && entry < 0; ++k)
        if (table.GetEntry(k).transposition != 0 && !table.GetEntry(k).GetName().IsEmpty())
            entry = k;
    if (entry < 0)
        GTEST_SKIP() << "the voice table holds no transposing instrument";
    const ScoreVoiceEntry& voice = table.GetEntry(entry);
    const std::string name(voice.GetName());
    CMidiTrack& played = AddTrack(name.c_str(), voice.program, 0);
    Note(played, 0, 0, 480, 67);
    ASSERT_TRUE(Convert());
    const CStaff& staff = *newScore.GetPart(0)->GetSystemManager()->GetStaff(0);
    EXPECT_EQ(staff.GetVoiceTableIndex(), entry);
    EXPECT_NE(DescribeScore(newScore).find("v0:n2," + std::to_string(67 - voice.transposition)), std::string::npos)
        << DescribeScore(newScore);
}

TEST_F(MidiToScore, HeldNoteBecomesTiedNotes)
{
    CMidiTrack& melody = AddTrack("Melody", 0, 0);
    Note(melody, 0, 240, 480, 71);
    ASSERT_TRUE(Convert());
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
    EXPECT_FALSE(converter.ConvertParts(newScore, &progress));
    EXPECT_EQ(CMidiScoreConverter::GetCurrent(), &converter);
}

class MidiFileToScore : public MidiReadFixture {
protected:
    std::string ConvertFile(const char* name)
    {
        QFile file(QString(MELVANE_SOURCE_DIR) + "/Tests/MIDI/File/fixtures/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        return ConvertBytes(SmfData(bytes.begin(), bytes.end()));
    }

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

    CScoreDocumentCore newDocument;
    CScore newScore;
};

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
    ConvertBytes(SmfFileBytes(1, 120, {TrackChunk({0x00, 0xFF, 0x2F, 0x00}), TrackChunk(track)}));
    const CSystemManager& manager = *newScore.GetPart(0)->GetSystemManager();
    ASSERT_EQ(manager.GetSystemCount(), 2u);
    EXPECT_EQ(manager.GetSystem(0)->GetMeasure(0)->FindChunkByTag(CProgramChangeChunk::kTag), nullptr)
        << "the staff's own sound needs no item";
    const auto* change =
        dynamic_cast<const CProgramChangeChunk*>(manager.GetSystem(1)->GetMeasure(0)->FindChunkByTag(CProgramChangeChunk::kTag));
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetProgram(), 40);
    EXPECT_EQ(change->GetMidiData().time, 43008) << "on the second beat";
}

TEST_F(MidiFileToScore, TieAcrossTheBarlineReadsBackAsATie)
{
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
    ASSERT_EQ(midi.GetPart(0)->GetSystemCount(), CMidiFileReader::kMaxColumns);
    newScore.SetDocument(&newDocument);
    CMidiScoreConverter converter(midi);
    ASSERT_TRUE(converter.ConvertParts(newScore, nullptr));
    const int limit = CMidiScoreConverter::kBaseMeasures + CMidiScoreConverter::kMeasuresPerNote;
    EXPECT_EQ(converter.GetMeasureLimit(), limit);
    EXPECT_TRUE(converter.WasCut());
    EXPECT_EQ(converter.GetMidiMeasures(), CMidiFileReader::kMaxColumns);
    EXPECT_EQ(newScore.GetPart(0)->GetSystemManager()->GetSystemCount(), static_cast<std::size_t>(limit));
}

} // namespace
} // namespace jx::test
