#include "BenchmarkWidgets.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace jx::bench {

bool EnsureWidgetApplication()
{
    static int argc = 1;
    static char name[] = "MelvaneBenchmarks";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> application;
    if (QCoreApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        application = std::make_unique<QApplication>(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool WidgetsOrSkip(benchmark::State& state)
{
    if (EnsureWidgetApplication())
        return true;
    state.SkipWithError("another benchmark made a GUI application without widgets; run this one alone");
    return false;
}

BenchmarkViewHost::BenchmarkViewHost(int width, int height) : m_widget(new QWidget)
{
    m_widget->resize(width, height);
    m_hWnd = m_widget;
    m_pWindowWidget = m_widget;
    BindHandle();
}

BenchmarkViewHost::~BenchmarkViewHost()
{
    Detach();
    delete m_widget;
}

} // namespace jx::bench
