// MusicXML import of a generated piano part of 1200 measures, the music of
// the export benchmark (a grand staff, beamed eighths and a two-note half
// chord above, quarter chords below, a lyric line), which the imported
// score's spacing lays out on about 50 Letter pages: the whole import with
// its final spacing, as the loader runs it.
#include "CScorePageList.h"
#include "Core/CScoreDocumentCore.h"
#include "MusicXmlImporter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

// The piano part as a partwise file, divisions 2.
std::string ImportBenchPianoFile()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>"
                       "<score-part id=\"P1\"><part-name>Piano</part-name><score-instrument id=\"P1-I1\">"
                       "<instrument-name>Piano</instrument-name></score-instrument><midi-instrument id=\"P1-I1\">"
                       "<midi-channel>1</midi-channel><midi-program>1</midi-program></midi-instrument></score-part>"
                       "</part-list><part id=\"P1\">";
    for (int k = 0; k < kImportPianoMeasures; ++k) {
        text += "<measure number=\"" + std::to_string(k + 1) + "\">";
        if (k == 0)
            text += "<attributes><divisions>2</divisions><key><fifths>0</fifths></key><time><beats>4</beats>"
                    "<beat-type>4</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line>"
                    "</clef><clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
        else if (k % 4 == 0)
            text += "<print new-system=\"yes\"/>";
        const char* beams[] = {"begin", "end", "begin", "end"};
        for (int i = 0; i < 4; ++i)
            text += ImportBenchNote(k + i, 1, "eighth", 1,
                                    std::string("<beam number=\"1\">") + beams[i] +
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

void BM_ImportThePianoScoreFromMusicXml(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("piano.musicxml");
    {
        QFile file(path);
        const std::string text = ImportBenchPianoFile();
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0) {
            state.SkipWithError("the file could not be written");
            return;
        }
    }
    const jx::CString file(path.toUtf8().constData());
    std::size_t pages = 0;
    for (auto _ : state) {
        jx::CScoreDocumentCore document;
        jx::CScore score;
        score.SetDocument(&document);
        jx::CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
        jx::CMusicXmlImporter importer(score, nullptr);
        if (!importer.Import(transaction, file)) {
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

} // namespace
