#include "BenchmarkWidgets.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace jx::bench {

bool EnsureWidgetApplication()
{
    static int argc = 1;
    static char name[] = "MelvaneBenchmarks";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The application lives until the process ends: destroyed among
        // the exit handlers, it would run after Qt's per-thread font cache
        // was gone and crash the exit.
        static QApplication* const application = new QApplication(argc, argv);
        (void)application;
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
