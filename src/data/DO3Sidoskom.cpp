/*
 * Clears and copies a memo record, with the base class handling its own part before the two fields
 * declared here.
 */
#include "data/DO3Sidoskom.h"

void DO3Sidoskom::Init() {}

void DO3Sidoskom::Clear() {
    DA3QuorvDbObj::Clear();
    SIDOSID = 0;
    MUISTIO.clear();
}

void DO3Sidoskom::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Sidoskom*>(source);
    if (!other) return;
    SIDOSID = other->SIDOSID;
    MUISTIO = other->MUISTIO;
}
