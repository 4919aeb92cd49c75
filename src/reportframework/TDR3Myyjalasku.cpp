/*
 * Lists a salesperson's invoices one row each and totals their net sales and margin. Build lets
 * ForEachInvoice find the invoices and hands each header to AddInvoice, which fills the shared
 * RowObject, inserts it and then adds to the totals.
 */
#include "reportframework/TDR3Myyjalasku.h"

#include <exception>

#include "common/Ckvl3virhe.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "reportframework/TDR3Asiaklasku.h"

TDR3Myyjalasku::TDR3Myyjalasku(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Myyjalasku::AddInvoice(int32_t lista, const COB1Myyntila& header) {
    DO3Raportti& row = *RowObject;
    TDR3Asiaklasku::FillInvoiceRow(row, header, lista);
    // Only what is listed is totalled.
    if (Insert(&row) != 0) return;
    Total1 += row.LASKUSUMMA;
    Total2 += row.SUMMA1;
}

void TDR3Myyjalasku::Build(const std::string& phaseFilter, TKVL1Database* module) {
    // Leaves before the totals are reset, so the rows, totals and Built of an earlier build all
    // remain.
    if (phaseFilter.empty()) return;
    Total1 = Total2 = 0;
    try {
        ForEachInvoice(phaseFilter, module,
                       [&](int32_t lista, const COB1Myyntila& header) { AddInvoice(lista, header); });
        SetSortOrder(180);
        SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}});
        Built = 1;
    } catch (const std::exception& error) {
        // An empty message was shown already by the table frame.
        if (*error.what() != '\0') ShowError(0, error.what());
        Built = 0;
    }
    // Also reached after an error, when the table may never have been opened.
    if (KVLTable->Active()) KVLTable->First();
}
