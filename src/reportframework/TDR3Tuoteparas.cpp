/*
 * Ranks products by summing their invoiced sales rows into one table row each. Build gathers the
 * sums in memory and writes them at the end, while AddRow puts a single row straight into the open
 * table. Both take the keys and texts from FillRow, add the same three sums and then recompute the
 * percent, which cannot itself be added up. Both also merge into a row already stored for the
 * product.
 */
#include "reportframework/TDR3Tuoteparas.h"

#include <cmath>
#include <exception>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TKVL1Istunto.h"

namespace tdr3tuoteparas {

// The margin percent of the sums and its negation; a zero total keeps the percent.
void SetPercent(DO3Raportti& row) {
    // Sales 200 with margin 50 give SUMMA6 25 and SUMMA3 -25, so an ascending sort on SUMMA3 puts
    // the highest percent first. The absolute divisor keeps a negative margin negative when the
    // sales are negative too.
    if (!IsZeroAtDecimals(row.SUMMA4, 2)) row.SUMMA6 = row.SUMMA5 / std::fabs(row.SUMMA4) * 100;
    row.SUMMA3 = -row.SUMMA6;
}

}  // namespace tdr3tuoteparas

TDR3Tuoteparas::TDR3Tuoteparas(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Tuoteparas::FillRow(DO3Raportti& line, const COB1Myynrivi& row, int16_t euroCostFlag) {
    line.Clear();
    line.LISTA = row.Tuoteindex;
    line.RIVI = 0;
    line.NIMI = row.Tuotenumero;
    line.TEKSTI1 = row.Tuotenimi;
    line.TEKSTI3 = row.Ryhma;
    line.VALUUTTA = "EUR";
    line.FromSalesRow(row, euroCostFlag);
}

void TDR3Tuoteparas::AddRow(const COB1Myynrivi& row, int16_t euroCostFlag) {
    // RowObject is the report's shared row buffer, so whatever it held before the call is lost.
    DO3Raportti& line = *RowObject;
    FillRow(line, row, euroCostFlag);
    if (!LocateKeys({line.LISTA, line.RIVI}, 2)) {
        tdr3tuoteparas::SetPercent(line);
        Insert(&line);
        return;
    }
    DO3Raportti stored;
    // A stored row that cannot be read is left as it was, and this sales row is not added.
    if (ReadIntoForUpdate(&stored) != 0) return;
    stored.AddFrom(&line, kSums);
    tdr3tuoteparas::SetPercent(stored);
    Update(&stored, false);
}

void TDR3Tuoteparas::SetAmountDecimals() {
    SetDecimals({{"SUMMA1", 2}, {"SUMMA4", 2}, {"SUMMA5", 2}, {"SUMMA6", 1}});
}

void TDR3Tuoteparas::Build(const std::string& rowFilter, TKVL1Database* module) {
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    Built = 0;
    try {
        const std::unordered_map<int32_t, int16_t> invoiced = InvoicedOrders(module);
        // Each product summed in memory, in the order of its rows, and written once.
        std::unordered_map<int32_t, DO3Raportti> products;
        // The hash map has no useful order, so this list keeps the products in the order they were
        // first met.
        std::vector<int32_t> met;
        {
            TDB1AMyynrivi rows(module, true);
            rows.SetFilter(rowFilter);
            COB1Myynrivi row;
            DO3Raportti line;
            vcl::TField* lista = rows.KVLTable->FieldByName("Lista");
            for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                auto order = invoiced.find(lista->AsInteger());
                // The order is tested through the single field first, which spares reading the
                // whole record of rows that do not count.
                if (order == invoiced.end()) continue;
                if (rows.ReadCurrent(&row) != 0 || row.Tuoteindex == 0) continue;
                auto [at, added] = products.try_emplace(row.Tuoteindex);
                if (added) {
                    FillRow(at->second, row, order->second);
                    met.push_back(row.Tuoteindex);
                } else {
                    FillRow(line, row, order->second);
                    at->second.AddFrom(&line, kSums);
                }
                // Must follow every addition, since the percent belongs to the sums so far.
                tdr3tuoteparas::SetPercent(at->second);
            }
            rows.ClearFilter();
        }
        OpenIfClosed();
        {
            BuildScope scope(*this);
            for (int32_t product : met) {
                // Each id in the list was put into the map at the same time, so the lookup never
                // creates an empty entry.
                DO3Raportti& sums = products[product];
                if (!LocateKeys({sums.LISTA, sums.RIVI}, 2)) {
                    Insert(&sums);
                    continue;
                }
                // A row already in the table takes the sums as further rows would.
                DO3Raportti stored;
                if (ReadIntoForUpdate(&stored) != 0) continue;
                stored.AddFrom(&sums, kSums);
                tdr3tuoteparas::SetPercent(stored);
                Update(&stored, false);
            }
        }
        SetAmountDecimals();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    if (KVLTable->Active()) KVLTable->First();
}
