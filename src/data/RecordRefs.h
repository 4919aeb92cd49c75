// The family rules for a record held as an owned sub-object: null means key 0,
// and every operation that may create the object stores it in the pointer.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DA3QuorvDbObj.h"

template <class T>
int32_t RecordIdOf(const T* object) {
    return object ? object->RecordId : 0;
}

// Id 0 keeps a null pointer null and zeroes the id of an existing object.
template <class T>
void SetRecordIdOf(std::unique_ptr<T>& object, int32_t id) {
    if (!object) {
        if (id == 0) return;
        object = CreateRecord<T>();
    }
    object->RecordId = id;
}

template <class T>
T* EnsureRecord(std::unique_ptr<T>& object) {
    if (!object) object = CreateRecord<T>();
    return object.get();
}

// A null source clears an existing target instead of freeing it.
template <class T>
void AssignRecordFrom(std::unique_ptr<T>& target, T* source, uint8_t freeSource) {
    if (!source) {
        if (target) target->Clear();
        return;
    }
    EnsureRecord(target)->Assign(source);
    if (freeSource == 1) delete source;
}

// Assign's copy of a sub-object: the target's own copy, the source kept.
template <class T>
void CopySubRecord(std::unique_ptr<T>& target, const T* source) {
    if (!source) {
        target.reset();
        return;
    }
    EnsureRecord(target)->Assign(source);
}
