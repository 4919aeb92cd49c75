// A document row: product, price, discount, quantity and VAT code, and the
// row's amounts as CalcRow computes them. The record id is the document's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/DO3Alvkoodi.h"
#include "data/DO3Kptili.h"
#include "data/DO3Tilaustuote.h"
#include "data/DO3Tuote.h"

class DO3Tilausrivi : public DO3Tuote {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // (HINTA - discount of HINTA by ALENNUS) x MAARA, to 4 decimals.
    double NetAmount() const;
    // The row's totals and unit prices by its VAT code; a row without one gets
    // an empty code (both rates 0).
    void CalcRow();
    // "%04li" of the row date's yyww; empty without a date.
    std::string DeliveryTimeText() const;

    int16_t RIVI = 0;
    std::string TEKSTI;
    // A text-only row; the totals skip it.
    bool Kommentti = false;
    double HINTA = 0;
    double KERROIN = 1.0;
    std::string ALENNUS;
    double MAARA = 0;
    int32_t PAIVA = 0;
    // TUOTEID, KPTILIID, ALVKOODIID; null: none.
    std::unique_ptr<DO3Tilaustuote> Tuote;
    std::unique_ptr<DO3Kptili> Kptili;
    std::unique_ptr<DO3Alvkoodi> Alvkoodi;

    // Computed by CalcRow.
    double RiviVeroton = 0;
    double RiviVerollinen = 0;
    double RiviAlv = 0;
    double YksVeroton = 0;
    double YksVerollinen = 0;
    double ListaVeroton = 0;
    double ListaVerollinen = 0;
};
