// Engine callbacks carry a 32-bit user value; components register themselves
// here and pass the number instead of a pointer, which would not fit.
//
// Locking: the table is guarded by its mutex. Each thread remembers the last
// handle it found; that answer is given again without the lock while no handle
// of any table was removed since (a removal counter, bumped under the table's
// lock before the handle goes). Handles are never reused, so an added handle
// leaves every remembered answer true.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace qdb {

// Removals from every handle table of the process.
inline std::atomic<uint64_t>& ComponentHandleRemovals() {
    static std::atomic<uint64_t> removals{0};
    return removals;
}

template <typename T>
class TComponentHandles {
  public:
    TComponentHandles() = default;
    TComponentHandles(const TComponentHandles&) = delete;
    TComponentHandles& operator=(const TComponentHandles&) = delete;
    // A table made later at the same address is not mistaken for this one.
    ~TComponentHandles() { ComponentHandleRemovals().fetch_add(1, std::memory_order_acq_rel); }

    uint32_t Add(T* object) {
        std::lock_guard lock(mutex_);
        const uint32_t handle = ++last_;
        objects_[handle] = object;
        return handle;
    }
    void Remove(uint32_t handle) {
        std::lock_guard lock(mutex_);
        ComponentHandleRemovals().fetch_add(1, std::memory_order_acq_rel);
        objects_.erase(handle);
    }
    // Null for a handle that is gone.
    T* Find(uint32_t handle) const {
        TLastFound& found = LastFound();
        if (found.table == this && found.handle == handle &&
            found.removals == ComponentHandleRemovals().load(std::memory_order_acquire))
            return found.object;
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) return nullptr;
        found = {this, handle, ComponentHandleRemovals().load(std::memory_order_acquire), it->second};
        return it->second;
    }

  private:
    struct TLastFound {
        const TComponentHandles* table = nullptr;
        uint32_t handle = 0;
        uint64_t removals = 0;
        T* object = nullptr;
    };
    static TLastFound& LastFound() {
        static thread_local TLastFound found;
        return found;
    }

    mutable std::mutex mutex_;
    std::unordered_map<uint32_t, T*> objects_;
    uint32_t last_ = 0;
};

}  // namespace qdb
