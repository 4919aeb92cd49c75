/*
 * Resets and copies one history entry, whichever of the two row kinds it holds.
 */
#include "data/DO3Myynrivilog.h"

void DO3Myynrivilog::Init() {}

void DO3Myynrivilog::Clear() {
    DA3QuorvDbObj::Clear();
    AIKALEIMA = 0;
    MYYNLISTA = 0;
    MYYNLISTAORG = 0;
    MYYNRIVIIDORG = 0;
    AKTIVITEETTI = 0;
    MAARATILAT = 0;
    MAARATOIM = 0;
    MAARAJALK = 0;
    MAARAPERUTTU = 0;
    // Cleared along with the rest because the same object can hold either kind of row; otherwise a
    // definition row's values would remain when an event row follows.
    LISTA = 0;
    TOIMPAIVA = 0;
}

void DO3Myynrivilog::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Myynrivilog*>(source);
    // Another record class ends here with the base part copied and the quantities unchanged.
    if (!other) return;
    AIKALEIMA = other->AIKALEIMA;
    MYYNLISTA = other->MYYNLISTA;
    MYYNLISTAORG = other->MYYNLISTAORG;
    MYYNRIVIIDORG = other->MYYNRIVIIDORG;
    AKTIVITEETTI = other->AKTIVITEETTI;
    MAARATILAT = other->MAARATILAT;
    MAARATOIM = other->MAARATOIM;
    MAARAJALK = other->MAARAJALK;
    MAARAPERUTTU = other->MAARAPERUTTU;
    LISTA = other->LISTA;
    TOIMPAIVA = other->TOIMPAIVA;
}
