// Painting the score view: a 1600 x 1000 pane of a generated piano score of
// about 100 pages at 100 %, rulers included, as one paint event draws it.
#include "BenchmarkPianoScore.h"
#include "BenchmarkWidgets.h"
#include "CMelvane4Doc.h"
#include "CMelvane4View.h"
#include "CScoreLayout.h"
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

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

constexpr std::size_t kScoreViewColumns = 1800;
constexpr int kScoreViewWidth = 1600;
constexpr int kScoreViewHeight = 1000;

// Two staves, four quarter notes a measure, three measures a line.
void ScoreViewFillPiano(CMelvane4Doc& document)
{
    CScore& score = *document.GetScore();
    CEditTransaction& transaction = *document.GetTransaction();
    while (score.GetPartCount() > 0)
        score.RemovePartAt(0);
    bench::FillPianoScore(score, transaction, kScoreViewColumns);
}

void BM_PaintScoreView(benchmark::State& state)
{
    if (!bench::EnsureWidgetApplication()) {
        state.SkipWithError("another benchmark made a GUI application without widgets; run this one alone");
        return;
    }
    CMelvane4Doc document;
    // The document lives here, not until its last view goes.
    document.m_bAutoDelete = FALSE;
    document.OnNewDocument();
    ScoreViewFillPiano(document);
    document.GetLayout()->RelayoutAll();
    bench::BenchmarkViewHost host(kScoreViewWidth, kScoreViewHeight);
    auto* view = new CMelvane4View;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kScoreViewWidth, kScoreViewHeight), &host, 1);
    view->HandleWidget()->setGeometry(0, 0, kScoreViewWidth, kScoreViewHeight);
    document.AddView(view);
    view->OnInitialUpdate();
    // Scrolled into the score's middle, where every line is full.
    view->ScrollToPosition(CPoint(0, view->GetScrollLimit(SB_VERT) / 2));
    QImage image(kScoreViewWidth, kScoreViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        CDC dc;
        dc.Attach(&painter);
        view->OnDraw(&dc);
        dc.Detach();
    }
    state.counters["pages"] = static_cast<double>(document.GetLayout()->GetPageCount());
    state.counters["zoom%"] = view->GetZoomPercent();
    document.RemoveView(view);
    view->DestroyWindow();
}
BENCHMARK(BM_PaintScoreView)->Unit(benchmark::kMillisecond);

} // namespace
