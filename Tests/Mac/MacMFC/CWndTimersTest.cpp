#include "CWnd.h"

#include "CWndTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace jx {
namespace {

// Counts its ticks in a record that outlives it; can kill its own timer
// after a given number of ticks.
struct TickLog {
    std::vector<UINT_PTR> ids;
};

class TickingWnd : public CWnd {
public:
    explicit TickingWnd(TickLog& log, int killAfter = 0) : m_log(log), m_killAfter(killAfter) {}
    void OnTimer(UINT_PTR id) override
    {
        m_log.ids.push_back(id);
        if (m_killAfter > 0 && static_cast<int>(m_log.ids.size()) == m_killAfter)
            KillTimer(id);
    }

private:
    TickLog& m_log;
    int m_killAfter;
};

// Runs the event loop until `done` holds or `ms` milliseconds have passed.
bool RunUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

void RunFor(int ms)
{
    RunUntil([] { return false; }, ms);
}

// Ticks travel as tasks, which the application runs.
class CWndTimers : public ::testing::Test {
protected:
    void TearDown() override { QCoreApplication::sendPostedEvents(); }

    static CWndTimer* TimerOf(CWnd& window, UINT_PTR id)
    {
        return window.m_pTimers != nullptr && window.m_pTimers->count(id) != 0 ? window.m_pTimers->at(id) : nullptr;
    }

    TickLog m_log;
};

TEST_F(CWndTimers, TicksReachOnTimerUntilKilledFromTheHandler)
{
    TickingWnd window(m_log, 3);
    EXPECT_EQ(window.SetTimer(7, 5), 7u);
    ASSERT_TRUE(RunUntil([this] { return m_log.ids.size() >= 3; }, 800));
    RunFor(40);
    EXPECT_EQ(m_log.ids, (std::vector<UINT_PTR>{7, 7, 7}));
    EXPECT_EQ(TimerOf(window, 7), nullptr);
}

TEST_F(CWndTimers, SetTimerWithAnExistingIdReplacesIt)
{
    TickingWnd window(m_log);
    window.SetTimer(7, 5);
    ASSERT_TRUE(RunUntil([this] { return !m_log.ids.empty(); }, 500));

    // Same id, now far too slow to tick during the test; a tick of the old
    // timer already in the queue must not arrive either.
    TimerOf(window, 7)->Fire();
    window.SetTimer(7, 60000);
    ASSERT_NE(window.m_pTimers, nullptr);
    EXPECT_EQ(window.m_pTimers->size(), 1u);
    m_log.ids.clear();
    RunFor(60);
    EXPECT_TRUE(m_log.ids.empty());

    window.SetTimer(9, 5);
    EXPECT_EQ(window.m_pTimers->size(), 2u);
    EXPECT_TRUE(RunUntil([this] { return !m_log.ids.empty(); }, 500));
    EXPECT_EQ(m_log.ids.front(), 9u);
}

TEST_F(CWndTimers, KillTimerOfAnUnknownIdFails)
{
    TickingWnd window(m_log);
    EXPECT_FALSE(window.KillTimer(1)) << "no timer map yet";
    window.SetTimer(1, 60000);
    EXPECT_FALSE(window.KillTimer(2));
    EXPECT_TRUE(window.KillTimer(1));
    EXPECT_FALSE(window.KillTimer(1));
}

// A tick already posted when its timer or its window goes away calls
// nothing (ASan reports any call into the deleted window).
TEST_F(CWndTimers, PostedTickIsDroppedOnceTheTimerIsGone)
{
    const std::vector<std::function<void(TickingWnd*&)>> endings = {
        [](TickingWnd*& w) { EXPECT_TRUE(w->KillTimer(3)); },
        [](TickingWnd*& w) {
            delete w;
            w = nullptr;
        },
    };
    for (size_t i = 0; i < endings.size(); ++i) {
        auto* window = new TickingWnd(m_log);
        window->SetTimer(3, 60000);
        TimerOf(*window, 3)->Fire();
        endings[i](window);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(m_log.ids.empty()) << "ending " << i;
        delete window;
    }
}

} // namespace
} // namespace jx
