// The symbol nets: what the first page of a process pays for its nets, one
// forward pass, one classification of a page rectangle, checking all 21
// weight tables, and what every further page pays to load its nets.
#include "vantor/BuiltInNetTables.h"
#include "vantor/Vantor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace vantor {
namespace {

Image NetBenchmarkPicture(int width, int height)
{
    std::mt19937 random(44);
    Image picture(width, height, 1, 1, 255);
    for (std::size_t i = 0; i < picture.SampleCount(); ++i)
        picture.Data()[i] = random() % 3 == 0 ? 0 : 255;
    return picture;
}

// Runs once and first, while the tables have not been read yet: the front
// of the first page loads its nets and each net classifies once, which reads
// every page of its table.
void BM_FirstPageNets(benchmark::State& state)
{
    const auto page = std::make_shared<Image>(NetBenchmarkPicture(400, 300));
    for (auto _ : state) {
        Vantor front;
        front.SetImage(page);
        front.LoadAll();
        for (int i = 0; i < kNetKindCount; ++i) {
            SymbolData symbol;
            front.Net(static_cast<NetKind>(i)).ClassifyBest(*page, {100, 100, 29, 29}, symbol);
            benchmark::DoNotOptimize(symbol.code);
        }
    }
}
BENCHMARK(BM_FirstPageNets)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_NetForwardPass(benchmark::State& state)
{
    MusicalSymbolsNet net(true);
    const Image picture = NetBenchmarkPicture(29, 29);
    for (auto _ : state) {
        net.Compute(picture);
        benchmark::DoNotOptimize(net.Output(0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetForwardPass);

// One forward pass of every net in turn, as a page meets them: the weights
// of 21 nets do not stay in the nearer caches between one net's passes.
void BM_NetForwardPassEveryNet(benchmark::State& state)
{
    Vantor front;
    front.LoadAll();
    const Image picture = NetBenchmarkPicture(29, 29);
    for (auto _ : state) {
        for (int i = 0; i < kNetKindCount; ++i) {
            CatalogueNet& net = front.Net(static_cast<NetKind>(i));
            net.Compute(picture);
            benchmark::DoNotOptimize(net.Output(0));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNetKindCount);
}
BENCHMARK(BM_NetForwardPassEveryNet);

// Cut, stretched from 40 x 36 to 29 x 29, computed and ranked.
void BM_NetClassifyBest(benchmark::State& state)
{
    MusicalSymbolsNet net(true);
    const Image page = NetBenchmarkPicture(400, 300);
    for (auto _ : state) {
        SymbolData symbol;
        net.ClassifyBest(page, {100, 100, 40, 36}, symbol);
        benchmark::DoNotOptimize(symbol.code);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetClassifyBest);

// All tables found in the resources and checked (their pages are read on
// first use, above).
void BM_ReadAllNetTables(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kNetKindCount; ++i)
            benchmark::DoNotOptimize(ReadBuiltInNetTable(static_cast<NetKind>(i)).model.get());
    }
}
BENCHMARK(BM_ReadAllNetTables)->Unit(benchmark::kMillisecond);

// What every further page pays.
void BM_FrontLoadAll(benchmark::State& state)
{
    Vantor warm;
    warm.LoadAll();
    for (auto _ : state) {
        Vantor front;
        front.LoadAll();
        benchmark::DoNotOptimize(front.Net(NetKind::All).IsLoaded());
    }
}
BENCHMARK(BM_FrontLoadAll)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vantor
