/*
 * Reuses the inherited pass over the invoices of one customer group but stores one row per product
 * instead of per product group. The pass calls the three overrides in turn: the totals are
 * cleared, each sales row is inserted or added to its product's row, and the decimals are set at
 * the end. No product group is looked up, so rows with an unknown group count here.
 */
#include "reportframework/TDR3AsiakryhmaT.h"

#include <cmath>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"

TDR3AsiakryhmaT::TDR3AsiakryhmaT(vcl::TComponent* owner) : TDR3AsiakryhmaA(owner) {}

void TDR3AsiakryhmaT::Build(const std::string& phaseFilter, int32_t groupCode, TKVL1Database* module) {
    BuildSales(phaseFilter, groupCode, module);
}

void TDR3AsiakryhmaT::ClearTotals() {
    Total2 = Total5 = Total6 = Total7 = 0;
}

// The two price columns follow the SalesPriceDecimals setting as it stands when the build ends.
void TDR3AsiakryhmaT::SetColumnDecimals() {
    SetDecimals({{"SUMMA1", 2},
                 {"SUMMA2", int(SalesPriceDecimals)},
                 {"SUMMA3", int(SalesPriceDecimals)},
                 {"SUMMA4", 2},
                 {"SUMMA5", 2},
                 {"SUMMA6", 1}});
}

void TDR3AsiakryhmaT::AddSalesRow(const COB1Myynrivi& row, const COB1Myyntila& header) {
    DO3Raportti& line = *RowObject;
    line.Clear();
    line.LISTA = row.Tuoteindex;
    line.RIVI = 0;
    line.VALUUTTA = header.Valuutta;
    line.NIMI = row.Tuotenumero;
    line.TEKSTI1 = row.Tuotenimi;
    line.FromSalesRow(row, header.Lippu200 ? 1 : 0);
    if (!LocateKeys({line.LISTA, 0}, 2)) {
        if (Insert(&line) != 0) return;
    } else {
        DO3Raportti stored;
        if (ReadIntoForUpdate(&stored) != 0) return;
        stored.AddFrom(&line, raportti::AddSumma1 | raportti::AddSumma4 | raportti::AddSumma5);
        // The average is weighted by quantity: 2 pieces for 20 and 3 pieces for 45 give 65 / 5 =
        // 13. A quantity that cancels out to zero skips the division.
        if (!IsZeroAtDecimals(stored.SUMMA1, 2)) stored.SUMMA2 = stored.SUMMA4 / stored.SUMMA1;
        stored.SUMMA3 = stored.SUMMA2;
        if (!IsZeroAtDecimals(stored.SUMMA4, 2)) stored.SUMMA6 = stored.SUMMA5 / stored.SUMMA4 * 100;
        if (Update(&stored, false) != 0) return;
    }
    Total2 += line.SUMMA1;
    Total5 += line.SUMMA4;
    Total6 += line.SUMMA5;
    Total7 = IsZeroAtDecimals(Total5, 2) ? 0 : Total6 * 100 / std::fabs(Total5);
}
