// One row of a report table held in memory, one member per column, and the
// fills that turn an order row, an invoice header or a cash-sale row into
// report amounts by the program's money rules.
//
// The Paradox sales rows and headers hold markka; the fills turn them into
// euros. Purchase and cash-sale amounts are euros already. Every fill writes
// only the members it names: the caller clears the row and sets keys, texts
// and dates itself. Dates are whole day numbers, 0 for none.
#pragma once

#include <cstdint>
#include <string>

#include "data/DA3QuorvObj.h"

class COB1Myynrivi;
class COB1Ostorivi;
class COB1Myyntila;
class COB1Kassrivi;

// Bits of the AddFrom mask.
namespace raportti {
inline constexpr int32_t AddLaskusumma = 1;
inline constexpr int32_t AddAlvosuus = 2;
inline constexpr int32_t AddSumma1 = 4;
inline constexpr int32_t AddSumma2 = 8;
inline constexpr int32_t AddSumma3 = 16;
inline constexpr int32_t AddSumma4 = 32;
inline constexpr int32_t AddSumma5 = 64;
inline constexpr int32_t AddSumma6 = 128;
inline constexpr int32_t AddLuku1 = 256;
inline constexpr int32_t AddLuku2 = 512;
inline constexpr int32_t AddLuku3 = 1024;
}  // namespace raportti

class DO3Raportti : public DA3QuorvObj {
  public:
    DO3Raportti() { Clear(); }
    explicit DO3Raportti(int32_t lista) : DO3Raportti() { LISTA = lista; }
    // A null source gives a cleared row.
    explicit DO3Raportti(const DO3Raportti* source) : DO3Raportti() {
        if (source != nullptr) Assign(source);
    }

    // Every column 0 or empty; TILA and VERSIO stay.
    void Clear() override;
    // Copies the 24 columns of another report row; anything else, or null, changes nothing.
    void Assign(const DA3QuorvObj* source) override;

    // Adds the members the mask selects (bits in raportti::); a null row adds nothing.
    void AddFrom(const DO3Raportti* other, int32_t mask);

    // SUMMA1 quantity, SUMMA2 unit price net of VAT and recycling fee times the
    // factor, SUMMA3 net unit price, SUMMA4 row sum, SUMMA5 margin, SUMMA6 margin %.
    // A non-zero flag means the row's purchase price is in euro.
    void FromSalesRow(const COB1Myynrivi& row, int16_t euroCostFlag);
    // SUMMA1 to SUMMA4 at the purchase-price decimals.
    void FromPurchaseRow(const COB1Ostorivi& row);
    // LASKUTUSKURSSI, ALVOSUUS, LASKUSUMMA (without VAT) and SUMMA1 (margin).
    void FromSalesInvoice(const COB1Myyntila& header);
    // SUMMA1 to SUMMA6 of a cash-sale row, whose VAT is a plain percent.
    void FromCashSale(const COB1Kassrivi& row);

    int32_t LISTA = 0;
    int32_t RIVI = 0;
    std::string NIMI;
    int32_t LASKUNO = 0;
    int32_t LASKUPAIVA = 0;
    double LASKUSUMMA = 0;
    double LASKUTUSKURSSI = 0;
    std::string VALUUTTA;
    double KERROIN = 0;
    double ALVOSUUS = 0;
    double SUMMA1 = 0, SUMMA2 = 0, SUMMA3 = 0, SUMMA4 = 0, SUMMA5 = 0, SUMMA6 = 0;
    int32_t LUKU1 = 0, LUKU2 = 0, LUKU3 = 0;
    std::string TEKSTI1, TEKSTI2, TEKSTI3, TEKSTI4;
    int32_t PAIVA1 = 0;
};
