// Page layout of a generated piano score of about 100 Letter pages (two
// staves, three measure columns to a line, four quarter notes a measure):
// the full layout of the part, a relayout after one inserted note, laying
// out and drawing one page at 100 %, and opening the file, laying it out
// and drawing its first page.
#include "BenchmarkPianoScore.h"
#include "CScoreDrawContext.h"
#include "CScorePage.h"
#include "CScorePageList.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "GDI/CDC.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// Times laying out, drawing and loading one generated score, which is built on first use and then
// shared. The layout benchmarks work on that shared score directly, so the one that inserts a note
// takes its event out again in each pass. The loading benchmarks write the score once into a
// memory writer, untimed, and read a new document from it in each pass. Both drawing benchmarks go
// through the same helper, which places a page in the draw context and paints it on an image.
constexpr std::size_t kPianoColumns = 1800;

struct PianoScore {
    CScoreDocumentCore document;
    CScore score;
    // Declared last so that it is destroyed first, before the score and the document it points to.
    std::unique_ptr<CEditTransaction> transaction;

    PianoScore()
    {
        score.SetDocument(&document);
        transaction = std::make_unique<CEditTransaction>(&document, nullptr, document.GetIdCounter());
        bench::FillPianoScore(score, *transaction, kPianoColumns);
    }
    CPart& Part() { return *score.GetPart(0); }
};

// Callers fetch the score before their timed loops, so the cost of building it stays out of the
// figures.
PianoScore& SharedPianoScore()
{
    static PianoScore piano;
    return piano;
}

// The page and its strips are placed in the context before BeginDraw, and drawing ends before the
// painter is detached.
void PageLayoutDraw(CScoreDrawContext& dc, CScorePage& page, QImage& image)
{
    dc.Reset(4);
    page.PlaceInContext(dc);
    page.PlaceStripsInContext(dc);
    // A new QImage has uninitialised pixels, and a reused one still shows the previous pass.
    image.fill(Qt::white);
    QPainter painter(&image);
    CDC cdc;
    cdc.Attach(&painter);
    dc.BeginDraw(&cdc, true, true);
    page.Draw(dc, nullptr);
    dc.EndDraw();
    // Detached while the painter is still alive; the painter itself ends on return, before the
    // caller touches the image again.
    cdc.Detach();
}

void BM_FullLayoutOfThePart(benchmark::State& state)
{
    PianoScore& piano = SharedPianoScore();
    // Kept across passes, so from the second pass on Paginate receives a list that is already
    // filled.
    CScorePageList pages;
    for (auto _ : state) {
        piano.Part().Paginate(pages, false);
        benchmark::DoNotOptimize(pages.GetPageCount());
    }
    state.counters["pages"] = static_cast<double>(pages.GetPageCount());
}
BENCHMARK(BM_FullLayoutOfThePart)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterOneInsertedNote(benchmark::State& state)
{
    PianoScore& piano = SharedPianoScore();
    CScorePageList pages;
    // An untimed first layout, so that the first pass is a relayout as well.
    piano.Part().Paginate(pages, false);
    // Column 900 of 1800, halfway through the part.
    CMeasure& measure = *piano.Part().GetSystemManager()->GetSystem(900)->GetMeasure(0);
    int step = 0;
    for (auto _ : state) {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(*piano.transaction, measure, 30000);
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(*piano.transaction, *event, 0, 4));
        CNoteChunk::Insert(*piano.transaction, *chord, 0x88000 + (step++ % 9));
        piano.Part().Paginate(pages, false);
        state.PauseTiming();
        // Keeps the measure from gathering one more event per pass. No layout follows here, so the
        // next timed Paginate meets this removal together with the new note.
        measure.RemoveChunk(*event, true, nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RelayoutAfterOneInsertedNote)->Unit(benchmark::kMillisecond);

void BM_LayOutAndDrawOnePage(benchmark::State& state)
{
    // Qt needs a QGuiApplication before text can be painted.
    bench::EnsureGuiApplication();
    PianoScore& piano = SharedPianoScore();
    CScorePageList pages;
    piano.Part().Paginate(pages, false);
    CScoreDrawContext dc(&piano.score.GetTextStyles());
    // The .0 keeps the fraction: 10000 / 9144.0 is about 1.094, where whole-number division would
    // give 1.
    dc.zoom = 100 * 100 / 9144.0;
    CScorePage& page = *pages.GetPage(pages.GetPageCount() / 2);
    // The extra pixel covers the fraction lost in scaling: a width of 10000 gives 109 and a
    // remainder, so 110 pixels.
    QImage image(page.m_nWidth * 100 / 9144 + 1, page.m_nHeight * 100 / 9144 + 1, QImage::Format_RGB32);
    for (auto _ : state) {
        // Lays out this page alone; the page list is not paginated again.
        page.Relayout();
        PageLayoutDraw(dc, page, image);
    }
}
BENCHMARK(BM_LayOutAndDrawOnePage)->Unit(benchmark::kMillisecond);

void BM_OpenLayOutAndDrawPageOne(benchmark::State& state)
{
    bench::EnsureGuiApplication();
    CLnfWriter writer;
    SharedPianoScore().score.Write(writer, false);
    for (auto _ : state) {
        // Document and score are locals of the loop, so creating and freeing them is part of the
        // measured time.
        CScoreDocumentCore document;
        CScore score;
        CLnfReader reader(writer, &document);
        CString message;
        if (!score.LoadFile(document, reader, &message)) {
            state.SkipWithError("the generated score did not load");
            return;
        }
        CScorePageList pages;
        score.GetPart(0)->Paginate(pages, false);
        // Holds a pointer to the score's text styles, so the score must outlive it.
        CScoreDrawContext dc(&score.GetTextStyles());
        dc.zoom = 100 * 100 / 9144.0;
        CScorePage& page = *pages.GetPage(0);
        QImage image(page.m_nWidth * 100 / 9144 + 1, page.m_nHeight * 100 / 9144 + 1, QImage::Format_RGB32);
        PageLayoutDraw(dc, page, image);
    }
}
BENCHMARK(BM_OpenLayOutAndDrawPageOne)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The loading alone, to tell it from the layout in the figure above.
void BM_OpenThePianoScore(benchmark::State& state)
{
    CLnfWriter writer;
    SharedPianoScore().score.Write(writer, false);
    for (auto _ : state) {
        CScoreDocumentCore document;
        CScore score;
        CLnfReader reader(writer, &document);
        CString message;
        // The same load as above without pagination or drawing; subtracting this figure leaves
        // roughly the cost of those two.
        benchmark::DoNotOptimize(score.LoadFile(document, reader, &message));
    }
}
BENCHMARK(BM_OpenThePianoScore)->Unit(benchmark::kMillisecond);

} // namespace
