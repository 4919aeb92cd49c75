/*
 * Lists the sales of one product by customer, from two phase tables read one after the other.
 * Build opens the shared header and row tables, AddPhaseTable wraps each phase table in its own
 * error handling, and AddPhaseRows does the matching and storing. Customer totals are kept in the
 * report table itself: each further sale finds the customer's row, adds to it and writes it back.
 * Built links the steps, as the second table is read only if the first went through.
 */
#include "reportframework/TDR3Tuoteasiakas.h"

#include <exception>
#include <memory>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"
#include "platform/vcl/Variant.h"

namespace tdr3tuoteasiakas {

// Only these columns can be added together; prices and the percentage are worked out again from
// the sums.
constexpr int32_t kCustomerSums = raportti::AddSumma1 | raportti::AddSumma4 | raportti::AddSumma5;

}  // namespace tdr3tuoteasiakas

TDR3Tuoteasiakas::TDR3Tuoteasiakas(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Tuoteasiakas::AddPhaseRows(int32_t productId, int rowChoice, TDB1AMyynkeyt& phases,
                                    TDB1AMyyntila& headers, TDB1AMyynrivi& rows) {
    COB1Myynkeyt phase;
    COB1Myyntila header;
    COB1Myynrivi line;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        if (phases.ReadCurrent(&phase) != 0) continue;
        if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
        const int16_t euroCost = phases.HasFlag200() ? 1 : 0;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&line) != 0 || line.Tuoteindex != productId) continue;
            if (IsZeroAtDecimals(line.Maara, 2)) continue;
            // Choice 0 stores each sales row, 1 one row per customer; any other value stores
            // nothing and leaves the totals at zero.
            if (rowChoice != 0 && rowChoice != 1) continue;
            DO3Raportti row;
            row.LISTA = phase.ToimasID;
            // The counter runs on through both phase tables, which keeps one customer's rows
            // apart. With choice 1 RIVI is left alone, and the search below looks for 0.
            if (rowChoice == 0) row.RIVI = RowCounter++;
            row.LASKUNO = header.Laskunumero;
            row.LASKUPAIVA = header.Laskupaiva;
            row.VALUUTTA = header.Valuutta;
            row.NIMI = header.Toimnimi;
            row.TEKSTI2 = line.Alennus;
            row.FromSalesRow(line, euroCost);
            // Added before the row is stored, so the totals cover every matching sale under either
            // choice.
            Total2 += row.SUMMA1;
            Total5 += row.SUMMA4;
            Total6 += row.SUMMA5;
            if (rowChoice == 0) {
                Insert(&row);
                continue;
            }
            // The customer's first sale is inserted as it is and becomes the row that later sales
            // are added to.
            if (!LocateKeys({vcl::Variant(row.LISTA), vcl::Variant(int32_t(0))}, 2)) {
                Insert(&row);
                continue;
            }
            DO3Raportti customer;
            if (ReadInto(&customer) != 0) continue;
            customer.AddFrom(&row, tdr3tuoteasiakas::kCustomerSums);
            // Average price over the summed quantity: 2 pieces for 20 and 6 for 100 give 120 / 8 =
            // 15. A quantity of zero keeps the former price.
            if (!IsZeroAtDecimals(customer.SUMMA1, 2)) customer.SUMMA2 = customer.SUMMA4 / customer.SUMMA1;
            customer.SUMMA3 = customer.SUMMA2;
            // SUMMA5 as a percentage of SUMMA4, so 50 of 200 gives 25. The test prevents a
            // division by zero and leaves the old percentage in place.
            if (!IsZeroAtDecimals(customer.SUMMA4, 2))
                customer.SUMMA6 = customer.SUMMA5 / customer.SUMMA4 * 100;
            Update(&customer, true);
        }
    }
    // One call is enough, since each order's SetRangeInt replaces the range before it.
    rows.KVLTable->CancelRange();
}

void TDR3Tuoteasiakas::AddPhaseTable(const std::string& tableName, const std::string& phaseFilter,
                                     int32_t productId, int rowChoice, TDB1AMyyntila& headers,
                                     TDB1AMyynrivi& rows, TKVL1Database* module) {
    // The exception stops here and reaches Build only as Built 0; rows stored before it stay in
    // the report.
    try {
        TDB1AMyynkeyt phases(module, true, tableName);
        phases.SetFilter(phaseFilter);
        AddPhaseRows(productId, rowChoice, phases, headers, rows);
        phases.ClearFilter();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
}

void TDR3Tuoteasiakas::Build(const std::string& phaseFilter, int32_t productId, int rowChoice,
                             TKVL1Database* module) {
    Total2 = Total5 = Total6 = 0;
    RowCounter = 0;
    Built = 1;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        OpenIfClosed();
        BuildScope scope(*this);
        TDB1AMyyntila headers(module, true);
        TDB1AMyynrivi rows(module, true);
        AddPhaseTable("MYYNSAAT", phaseFilter, productId, rowChoice, headers, rows, module);
        if (Built == 1) AddPhaseTable("MAKSETUT", phaseFilter, productId, rowChoice, headers, rows, module);
    } catch (const std::exception&) {
        Built = 0;
    }
    // Formats and positioning also follow a failed build, provided the table was opened.
    if (KVLTable->Active()) {
        SetAmountDecimals();
        KVLTable->First();
    }
}

void TDR3Tuoteasiakas::SetAmountDecimals() {
    SetDecimals({{"SUMMA1", 2},
                 {"SUMMA2", 2},
                 {"SUMMA3", 2},
                 {"SUMMA4", 2},
                 {"SUMMA5", 2},
                 {"ALVOSUUS", 1},
                 {"SUMMA6", 1}});
}
