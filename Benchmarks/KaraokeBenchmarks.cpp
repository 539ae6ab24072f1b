// The karaoke view over a MIDI-only document of one singing track with
// 10,000 syllables (ten a 4/4 column, 1,000 columns): building the lines,
// and one paint of an 800 x 300 view in the middle of the song in either
// scrolling mode.
#include "BenchmarkWidgets.h"
#include "CMidi.h"
#include "CMidiKaraokeView.h"
#include "CMidiLyricText.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Core/CScoreDocumentCore.h"
#include "GDI/CDC.h"

#include <QImage>
#include <QPainter>


#include <benchmark/benchmark.h>

namespace {

using namespace jx;

// Measures a karaoke view that stands in a real widget window over a generated song. KaraokeSong
// fills the document first and only then creates the view and updates it, so both benchmarks start
// from a loaded view. One then rebuilds all the lines in a loop, the other draws into an
// off-screen image at an advancing tick. The sizes hang together: ten syllables of 48 ticks fill a
// 480-tick column, and 1,000 columns hold all 10,000.
constexpr int kKaraokeColumns = 1000;
constexpr int kKaraokeSyllables = 10000;
constexpr int kKaraokeStep = 48;
constexpr int kKaraokeWidth = 800;
constexpr int kKaraokeHeight = 300;

// Answers GetMidi with a pointer given at construction, which it does not own; the CMidi must
// outlive the view.
class KaraokeBenchView : public CMidiKaraokeView {
public:
    explicit KaraokeBenchView(CMidi* midi) : m_midi(midi) {}
    CMidi* GetMidi() const override { return m_midi; }
    CMidi* m_midi;
};

// The song, and the view over it in its window.
struct KaraokeSong {
    CScoreDocumentCore document;
    CMidi midi;
    bench::BenchmarkViewHost host{kKaraokeWidth, kKaraokeHeight};
    KaraokeBenchView* view = nullptr;

    KaraokeSong()
    {
        midi.SetDocument(&document);
        CMidiPart* part = midi.InsertNewPart(0);
        // The new track is reached below as index 1, not 0.
        part->AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
        for (int c = 0; c < kKaraokeColumns; ++c)
            part->AppendSystem(true)->SetMeter(4, 4, 24, 8);
        for (int k = 0; k < kKaraokeSyllables; ++k) {
            auto* lyric = new CMidiLyricText(midi.NewObjectId());
            lyric->SetText(k % 2 == 0 ? "sing-" : "ing ");
            part->GetTrack(1)->PlaceEvent(lyric, static_cast<std::int64_t>(k) * kKaraokeStep, false);
        }
        view = new KaraokeBenchView(&midi);
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, kKaraokeWidth, kKaraokeHeight), &host, 1);
        view->HandleWidget()->setGeometry(0, 0, kKaraokeWidth, kKaraokeHeight);
        view->OnUpdate(nullptr, 0, nullptr);
    }
    ~KaraokeSong()
    {
        // The body of the destructor runs before the members go, so the window is taken down while
        // its host, the MIDI data and the document still exist.
        view->DestroyWindow();
        delete view;
    }
};

void BM_BuildKaraokeLines(benchmark::State& state)
{
    if (!bench::EnsureWidgetApplication()) {
        state.SkipWithError("another benchmark made a GUI application without widgets; run this one alone");
        return;
    }
    KaraokeSong song;
    for (auto _ : state)
        song.view->BuildAllLines();
    state.counters["syllables"] = kKaraokeSyllables;
}
BENCHMARK(BM_BuildKaraokeLines)->Unit(benchmark::kMillisecond);

void BM_PaintKaraokeView(benchmark::State& state)
{
    // Checked before the song is built, because its view and host are widgets and Qt needs the
    // application object first.
    if (!bench::EnsureWidgetApplication()) {
        state.SkipWithError("another benchmark made a GUI application without widgets; run this one alone");
        return;
    }
    KaraokeSong song;
    // The argument picks the scrolling mode: 0 leaves the view as created, 1 sends the scroll-ball
    // command once, outside the timing.
    if (state.range(0) != 0)
        song.view->OnScrolling(CMidiKaraokeView::kCmdScrollBall);
    QImage image(kKaraokeWidth, kKaraokeHeight, QImage::Format_RGB32);
    // Syllable 5,000 at 48 ticks each gives tick 240,000, half of the song's 480,000. At 10 ticks
    // a paint, the end is 24,000 paints away.
    int tick = kKaraokeSyllables / 2 * kKaraokeStep;
    for (auto _ : state) {
        // Playback moves on between paints.
        tick += 10;
        // The device context and its painter are made anew for each paint, so their cost is part
        // of the time.
        CDC dc(nullptr, new QPainter(&image), nullptr);
        song.view->Draw(&dc, tick);
    }
}
BENCHMARK(BM_PaintKaraokeView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
