// MusicXML export of a generated piano score of about 50 Letter pages (a
// grand staff, beamed eighths and a two-note half chord above, quarter
// chords below, a lyric line): the preparation on the user-interface thread
// (divisions, part groups and the page layout) and the export itself (the
// whole document written and saved).
#include "CScorePageList.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBeamChunkData.h"
#include "Items/CLyricLine.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "MusicXmlExporter.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// Builds one synthetic two-staff score and times two stages of exporting it separately. Prepare
// runs on a fresh exporter in each pass, while ExportPart runs over and over on a single exporter
// that was prepared before the clock started. Both benchmarks take the score from one
// function-local static, so whichever runs first builds it, outside its timed loop. Each gives its
// exporter a path inside a temporary folder of its own.
constexpr std::size_t kExportPianoColumns = 900;

// Members are destroyed in reverse order, so the transaction goes first, while the document whose
// address it was given still exists, and the score goes before the document too.
struct MusicXmlPianoScore {
    CScoreDocumentCore document;
    CScore score;
    std::unique_ptr<CEditTransaction> transaction;

    MusicXmlPianoScore()
    {
        score.SetDocument(&document);
        transaction = std::make_unique<CEditTransaction>(&document, nullptr, document.GetIdCounter());
        CSystemManager& manager = *score.InsertPart(*transaction, 0)->GetSystemManager();
        // Counting from what the manager already holds means that columns the new part came with
        // are included in the 900.
        while (manager.GetSystemCount() < kExportPianoColumns)
            manager.CreateSystem(*transaction, manager.GetSystemCount(), true);
        // The second staff has to exist before the columns are filled, because the loop below
        // dereferences measure 1 of each system.
        manager.InsertStaff(kNoScoreId, ossiaNone, 1);
        manager.GetStaff(0)->SetBracketingDirect(0x300);
        manager.GetStaff(1)->SetBracketingDirect(0x100);
        for (std::size_t k = 0; k < kExportPianoColumns; ++k) {
            CSystem& system = *manager.GetSystem(k);
            // Must come before GetMeasure, whose results are dereferenced unchecked.
            system.CreateMissingMeasures();
            system.SetWidth(20000);
            CMeasure& upper = *system.GetMeasure(0);
            CMeasure& lower = *system.GetMeasure(1);
            upper.SetShown(true);
            lower.SetShown(true);
            // Gives a note offset from 0 to 8 that shifts with the column: in column 7 the beats 0
            // to 3 yield 7, 8, 0 and 1.
            const auto step = [k](int beat) { return static_cast<std::int32_t>((k + beat) % 9); };
            // Above: four eighths beamed in pairs, then a half chord.
            std::vector<CStemChunk*> eighths;
            for (int i = 0; i < 4; ++i) {
                // The eighths fall at 1000, 4750, 8500 and 12250. Two of these steps make the 7500
                // between quarters below, so the third eighth lines up with the second quarter.
                CVerticalEventChunk* event = CVerticalEventChunk::Insert(*transaction, upper, 1000 + i * 3750);
                auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(*transaction, *event, 0, 5));
                CNoteChunk::Insert(*transaction, *chord, 0x88000 + step(i));
                // Even eighths leave the word open and odd ones close it, so each measure sings
                // two words of two syllables, matching the beamed pairs.
                event->SetLyric(CLyricLine("la", i % 2 == 0 ? kLyricWordGoesOn : kLyricWordEnds, 0), 0);
                eighths.push_back(chord);
            }
            for (int pair = 0; pair < 2; ++pair) {
                CBeamChunkData* beam = CBeamChunkData::Create(nullptr, *manager.GetStaff(0));
                // Pair 0 joins eighths 0 and 1, pair 1 joins 2 and 3.
                beam->AddStem(*eighths[static_cast<std::size_t>(2 * pair)]);
                beam->AddStem(*eighths[static_cast<std::size_t>(2 * pair + 1)]);
            }
            // 16000 is 1000 + 4 * 3750, right after the last eighth and level with the third
            // quarter below.
            CVerticalEventChunk* half = CVerticalEventChunk::Insert(*transaction, upper, 16000);
            auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(*transaction, *half, 0, 3));
            CNoteChunk::Insert(*transaction, *chord, 0x88000 + step(0));
            // The distance between the two notes varies: column 0 gives 0x88000 and 0x88005, but
            // in column 8 the offset wraps and gives 0x88008 and 0x88004.
            CNoteChunk::Insert(*transaction, *chord, 0x88004 + step(1));
            // Below: four quarter chords.
            for (int beat = 0; beat < 4; ++beat) {
                CVerticalEventChunk* event = CVerticalEventChunk::Insert(*transaction, lower, 1000 + beat * 7500);
                auto* quarter = dynamic_cast<CStemChunk*>(CStemChunk::Insert(*transaction, *event, 0, 4));
                CNoteChunk::Insert(*transaction, *quarter, 0x88000 + step(beat));
                CNoteChunk::Insert(*transaction, *quarter, 0x88002 + step(beat));
            }
        }
    }
};

MusicXmlPianoScore& SharedMusicXmlPianoScore()
{
    static MusicXmlPianoScore piano;
    return piano;
}

void BM_PrepareTheMusicXmlExport(benchmark::State& state)
{
    MusicXmlPianoScore& piano = SharedMusicXmlPianoScore();
    QTemporaryDir folder;
    const CString path(QDir(folder.path()).filePath("piano.musicxml").toUtf8().constData());
    for (auto _ : state) {
        // Constructed inside the loop, so each pass prepares from scratch and the exporter's
        // construction and destruction count in the time.
        CMusicXmlExporter exporter(piano.score, path);
        benchmark::DoNotOptimize(exporter.Prepare(0));
    }
    // Paginated after the loop so that the page count, which only reports the size of the score,
    // costs no measured time.
    CScorePageList pages;
    piano.score.GetPart(0)->Paginate(pages, false);
    state.counters["pages"] = static_cast<double>(pages.GetPageCount());
}
BENCHMARK(BM_PrepareTheMusicXmlExport)->Unit(benchmark::kMillisecond);

void BM_ExportThePianoScoreAsMusicXml(benchmark::State& state)
{
    MusicXmlPianoScore& piano = SharedMusicXmlPianoScore();
    QTemporaryDir folder;
    const CString path(QDir(folder.path()).filePath("piano.musicxml").toUtf8().constData());
    CMusicXmlExporter exporter(piano.score, path);
    // Preparation is done once, untimed; without it the loop would have nothing ready to export.
    if (!exporter.Prepare(0)) {
        state.SkipWithError("the part could not be prepared");
        return;
    }
    for (auto _ : state)
        if (!exporter.ExportPart(nullptr, 0)) {
            state.SkipWithError("the file could not be written");
            return;
        }
    // Reads the file left by the last pass, which must happen before the temporary folder is
    // destroyed and deletes its contents.
    state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromUtf8(static_cast<const char*>(path))).size());
}
BENCHMARK(BM_ExportThePianoScoreAsMusicXml)->Unit(benchmark::kMillisecond);

} // namespace
