// Whole files: a hostile corpus made from a valid file fails cleanly and
// quickly, and what the writer writes an independent reader reads with the
// same notes as our reader, every track ending with its end of track.
#include "CMidiControlEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "File/CMidiFileWriter.h"
#include "File/MidiReadFixture.h"
#include "File/MidoTable.h"
#include "Tables/CMidiInstrumentList.h"

#include <chrono>

namespace jx::test {
namespace {

using MidiFileCorpus = MidiReadFixture;

// A valid file of two chunks with running status, every kind of event and
// a note held across measures.
SmfData ValidFile(std::size_t& firstChunkLength)
{
    const SmfData first = {0x00, 0xFF, 0x03, 0x04, 'T', 'e', 's', 't',     // track name
                           0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // tempo
                           0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, // 3/4
                           0x00, 0xFF, 0x59, 0x02, 0x01, 0x00,             // G major
                           0x83, 0x60, 0xFF, 0x2F, 0x00};
    const SmfData second = {0x00, 0xC0, 0x05,                   // program
                            0x00, 0xB0, 0x07, 0x64, 0x00, 0x27, 0x05, // volume, running status fine part
                            0x00, 0x90, 0x3C, 0x64,             // note on
                            0x3C, 0x3E, 0x50,                   // running status
                            0x3C, 0xE0, 0x00, 0x40,             // pitch bend
                            0x00, 0xD0, 0x30,                   // channel pressure
                            0x00, 0xA0, 0x3C, 0x20,             // key pressure
                            0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7, // system exclusive
                            0x82, 0x2C, 0x80, 0x3C, 0x40,       // note off after 300
                            0x00, 0x90, 0x3E, 0x00,             // note on of velocity 0
                            0x00, 0xFF, 0x2F, 0x00};
    firstChunkLength = first.size();
    return SmfFileBytes(1, 120, {TrackChunk(first), TrackChunk(second)});
}

TEST_F(MidiFileCorpus, TheValidFileReads)
{
    std::size_t length = 0;
    ASSERT_TRUE(Read(ValidFile(length)));
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(AllNotes(), " | 60@0+420 62@60+360");
}

// Every refusal of the corpus within a second and 100 MB (the sanitizers
// included).
void ExpectQuickRefusal(const SmfData& bytes, std::initializer_list<UINT> texts,
                        const std::string& name)
{
    SCOPED_TRACE(name);
    CScoreDocumentCore document;
    CMidi midi;
    midi.SetDocument(&document);
    CMidiFileReader reader(static_cast<int>(bytes.size()), bytes.data());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(MidiReadFixture::BoundedRead(reader, midi));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    bool expected = false;
    for (UINT text : texts)
        expected = expected || reader.GetError() == MidiReadFixture::Text(text);
    EXPECT_TRUE(expected) << static_cast<const char*>(reader.GetMessage());
    EXPECT_EQ(midi.GetPartCount(), 0);
}

TEST_F(MidiFileCorpus, EveryTruncationFailsWithTheTextOfWhereItStops)
{
    std::size_t firstLength = 0;
    const SmfData valid = ValidFile(firstLength);
    // The second chunk's events start after the header, the first chunk and
    // the second chunk's head. A chunk whose length runs past the cut is
    // refused as the file's unexpected end; a file too short for both chunk
    // heads, or one whose second head the cut leaves short, has a wrong
    // track header.
    const std::size_t firstData = 14 + 8;
    const std::size_t secondData = firstData + firstLength + 8;
    for (std::size_t n = 0; n < valid.size(); ++n) {
        const SmfData cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n));
        const UINT text = n == 0                        ? 319
                          : n < 8                       ? 24668
                          : n < 14                      ? 312
                          : n < firstData + 8           ? 310
                          : n < firstData + firstLength ? 312
                          : n < secondData              ? 310
                                                        : 312;
        ExpectQuickRefusal(cut, {text}, "cut at " + std::to_string(n));
    }
}

TEST_F(MidiFileCorpus, WrongChunkLengthsFailCleanly)
{
    std::size_t firstLength = 0;
    const SmfData valid = ValidFile(firstLength);
    for (std::size_t length = 0; length < firstLength + 24; ++length) {
        if (length == firstLength)
            continue;
        SmfData bytes = valid;
        bytes[21] = static_cast<std::uint8_t>(length);
        // Too long: the second chunk's head is missed; too short: the first
        // chunk ends inside an event or the second head is missed.
        ExpectQuickRefusal(bytes, {310, 312}, "first chunk length " + std::to_string(length));
    }
}

// A MIDI-only document of two tracks: notes of two channels (one held
// across columns), a controller, a program change and a tempo.
class MidiWrittenFiles : public MidiReadFixture {
protected:
    MidiWrittenFiles()
    {
        source.SetDocument(&sourceDocument);
        CMidiPart& part = *source.InsertNewPart(0);
        part.AppendTrack(new CMidiTrack(source.NewObjectId(), false));
        for (int c = 0; c < 4; ++c)
            part.AppendSystem(true);
        CMidiInstrumentList& list = sourceDocument.GetMidiInstruments();
        TListedInstrument& piano = *list.NewInstrument();
        piano.SetChannel(0);
        TListedInstrument& drums = *list.NewInstrument();
        drums.SetChannel(9);
        CMidiTrack& master = *part.GetTrack(0);
        CMidiTrack& notes = *part.GetTrack(1);
        master.GetMeasure(0)->AddEvent(new CMidiTempo(source.NewObjectId(), 600000));
        auto* change = new CMidiProgramChange(source.NewObjectId());
        change->SetProgram(19);
        change->SetInstrument(&piano);
        notes.GetMeasure(0)->AddEvent(change);
        auto* volume = new CMidiControlEvent(source.NewObjectId(), 7, 90 << 7);
        volume->SetInstrument(&piano);
        notes.GetMeasure(0)->AddEvent(volume);
        const int pitches[] = {60, 64, 67, 72};
        for (int k = 0; k < 12; ++k) {
            auto* note = new CMidiNote(source.NewObjectId(), pitches[k % 4], 80, k % 4 * 120, 100);
            note->SetInstrument(k % 3 == 2 ? &drums : &piano);
            notes.GetMeasure(k / 4)->AddEvent(note);
        }
        auto* held = new CMidiNote(source.NewObjectId(), 48, 70, 360, 0);
        held->SetInstrument(&piano);
        notes.GetMeasure(3)->AddEvent(held);
        notes.SetNoteLength(held, 600);
    }

    static SmfData Write(CMidi& midi, int format)
    {
        midi.SetFileFormat(format);
        CMidiFileWriter writer(&midi);
        EXPECT_TRUE(writer.Build(0));
        return {writer.GetData(), writer.GetData() + writer.GetLength()};
    }

    CScoreDocumentCore sourceDocument;
    CMidi source;
};

TEST_F(MidiWrittenFiles, AnIndependentReaderFindsTheSameNotesAndEveryTrackEnded)
{
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        const SmfData bytes = Write(source, format);
        ASSERT_TRUE(Read(bytes));
        const std::string own = OwnTable(bytes, midi);
        EXPECT_NE(own.find("0 60 0 100\n"), std::string::npos) << own;
        EXPECT_NE(own.find("1800 48 0 600\n"), std::string::npos) << "the held note is one note again\n" << own;
        EXPECT_EQ(own.find("ends no"), std::string::npos) << own;
        bool skipped = false;
        const std::string mido = MidoTable(WriteTemporary(bytes, "written.mid"), skipped);
        if (skipped)
            GTEST_SKIP() << "python3-mido is not installed (scripts/ensure-deps.sh installs it)";
        EXPECT_EQ(mido, own);
    }
}

TEST_F(MidiWrittenFiles, TheCommittedFileReadsBackAndWritesAgainByteForByte)
{
    const QString path = QString(MELVANE_SOURCE_DIR) + "/Tests/MIDI/File/fixtures/midi-only.mid";
    const SmfData written = Write(source, 1);
    if (const char* folder = std::getenv("MELVANE_WRITE_MIDI_FIXTURES"))
        WriteTemporary(written, QString(folder) + "/midi-only.mid");
    CMidiFileReader reader(CString(path.toUtf8().constData()));
    ASSERT_TRUE(reader.Read(&midi)) << static_cast<const char*>(reader.GetMessage());
    const SmfData committed(reader.GetData(), reader.GetData() + reader.GetLength());
    EXPECT_EQ(written, committed) << "the writer's output changed (MELVANE_WRITE_MIDI_FIXTURES=folder writes it)";
    EXPECT_EQ(Write(midi, midi.GetFileFormat()), committed) << "read back and written again";
    bool skipped = false;
    const std::string mido = MidoTable(path, skipped);
    if (skipped)
        GTEST_SKIP() << "python3-mido is not installed";
    EXPECT_EQ(mido, OwnTable(committed, midi));
}

} // namespace
} // namespace jx::test
