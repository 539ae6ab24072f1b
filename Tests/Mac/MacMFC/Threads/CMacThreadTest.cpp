#include "Threads/CMacThread.h"
#include "ThreadTestTimes.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace jx {
namespace {


using test::kBlockedFor;
using test::kBound;

struct Probe {
    std::latch started{1};
    std::latch release{1};
    std::atomic<int> runs{0};
    std::atomic<bool> finished{false};
};

// Run reads its probe before signalling, so it touches no member of the
// object once the test may be destroying it.
class ProbeThread : public CMacThread {
public:
    explicit ProbeThread(Probe* probe, bool waitForRelease)
        : m_probe(probe)
        , m_waitForRelease(waitForRelease)
    {
    }
    void Run() override
    {
        Probe* probe = m_probe;
        const bool wait = m_waitForRelease;
        probe->runs++;
        probe->started.count_down();
        if (wait)
            probe->release.wait();
        probe->finished = true;
    }

private:
    Probe* m_probe;
    bool m_waitForRelease;
};

TEST(MacThread, DestroyingAFinishedThreadJoinsIt)
{
    Probe probe;
    {
        ProbeThread t(&probe, false);
        EXPECT_TRUE(t.Start());
        probe.started.wait();
    }
    EXPECT_TRUE(probe.finished);
    EXPECT_EQ(probe.runs, 1);
}

TEST(MacThread, DestroyingANeverStartedThreadDoesNothing)
{
    Probe probe;
    { ProbeThread t(&probe, false); }
    EXPECT_EQ(probe.runs, 0);
}

TEST(MacThread, DestructorWaitsForRunToReturn)
{
    Probe probe;
    auto thread = std::make_unique<ProbeThread>(&probe, true);
    thread->Start();
    probe.started.wait();

    std::future<void> destroyed = std::async(std::launch::async, [&thread] { thread.reset(); });
    EXPECT_EQ(destroyed.wait_for(kBlockedFor), std::future_status::timeout);
    EXPECT_FALSE(probe.finished);

    probe.release.count_down();
    EXPECT_EQ(destroyed.wait_for(kBound), std::future_status::ready);
    EXPECT_TRUE(probe.finished);
}

// A worker whose Run keeps using its own members until asked to stop, the
// shape of every real worker: its destructor stops and joins it before those
// members are destroyed.
class MemberUsingThread : public CMacThread {
public:
    explicit MemberUsingThread(std::atomic<int>* lastSeen) : m_lastSeen(lastSeen) {}
    ~MemberUsingThread() override
    {
        m_stop = true;
        Join();
    }
    void Run() override
    {
        m_started.count_down();
        while (!m_stop)
            std::this_thread::yield();
        // Reads the members after the destructor has begun: they must still be alive.
        *m_lastSeen = *m_value + static_cast<int>(m_name.size());
    }
    void WaitStarted() { m_started.wait(); }

private:
    std::atomic<int>* m_lastSeen;
    std::atomic<bool> m_stop{false};
    std::latch m_started{1};
    std::unique_ptr<int> m_value = std::make_unique<int>(40);
    std::string m_name = std::string(2, 'x');
};

TEST(MacThread, SubclassJoinsBeforeItsMembersAreDestroyed)
{
    std::atomic<int> lastSeen{0};
    {
        MemberUsingThread thread(&lastSeen);
        thread.Start();
        thread.WaitStarted();
    }
    EXPECT_EQ(lastSeen, 42);
}

// Collects Qt warnings while it lives; they may come from any thread.
class WarningCatcher {
public:
    WarningCatcher() { s_previous = qInstallMessageHandler(&Handle); }
    ~WarningCatcher() { qInstallMessageHandler(s_previous); }
    static std::string Text()
    {
        std::lock_guard lock(s_mutex);
        return s_text;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        std::lock_guard lock(s_mutex);
        if (type == QtWarningMsg)
            s_text += message.toStdString();
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline std::string s_text;
};

// A thread that deletes its own object cannot join itself: it is let go with
// a warning instead of an exception out of the destructor.
class SelfDeletingThread : public CMacThread {
public:
    explicit SelfDeletingThread(std::shared_ptr<std::promise<void>> done)
        : m_done(std::move(done))
    {
    }
    void Run() override
    {
        // The thread keeps its own reference: it outlives the object and may
        // still be inside set_value when the test moves on.
        std::shared_ptr<std::promise<void>> done = m_done;
        delete this;
        done->set_value();
    }

private:
    std::shared_ptr<std::promise<void>> m_done;
};

TEST(MacThread, DestroyedOnItsOwnThreadWarnsAndDetaches)
{
    WarningCatcher warnings;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    (new SelfDeletingThread(done))->Start();
    ASSERT_EQ(finished.wait_for(kBound), std::future_status::ready);
    EXPECT_NE(WarningCatcher::Text().find("own thread"), std::string::npos);
}

TEST(MacThreadDeathTest, StartingASecondThreadEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Probe probe;
    ProbeThread t(&probe, false);
    EXPECT_DEATH(
        {
            t.Start();
            t.Start();
        },
        "still holds a thread");
}

} // namespace
} // namespace jx
