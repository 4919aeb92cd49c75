// A timer that needs no window or message loop: it fires its handler on a
// worker thread at a fixed interval.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "dbengine/util/OSLayer.h"

namespace qdb {

class TThreadTimer;

// What a timer shares with the worker threads it started: a worker fires only
// while holding the mutex and while the timer is still set, so a destroyed
// timer is never fired.
struct TTimerLink {
    std::recursive_mutex mutex;
    TThreadTimer* timer = nullptr;
};

// The worker of a TThreadTimer. Created suspended; once resumed it runs until
// stopped and then deletes itself.
class TTimerThread {
  public:
    TTimerThread(TThreadTimer& timer, uint32_t interval);
    TTimerThread(const TTimerThread&) = delete;
    TTimerThread& operator=(const TTimerThread&) = delete;

    void Resume();
    // Resumes the thread when suspended, then signals it to end. Does not
    // wait: the thread finishes on its own, together with a firing in progress.
    void Stop();

    bool Suspended() const { return FSuspended; }
    uint32_t Interval() const { return FInterval; }

  protected:
    virtual ~TTimerThread();
    virtual void Execute();
    // Hooks before and after the loop.
    virtual void Initialize() {}
    virtual void Reset() {}

  private:
    void Run();
    void Fire();

    TOSEvent* FEvent;
    std::shared_ptr<TTimerLink> FLink;
    uint32_t FInterval;
    bool FSuspended = true;
    bool FTerminated = false;  // the worker's own
    std::atomic<bool> FStopRequested = false;
};

class TThreadTimer {
  public:
    using TTimerEvent = std::function<void(TThreadTimer* sender)>;

    TThreadTimer();
    // Stops the thread and waits for a firing in progress on another thread:
    // the owner must not hold, while destroying the timer, a lock its handler takes.
    ~TThreadTimer();
    TThreadTimer(const TThreadTimer&) = delete;
    TThreadTimer& operator=(const TThreadTimer&) = delete;

    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // The handler runs on the worker thread and must lock what it shares.
    void SetOnTimer(TTimerEvent handler);
    // The current worker, or null.
    TTimerThread* Thread() const { return FThread; }

    void FireTimer();

  protected:
    void UpdateTimer();

  private:
    friend class TTimerThread;

    void StopThread();
    bool HasHandler() const;

    uint32_t FInterval = 1000;
    bool FEnabled = false;
    TTimerEvent FOnTimer;
    // The worker reads the handler while the owner may replace it.
    mutable std::mutex FHandlerMutex;
    TTimerThread* FThread = nullptr;
    std::shared_ptr<TTimerLink> FLink;
};

}  // namespace qdb
