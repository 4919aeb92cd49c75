/*
 * Holds one text and its type, and copies or empties them on top of the base record's own state.
 * Creation and hand-over go through the RecordRefs templates.
 */
#include "data/DO3Tilaustext.h"

#include "data/RecordRefs.h"

void DO3Tilaustext::Init() {}

void DO3Tilaustext::Clear() {
    DA3QuorvDbObj::Clear();
    MUISTIO.clear();
    TEXTTYPE = 0;
}

void DO3Tilaustext::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    // A source of another record class has given its base part by now; text and type then keep
    // their old values.
    const auto* other = dynamic_cast<const DO3Tilaustext*>(source);
    if (!other) return;
    MUISTIO = other->MUISTIO;
    TEXTTYPE = other->TEXTTYPE;
}

DO3Tilaustext* DO3Tilaustext::Ensure(std::unique_ptr<DO3Tilaustext>& object) {
    return EnsureRecord(object);
}

void DO3Tilaustext::AssignFrom(std::unique_ptr<DO3Tilaustext>& target, DO3Tilaustext* source,
                               uint8_t freeSource) {
    AssignRecordFrom(target, source, freeSource);
}
