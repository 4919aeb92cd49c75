/*
 * Computes a document row's amounts from price, discount, quantity and VAT code. NetAmount gives
 * the discounted row sum, and CalcRow reads it as including or excluding VAT depending on the
 * code, then derives the row totals, unit prices and list prices. The results stay in the row's
 * fields, where the document's CalcTotals picks them up.
 */
#include "data/DO3Tilausrivi.h"

#include <cstdio>

#include "common/Ckvl3lib.h"
#include "data/RecordRefs.h"

void DO3Tilausrivi::Init() {
    DO3Tuote::Init();
    Tuote.reset();
    Kptili.reset();
    Alvkoodi.reset();
}

void DO3Tilausrivi::Clear() {
    DO3Tuote::Clear();
    RIVI = 0;
    TEKSTI.clear();
    Kommentti = false;
    HINTA = 0;
    KERROIN = 1.0;
    ALENNUS.clear();
    MAARA = 0;
    PAIVA = 0;
    if (Tuote) Tuote->Clear();
    if (Kptili) Kptili->Clear();
    if (Alvkoodi) Alvkoodi->Clear();
    RiviVeroton = 0;
    RiviVerollinen = 0;
    RiviAlv = 0;
    YksVeroton = 0;
    YksVerollinen = 0;
    ListaVeroton = 0;
    ListaVerollinen = 0;
}

void DO3Tilausrivi::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DO3Tuote::Assign(source);
    const auto* other = dynamic_cast<const DO3Tilausrivi*>(source);
    if (!other || other == this) return;
    RIVI = other->RIVI;
    TEKSTI = other->TEKSTI;
    Kommentti = other->Kommentti;
    HINTA = other->HINTA;
    KERROIN = other->KERROIN;
    ALENNUS = other->ALENNUS;
    MAARA = other->MAARA;
    PAIVA = other->PAIVA;
    CopySubRecord(Tuote, other->Tuote.get());
    CopySubRecord(Kptili, other->Kptili.get());
    CopySubRecord(Alvkoodi, other->Alvkoodi.get());
    RiviVeroton = other->RiviVeroton;
    RiviVerollinen = other->RiviVerollinen;
    RiviAlv = other->RiviAlv;
    YksVeroton = other->YksVeroton;
    YksVerollinen = other->YksVerollinen;
    ListaVeroton = other->ListaVeroton;
    ListaVerollinen = other->ListaVerollinen;
}

double DO3Tilausrivi::NetAmount() const {
    return RoundTo((HINTA - PercentAmount(HINTA, ALENNUS)) * MAARA, 4);
}

void DO3Tilausrivi::CalcRow() {
    const DO3Alvkoodi* code = DO3Alvkoodi::Ensure(Alvkoodi);
    const double v = code->ALVPROS;
    const double w = code->ALVSISPROS;
    const double s = NetAmount();
    // A nonzero ALVSISPROS marks HINTA as a price with VAT included. CalcTotals groups the row by
    // ALVPROS in either case.
    const bool inclusive = !IsZeroAtDecimals(w, 2);
    if (inclusive) {
        RiviVeroton = RoundTo(s * 100 / (100 + w), 4);
        // VAT is taken as the remainder, so net and VAT add up to the row sum. For s = 124 and w =
        // 24 the net is 100 and the VAT 24.
        RiviAlv = RoundTo(s - RiviVeroton, 4);
        RiviVerollinen = s;
    } else {
        RiviVeroton = s;
        // Here VAT is added on top: s = 100 and v = 24 give 24 and a total of 124.
        RiviAlv = RoundTo(v * s * 0.01, 4);
        RiviVerollinen = RoundTo(s + RiviAlv, 4);
    }
    // A row without a quantity keeps the unit price it had.
    if (!IsZeroAtDecimals(MAARA, 4)) YksVeroton = RoundTo(RiviVeroton / MAARA, 4);
    if (inclusive) {
        YksVerollinen = HINTA - PercentAmount(HINTA, ALENNUS);
        ListaVeroton = HINTA * 100 / (100 + w);
        ListaVerollinen = HINTA;
    } else {
        // Builds on YksVeroton, so it has to follow the division above; without a quantity it uses
        // the earlier unit price.
        YksVerollinen = (v * 0.01 + 1) * YksVeroton;
        ListaVeroton = HINTA;
        ListaVerollinen = (v * 0.01 + 1) * HINTA;
    }
    YksVerollinen = RoundTo(YksVerollinen, 4);
    ListaVeroton = RoundTo(ListaVeroton, 4);
    ListaVerollinen = RoundTo(ListaVerollinen, 4);
}

std::string DO3Tilausrivi::DeliveryTimeText() const {
    if (PAIVA == 0) return "";
    char text[16];
    // The zero padding keeps early years at four digits: 507 becomes "0507".
    std::snprintf(text, sizeof text, "%04li", long(YearWeek(PAIVA)));
    return text;
}
