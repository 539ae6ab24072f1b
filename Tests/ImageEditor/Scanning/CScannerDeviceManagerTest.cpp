/*
 * Checks the device manager without a dialog: how refreshes are started, refused, delivered and
 * aged, and what is left after Shutdown. RefreshDeviceList returns before the list is there; the
 * list comes later, through the event loop, with the deviceListRefreshed signal. The tests
 * therefore count that signal while ManagerSettleUntil processes events, and compare it with the
 * number of enumerations the fake layer has counted.
 */
#include "CScannerDeviceManager.h"
#include "FakeScannerPimpl.h"
#include "ScanLogCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until the condition holds or the time is up.
bool ManagerSettleUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is asked once more, so one that came true in the last round still counts. A
    // condition that is always false turns the function into a fixed wait with events running.
    return done();
}

int ManagerCount(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(CScannerDeviceManager, ARefreshAskedWhileOneIsPendingIsRefusedAndOneListArrives)
{
    auto pimpl = std::make_unique<FakeScannerPimpl>(std::vector<TScannerDevice>{{"test:0", "Scanner", "flatbed"}});
    FakeScannerPimpl* fake = pimpl.get();
    CScannerDeviceManager manager(std::move(pimpl));
    int delivered = 0;
    QObject::connect(manager.GetSignals(), &CScannerSignals::deviceListRefreshed, [&] { ++delivered; });

    std::string log;
    {
        ScanLogCapture capture;
        manager.RefreshDeviceList();
        // The first refresh is still pending here, so this call is turned away with the log line
        // counted below.
        manager.RefreshDeviceList();
        EXPECT_TRUE(ManagerSettleUntil([&] { return delivered > 0; }));
        // Nothing else comes after the one list.
        ManagerSettleUntil([] { return false; }, 700);
        // The text is copied out while the capture still exists; the later refresh is outside its
        // block.
        log = capture.Text();
    }
    EXPECT_EQ(ManagerCount(log, "Refreshing device list still in progress"), 1) << log;
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(*fake->enumerations, 1);
    ASSERT_EQ(manager.GetDeviceList().size(), 1u);
    EXPECT_EQ(manager.GetDeviceList()[0].name, "Scanner");

    // Once the first has finished, a new refresh runs.
    manager.RefreshDeviceList();
    EXPECT_TRUE(ManagerSettleUntil([&] { return delivered == 2; }));
    EXPECT_EQ(*fake->enumerations, 2);
}

TEST(CScannerDeviceManager, TheListIsStaleWhenEmptyOrTwoMinutesAfterItsRefreshBegan)
{
    auto pimpl = std::make_unique<FakeScannerPimpl>();
    FakeScannerPimpl* fake = pimpl.get();
    CScannerDeviceManager manager(std::move(pimpl));
    // The manager's clock reads this variable by reference, so adding to it ages the list without
    // any waiting.
    auto now = std::chrono::steady_clock::time_point{} + 1000s;
    manager.SetClock([&now] { return now; });
    int delivered = 0;
    QObject::connect(manager.GetSignals(), &CScannerSignals::deviceListRefreshed, [&] { ++delivered; });

    EXPECT_TRUE(manager.IsDeviceListStale());
    // A refresh that finds nothing leaves it stale.
    manager.RefreshDeviceList();
    ASSERT_TRUE(ManagerSettleUntil([&] { return delivered == 1; }));
    // The clock has not moved since the refresh, so it is the empty list and not its age that
    // makes it stale.
    EXPECT_TRUE(manager.IsDeviceListStale());

    // The fake copies this vector during a refresh, so it is changed only after the previous list
    // was delivered.
    fake->devices = {{"test:0", "Scanner", "flatbed"}};
    manager.RefreshDeviceList();
    ASSERT_TRUE(ManagerSettleUntil([&] { return delivered == 2; }));
    EXPECT_FALSE(manager.IsDeviceListStale());
    // The limit itself still counts as fresh: at 120 s the list is good, at 120.001 s it is stale.
    now += 120s;
    EXPECT_FALSE(manager.IsDeviceListStale());
    now += 1ms;
    EXPECT_TRUE(manager.IsDeviceListStale());
}

TEST(CScannerDeviceManager, ShutdownWaitsForAPendingRefreshWhoseStepThenDoesNothing)
{
    auto pimpl = std::make_unique<FakeScannerPimpl>(std::vector<TScannerDevice>{{"test:0", "Scanner", "flatbed"}});
    // This shared counter is taken before the layer is moved away, since Shutdown drops the layer
    // and a plain pointer to it would dangle.
    const std::shared_ptr<std::atomic<int>> enumerations = pimpl->enumerations;
    CScannerDeviceManager manager(std::move(pimpl));
    EXPECT_EQ(manager.GetResolution(), 100.0f);
    QElapsedTimer clock;
    clock.start();
    manager.RefreshDeviceList();
    manager.Shutdown();
    // The task slept its 500 ms and read the list before Shutdown returned.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(*enumerations, 1);
    // Events get time to run, so that anything the finished task left in the queue would show up
    // in the device list.
    ManagerSettleUntil([] { return false; }, 200);
    EXPECT_TRUE(manager.GetDeviceList().empty());

    // Every call now takes its neutral value.
    EXPECT_EQ(manager.GetSignals(), nullptr);
    // The fake itself always answers true here and accepts any device in SelectDevice, so these
    // refusals come from the manager.
    EXPECT_FALSE(manager.HasDeviceManager());
    EXPECT_FALSE(manager.SelectDevice("test:0"));
    EXPECT_EQ(manager.GetResolution(), 100.0f);
    EXPECT_EQ(manager.Scan().GetImage(), nullptr);
    EXPECT_FALSE(manager.WasCancelled());
    manager.RefreshDeviceList();
    EXPECT_TRUE(manager.GetDeviceId().IsEmpty());
}

TEST(CScannerDeviceManager, SelectingADeviceTellsTheDialogsWhichOne)
{
    CScannerDeviceManager manager(std::make_unique<FakeScannerPimpl>());
    QStringList changed;
    QObject::connect(manager.GetSignals(), &CScannerSignals::deviceChanged,
                     [&](const CString& id) { changed << QString(id); });
    EXPECT_TRUE(manager.SelectDevice("test:1"));
    // No events are processed in between: the signal arrives inside SelectDevice, and the
    // comparison also fails if it comes twice.
    EXPECT_EQ(changed, QStringList{"test:1"});
    EXPECT_EQ(manager.GetDeviceId(), "test:1");
    EXPECT_TRUE(manager.IsDeviceSelected());
    manager.ReleaseDevice();
    EXPECT_FALSE(manager.IsDeviceSelected());
}

} // namespace
} // namespace jx::test
