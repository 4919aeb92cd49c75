/*
 * Resets and copies one journal row. Both methods let the base class handle its part first and
 * then go through the same ten fields, so a field added to the class belongs in both.
 */
#include "till/terminal/DO3Maksupyynto.h"

void DO3Maksupyynto::Clear() {
    DA3QuorvDbObj::Clear();
    TYOASEMA.clear();
    PYYNTOHETKI = 0;
    SENTIT = 0;
    VAIHE = PyyntoVaihe::Sent;
    KORTTINO.clear();
    TAPAHTUMANO.clear();
    KASSAMYYNID = 0;
    RIVI = 0;
    KUITTAAJA.clear();
    MUUTOSHETKI = 0;
}

void DO3Maksupyynto::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    // A source of another class gives null here: its base part is already copied, and the fields
    // below keep their values.
    const auto* other = dynamic_cast<const DO3Maksupyynto*>(source);
    if (!other || other == this) return;
    TYOASEMA = other->TYOASEMA;
    PYYNTOHETKI = other->PYYNTOHETKI;
    SENTIT = other->SENTIT;
    VAIHE = other->VAIHE;
    KORTTINO = other->KORTTINO;
    TAPAHTUMANO = other->TAPAHTUMANO;
    KASSAMYYNID = other->KASSAMYYNID;
    RIVI = other->RIVI;
    KUITTAAJA = other->KUITTAAJA;
    MUUTOSHETKI = other->MUUTOSHETKI;
}
