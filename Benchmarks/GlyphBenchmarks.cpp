// The character recognizer of the in-house text engine: glyphs per second on
// one core, through the built-in tables and through tables of the trained
// size (8,109 support vectors over 133 nodes, about 61 per node).
#include "GDI/CImage.h"
#include "Glyphs/FeatureExtractor.h"
#include "Glyphs/GlyphRecognizer.h"
#include "Glyphs/SvmCatalogue.h"
#include "Glyphs/SvmTables.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>

namespace jx {
namespace {

// Times the recognition of one glyph under two sets of model tables, with all else held equal.
// Both benchmarks build a recognizer and hand it to the same loop, which reads one synthetic 18 x
// 24 picture, a ring three pixels thick with a bar across it, again and again. The larger tables
// are random numbers written in the serialized layout and parsed by CSvmTables::Read, so they
// stand for the amount of work and not for right answers.
CImage BenchmarkGlyph()
{
    CImage image(18, 24);
    image.Fill(false);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 18; ++x) {
            const bool ring = x < 3 || x >= 15 || y < 3 || y >= 21;
            const bool bar = y >= 11 && y < 13;
            image.SetPixel(x, y, ring || bar);
        }
    }
    return image;
}

// Random models of the trained size; the walks reach leaves all over the
// tree.
const CSvmTables& TrainedSizeTables()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for any recognizer. The fixed seed repeats the same numbers from run to run.
    static const CSvmTables tables = [] {
        std::mt19937 random(83);
        std::uniform_real_distribution<double> value(-1, 1);
        std::string models;
        const auto put = [&models](const void* data, std::size_t size) {
            models.append(static_cast<const char*>(data), size);
        };
        constexpr int l = 61;
        for (int node = 0; node < kSvmNodeCount; ++node) {
            // A node's record is five 32-bit integers, the rho double and then the vector values,
            // appended without padding. The last two integers, 30 and 31, add up to the 61
            // vectors.
            const std::int32_t header[5] = {l, SvmCatalogue()[node].label[0], SvmCatalogue()[node].label[1], 30, 31};
            put(header, sizeof header);
            const double rho = 0;
            put(&rho, sizeof rho);
            for (int i = 0; i < l * (kGlyphFeatureCount + 1); ++i) {
                const double v = value(random);
                put(&v, sizeof v);
            }
        }
        std::string ranges;
        for (int row = 0; row < kSvmRangeRows; ++row) {
            for (int j = 0; j < kGlyphFeatureCount; ++j) {
                // Even rows are zero and odd rows hold the feature maxima; the last row holds the
                // maxima whatever its parity.
                const std::int32_t v = row % 2 == 0 && row != kSvmRangeRows - 1 ? 0 : kGlyphFeatureMaxima[j];
                ranges.append(reinterpret_cast<const char*>(&v), sizeof v);
            }
        }
        return CSvmTables::Read(models.data(), models.size(), ranges.data(), ranges.size());
    }();
    return tables;
}

void RecognizeGlyphs(benchmark::State& state, CGlyphRecognizer& recognizer)
{
    const CImage glyph = BenchmarkGlyph();
    int left = 0;
    for (auto _ : state) {
        TOcrChar c;
        benchmark::DoNotOptimize(recognizer.RecognizeGlyph(&glyph, CRect(left, 0, left + 18, 24), c, false));
        // The boxes step along like letters on a line: 0 to 18, 20 to 38, 40 to 58.
        left += 20;
        // Results pile up in the recognizer, so they are dropped past 1,000 to keep memory from
        // growing with the iteration count.
        if (recognizer.GetResults().chars.size() > 1000)
            recognizer.GetResults().chars.clear();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GlyphBuiltInTables(benchmark::State& state)
{
    CGlyphRecognizer recognizer;
    RecognizeGlyphs(state, recognizer);
}
BENCHMARK(BM_GlyphBuiltInTables)->Unit(benchmark::kMicrosecond);

void BM_GlyphTrainedSizeTables(benchmark::State& state)
{
    CGlyphRecognizer recognizer(TrainedSizeTables());
    RecognizeGlyphs(state, recognizer);
}
BENCHMARK(BM_GlyphTrainedSizeTables)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace jx
