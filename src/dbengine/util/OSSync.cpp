// Critical sections and manual-reset events.
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "dbengine/util/OSLayer.h"

namespace qdb {

struct TOSCriticalSection {
    std::recursive_mutex mutex;
};

struct TOSEvent {
    std::mutex mutex;
    std::condition_variable changed;
    bool signalled = false;
};

TOSCriticalSection* OSAllocCriticalSection() {
    return new TOSCriticalSection;
}

// The mutex is ready once allocated; initialising and deleting have nothing left to do.
void OSInitializeCriticalSection(TOSCriticalSection*) {}

void OSEnterCriticalSection(TOSCriticalSection* cs) {
    cs->mutex.lock();
}

void OSLeaveCriticalSection(TOSCriticalSection* cs) {
    cs->mutex.unlock();
}

void OSDeleteCriticalSection(TOSCriticalSection*) {}

void OSDeAllocCriticalSection(TOSCriticalSection*& cs) {
    delete cs;
    cs = nullptr;
}

TOSEvent* OSAllocEvent() {
    return new TOSEvent;
}

bool OSSetEvent(TOSEvent* event) {
    if (!event) return false;
    // Notify while holding the mutex: a waiter woken by this may free the
    // event as soon as it runs, so nothing of it may be touched after unlocking.
    std::lock_guard lock(event->mutex);
    event->signalled = true;
    event->changed.notify_all();
    return true;
}

bool OSResetEvent(TOSEvent* event) {
    if (!event) return false;
    std::lock_guard lock(event->mutex);
    event->signalled = false;
    return true;
}

void OSDeAllocEvent(TOSEvent*& event) {
    delete event;
    event = nullptr;
}

int OSWaitForEvent(TOSEvent* event, uint32_t milliseconds) {
    if (!event) return OSWaitFailed;
    std::unique_lock lock(event->mutex);
    auto isSignalled = [event] { return event->signalled; };
    if (milliseconds == OSInfinite) {
        event->changed.wait(lock, isSignalled);
        return OSWaitSignalled;
    }
    bool signalled = event->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isSignalled);
    return signalled ? OSWaitSignalled : OSWaitTimeOut;
}

}  // namespace qdb
