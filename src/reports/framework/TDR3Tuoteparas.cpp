/*
 * Builds a margin report with one row per product from the sales rows of invoiced orders, summing
 * in the report table itself rather than in memory. Build maps order numbers to a flag and hands
 * each accepted sales row to AddRow with the flag of its order. AddRow inserts a line for a new
 * product or adds to the stored one, and the percent is worked out again from the sums each time.
 */
#include "reports/framework/TDR3Tuoteparas.h"

#include <cmath>
#include <exception>
#include <optional>
#include <unordered_map>

#include "app/CKVL3Istunto.h"
#include "app/Ckvl3lib.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"

namespace tdr3tuoteparas {

// The euro-cost flag of every invoiced order; an order of the receivables wins.
void CollectInvoicedOrders(TDB1AMyynkeyt& phases, std::unordered_map<int32_t, int16_t>& orders) {
    vcl::TField* lista = phases.KVLTable->FieldByName("Lista");
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next())
        orders.emplace(lista->AsInteger(), phases.HasFlag200() ? 1 : 0);
}

// The margin percent of the sums and its negation; a zero total keeps the percent.
void SetPercent(DO3Raportti& row) {
    // Dividing by the absolute total keeps the sign of SUMMA5: a total of -200 with a margin of
    // -50 gives -25 percent, where a plain division would give 25.
    if (!IsZeroAtDecimals(row.SUMMA4, 2)) row.SUMMA6 = row.SUMMA5 / std::fabs(row.SUMMA4) * 100;
    row.SUMMA3 = -row.SUMMA6;
}

}  // namespace tdr3tuoteparas

TDR3Tuoteparas::TDR3Tuoteparas(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Tuoteparas::AddRow(const COB1Myynrivi& row, int16_t euroCostFlag) {
    DO3Raportti& line = *RowObject;
    // RowObject is reused for each sales row, so what the previous one left must go first.
    line.Clear();
    line.LISTA = row.Tuoteindex;
    line.RIVI = 0;
    line.NIMI = row.Tuotenumero;
    line.TEKSTI1 = row.Tuotenimi;
    line.TEKSTI3 = row.Ryhma;
    line.VALUUTTA = "EUR";
    line.FromSalesRow(row, euroCostFlag);
    if (!LocateKeys({line.LISTA, line.RIVI}, 2)) {
        tdr3tuoteparas::SetPercent(line);
        Insert(&line);
        return;
    }
    DO3Raportti stored;
    if (ReadIntoForUpdate(&stored) != 0) return;
    // Only the sums are added, since percents cannot be. A line of 100 with margin 20 and one of
    // 300 with margin 120 make 400 and 140, thus 35 percent, not the 30 that averaging gives.
    stored.AddFrom(&line, raportti::AddSumma1 | raportti::AddSumma4 | raportti::AddSumma5);
    tdr3tuoteparas::SetPercent(stored);
    Update(&stored, false);
}

void TDR3Tuoteparas::SetAmountDecimals() {
    SetDecimals({{"SUMMA1", 2}, {"SUMMA4", 2}, {"SUMMA5", 2}, {"SUMMA6", 1}});
}

void TDR3Tuoteparas::Build(const std::string& rowFilter, TKVL1Database* module) {
    if (module == nullptr) module = CKVL3Istunto::Current().ReportDatabase();
    Built = 0;
    try {
        std::unordered_map<int32_t, int16_t> invoiced;
        {
            TDB1AMyynsaat receivables(module, true);
            tdr3tuoteparas::CollectInvoicedOrders(receivables, invoiced);
            TDB1AMyynmaks paid(module, true);
            // An order already in the map keeps its flag, because emplace does not overwrite.
            // Swapping the two collecting calls would change which table decides.
            tdr3tuoteparas::CollectInvoicedOrders(paid, invoiced);
        }
        TDB1AMyynrivi rows(module, true);
        rows.SetFilter(rowFilter);
        OpenIfClosed();
        {
            BuildScope scope(*this);
            COB1Myynrivi row;
            vcl::TField* lista = rows.KVLTable->FieldByName("Lista");
            for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                auto order = invoiced.find(lista->AsInteger());
                if (order == invoiced.end()) continue;
                // A row that cannot be read or has no product is passed over and the pass goes on.
                if (rows.ReadCurrent(&row) != 0 || row.Tuoteindex == 0) continue;
                AddRow(row, order->second);
            }
        }
        rows.ClearFilter();
        SetAmountDecimals();
        Built = 1;
    } catch (const std::exception&) {
        // No message is shown here, so Built is what tells the caller that the build failed.
        Built = 0;
    }
    if (KVLTable->Active()) KVLTable->First();
}
