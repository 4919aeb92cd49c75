/*
 * Resets and copies a fee record field by field; a new field has to be added to both Clear and
 * Assign, or it keeps an old value.
 */
#include "data/DO3Kiermaksu.h"

#include "data/RecordRefs.h"

// Empty because the fields are plain values with no sub-record to drop.
void DO3Kiermaksu::Init() {}

void DO3Kiermaksu::Clear() {
    DA3QuorvDbObj::Clear();
    KIERMAKSUTUNNUS = 0;
    KIERMAKSUNIMI.clear();
    KIERMAKSU = 0;
}

void DO3Kiermaksu::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Kiermaksu*>(source);
    if (!other) return;
    KIERMAKSUTUNNUS = other->KIERMAKSUTUNNUS;
    KIERMAKSUNIMI = other->KIERMAKSUNIMI;
    KIERMAKSU = other->KIERMAKSU;
}
