// The small MusicXML scores of melvane-export's checks, written as MIDI
// files, read back and turned into scores by the MIDI-to-score conversion:
// the new score plays the same notes, tempi, time signatures and
// instruments as the file.
#include "CMidiScoreConverter.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "File/CMidiFileWriter.h"
#include "File/MidiReadFixture.h"
#include "MusicXmlImporter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CScore.h"
#include "Threads/CMacProgressThread.h"

#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace jx::test {
namespace {

// The bytes are copied out, as the writer and its buffer end with this function. All the files
// that get compared are written here, so they differ only by what their scores hold.
SmfData WriteFile(CMidi& midi)
{
    CMidiFileWriter writer(&midi);
    EXPECT_TRUE(writer.Build(0));
    return {writer.GetData(), writer.GetData() + writer.GetLength()};
}

// What a listener hears of a file: the notes (onset, key, channel, length),
// the tempo at each change, the time signatures, where it ends, each
// channel's program.
std::string Hearing(const SmfData& bytes)
{
    const SmfFile file = ParseSmf(bytes);
    EXPECT_TRUE(file.valid);
    // A multiset keeps two identical notes as two, and its sorting makes the order of tracks and
    // events irrelevant to the comparison.
    std::multiset<std::tuple<std::int64_t, int, int, std::int64_t>> notes;
    std::map<std::int64_t, std::uint32_t> tempi;
    std::set<std::tuple<std::int64_t, int, int>> meters;
    std::map<int, int> programs;
    std::int64_t end = 0;
    for (const auto& chunk : file.chunks) {
        if (!chunk.empty())
            end = std::max(end, chunk.back().tick);
        // Kept for one track at a time, so a note-off cannot end a note of the same key and
        // channel in another track.
        std::map<std::pair<int, int>, std::int64_t> sounding;
        for (const SmfEvent& event : chunk) {
            const SmfData& b = event.bytes;
            // Meta events begin with 0xFF and give 0xF0 here, so they pass by the channel branches
            // and are matched on their full bytes.
            const int status = b.empty() ? 0 : b[0] & 0xF0;
            const int channel = b.empty() ? 0 : b[0] & 0x0F;
            if (status == 0x90 && b.size() > 2 && b[2] > 0) {
                sounding[{channel, b[1]}] = event.tick;
            } else if ((status == 0x80 || status == 0x90) && b.size() > 2) {
                // A note-on with velocity 0 also lands here, since MIDI treats it as a note-off.
                // One that finds no sounding note is ignored.
                const auto found = sounding.find({channel, b[1]});
                if (found != sounding.end()) {
                    notes.emplace(found->second, b[1], channel, event.tick - found->second);
                    sounding.erase(found);
                }
            } else if (status == 0xC0 && b.size() > 1) {
                programs[channel] = b[1];
            } else if (b.size() >= 5 && b[0] == 0xFF && b[1] == 0x51) {
                // Meta bodies follow their type.
                tempi[event.tick] = std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 8 | b[4];
            } else if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0x58) {
                // The file stores the denominator as a power of two: 3 gives 8. The cap of 7 keeps
                // the shift bounded, at 128.
                meters.emplace(event.tick, b[2], 1 << std::min<int>(b[3], 7));
            }
        }
    }
    std::ostringstream out;
    out << "notes";
    for (const auto& [onset, key, channel, length] : notes)
        out << " " << key << "@" << onset << "+" << length << "/" << channel;
    out << "\ntempi";
    std::uint32_t last = 0;
    // A tempo that repeats the one before it is not heard, so it is left out: 500000 at ticks 0
    // and 480 prints once.
    for (const auto& [tick, tempo] : tempi)
        if (tempo != last) {
            out << " " << tempo << "@" << tick;
            last = tempo;
        }
    out << "\nmeters";
    for (const auto& [tick, numerator, denominator] : meters)
        out << " " << numerator << "/" << denominator << "@" << tick;
    out << "\nend " << end << "\nprograms";
    for (const auto& [channel, program] : programs)
        out << " " << channel << ":" << program;
    return out.str();
}

// The conversion runs on the progress runner, here in this thread.
class InlineScope {
public:
    // Copying is ruled out below because each copy would restore the flag on its own.
    InlineScope() : m_bWas(g_bProgressInline) { g_bProgressInline = true; }
    ~InlineScope() { g_bProgressInline = m_bWas; }
    InlineScope(const InlineScope&) = delete;
    InlineScope& operator=(const InlineScope&) = delete;

private:
    bool m_bWas;
};

// One fixture's way through: imported, written, read back, converted and
// written again.
class RoundTrip {
public:
    // Each stage has a document of its own, so ids and instruments of one cannot leak into the
    // next. The reopened MIDI gets its document in ThroughLnf().
    RoundTrip()
    {
        source.SetDocument(&sourceDocument);
        sourceMidi.SetDocument(&sourceDocument);
        readMidi.SetDocument(&readDocument);
        converted.SetDocument(&convertedDocument);
        convertedMidi.SetDocument(&convertedDocument);
    }
    // Lets each MIDI go of its score while all the members still exist. The read MIDI never has a
    // score attached, and the others are detached whether or not their stage ran.
    ~RoundTrip()
    {
        reopenedMidi.AttachScore(nullptr);
        convertedMidi.AttachScore(nullptr);
        sourceMidi.AttachScore(nullptr);
    }
    RoundTrip(const RoundTrip&) = delete;
    RoundTrip& operator=(const RoundTrip&) = delete;

    // The fixture's MIDI file as melvane-export writes it.
    SmfData Export(const char* name)
    {
        CEditTransaction transaction(&sourceDocument, nullptr, sourceDocument.GetIdCounter());
        CMusicXmlImporter importer(source, nullptr);
        const std::string path = std::string(MELVANE_SOURCE_DIR) + "/tools/export/fixtures/" + name + ".musicxml";
        EXPECT_TRUE(importer.Import(transaction, CString(path.c_str()))) << static_cast<const char*>(importer.GetError());
        // Attach, flush, then write: the same order is used for all three scores.
        sourceMidi.AttachScore(&source);
        sourceMidi.FlushAllParts(true);
        return WriteFile(sourceMidi);
    }

    // The imported score saved as LNF, opened again and written as MIDI.
    SmfData ThroughLnf(const std::string& folder)
    {
        const CString path((folder + "/score.lnf").c_str());
        CLnfWriter writer(path);
        source.Write(writer, false);
        EXPECT_TRUE(writer.SaveToFile());
        CLnfReader reader(path, &reopenedDocument);
        CString message;
        // The score is loaded only if the reader got the file in.
        EXPECT_TRUE(reader.LoadFile() && reopened.LoadFile(reopenedDocument, reader, &message))
            << static_cast<const char*>(message);
        reopenedMidi.SetDocument(&reopenedDocument);
        reopenedMidi.AttachScore(&reopened);
        reopenedMidi.FlushAllParts(true);
        return WriteFile(reopenedMidi);
    }

    // The file read back and converted; the new score's own file.
    SmfData Convert(const SmfData& file)
    {
        CMidiFileReader reader(static_cast<int>(file.size()), file.data());
        EXPECT_TRUE(MidiReadFixture::BoundedRead(reader, readMidi)) << static_cast<const char*>(reader.GetMessage());
        {
            // The inner block ends the converter and restores the flag before the new score is
            // attached to its MIDI.
            const InlineScope inline_;
            CMidiScoreConverter converter(readMidi);
            EXPECT_TRUE(converter.Run(converted));
        }
        convertedMidi.AttachScore(&converted);
        convertedMidi.FlushAllParts(true);
        return WriteFile(convertedMidi);
    }

private:
    // In each group the document comes before the score and the score before its MIDI, so
    // destruction runs from the MIDI back to the document.
    CScoreDocumentCore sourceDocument;
    CScore source;
    CMidi sourceMidi;
    CScoreDocumentCore reopenedDocument;
    CScore reopened;
    CMidi reopenedMidi;
    CScoreDocumentCore readDocument;
    CMidi readMidi;
    CScoreDocumentCore convertedDocument;
    CScore converted;
    CMidi convertedMidi;
};

TEST(MidiScoreRoundTrip, ConvertedFilesPlayAsTheScoresTheyCameFrom)
{
    for (const char* name : {"tempo-start", "tempo-equation", "tempo-words", "drums-melody", "repeat-from-start",
                             "repeat-sections", "repeat-endings", "pickup", "meters", "cross-staff"}) {
        SCOPED_TRACE(name);
        // A new object for each fixture, as its scores are filled once; the trace names the
        // fixture in a failure.
        RoundTrip trip;
        const SmfData exported = trip.Export(name);
        // The files are compared as heard, so their bytes and the layout of their tracks may
        // differ.
        EXPECT_EQ(Hearing(trip.Convert(exported)), Hearing(exported));
    }
}

TEST(MidiScoreRoundTrip, ChordsOverTwoStavesKeepTheirKeysThroughLnf)
{
    // Declared before the round trip, so the folder is removed only after the objects that used
    // its file are gone.
    const QTemporaryDir folder;
    RoundTrip trip;
    const SmfData exported = trip.Export("cross-staff");
    // Checks saving and loading alone, without the MIDI-to-score conversion, so a wrong key here
    // comes from the LNF path.
    EXPECT_EQ(Hearing(trip.ThroughLnf(folder.path().toStdString())), Hearing(exported));
}

} // namespace
} // namespace jx::test
