/*
 * Extends the party record with a version key, and makes that key, not the inherited id, the one
 * that references read and write.
 */
#include "data/DO3Sidosnimi.h"

#include "data/RecordRefs.h"

void DO3Sidosnimi::Init() {
    DO3Sidos::Init();
}

void DO3Sidosnimi::Clear() {
    DO3Sidos::Clear();
    SIDOSNIMIID = 0;
}

void DO3Sidosnimi::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DO3Sidos::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidosnimi*>(source);
    if (!other) return;
    SIDOSNIMIID = other->SIDOSNIMIID;
}

int32_t DO3Sidosnimi::IdOf(const DO3Sidosnimi* object) {
    return object ? object->SIDOSNIMIID : 0;
}

// Id 0 on a null pointer creates nothing. An object that already exists is kept and simply gets
// the key 0.
void DO3Sidosnimi::SetIdOf(std::unique_ptr<DO3Sidosnimi>& object, int32_t id) {
    if (!object) {
        if (id == 0) return;
        object = CreateRecord<DO3Sidosnimi>();
    }
    object->SIDOSNIMIID = id;
}

DO3Sidosnimi* DO3Sidosnimi::Ensure(std::unique_ptr<DO3Sidosnimi>& object) {
    return EnsureRecord(object);
}

void DO3Sidosnimi::AssignFrom(std::unique_ptr<DO3Sidosnimi>& target, DO3Sidosnimi* source,
                              uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
