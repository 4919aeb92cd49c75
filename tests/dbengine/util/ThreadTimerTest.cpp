#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "dbengine/util/TThreadTimer.h"

namespace qdb {
namespace {

using namespace std::chrono_literals;

// Counts firings and lets the test wait for a number of them.
class FireCounter {
  public:
    TThreadTimer::TTimerEvent Handler() {
        return [this](TThreadTimer* sender) {
            std::lock_guard lock(FMutex);
            FSender = sender;
            FThread = std::this_thread::get_id();
            ++FCount;
            FChanged.notify_all();
        };
    }
    bool WaitFor(int count, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(FMutex);
        return FChanged.wait_for(lock, limit, [&] { return FCount >= count; });
    }
    int Count() {
        std::lock_guard lock(FMutex);
        return FCount;
    }
    TThreadTimer* Sender() {
        std::lock_guard lock(FMutex);
        return FSender;
    }
    std::thread::id Thread() {
        std::lock_guard lock(FMutex);
        return FThread;
    }

  private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    int FCount = 0;
    TThreadTimer* FSender = nullptr;
    std::thread::id FThread;
};

// Waits until a second timer at the interval has fired a number of times: a
// stopped timer that kept running would have fired about as often meanwhile.
void WaitOtherTimerFirings(uint32_t interval, int firings) {
    FireCounter other;
    TThreadTimer timer;
    timer.SetInterval(interval);
    timer.SetOnTimer(other.Handler());
    timer.SetEnabled(true);
    ASSERT_TRUE(other.WaitFor(firings));
}

TEST(TThreadTimer, DefaultsToADisabledOneSecondTimer) {
    TThreadTimer timer;
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Thread(), nullptr);
}

TEST(TThreadTimer, FiresOnAWorkerThreadAtItsIntervalAndStopsCleanly) {
    FireCounter counter;
    {
        TThreadTimer timer;
        timer.SetInterval(10);
        timer.SetOnTimer(counter.Handler());
        timer.SetEnabled(true);
        ASSERT_NE(timer.Thread(), nullptr);
        ASSERT_TRUE(counter.WaitFor(3));
        EXPECT_EQ(counter.Sender(), &timer);
        EXPECT_NE(counter.Thread(), std::this_thread::get_id());

        timer.SetEnabled(false);
        EXPECT_EQ(timer.Thread(), nullptr);
        // A firing already under way may still complete; none follows it.
        const int stopped = counter.Count();
        WaitOtherTimerFirings(10, 10);
        EXPECT_LE(counter.Count(), stopped + 1);

        const int restarted = counter.Count();
        timer.SetEnabled(true);
        ASSERT_TRUE(counter.WaitFor(restarted + 2));
    }
    // Destroyed: the destructor waited for a firing under way, and nothing fires any more.
    const int final = counter.Count();
    WaitOtherTimerFirings(10, 10);
    EXPECT_EQ(counter.Count(), final);
}

TEST(TThreadTimer, RunsOnlyWithIntervalEnabledAndHandler) {
    FireCounter counter;
    TThreadTimer timer;
    timer.SetEnabled(true);
    EXPECT_EQ(timer.Thread(), nullptr);  // no handler: no thread
    timer.SetOnTimer(counter.Handler());
    EXPECT_NE(timer.Thread(), nullptr);
    timer.SetInterval(0);
    EXPECT_EQ(timer.Thread(), nullptr);  // interval 0 stops it while enabled
    timer.SetInterval(10);
    EXPECT_NE(timer.Thread(), nullptr);
    EXPECT_TRUE(counter.WaitFor(1));
    timer.SetOnTimer(nullptr);
    EXPECT_EQ(timer.Thread(), nullptr);
}

// A handler held inside its first firing keeps the first worker alive, so a
// new worker is surely a different object.
TEST(TThreadTimer, SameIntervalKeepsTheThreadAndSameHandlerReplacesIt) {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> calls = 0;
    auto handler = [&, released](TThreadTimer*) {
        if (calls++ == 0) {
            entered.set_value();
            released.wait();
        }
    };
    TThreadTimer timer;
    timer.SetInterval(10);
    timer.SetOnTimer(handler);
    timer.SetEnabled(true);
    TTimerThread* first = timer.Thread();
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);

    timer.SetInterval(10);
    EXPECT_EQ(timer.Thread(), first);
    timer.SetEnabled(true);
    EXPECT_EQ(timer.Thread(), first);
    timer.SetOnTimer(handler);
    EXPECT_NE(timer.Thread(), first);
    EXPECT_NE(timer.Thread(), nullptr);
    release.set_value();
}

// Destroying a timer waits for a firing in progress, so the handler never
// runs on a destroyed timer.
TEST(TThreadTimer, DestroyingWaitsForAFiringInProgress) {
    std::promise<void> entered;
    std::atomic<bool> inside = false;
    std::atomic<bool> finished = false;
    auto timer = std::make_unique<TThreadTimer>();
    timer->SetInterval(5);
    timer->SetOnTimer([&](TThreadTimer*) {
        if (inside.exchange(true)) return;
        entered.set_value();
        std::this_thread::sleep_for(100ms);
        finished = true;
    });
    timer->SetEnabled(true);
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    timer.reset();
    EXPECT_TRUE(finished);
}

TEST(TThreadTimer, HandlerMayDestroyItsOwnTimer) {
    std::promise<void> done;
    auto* timer = new TThreadTimer;
    timer->SetInterval(5);
    timer->SetOnTimer([&](TThreadTimer* sender) {
        delete sender;
        done.set_value();
    });
    timer->SetEnabled(true);
    EXPECT_EQ(done.get_future().wait_for(10s), std::future_status::ready);
}

TEST(TThreadTimer, FireTimerCallsTheHandlerDirectly) {
    FireCounter counter;
    TThreadTimer timer;
    timer.FireTimer();
    timer.SetOnTimer(counter.Handler());
    timer.FireTimer();
    EXPECT_EQ(counter.Count(), 1);
    EXPECT_EQ(counter.Thread(), std::this_thread::get_id());
}

}  // namespace
}  // namespace qdb
