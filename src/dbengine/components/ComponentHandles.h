// Engine callbacks carry a 32-bit user value; components register themselves
// here and pass the number instead of a pointer, which would not fit.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace qdb {

template <typename T>
class TComponentHandles {
  public:
    uint32_t Add(T* object) {
        std::lock_guard lock(mutex_);
        const uint32_t handle = ++last_;
        objects_[handle] = object;
        return handle;
    }
    void Remove(uint32_t handle) {
        std::lock_guard lock(mutex_);
        objects_.erase(handle);
    }
    // Null for a handle that is gone.
    T* Find(uint32_t handle) const {
        std::lock_guard lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

  private:
    mutable std::mutex mutex_;
    std::unordered_map<uint32_t, T*> objects_;
    uint32_t last_ = 0;
};

}  // namespace qdb
