// MusicXML import of a generated piano part of 1200 measures, the music of
// the export benchmark (a grand staff, beamed eighths and a two-note half
// chord above, quarter chords below, a lyric line), which the imported
// score's spacing lays out on about 50 Letter pages: the whole import with
// its final spacing, as the loader runs it.
//
// How opening grows with the file: the same music at 1,000 to 8,000
// measures, doubling, its eighths beamed in fours, opened as the document opens it,
// the MusicXML import or the LNF read followed by the building of the MIDI
// rendition. Each time should grow no faster than the measures. (Beamed in
// pairs, 8,000 measures would hold more spans than a staff's record can
// list.)
#include "CMidi.h"
#include "CScorePageList.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "MusicXmlImporter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

namespace {

constexpr int kImportPianoMeasures = 1200;

// Steps climb from the staff's lowest note and turn back after two octaves.
std::string ImportBenchPitch(int index, int octave)
{
    static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
    const int step = index % 14;
    return std::string("<pitch><step>") + kSteps[step % 7] + "</step><octave>" + std::to_string(octave + step / 7) +
           "</octave></pitch>";
}

std::string ImportBenchNote(int index, int duration, const char* type, int staff, const std::string& extra,
                            bool chord = false)
{
    return std::string("<note>") + (chord ? "<chord/>" : "") + ImportBenchPitch(index, staff == 1 ? 4 : 2) +
           "<duration>" +
           std::to_string(duration) + "</duration><voice>" + std::to_string(staff == 1 ? 1 : 5) + "</voice><type>" +
           type + "</type><staff>" + std::to_string(staff) + "</staff>" + extra + "</note>";
}

// The piano part as a partwise file, divisions 2; the eighths beamed in
// pairs or in fours.
std::string ImportBenchPianoFile(int measures, bool beamsOfFour)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>"
                       "<score-part id=\"P1\"><part-name>Piano</part-name><score-instrument id=\"P1-I1\">"
                       "<instrument-name>Piano</instrument-name></score-instrument><midi-instrument id=\"P1-I1\">"
                       "<midi-channel>1</midi-channel><midi-program>1</midi-program></midi-instrument></score-part>"
                       "</part-list><part id=\"P1\">";
    for (int k = 0; k < measures; ++k) {
        text += "<measure number=\"" + std::to_string(k + 1) + "\">";
        if (k == 0)
            text += "<attributes><divisions>2</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
                    "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line>"
                    "</clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
        else if (k % 4 == 0)
            text += "<print new-system=\"yes\"/>";
        const char* pairs[] = {"begin", "end", "begin", "end"};
        const char* fours[] = {"begin", "continue", "continue", "end"};
        for (int i = 0; i < 4; ++i)
            text += ImportBenchNote(k + i, 1, "eighth", 1,
                                    std::string("<beam number=\"1\">") + (beamsOfFour ? fours : pairs)[i] +
                                        "</beam><lyric number=\"1\"><syllabic>single</syllabic><text>la</text></lyric>");
        text += ImportBenchNote(k, 4, "half", 1, "") + ImportBenchNote(k + 5, 4, "half", 1, "", true);
        text += "<backup><duration>8</duration></backup>";
        for (int beat = 0; beat < 4; ++beat)
            text += ImportBenchNote(k + beat, 2, "quarter", 2, "") +
                    ImportBenchNote(k + beat + 2, 2, "quarter", 2, "", true);
        text += "</measure>";
    }
    return text + "</part></score-partwise>\n";
}

// Writes the generated file into the folder; an empty path when it cannot.
QString ImportBenchWriteFile(const QTemporaryDir& folder, int measures, bool beamsOfFour)
{
    const QString path = QDir(folder.path()).filePath("piano.musicxml");
    QFile file(path);
    const std::string text = ImportBenchPianoFile(measures, beamsOfFour);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0)
        return QString();
    return path;
}

bool ImportBenchImport(jx::CScoreDocumentCore& document, jx::CScore& score, const jx::CString& file)
{
    score.SetDocument(&document);
    jx::CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    jx::CMusicXmlImporter importer(score, nullptr);
    return importer.Import(transaction, file);
}

// The rendition the document attaches to a score it opens.
std::unique_ptr<jx::CMidi> ImportBenchAttachMidi(jx::CScore& score)
{
    auto midi = std::make_unique<jx::CMidi>();
    midi->AttachScore(&score);
    midi->FlushAllParts(true);
    benchmark::DoNotOptimize(midi->GetPartCount());
    return midi;
}

// A document opened by a benchmark; freeing it is no part of opening it.
struct ImportBenchOpened {
    std::unique_ptr<jx::CScoreDocumentCore> document = std::make_unique<jx::CScoreDocumentCore>();
    std::unique_ptr<jx::CScore> score = std::make_unique<jx::CScore>();
    std::unique_ptr<jx::CMidi> midi;

    void Free(benchmark::State& state)
    {
        state.PauseTiming();
        midi.reset();
        score.reset();
        document.reset();
        state.ResumeTiming();
    }
};

void BM_ImportThePianoScoreFromMusicXml(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = ImportBenchWriteFile(folder, kImportPianoMeasures, false);
    if (path.isEmpty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    const jx::CString file(path.toUtf8().constData());
    std::size_t pages = 0;
    for (auto _ : state) {
        jx::CScoreDocumentCore document;
        jx::CScore score;
        if (!ImportBenchImport(document, score, file)) {
            state.SkipWithError("the file could not be imported");
            return;
        }
        if (pages == 0) {
            state.PauseTiming();
            jx::CScorePageList list;
            score.GetPart(0)->Paginate(list, false);
            pages = list.GetPageCount();
            state.ResumeTiming();
        }
    }
    state.counters["bytes"] = static_cast<double>(QFile(path).size());
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_ImportThePianoScoreFromMusicXml)->Unit(benchmark::kMillisecond);

// Opening the MusicXML file: the import and the MIDI rendition.
void BM_OpenPianoMusicXml(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = ImportBenchWriteFile(folder, static_cast<int>(state.range(0)), true);
    if (path.isEmpty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    const jx::CString file(path.toUtf8().constData());
    for (auto _ : state) {
        ImportBenchOpened opened;
        if (!ImportBenchImport(*opened.document, *opened.score, file)) {
            state.SkipWithError("the file could not be imported");
            return;
        }
        opened.midi = ImportBenchAttachMidi(*opened.score);
        opened.Free(state);
    }
}
BENCHMARK(BM_OpenPianoMusicXml)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Opening the same score saved as LNF: the read and the MIDI rendition.
void BM_OpenPianoLnf(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = ImportBenchWriteFile(folder, static_cast<int>(state.range(0)), true);
    jx::CLnfWriter writer;
    {
        jx::CScoreDocumentCore document;
        jx::CScore score;
        if (path.isEmpty() || !ImportBenchImport(document, score, jx::CString(path.toUtf8().constData()))) {
            state.SkipWithError("the score could not be made");
            return;
        }
        score.Write(writer, false);
    }
    for (auto _ : state) {
        ImportBenchOpened opened;
        {
            jx::CLnfReader reader(writer, opened.document.get());
            jx::CString message;
            if (!opened.score->LoadFile(*opened.document, reader, &message)) {
                state.SkipWithError("the score did not load");
                return;
            }
        }
        opened.midi = ImportBenchAttachMidi(*opened.score);
        opened.Free(state);
    }
}
BENCHMARK(BM_OpenPianoLnf)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
