/*
 * Gathers a salesperson's invoices into one row per delivery customer, with the report table
 * itself as the store of the running sums. Build walks the two phase tables, finds each order's
 * header and passes it to AddInvoice, which inserts the customer's row the first time and updates
 * it after that. Totals and counters are zeroed in Build, so AddInvoice called alone continues
 * from their present values.
 */
#include "reportframework/TDR3Myyjaasiakas.h"

#include <exception>
#include <optional>
#include <unordered_set>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"

TDR3Myyjaasiakas::TDR3Myyjaasiakas(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Myyjaasiakas::AddInvoice(int32_t deliveryCustomerId, const COB1Myyntila& header) {
    // RowObject is reused from call to call, so it is cleared before anything is set.
    DO3Raportti& row = *RowObject;
    row.Clear();
    row.LISTA = deliveryCustomerId;
    row.RIVI = 0;
    row.LASKUNO = header.Laskunumero;
    row.LASKUPAIVA = header.Laskupaiva;
    row.VALUUTTA = "EUR";
    row.NIMI = header.Toimnimi;
    row.FromSalesInvoice(header);
    Total1 += row.LASKUSUMMA;
    Total2 += row.SUMMA1;
    ++Counter;
    InvoiceCount = Counter;
    // The customer id with RIVI 0 is the whole key. A hit also leaves the table on the stored row,
    // which the read below relies on.
    if (!LocateKeys({row.LISTA, row.RIVI}, 2)) {
        row.SUMMA2 = MarginPercent(row.SUMMA1, row.LASKUSUMMA);
        row.LUKU1 = 1;
        Insert(&row);
        return;
    }
    DO3Raportti stored;
    if (ReadIntoForUpdate(&stored) != 0) return;
    // Only sums, percent and count change here, so NIMI stays as the first invoice gave it. The
    // percent is worked out anew from the sums: sales of 100 and 300 with margins of 20 and 120
    // give 140 of 400, or 35, not the average of 20 and 40.
    stored.LASKUSUMMA += row.LASKUSUMMA;
    stored.SUMMA1 += row.SUMMA1;
    // A sum that comes back to zero keeps the percent it had.
    if (!IsZeroAtDecimals(stored.LASKUSUMMA, 2))
        stored.SUMMA2 = MarginPercent(stored.SUMMA1, stored.LASKUSUMMA);
    ++stored.LUKU1;
    Update(&stored, false);
}

void TDR3Myyjaasiakas::Build(const std::string& phaseFilter, TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    Total1 = Total2 = 0;
    Counter = 0;
    InvoiceCount = 0;
    Built = 0;
    try {
        TDB1AMyyntila headers(module, true);
        OpenIfClosed();
        // Held in an optional so that it can be ended before the sort order is set; an exception
        // ends it as well.
        std::optional<BuildScope> scope(std::in_place, *this);
        std::unordered_set<int32_t> seen;
        COB1Myynkeyt phase;
        COB1Myyntila header;
        auto addPhases = [&](TDB1AMyynkeyt& phases) {
            phases.SetFilter(phaseFilter);
            for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
                // An order is marked as seen only once its phase record has been read. The set is
                // shared by both walks, so an order met in the receivables is passed over among
                // the paid ones.
                if (phases.ReadCurrent(&phase) != 0 || !seen.insert(phase.Lista).second) continue;
                if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
                AddInvoice(phase.ToimasID, header);
            }
            phases.ClearFilter();
        };
        {
            TDB1AMyynsaat receivables(module, true);
            addPhases(receivables);
        }
        {
            TDB1AMyynmaks paid(module, true);
            addPhases(paid);
        }
        scope.reset();
        SetSortOrder(110);
        SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}});
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    // Runs after a failure too, so the rows added before it are shown from the top.
    if (KVLTable->Active()) KVLTable->First();
}
