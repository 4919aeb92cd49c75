// Helpers for tests that run engine calls on several threads.
#pragma once

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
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

// The kernel's id of the calling thread, for BlockedWithin.
inline pid_t ThisThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Whether the thread of this process is asleep waiting for a lock (in the futex
// call) within the limit: a test then knows the thread got as far as a lock
// another thread holds, instead of guessing with a pause.
inline bool BlockedWithin(std::chrono::milliseconds limit, pid_t thread) {
    const std::string task = "/proc/self/task/" + std::to_string(thread);
    const auto end = std::chrono::steady_clock::now() + limit;
    // Seen twice running, so a moment's wait on some other lock does not count.
    int seen = 0;
    for (;;) {
        std::ifstream stat(task + "/stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the name, which is in parentheses and may hold spaces.
        const size_t name = line.rfind(')');
        const char state = name != std::string::npos && name + 2 < line.size() ? line[name + 2] : '?';
        std::ifstream call(task + "/syscall");
        long number = -1;
        call >> number;
        seen = state == 'S' && number == SYS_futex ? seen + 1 : 0;
        if (seen == 2) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace qdb::threadtest
