/*
 * Lists invoices with their margin and keeps running totals. Build resets the totals and has
 * ForEachInvoice call AddInvoice for the invoices it finds; AddInvoice fills the shared RowObject,
 * inserts it and adds to the totals.
 */
#include "reportframework/TDR3Asiaklasku.h"

#include <cmath>
#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"

TDR3Asiaklasku::TDR3Asiaklasku(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Asiaklasku::FillInvoiceRow(DO3Raportti& row, const COB1Myyntila& header, int32_t lista) {
    row.Clear();
    row.LISTA = lista;
    row.LASKUNO = header.Laskunumero;
    row.LASKUPAIVA = header.Laskupaiva;
    row.VALUUTTA = "EUR";
    row.NIMI = header.Toimnimi;
    row.FromSalesInvoice(header);
    // Must follow FromSalesInvoice, which writes the margin and the sum without VAT that are read
    // here.
    row.SUMMA2 = MarginPercent(row.SUMMA1, row.LASKUSUMMA);
}

void TDR3Asiaklasku::AddInvoice(int32_t lista, const COB1Myyntila& header) {
    DO3Raportti& row = *RowObject;
    // This clears the row, so LUKU2 and TEKSTI1 have to be set after it.
    FillInvoiceRow(row, header, lista);
    row.LUKU2 = header.Laskuasnum;
    row.TEKSTI1 = header.Myyja;
    // Only what is listed is totalled.
    if (Insert(&row) != 0) return;
    Total1 += row.LASKUSUMMA;
    Total2 += row.SUMMA1;
    // The percent comes from the totals, not from averaging the rows: margins of 50 on 100 and 30
    // on 300 give 20 %, while the average of 50 % and 10 % would be 30 %.
    if (!IsZeroAtDecimals(Total1, 2)) Total3 = Total2 * 100 / std::fabs(Total1);
}

void TDR3Asiaklasku::Build(const std::string& phaseFilter, TKVL1Database* module) {
    if (phaseFilter.empty()) return;
    Built = 0;
    Total1 = Total2 = Total3 = 0;
    try {
        ForEachInvoice(phaseFilter, module,
                       [&](int32_t lista, const COB1Myyntila& header) { AddInvoice(lista, header); });
        Built = 1;
        SetSortOrder(180);
        SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}, {"SUMMA2", 1}});
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        // Needed because sorting or setting the decimals can still throw after Built became 1.
        Built = 0;
    }
}
