// The Standard MIDI File writer: chunks, the event order within a tick,
// the two renditions, and the play order with its jumps and ties.
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiProgramChange.h"
#include "File/CMidiFileWriter.h"
#include "File/SmfBytes.h"
#include "Items/CBarlineChunk.h"
#include "Items/CJumpChunk.h"
#include "Support/MidiEventFixture.h"
#include "Support/MidiScoreFixture.h"

#include <QDir>
#include <QFile>

namespace jx::test {
namespace {

SmfFile WrittenFile(CMidi& midi, int mode = 0)
{
    CMidiFileWriter writer(&midi);
    EXPECT_TRUE(writer.Build(mode));
    return ParseSmf({writer.GetData(), writer.GetData() + writer.GetLength()});
}

class MidiFileWriter : public MidiEventFixture {
protected:
    CMidiControlEvent* AddControl(CMidiMeasure& measure, int offset, int controller, int value,
                                  TListedInstrument* instrument = nullptr)
    {
        auto* control = new CMidiControlEvent(midi.NewObjectId(), controller, value);
        control->SetTimes(offset, offset);
        control->SetInstrument(instrument);
        measure.AddEvent(control);
        return control;
    }
};

TEST_F(MidiFileWriter, APartWithOnlyItsMasterTrackWritesOneChunk)
{
    AddNote(Measure(0), 0, 100, 60);
    const SmfFile file = WrittenFile(midi);
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.division, 120);
    ASSERT_EQ(file.chunks.size(), 1u);
    EXPECT_EQ(SmfChunkText(file.chunks[0]), "on60@0 off60@100 eot@100") << "a track without its end still ends";
}

TEST_F(MidiFileWriter, FormatZeroKeepsTheFlatOrderAndEndsWithTheLastEndOfTrack)
{
    CMidiTrack* second = CMidiTrack::AddMidiTrack(transaction, part, 1, CString("two"));
    AddControl(Measure(0), 0, 7, 100 << 7);
    AddControl(*second->GetMeasure(0), 0, 10, 64 << 7);
    AddNote(*second->GetMeasure(1), 0, 50, 62);
    track.PlaceEndOfTrackAt(0);
    auto* end = new CMidiMetaEOT(midi.NewObjectId());
    Measure(0).AddEvent(end);   // the master track's end lies before the other track's events

    midi.SetFileFormat(0);
    const SmfFile file = WrittenFile(midi);
    ASSERT_TRUE(file.valid);
    EXPECT_EQ(file.format, 0);
    ASSERT_EQ(file.chunks.size(), 1u);
    EXPECT_EQ(SmfChunkText(file.chunks[0]), "ctl7=100@0 ctl10=64@0 on62@480 off62@530 eot@530");
    EXPECT_EQ(file.chunks[0][1].delta, 0u) << "the later event of the tick";

    midi.SetFileFormat(1);
    const SmfFile split = WrittenFile(midi);
    ASSERT_EQ(split.chunks.size(), 2u);
    EXPECT_EQ(SmfChunkText(split.chunks[0]), "ctl7=100@0 eot@0");
    EXPECT_EQ(SmfChunkText(split.chunks[1]), "ctl10=64@0 on62@480 off62@530 eot@530");
}

TEST_F(MidiFileWriter, PedalReleaseAndProgramChangeComeFirstInTheirTick)
{
    TListedInstrument& voice = StaffInstrument(0, 2);
    AddNote(Measure(0), 0, 60, 60, &voice);
    AddControl(Measure(0), 0, 64, 127, &voice);
    AddControl(Measure(0), 0, 64, 0, &voice);
    auto* change = new CMidiProgramChange(midi.NewObjectId());
    change->SetProgram(5);
    change->SetInstrument(&voice);
    Measure(0).AddEvent(change);
    const SmfFile file = WrittenFile(midi);
    ASSERT_EQ(file.chunks.size(), 1u);
    EXPECT_EQ(SmfChunkText(file.chunks[0]), "pc5@0 on60@0 ctl64=0@0 ctl64=127@0 off60@60 eot@60");
    EXPECT_EQ(file.chunks[0][0].bytes[0], 0xC2) << "on the instrument's channel";
}

TEST_F(MidiFileWriter, WrittenRenditionLeavesOutGeneratedEventsAndGivesThePlayedOrderBack)
{
    CStandInNoteGroup trill;
    CMidiNote* late = AddNote(Measure(0), 0, 100, 60);
    late->SetTimes(0, 200);
    late->SetDurations(100, 100);
    CMidiNote* early = AddNote(Measure(0), 50, 100, 62);
    early->SetTimes(50, 0);
    early->SetDurations(100, 100);
    CMidiNote* added = AddNote(Measure(0), 300, 20, 64);
    added->SetGenerator(&trill);
    auto* ramp = new CMidiTempo(midi.NewObjectId(), 400000);
    ramp->SetTimes(240, 240);
    ramp->SetGenerator(&trill);
    Measure(0).AddEvent(ramp);
    const std::string played = Order(Measure(0));

    const SmfFile written = WrittenFile(midi, 1);
    ASSERT_EQ(written.chunks.size(), 1u);
    EXPECT_EQ(SmfChunkText(written.chunks[0]), "on62@0 off62@100 on60@200 off60@300 eot@300");
    EXPECT_EQ(Order(Measure(0)), played) << "the measures are in played order again";

    const SmfFile playback = WrittenFile(midi, 0);
    EXPECT_EQ(SmfChunkText(playback.chunks[0]), "on60@0 on62@50 off60@100 off62@150 tempo@240 on64@300 off64@320 eot@320");
    added->SetGenerator(nullptr);
    ramp->SetGenerator(nullptr);
}

TEST_F(MidiFileWriter, FailedSaveLeavesTheOldFile)
{
    AddNote(Measure(0), 0, 100, 60);
    const QString folder = QDir::temp().filePath("writer-fail");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath("old.mid");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    midi.SetDivision(0);   // no header can hold it
    CMidiFileWriter writer(&midi);
    EXPECT_FALSE(writer.Save(0, CString(path.toUtf8().constData())));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old bytes"));

    midi.SetDivision(120);
    EXPECT_TRUE(writer.Save(0, CString(path.toUtf8().constData())));
    old.close();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray saved = old.readAll();
    EXPECT_TRUE(ParseSmf(SmfData(saved.begin(), saved.end())).valid);
}

// A score part played in its performance order: a jump ends the sounding
// notes, a tie continuation played right after its note is not struck, and
// one reached through a jump is.
class MidiFileWriterPlayOrder : public MidiScoreFixture {
protected:
    void Build(std::initializer_list<std::pair<int, std::vector<std::int32_t>>> barlines, int kind)
    {
        BuildPart(1, 3);
        for (const auto& [index, jumps] : barlines) {
            CSystem& system = *Manager().GetSystem(static_cast<std::size_t>(std::min(index, 2)));
            CBarlineChunk& barline = index < 3 ? *system.GetStartBarline() : *system.GetEndBarline();
            if (jumps.empty())
                barline.SetParamRaw(barlineParamKind, kind);
            for (std::int32_t jump : jumps)
                barline.AddJump(std::make_unique<CJumpChunk>(document.NextObjectId(), jump));
        }
        midi.AttachScore(&score);
    }

    // A note of pitch 90 from the offset in the column, tied on as far as it lasts.
    void AddTiedNote(int column, int offset, int length)
    {
        CMidiTrack& staffTrack = *midi.GetPart(0)->GetTrack(1);
        auto* note = new CMidiNote(midi.NewObjectId(), 90, 100, offset, 0);
        staffTrack.GetMeasure(column)->AddEvent(note);
        staffTrack.SetNoteLength(note, length);
        ASSERT_NE(note->GetTiedTo(), nullptr);
    }

    std::string Pitch90(int format)
    {
        midi.SetFileFormat(format);
        const SmfFile file = WrittenFile(midi);
        EXPECT_TRUE(file.valid);
        std::string text;
        for (const auto& chunk : file.chunks)
            for (const SmfEvent& event : chunk)
                if (const std::string one = SmfEventText(event); one.find("90@") != std::string::npos)
                    text += (text.empty() ? "" : " ") + one;
        return text;
    }
};

TEST_F(MidiFileWriterPlayOrder, ARepeatJumpEndsTheTiedNoteAndTheSecondPassTiesItOver)
{
    // Played 0 1 0 1 2; the note crosses from column 1 into column 2.
    Build({{2, {}}}, barlineEndRepeat);
    AddTiedNote(1, 420, 120);
    EXPECT_EQ(Pitch90(1), "on90@900 off90@960 on90@1860 off90@1980");
    EXPECT_EQ(Pitch90(0), "on90@900 off90@960 on90@1860 off90@1980");
}

TEST_F(MidiFileWriterPlayOrder, AJumpIntoATieContinuationStrikesItAgain)
{
    // Played 0 1 2 1 2; the note crosses from column 0 into column 1.
    Build({{1, {jumpSegno}}, {3, {jumpDalSegno}}}, barlineSingle);
    AddTiedNote(0, 420, 120);
    EXPECT_EQ(Pitch90(1), "on90@420 off90@540 on90@1440 off90@1500");
}

} // namespace
} // namespace jx::test
