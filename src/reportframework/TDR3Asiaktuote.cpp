/*
 * Turns the sales rows of the filtered invoices into report rows, either one for one or summed per
 * product. Build lets ForEachInvoice pick the invoices, sets a range on the row table for each of
 * them and passes the rows to AddInvoiceRow. The choice decides there which rows count and how the
 * key of LISTA and RIVI is formed, and the key in turn decides whether a row is inserted or added
 * to a stored one.
 */
#include "reportframework/TDR3Asiaktuote.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/CDAO1Tuotteet.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"

namespace tdr3asiaktuote {

// A row without a product, or one whose product is no longer found, gets an empty barcode and
// stays in the report.
std::string BarcodeOf(CDAO1Tuotteet& products, int32_t productId) {
    if (productId == 0 || !products.Frame()->FindKey(productId)) return "";
    return products.Barcode();
}

}  // namespace tdr3asiaktuote

TDR3Asiaktuote::TDR3Asiaktuote(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Asiaktuote::AddInvoiceRow(const COB1Myynrivi& row, const COB1Myyntila& header, int choice,
                                   CDAO1Tuotteet& products) {
    if (IsZeroAtDecimals(row.Maara, 2)) return;
    const bool withoutProducts = choice == kAllRows || choice == kAllTotals;
    if (row.Tuoteindex == 0 && !withoutProducts) return;
    DO3Raportti& line = *RowObject;
    line.Clear();
    // Under the row choices Counter makes the key unique. From 0, a row of product 57 gets LISTA
    // 57 and RIVI 1, and a next row without a product gets LISTA 2 and RIVI 3. Under the total
    // choices RIVI is 0, so that rows of one product meet in one key.
    line.LISTA = row.Tuoteindex == 0 ? ++Counter : row.Tuoteindex;
    // Under the total choices every row without a product goes to the one row of LISTA 0.
    if (Totalled(choice) && row.Tuoteindex == 0) line.LISTA = 0;
    line.RIVI = Totalled(choice) ? 0 : ++Counter;
    line.LASKUNO = header.Laskunumero;
    line.LASKUPAIVA = header.Laskupaiva;
    line.VALUUTTA = header.Valuutta;
    line.NIMI = row.Tuotenumero;
    line.TEKSTI1 = row.Tuotenimi;
    line.TEKSTI2 = row.Alennus;
    line.TEKSTI4 = row.Ryhma;
    line.FromSalesRow(row, header.Lippu200 ? 1 : 0);
    if (!Totalled(choice)) {
        line.TEKSTI3 = tdr3asiaktuote::BarcodeOf(products, row.Tuoteindex);
        if (Insert(&line) != 0) return;
    } else if (!LocateKeys({line.LISTA, 0}, 2)) {
        // The barcode is looked up only when a product's total row is first made; later rows leave
        // it alone.
        line.TEKSTI3 = tdr3asiaktuote::BarcodeOf(products, row.Tuoteindex);
        if (Insert(&line) != 0) return;
    } else {
        DO3Raportti stored;
        if (ReadIntoForUpdate(&stored) != 0) return;
        stored.AddFrom(&line, raportti::AddSumma1 | raportti::AddSumma4 | raportti::AddSumma5);
        // 4 pieces for 40 and 1 piece for 5 give an average price of 45 / 5 = 9, not the mean of
        // 10 and 5.
        if (!IsZeroAtDecimals(stored.SUMMA1, 2)) stored.SUMMA2 = stored.SUMMA4 / stored.SUMMA1;
        stored.SUMMA3 = stored.SUMMA2;
        if (!IsZeroAtDecimals(stored.SUMMA4, 2)) stored.SUMMA6 = stored.SUMMA5 / stored.SUMMA4 * 100;
        if (Update(&stored, false) != 0) return;
    }
    // Only what is stored is totalled, so the totals are the columns' sums.
    Total2 += line.SUMMA1;
    Total5 += line.SUMMA4;
    Total6 += line.SUMMA5;
}

void TDR3Asiaktuote::Build(const std::string& phaseFilter, int32_t sortCode, int choice,
                           TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    Built = 1;
    // The counter and the totals start again from zero, so nothing carries over from an earlier
    // build on the same object.
    Counter = 0;
    Total2 = Total5 = Total6 = 0;
    try {
        TDB1AMyynrivi rows(module, true);
        CDAO1Tuotteet products;
        COB1Myynrivi row;
        ForEachInvoice(phaseFilter, module, [&](int32_t lista, const COB1Myyntila& header) {
            rows.SetRangeInt(lista);
            for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next())
                if (rows.ReadCurrent(&row) == 0) AddInvoiceRow(row, header, choice, products);
            // The range is lifted before the next invoice sets its own on the same table.
            rows.KVLTable->CancelRange();
        });
        SetDecimals({{"SUMMA1", 2},
                     {"SUMMA2", int(SalesPriceDecimals)},
                     {"SUMMA3", int(SalesPriceDecimals)},
                     {"SUMMA4", 2},
                     {"SUMMA5", 2},
                     {"SUMMA6", 1}});
        SetSortOrder(sortCode);
    } catch (const std::exception&) {
        Built = 0;
    }
}
