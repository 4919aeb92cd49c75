/*
 * Builds two reports on the order stock, one row per order and one on the products ordered. Both
 * go through kOrderStockPhases, open the table of each phase whose bit is set in the mask, and
 * walk its filtered rows together with the order headers. The product report also reads the lines
 * of each order and either stores them one by one or sums them by product. Summed rows wait in
 * memory until the last phase is done, unless the table already held rows when the build began.
 */
#include "reportframework/TDR3Myyntlktilaus.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>

#include "common/Ckvl3lib.h"
#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"

TDR3Myyntlktilaus::TDR3Myyntlktilaus(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Myyntlktilaus::Build(const std::string& filter, int32_t mask, TKVL1Database* module) {
    Total1 = Total2 = Total3 = 0;
    Built = 1;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    {
        BuildScope scope(*this);
        TDB1AMyyntila headers(module, true);
        for (const OrderStockPhase& phase : kOrderStockPhases) {
            // AddPhase sets Built back to 1 when it succeeds, so without the Built test a later
            // phase would hide the failure of an earlier one.
            if ((mask & phase.bit) == 0 || Built != 1) continue;
            // WalkPhase takes the phase name of its rows from PhaseCode, so it must be set before
            // AddPhase.
            PhaseCode = phase.code;
            AddPhase(SalesPhaseTable(phase.code), filter, headers, module);
        }
    }
    SetDecimals({{"LASKUSUMMA", 2}, {"SUMMA1", 2}, {"SUMMA2", 1}});
}

void TDR3Myyntlktilaus::AddPhase(const std::string& tableName, const std::string& filter,
                                 TDB1AMyyntila& headers, TKVL1Database* module) {
    try {
        TDB1AMyynkeyt phases(module, true, tableName);
        phases.SetFilter(filter);
        WalkPhase(phases, headers);
        phases.ClearFilter();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
}

void TDR3Myyntlktilaus::WalkPhase(TDB1AMyynkeyt& phases, TDB1AMyyntila& headers) {
    COB1Myynkeyt phase;
    COB1Myyntila header;
    DO3Raportti& row = *RowObject;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        row.Clear();
        if (phases.ReadCurrent(&phase) != 0) continue;
        if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
        row.LISTA = phase.Lista;
        row.RIVI = 0;
        row.LASKUNO = header.Laskunumero;
        row.LASKUPAIVA = phase.Tilapaiva;
        row.VALUUTTA = "EUR";
        row.NIMI = header.Laskunimi;
        row.TEKSTI1 = header.Myyja;
        row.FromSalesInvoice(header);
        // Must follow FromSalesInvoice, which fills in the sales and margin amounts used here.
        row.SUMMA2 = MarginPercent(row.SUMMA1, row.LASKUSUMMA);
        row.TEKSTI2 = OrderPhaseName(PhaseCode);
        row.LUKU1 = header.Lahnumero;
        Total1 += row.LASKUSUMMA;
        Total2 += row.SUMMA1;
        // The total percent is worked out anew from the summed amounts, as row percents cannot be
        // added. While the sales total is zero at two decimals the previous value stays.
        if (!IsZeroAtDecimals(Total1, 2)) Total3 = MarginPercent(Total2, Total1);
        Insert(&row);
    }
}

TDR3Myyntlktuote::TDR3Myyntlktuote(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Myyntlktuote::Build(const std::string& filter, int32_t mask, int32_t mode, TKVL1Database* module) {
    Total1 = Total5 = Total6 = Total7 = 0;
    Counter = 0;
    Built = 1;
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    OpenIfClosed();
    {
        BuildScope scope(*this);
        TDB1AMyyntila headers(module, true);
        TDB1AMyynrivi rows(module, true);
        // Memory can stand in for the table only while that is empty; with rows already there,
        // each new one has to be merged into the stored row of its product.
        summingInMemory_ = (mode == 1 || mode == 3) && KVLTable->RecordCount() == 0;
        for (const OrderStockPhase& phase : kOrderStockPhases) {
            if ((mask & phase.bit) == 0 || Built != 1) continue;
            AddPhase(SalesPhaseTable(phase.code), filter, mode, headers, rows, module);
        }
        // Runs even when a phase has failed, so the products summed up to then still reach the
        // table.
        WritePendingRows();
    }
    SetDecimals({{"SUMMA1", 2},
                 {"SUMMA2", 2},
                 {"SUMMA3", 2},
                 {"SUMMA4", 2},
                 {"SUMMA5", 2},
                 {"ALVOSUUS", 1},
                 {"SUMMA6", 1}});
}

void TDR3Myyntlktuote::AddPhase(const std::string& tableName, const std::string& filter, int32_t mode,
                                TDB1AMyyntila& headers, TDB1AMyynrivi& rows, TKVL1Database* module) {
    try {
        TDB1AMyynkeyt phases(module, true, tableName);
        phases.SetFilter(filter);
        WalkPhase(mode, phases, headers, rows);
        phases.ClearFilter();
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
}

void TDR3Myyntlktuote::WalkPhase(int32_t mode, TDB1AMyynkeyt& phases, TDB1AMyyntila& headers,
                                 TDB1AMyynrivi& rows) {
    COB1Myynkeyt phase;
    COB1Myyntila header;
    COB1Myynrivi line;
    DO3Raportti& row = *RowObject;
    // The mode joins two choices: 0 and 1 leave out lines without a product, 2 and 3 keep them; 0
    // and 2 give a row per line, 1 and 3 a row per product. Another mode adds no rows and is not
    // treated as an error.
    const bool onlyProducts = mode == 0 || mode == 1;
    const bool perRow = mode == 0 || mode == 2;
    if (mode < 0 || mode > 3) return;
    for (phases.KVLTable->First(); !phases.KVLTable->Eof(); phases.KVLTable->Next()) {
        if (phases.ReadCurrent(&phase) != 0) continue;
        if (!headers.FindKey(phase.Lista) || headers.ReadCurrent(&header) != 0) continue;
        rows.SetRangeInt(phase.Lista);
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            if (rows.ReadCurrent(&line) != 0 || IsZeroAtDecimals(line.Maara, 2)) continue;
            row.Clear();
            if (onlyProducts && line.Tuoteindex == 0) continue;
            if (line.Tuoteindex != 0) {
                row.LISTA = line.Tuoteindex;
            } else if (perRow) {
                row.LISTA = Counter++;
            }
            // Mode 3 gathers the rows without a product into the row (0, 0).
            if (perRow) row.RIVI = Counter++;
            // Holds the order's list number here, not an invoice number.
            row.LASKUNO = header.Myyntilista;
            // A line without a day of its own takes the delivery day of the order.
            row.LASKUPAIVA = line.Paiva != 0 ? line.Paiva : header.Toimpaiva;
            row.VALUUTTA = header.Valuutta;
            row.NIMI = line.Tuotenumero;
            row.TEKSTI1 = line.Tuotenimi;
            row.TEKSTI3 = line.Ryhma;
            row.FromSalesRow(line, header.Lippu200 ? 1 : 0);
            Total5 += row.SUMMA4;
            Total6 += row.SUMMA5;
            // Dividing by the absolute value lets the percent keep the sign of the margin: sales
            // of -100 with a margin of -20 give -20, not 20.
            if (!IsZeroAtDecimals(Total5, 2)) Total7 = Total6 * 100 / std::fabs(Total5);
            if (perRow)
                Insert(&row);
            else
                MergeIntoProductRow(row);
        }
    }
}

namespace tdr3myyntlktuote {

// Quantity, sales and margin are added, then price and percent are worked out again from the sums.
// 10 pieces for 100 and 30 for 240 give 340 / 40 = 8.50, not the mean of 10 and 8; margins of 20
// and 48 give 68 / 340 = 20 percent. When a sum is zero at two decimals, as after a sale and an
// equal return, the old price or percent stays. Name, group and day remain those of the first
// line.
void AddToProductRow(DO3Raportti& stored, const DO3Raportti& row) {
    stored.SUMMA1 += row.SUMMA1;
    stored.SUMMA4 += row.SUMMA4;
    stored.SUMMA5 += row.SUMMA5;
    if (!IsZeroAtDecimals(stored.SUMMA1, 2)) stored.SUMMA2 = stored.SUMMA4 / stored.SUMMA1;
    stored.SUMMA3 = stored.SUMMA2;
    if (!IsZeroAtDecimals(stored.SUMMA4, 2)) stored.SUMMA6 = stored.SUMMA5 / stored.SUMMA4 * 100;
}

}  // namespace tdr3myyntlktuote

void TDR3Myyntlktuote::MergeIntoProductRow(const DO3Raportti& row) {
    if (summingInMemory_) {
        // Packs both key fields into one number, LISTA in the upper half: (7, 0) becomes
        // 30064771072. The unsigned cast keeps a negative RIVI from spilling into the LISTA half.
        const int64_t key = (int64_t(row.LISTA) << 32) | uint32_t(row.RIVI);
        // The size is the position a new row is about to take. For a known key emplace changes
        // nothing and at->second gives the position of the row to add to.
        const auto [at, added] = pendingIndex_.emplace(key, pendingRows_.size());
        if (added)
            pendingRows_.push_back(std::make_unique<DO3Raportti>(&row));
        else
            tdr3myyntlktuote::AddToProductRow(*pendingRows_[at->second], row);
        return;
    }
    // Summed rows are stored with RIVI 0, so product and 0 form the full key. The search must come
    // first, as the read and the update below work on the record it finds.
    if (!LocateKeys({row.LISTA, 0}, 2)) {
        Insert(const_cast<DO3Raportti*>(&row));
        return;
    }
    DO3Raportti stored;
    if (ReadIntoForUpdate(&stored) != 0) return;
    tdr3myyntlktuote::AddToProductRow(stored, row);
    Update(&stored, false);
}

void TDR3Myyntlktuote::WritePendingRows() {
    // Rows go in by first appearance. In the modes with a row per line the list is empty and
    // nothing is written.
    for (const std::unique_ptr<DO3Raportti>& row : pendingRows_) Insert(row.get());
    pendingRows_.clear();
    // The index holds positions in pendingRows_, so the two must be emptied together; a leftover
    // entry would point past the end in the next build.
    pendingIndex_.clear();
    summingInMemory_ = false;
}
