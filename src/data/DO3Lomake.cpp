/*
 * Resets and copies a form, and creates forms with a print type fixed at construction. Ensure
 * hands the type to the constructor, and AssignFrom goes through Ensure first so that a new target
 * gets it too.
 */
#include "data/DO3Lomake.h"

#include "data/RecordRefs.h"

void DO3Lomake::Init() {}

void DO3Lomake::Clear() {
    DA3QuorvDbObj::Clear();
    LOMAKENO = 0;
    LOMAKENIMI.clear();
    Valinta = false;
}

void DO3Lomake::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Lomake*>(source);
    if (!other) return;
    // Copied here although Clear leaves it alone, so a form takes over the print type of its
    // source.
    TULOSTE = other->TULOSTE;
    LOMAKENO = other->LOMAKENO;
    LOMAKENIMI = other->LOMAKENIMI;
    Valinta = other->Valinta;
}

int32_t DO3Lomake::IdOf(const DO3Lomake* object) {
    return RecordIdOf(object);
}

DO3Lomake* DO3Lomake::Ensure(std::unique_ptr<DO3Lomake>& object, int16_t printType) {
    // printType counts only for a new object: a form already there with type 2 keeps 2 when 3 is
    // asked for.
    if (!object) object = CreateRecord<DO3Lomake>(printType);
    return object.get();
}

void DO3Lomake::AssignFrom(std::unique_ptr<DO3Lomake>& target, DO3Lomake* source, uint8_t freeSource,
                           int16_t printType) {
    // Must come before the helper, which is given no print type; a null source creates nothing
    // here.
    if (source) Ensure(target, printType);
    AssignRecordFrom(target, source, freeSource);
}
