// Helpers for tests that run engine calls on several threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace qdb::threadtest {

// Runs work on its own thread. A deadlock cannot be undone from outside, so
// when work has not finished within the limit the process stops with a
// message: the test fails instead of hanging the suite.
inline void FinishesWithin(std::chrono::milliseconds limit, const char* what,
                           const std::function<void()>& work) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread runner([&] {
        work();
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, limit, [&] { return done; })) {
            std::fprintf(stderr, "Deadlock: %s did not finish\n", what);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
    runner.join();
}

// Whether lock() returns within the limit on a thread of its own. The thread
// takes and gives back the lock; it is joined before returning, so the caller
// must make the lock free sooner or later (release runs after the wait).
inline bool TakenWithin(std::chrono::milliseconds limit, const std::function<void()>& lock,
                        const std::function<void()>& unlock, const std::function<void()>& release) {
    std::mutex mutex;
    std::condition_variable taken;
    bool got = false;
    std::thread taker([&] {
        lock();
        unlock();
        std::lock_guard guard(mutex);
        got = true;
        taken.notify_all();
    });
    bool inTime;
    {
        std::unique_lock guard(mutex);
        inTime = taken.wait_for(guard, limit, [&] { return got; });
    }
    release();
    taker.join();
    return inTime;
}

}  // namespace qdb::threadtest
