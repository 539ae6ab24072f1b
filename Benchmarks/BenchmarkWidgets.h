// What the benchmarks of views need: the widget application, made once
// (off-screen unless told otherwise), and a parent window over a plain
// widget of a given size.
#pragma once

#include "CWnd.h"

class QWidget;

namespace benchmark {
class State;
}

namespace jx::bench {

// False when another benchmark made an application without widgets.
bool EnsureWidgetApplication();
// The same, marking the benchmark skipped with the reason when false.
bool WidgetsOrSkip(benchmark::State& state);

class BenchmarkViewHost : public CWnd {
public:
    BenchmarkViewHost(int width, int height);
    ~BenchmarkViewHost() override;
    void PostNcDestroy() override {}

    QWidget* m_widget;
};

} // namespace jx::bench
