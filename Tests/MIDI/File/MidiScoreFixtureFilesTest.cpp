// Scores written as MIDI files: repeats, ties, a triplet, two staves and a
// tempo change. Each file is committed with the table of its notes (onset,
// pitch, channel, duration) as an independent reader finds them; the score
// must still write that file, and the file must read back and write again
// byte for byte. MELVANE_WRITE_MIDI_FIXTURES=folder writes the files and
// tables anew.
#include "File/CMidiFileReader.h"
#include "File/CMidiFileWriter.h"
#include "File/MidoTable.h"
#include "Items/CBarlineChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTupletChunkData.h"
#include "Support/MidiScoreFixture.h"

#include <QFile>

#include <cstdlib>

namespace jx::test {
namespace {

class MidiScoreFiles : public MidiScoreFixture {
protected:
    static SmfData Write(CMidi& written)
    {
        CMidiFileWriter writer(&written);
        EXPECT_TRUE(writer.Build(0));
        return {writer.GetData(), writer.GetData() + writer.GetLength()};
    }

    static QString Fixture(const std::string& name, const char* extension)
    {
        return QString(MELVANE_SOURCE_DIR) + "/Tests/MIDI/File/fixtures/score-" + QString::fromStdString(name) + extension;
    }

    static SmfData ReadFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        return {bytes.begin(), bytes.end()};
    }

    void Check(const std::string& name)
    {
        midi.AttachScore(&score);
        midi.FlushAllParts(true);
        const SmfData written = Write(midi);
        midi.AttachScore(nullptr);
        if (const char* folder = std::getenv("MELVANE_WRITE_MIDI_FIXTURES")) {
            const QString path = WriteTemporary(written, QString(folder) + "/score-" + QString::fromStdString(name) + ".mid");
            bool skipped = false;
            const std::string table = MidoTable(path, skipped);
            QFile out(QString(folder) + "/score-" + QString::fromStdString(name) + ".txt");
            if (out.open(QIODevice::WriteOnly))
                out.write(table.data(), static_cast<qint64>(table.size()));
        }
        const SmfData committed = ReadFile(Fixture(name, ".mid"));
        ASSERT_FALSE(committed.empty());
        EXPECT_EQ(written, committed) << "the score no longer writes its committed file";

        // Read back into a MIDI-only document and written again.
        CScoreDocumentCore readDocument;
        CMidi read;
        read.SetDocument(&readDocument);
        CMidiFileReader reader(static_cast<int>(committed.size()), committed.data());
        ASSERT_TRUE(reader.ReadLoaded(&read)) << static_cast<const char*>(reader.GetMessage());
        EXPECT_EQ(Write(read), committed) << "read back and written again";

        const SmfData tableBytes = ReadFile(Fixture(name, ".txt"));
        const std::string table(tableBytes.begin(), tableBytes.end());
        EXPECT_EQ(OwnTable(committed, read), table) << "our reader against the committed table";
        bool skipped = false;
        const std::string mido = MidoTable(Fixture(name, ".mid"), skipped);
        if (skipped)
            GTEST_SKIP() << "python3-mido is not installed";
        EXPECT_EQ(mido, table) << "the independent reader against the committed table";
    }

    static constexpr int kEighthNote = 5;
};

TEST_F(MidiScoreFiles, Repeats)
{
    BuildPart(1, 3);
    for (std::size_t k = 0; k < 3; ++k) {
        AddChord(Measure(k), kHalfNote, 0x88000 + static_cast<std::int32_t>(k));
        AddChord(Measure(k), kHalfNote, 0x88002 + static_cast<std::int32_t>(k));
    }
    Manager().GetSystem(2)->GetStartBarline()->SetParamRaw(barlineParamKind, barlineEndRepeat);
    Check("repeats");
}

TEST_F(MidiScoreFiles, Ties)
{
    BuildPart(1, 2);
    AddChord(Measure(0), kHalfNote, 0x88000);
    CNoteChunk& tied = AddChord(Measure(0), kHalfNote, 0x88004);
    CNoteChunk& continued = AddChord(Measure(1), kHalfNote, 0x88004);
    AddChord(Measure(1), kHalfNote, 0x88002);
    ASSERT_NE(tied.TieTo(transaction, continued, false, false), nullptr);
    Check("ties");
}

TEST_F(MidiScoreFiles, Triplet)
{
    BuildPart(1, 1);
    std::vector<CNoteChunk*> notes;
    for (int k = 0; k < 3; ++k)
        notes.push_back(&AddChord(Measure(0), kEighthNote, 0x88000 + k));
    AddChord(Measure(0), kQuarterNote, 0x88004);
    AddChord(Measure(0), kHalfNote, 0x88002);
    const std::int32_t first = notes.front()->GetChord()->GetVerticalEvent()->GetPosition();
    const std::int32_t last = notes.back()->GetChord()->GetVerticalEvent()->GetPosition();
    CTupletChunkData* tuplet = CTupletChunkData::Create(&transaction, Measure(0), first - 1, Measure(0), last + 1);
    ASSERT_NE(tuplet, nullptr);
    tuplet->SetVoiceEx(transaction, 0);
    tuplet->SetRatioEx(transaction, 3, 2, CString("3"));
    Manager().GetStaff(0)->UpdateLongChunks();
    Check("triplet");
}

TEST_F(MidiScoreFiles, TwoStaves)
{
    BuildPart(2, 2);
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t s = 0; s < 2; ++s)
            for (int beat = 0; beat < 4; ++beat)
                AddChord(Measure(k, s), kQuarterNote, 0x88000 + static_cast<std::int32_t>(beat + 2 * s));
    Check("two-staves");
}

TEST_F(MidiScoreFiles, TempoChange)
{
    BuildPart(1, 2);
    for (std::size_t k = 0; k < 2; ++k)
        for (int beat = 0; beat < 4; ++beat)
            AddChord(Measure(k), kQuarterNote, 0x88000 + beat);
    CTempoMarkChunk* mark = CTempoMarkChunk::Insert(transaction, Measure(1), 500, transaction.NextId());
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->SetTempo(kQuarterNote, 0, 72, true));
    Check("tempo");
}

} // namespace
} // namespace jx::test
