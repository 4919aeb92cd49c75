/*
 * Keeps a delivery method's two texts and its express flag, with copying and clearing built on the
 * base record. The static functions let an owner treat a null pointer as id 0.
 */
#include "data/DO3Toimtapa.h"

#include "data/RecordRefs.h"

void DO3Toimtapa::Init() {}

void DO3Toimtapa::Clear() {
    DA3QuorvDbObj::Clear();
    TOIMTAPATUNNUS.clear();
    TOIMTAPATEXT.clear();
    Pikatoimitus = false;
}

void DO3Toimtapa::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Toimtapa*>(source);
    if (!other) return;
    TOIMTAPATUNNUS = other->TOIMTAPATUNNUS;
    TOIMTAPATEXT = other->TOIMTAPATEXT;
    Pikatoimitus = other->Pikatoimitus;
}

int32_t DO3Toimtapa::IdOf(const DO3Toimtapa* object) {
    return RecordIdOf(object);
}

void DO3Toimtapa::SetIdOf(std::unique_ptr<DO3Toimtapa>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

DO3Toimtapa* DO3Toimtapa::Ensure(std::unique_ptr<DO3Toimtapa>& object) {
    return EnsureRecord(object);
}

// A null source empties an existing target but keeps the object, so pointers to it stay valid; a
// null target stays null.
void DO3Toimtapa::AssignFrom(std::unique_ptr<DO3Toimtapa>& target, DO3Toimtapa* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
