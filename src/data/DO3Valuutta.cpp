/*
 * Keeps a currency's code, name and three rates, and can fill them with the euro defaults. Unlike
 * a plain record, a currency can get these defaults when it is created or when it is assigned from
 * null.
 */
#include "data/DO3Valuutta.h"

#include "data/RecordRefs.h"

void DO3Valuutta::Init() {}

void DO3Valuutta::Clear() {
    DA3QuorvDbObj::Clear();
    VALUUTTATUNNUS.clear();
    VALUUTTANIMI.clear();
    LASKUKURSSI = 0;
    OSTOKURSSI = 0;
    TULLIKURSSI = 0;
}

void DO3Valuutta::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Valuutta*>(source);
    if (!other) return;
    VALUUTTATUNNUS = other->VALUUTTATUNNUS;
    VALUUTTANIMI = other->VALUUTTANIMI;
    LASKUKURSSI = other->LASKUKURSSI;
    OSTOKURSSI = other->OSTOKURSSI;
    TULLIKURSSI = other->TULLIKURSSI;
}

int32_t DO3Valuutta::IdOf(const DO3Valuutta* object) {
    return RecordIdOf(object);
}

void DO3Valuutta::SetIdOf(std::unique_ptr<DO3Valuutta>& object, int32_t id) {
    SetRecordIdOf(object, id);
}

// The default is applied only to an object created here; an existing one is returned unchanged,
// even when setDefault is 1.
DO3Valuutta* DO3Valuutta::Ensure(std::unique_ptr<DO3Valuutta>& object, uint8_t setDefault) {
    if (!object) {
        object = CreateRecord<DO3Valuutta>();
        if (setDefault == 1) object->SetDefault();
    }
    return object.get();
}

void DO3Valuutta::AssignFrom(std::unique_ptr<DO3Valuutta>& target, DO3Valuutta* source, uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
    // The shared function has just cleared the target, leaving rates of 0, so the defaults must
    // come after it. A null target stays null.
    if (!source && target) target->SetDefault();
}

void DO3Valuutta::SetDefault() {
    VALUUTTATUNNUS = "EUR";
    VALUUTTANIMI = "Euroopan Unioni";
    LASKUKURSSI = 1.0;
    OSTOKURSSI = 1.0;
    TULLIKURSSI = 1.0;
}
