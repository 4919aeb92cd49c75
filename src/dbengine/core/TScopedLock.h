// Holds one of an object's locks for a scope: the named member functions take
// and give it back.
#pragma once

namespace qdb {

template <typename T, void (T::*Lock)(), void (T::*Unlock)()>
class TScopedLock {
  public:
    explicit TScopedLock(T& object) : object_(object) { (object_.*Lock)(); }
    ~TScopedLock() { (object_.*Unlock)(); }
    TScopedLock(const TScopedLock&) = delete;
    TScopedLock& operator=(const TScopedLock&) = delete;

  private:
    T& object_;
};

}  // namespace qdb
