#include "dbengine/util/TThreadTimer.h"

#include <thread>

namespace qdb {

// ---------------------------------------------------------------------------
// TTimerThread

TTimerThread::TTimerThread(TThreadTimer& timer, uint32_t interval)
    : FEvent(OSAllocEvent()), FLink(timer.FLink), FInterval(interval) {}

TTimerThread::~TTimerThread() {
    OSDeAllocEvent(FEvent);
}

void TTimerThread::Resume() {
    if (!FSuspended) return;
    FSuspended = false;
    std::thread(&TTimerThread::Run, this).detach();
}

void TTimerThread::Stop() {
    FStopRequested = true;
    Resume();
    // The last touch of this object: the thread can end only once signalled.
    OSSetEvent(FEvent);
}

void TTimerThread::Run() {
    Execute();
    delete this;
}

void TTimerThread::Execute() {
    Initialize();
    while (!FTerminated) {
        // The event is reset only after a stop: resetting it after a time-out
        // could drop a stop that arrived meanwhile, and the thread would never end.
        int result = OSWaitForEvent(FEvent, FInterval);
        if (result == OSWaitTimeOut) {
            Fire();
            continue;
        }
        OSResetEvent(FEvent);
        FTerminated = true;
    }
    Reset();
}

void TTimerThread::Fire() {
    std::lock_guard lock(FLink->mutex);
    if (!FLink->timer || FStopRequested) return;
    try {
        FLink->timer->FireTimer();
    } catch (...) {
        // Nobody on this thread can take a handler's failure; the timer keeps running.
    }
}

// ---------------------------------------------------------------------------
// TThreadTimer

TThreadTimer::TThreadTimer() : FLink(std::make_shared<TTimerLink>()) {
    FLink->timer = this;
}

TThreadTimer::~TThreadTimer() {
    FEnabled = false;
    UpdateTimer();
    // Waits for a firing in progress on a worker; a handler destroying its own
    // timer holds the (recursive) mutex already.
    std::lock_guard lock(FLink->mutex);
    FLink->timer = nullptr;
}

void TThreadTimer::SetInterval(uint32_t value) {
    if (value == FInterval) return;
    FInterval = value;
    UpdateTimer();
}

void TThreadTimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    UpdateTimer();
}

void TThreadTimer::SetOnTimer(TTimerEvent handler) {
    {
        std::lock_guard lock(FHandlerMutex);
        FOnTimer = std::move(handler);
    }
    UpdateTimer();
}

bool TThreadTimer::HasHandler() const {
    std::lock_guard lock(FHandlerMutex);
    return static_cast<bool>(FOnTimer);
}

void TThreadTimer::StopThread() {
    if (!FThread) return;
    FThread->Stop();
    FThread = nullptr;
}

void TThreadTimer::UpdateTimer() {
    StopThread();
    if (FInterval != 0 && FEnabled && HasHandler()) {
        FThread = new TTimerThread(*this, FInterval);
        FThread->Resume();
    }
}

void TThreadTimer::FireTimer() {
    TTimerEvent handler;
    {
        std::lock_guard lock(FHandlerMutex);
        handler = FOnTimer;
    }
    if (handler) handler(this);
}

}  // namespace qdb
