/*
 * Checks that posted tasks wait for the event loop, run there in order on the application's
 * thread, and are freed afterwards. The fixture adds a filter of its own to the application; the
 * last test does without it and depends on the filter the test program already has.
 */
#include "GlobalEventFilter.h"

#include "JXQtTaskEvent.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace jx {
namespace {

// The filter as the application installs it, removed again afterwards.
class GlobalEventFilterTest : public ::testing::Test {
protected:
    void SetUp() override { qApp->installEventFilter(&m_filter); }
    // Leftover tasks are delivered while the filter is still installed, so they do not run into
    // the next test.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents();
        qApp->removeEventFilter(&m_filter);
    }

    GlobalEventFilter m_filter;
};

TEST_F(GlobalEventFilterTest, TasksRunOnTheUserInterfaceThreadInPostingOrder)
{
    std::vector<int> order;
    bool allOnUiThread = true;
    auto task = [&](int n) {
        // n is copied because the inner lambda outlives the call that made it; the rest refers to
        // locals of the test.
        return [&, n] {
            allOnUiThread = allOnUiThread && QThread::currentThread() == qApp->thread();
            order.push_back(n);
        };
    };

    PostTask(task(1));
    PostTask(task(2));
    std::thread worker([&] {
        PostTask(task(3));
        PostTask(task(4));
    });
    // Joining before task 5 is posted is what makes the order certain.
    worker.join();
    PostTask(task(5));
    EXPECT_TRUE(order.empty()) << "tasks run only from the event loop";

    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(allOnUiThread);
}

TEST_F(GlobalEventFilterTest, TaskPostedToAnyObjectOfTheThreadRuns)
{
    QObject receiver;
    bool ran = false;
    // Qt takes ownership of a posted event, so it must come from new.
    QCoreApplication::postEvent(&receiver, new JXQtTaskEventTmpl<void>([&ran] { ran = true; }));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(ran);
}

TEST_F(GlobalEventFilterTest, ConsumesTaskEventsOnly)
{
    QObject receiver;
    bool ran = false;
    // Lives on the stack, since calling the filter directly bypasses the queue that would delete
    // it.
    JXQtTaskEventTmpl<bool> task([&ran] { return ran = true; });
    EXPECT_TRUE(m_filter.eventFilter(&receiver, &task));
    EXPECT_TRUE(ran);

    QEvent plainOfTaskType(QEvent::User);   // not a task: nothing to run
    QEvent other(static_cast<QEvent::Type>(QEvent::User + 5));
    EXPECT_FALSE(m_filter.eventFilter(&receiver, &plainOfTaskType));
    EXPECT_FALSE(m_filter.eventFilter(&receiver, &other));
}

// The application's own filter runs the task; Qt deletes the event and with
// it the task.
TEST(GlobalEventFilter, ApplicationRunsTasksAndFreesThem)
{
    auto witness = std::make_shared<int>(0);
    PostTask([witness] { ++*witness; });
    // The local pointer and the copy inside the waiting task.
    EXPECT_EQ(witness.use_count(), 2);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(*witness, 1);
    EXPECT_EQ(witness.use_count(), 1);
}

} // namespace
} // namespace jx
