/*
 * Fills, copies and sums report rows. The four From fills share one pattern: strip VAT from the
 * unit price, take off the discount, multiply by the quantity, and put the sign back on absolute
 * values; the invoice fill instead works from header totals. Later steps read members written by
 * earlier ones, so the order of the assignments matters.
 */
#include "reportframework/DO3Raportti.h"

#include <cmath>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/Ckvl1calc.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstorivi.h"

namespace {

// The value with the sign a negative factor (or quantity) gives it.
double Signed(double value, bool negative) {
    return negative ? -value : value;
}

double ToEuro(double markka) {
    return RoundTo(markka / MarkkaFactor, 2);
}

}  // namespace

// This list and the one in Assign are written by hand: a new column needs a line in both, or old
// values survive in a reused row.
void DO3Raportti::Clear() {
    LISTA = RIVI = LASKUNO = LASKUPAIVA = PAIVA1 = 0;
    LASKUSUMMA = LASKUTUSKURSSI = KERROIN = ALVOSUUS = 0;
    SUMMA1 = SUMMA2 = SUMMA3 = SUMMA4 = SUMMA5 = SUMMA6 = 0;
    LUKU1 = LUKU2 = LUKU3 = 0;
    NIMI.clear();
    VALUUTTA.clear();
    TEKSTI1.clear();
    TEKSTI2.clear();
    TEKSTI3.clear();
    TEKSTI4.clear();
}

void DO3Raportti::Assign(const DA3QuorvObj* source) {
    // The cast yields null for a null source as well as for another type, so one test covers both.
    const auto* s = dynamic_cast<const DO3Raportti*>(source);
    if (s == nullptr || s == this) return;
    LISTA = s->LISTA;
    RIVI = s->RIVI;
    NIMI = s->NIMI;
    LASKUNO = s->LASKUNO;
    LASKUPAIVA = s->LASKUPAIVA;
    LASKUSUMMA = s->LASKUSUMMA;
    LASKUTUSKURSSI = s->LASKUTUSKURSSI;
    VALUUTTA = s->VALUUTTA;
    KERROIN = s->KERROIN;
    ALVOSUUS = s->ALVOSUUS;
    SUMMA1 = s->SUMMA1;
    SUMMA2 = s->SUMMA2;
    SUMMA3 = s->SUMMA3;
    SUMMA4 = s->SUMMA4;
    SUMMA5 = s->SUMMA5;
    SUMMA6 = s->SUMMA6;
    LUKU1 = s->LUKU1;
    LUKU2 = s->LUKU2;
    LUKU3 = s->LUKU3;
    TEKSTI1 = s->TEKSTI1;
    TEKSTI2 = s->TEKSTI2;
    TEKSTI3 = s->TEKSTI3;
    TEKSTI4 = s->TEKSTI4;
    PAIVA1 = s->PAIVA1;
}

void DO3Raportti::AddFrom(const DO3Raportti* other, int32_t mask) {
    if (other == nullptr) return;
    using namespace raportti;
    // A mask of 33 (1 + 32) adds LASKUSUMMA and SUMMA4 and leaves the rest. Keys, texts, dates,
    // KERROIN and LASKUTUSKURSSI have no bit and are never summed.
    if (mask & AddLaskusumma) LASKUSUMMA += other->LASKUSUMMA;
    if (mask & AddAlvosuus) ALVOSUUS += other->ALVOSUUS;
    if (mask & AddSumma1) SUMMA1 += other->SUMMA1;
    if (mask & AddSumma2) SUMMA2 += other->SUMMA2;
    if (mask & AddSumma3) SUMMA3 += other->SUMMA3;
    if (mask & AddSumma4) SUMMA4 += other->SUMMA4;
    if (mask & AddSumma5) SUMMA5 += other->SUMMA5;
    if (mask & AddSumma6) SUMMA6 += other->SUMMA6;
    if (mask & AddLuku1) LUKU1 += other->LUKU1;
    if (mask & AddLuku2) LUKU2 += other->LUKU2;
    if (mask & AddLuku3) LUKU3 += other->LUKU3;
}

void DO3Raportti::FromSalesRow(const COB1Myynrivi& row, int16_t euroCostFlag) {
    const bool k = row.Kerroin < 0;
    const double factor = std::fabs(row.Kerroin);
    SUMMA1 = row.Maara;
    // The VAT rate is in tenths of a percent here: 240 gives a divisor of 1.24, so a price of 124
    // becomes 100.
    SUMMA2 = row.Sisalvpros != 0 ? row.Hinta / (1 + row.Sisalvpros * 0.001) : row.Hinta;
    SUMMA2 = RoundTo(Signed(factor * std::fabs(SUMMA2) - factor * row.Kiermaksu, k), 2);
    const double discount = RoundTo(DiscountAmount(SUMMA2, row.Alennus), 2);
    SUMMA3 = RoundTo(Signed(std::fabs(SUMMA2) - std::fabs(discount), k), 2);
    SUMMA4 = RoundTo(Signed(std::fabs(SUMMA1 * SUMMA3), k), 2);
    // The price is still in markka at this point, so a cost in euros is brought to markka before
    // the margin subtracts it.
    const double cost = euroCostFlag != 0 ? row.Ostohinta * MarkkaFactor : row.Ostohinta;
    SUMMA5 = RoundTo(Signed(std::fabs(SUMMA1) * (std::fabs(SUMMA3) - cost), k || row.Maara < 0), 2);
    // Dividing by the absolute row sum keeps the sign of the margin: -80 on a sum of -200 gives
    // -40 %. When the sum is zero at two decimals, SUMMA6 keeps the value it had, which is 0 in a
    // cleared row.
    if (!IsZeroAtDecimals(SUMMA4, 2)) SUMMA6 = SUMMA5 / std::fabs(SUMMA4) * 100;
    SUMMA6 = RoundTo(SUMMA6, 2);
    // Conversion comes last because the margin and its percent are worked out in markka. Each
    // amount is rounded on its own, so SUMMA4 may differ by cents from SUMMA1 times SUMMA3.
    SUMMA2 = ToEuro(SUMMA2);
    SUMMA3 = ToEuro(SUMMA3);
    SUMMA4 = ToEuro(SUMMA4);
    SUMMA5 = ToEuro(SUMMA5);
}

void DO3Raportti::FromPurchaseRow(const COB1Ostorivi& row) {
    const bool k = row.Kerroin < 0;
    const int p = PurchasePriceDecimals;
    SUMMA1 = row.Maara;
    // Here the VAT rate is a plain percent, unlike in the sales rows: 24 gives the divisor 1.24.
    SUMMA2 = !IsZeroAtDecimals(row.Sisalvpros, 2) ? row.Hinta / (1 + row.Sisalvpros * 0.01) : row.Hinta;
    SUMMA2 = RoundTo(Signed(std::fabs(SUMMA2), k), p);
    const double discount = RoundTo(DiscountAmount(SUMMA2, row.Alennus), p);
    SUMMA3 = RoundTo(Signed(std::fabs(SUMMA2) - std::fabs(discount), k), p);
    SUMMA4 = RoundTo(Signed(std::fabs(SUMMA1 * SUMMA3), k), 2);
}

void DO3Raportti::FromSalesInvoice(const COB1Myyntila& header) {
    LASKUTUSKURSSI = RoundTo(header.Laskutuskurssi, 5);
    // With a rate that is zero at five decimals both amounts keep what the row held, and the
    // conversion below works on that; a cleared row gives 0.
    if (!IsZeroAtDecimals(LASKUTUSKURSSI, 5)) {
        ALVOSUUS = header.Alvosuus * LASKUTUSKURSSI;
        LASKUSUMMA = header.Tilausyht * LASKUTUSKURSSI;
    }
    ALVOSUUS = ToEuro(ALVOSUUS);
    LASKUSUMMA = ToEuro(LASKUSUMMA);
    SUMMA1 = ToEuro(header.Katemk);
    // VAT is taken off after both amounts are rounded, so the two columns add up to the rounded
    // gross: 124.00 less 24.00 leaves 100.00.
    LASKUSUMMA = LASKUSUMMA - ALVOSUUS;
}

void DO3Raportti::FromCashSale(const COB1Kassrivi& row) {
    const bool negative = row.Kerroin < 0 || row.Maara < 0;
    SUMMA1 = row.Maara;
    // From 0.95 % up the price includes VAT.
    const bool withVat = std::trunc(RoundTo(row.Alvpros, 1)) != 0;
    SUMMA2 = withVat ? row.Hinta / (1 + row.Alvpros * 0.01) : row.Hinta;
    // A negative quantity makes the unit price negative too. Quantity -2, price 10 without VAT or
    // discount, factor 1 and cost 6 give SUMMA2 -10, SUMMA4 -20, SUMMA5 -8 and SUMMA6 -40.
    SUMMA2 = RoundTo(Signed(std::fabs(SUMMA2) * std::fabs(row.Kerroin), negative), 2);
    const double discount = RoundTo(DiscountAmount(SUMMA2, row.Alennus), 2);
    SUMMA3 = RoundTo(Signed(std::fabs(SUMMA2) - std::fabs(discount), negative), 2);
    SUMMA4 = RoundTo(Signed(std::fabs(SUMMA1 * SUMMA3), negative), 2);
    SUMMA5 = RoundTo(Signed(std::fabs(SUMMA1) * (std::fabs(SUMMA3) - row.Ostohinta), negative), 2);
    if (!IsZeroAtDecimals(SUMMA4, 2)) SUMMA6 = SUMMA5 / std::fabs(SUMMA4) * 100;
}
