/*
 * Walks the filtered sales order headers once and, for each order, its rows, looking up every
 * row's product to weigh it. Build owns the sequence: pick the database, open the report table,
 * fill it through AddOrders, then sort. AddOrders restarts the totals, so they describe its latest
 * call alone.
 */
#include "reportframework/TDR3Tilauspainot.h"

#include <exception>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Istunto.h"

namespace {
constexpr int32_t kTilauspainotByInvoiceNumber = 180;
}  // namespace

TDR3Tilauspainot::TDR3Tilauspainot(vcl::TComponent* owner) : TDR3Raportti(owner) {}

// Neither opens the report table nor replaces a null module; Build does both first. The filter
// must already be on headers.
void TDR3Tilauspainot::AddOrders(TDB1AMyyntila& headers, TKVL1Database* module) {
    TDB1AMyynrivi rows(module, true);
    TDB1ATuotteet products(module, true);
    LineTotal = 0;
    Counter = 0;
    Total2 = 0;
    COB1Myyntila header;
    COB1Myynrivi orderRow;
    COB1Tuotteet product;
    DO3Raportti& row = *RowObject;
    legacydb::TTable& table = *headers.KVLTable;
    legacydb::TTableReadSpan span(table);
    // Stepping the span in the loop header keeps it level with the table even when an order is
    // skipped by continue.
    for (table.First(); !table.Eof(); table.Next(), span.Step()) {
        if (headers.ReadCurrent(&header) != 0) continue;
        row.Clear();
        row.LISTA = header.Myyntilista;
        row.NIMI = header.Laskunimi;
        row.LASKUPAIVA = header.Laskupaiva;
        row.LASKUNO = header.Laskunumero;
        rows.SetRangeInt(header.Myyntilista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&orderRow) != 0 || IsZeroAtDecimals(orderRow.Maara, 2)) continue;
            // Counted before the product lookup, so a row without a known product counts but
            // weighs nothing: 10 pieces at 0.5 kg plus 4 pieces of no product give LUKU1 2 and
            // SUMMA1 5.
            ++row.LUKU1;
            if (orderRow.Tuoteindex != 0 && products.FindKey(orderRow.Tuoteindex) &&
                products.ReadCurrent(&product) == 0)
                row.SUMMA1 += orderRow.Maara * product.Yksikkopainokg;
        }
        rows.KVLTable->CancelRange();
        // An order that was not stored stays out of the totals, which therefore match the rows in
        // the table.
        if (Insert(&row) != 0) continue;
        LineTotal += row.LUKU1;
        Total2 += row.SUMMA1;
    }
    Counter = LineTotal;
}

void TDR3Tilauspainot::Build(const std::string& headerFilter, TKVL1Database* module) {
    Built = 0;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        OpenIfClosed();
        {
            BuildScope scope(*this);
            TDB1AMyyntila headers(module, true);
            headers.SetFilter(headerFilter);
            AddOrders(headers, module);
            headers.ClearFilter();
        }
        SetSortOrder(kTilauspainotByInvoiceNumber);
        Built = 1;
    } catch (const std::exception& error) {
        if (*error.what() != '\0') ShowError(0, error.what());
    }
    SetDecimals({{"SUMMA1", 2}});
    // The catch above also covers a failed open, so the table may be closed here.
    if (KVLTable->Active()) KVLTable->First();
}
