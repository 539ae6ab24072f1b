// The pending-update queue of a part with three tracks across many columns:
// queueing every measure column by column (as a column's renewal does), and
// then dropping one track's measures (as a track that goes does).
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "CMidiUpdateQueue.h"

#include <benchmark/benchmark.h>

namespace {

using namespace jx;

struct QueuedPart {
    CMidi midi;
    CMidiPart* part = nullptr;

    explicit QueuedPart(int columns)
    {
        part = midi.InsertNewPart(0);
        for (int k = 0; k < columns; ++k)
            part->AppendSystem(true)->SetMeter(4, 4, 120, 8);
        // Two tracks beside the one a new part has.
        for (int t = 0; t < 2; ++t) {
            auto* track = new CMidiTrack(midi.NewObjectId(), false);
            for (int m = 0; m < columns; ++m)
                track->InsertMeasure(m, new CMidiMeasure(midi.NewObjectId()), nullptr);
            part->AppendTrack(track);
        }
    }
};

void BM_QueueEveryMeasureThenDropATrack(benchmark::State& state)
{
    const int columns = static_cast<int>(state.range(0));
    QueuedPart piece(columns);
    CMidiPart& part = *piece.part;
    CMidiUpdateQueue& queue = part.GetUpdateQueue();
    const int tracks = part.GetSystem(0)->GetTrackSlotCount();
    for (auto _ : state) {
        for (int column = 0; column < columns; ++column)
            for (int track = 0; track < tracks; ++track)
                queue.Add(part.GetSystem(column)->GetMeasure(track));
        for (CMidiMeasure* measure = part.GetTrack(tracks - 1)->GetFirstMeasure(); measure;
             measure = measure->GetNext())
            queue.Remove(measure);
        benchmark::DoNotOptimize(queue.GetQueue().size());
        queue.Clear();
    }
    state.SetItemsProcessed(state.iterations() * columns * tracks);
}
BENCHMARK(BM_QueueEveryMeasureThenDropATrack)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
